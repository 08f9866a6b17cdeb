/*
 * Plays sounds through SDL_mixer along two paths: a looping sound goes to the single music stream
 * when that is free, and the rest become cached chunks on mixer channels. Both paths draw handles
 * from one counter, so stop, setVolume, pause and resume first compare the handle with the
 * stream's, then look it up among the channels. The handle and channel maps mirror each other and
 * must change together. play and preload open the device on demand, and update notices ended
 * sounds and reports their handles.
 */
#include "engine/audio/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace ht {

namespace {
// MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 1.7 gives 128. The clamp also keeps negatives out,
// which SDL_mixer takes as a query that changes nothing.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    shutdown();
}

bool SdlMixerAudioBackend::open() {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        _error = Mix_GetError();
        // Undoes the steps above, so that a later call can try to open again from the start.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _channelCount = Mix_AllocateChannels(32);
    _open = true;
    return true;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    auto it = _chunks.find(fullPath);
    if (it != _chunks.end()) return it->second;
    // The file is closed here whatever the outcome: SDL_mixer 2.6 leaves it open when no decoder
    // of its build knows the file's kind (a file that is no sound, in a build without MOD music).
    SDL_RWops* file = SDL_RWFromFile(fullPath.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    if (!chunk) {
        log("audio: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
        return nullptr;
    }
    // Only successes are cached: a file that failed is read again on the next request.
    _chunks[fullPath] = chunk;
    return chunk;
}

int SdlMixerAudioBackend::channelOf(int handle) const {
    auto it = _channels.find(handle);
    return it == _channels.end() ? -1 : it->second;
}

int SdlMixerAudioBackend::playStreamed(const std::string& fullPath, float volume) {
    Mix_Music* music = Mix_LoadMUS(fullPath.c_str());
    if (!music) return -1;
    // Set before the start, so that the first samples already have the right volume.
    Mix_VolumeMusic(mixVolume(volume));
    if (Mix_PlayMusic(music, -1) != 0) {
        Mix_FreeMusic(music);
        return -1;
    }
    _music = music;
    _musicHandle = _next++;
    return _musicHandle;
}

void SdlMixerAudioBackend::endStream() {
    if (!_music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(_music);
    _music = nullptr;
    // -1 also means "no stream", which is why callers test handle >= 0 before comparing.
    _musicHandle = -1;
    _musicPaused = false;
}

int SdlMixerAudioBackend::play(const std::string& fullPath, bool loop, float volume) {
    if (!open()) return -1;
    if (loop && !_music) {
        // Not streamable (a format only the chunk decoder reads): decoded whole as before.
        if (int handle = playStreamed(fullPath, volume); handle >= 0) return handle;
    }
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) { // every channel busy: grow the mixer and try once more
        // Doubling takes 32 channels to 64; sounds already playing keep theirs.
        _channelCount = Mix_AllocateChannels(_channelCount * 2);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        log("audio: cannot play %s: %s", fullPath.c_str(), Mix_GetError());
        return -1;
    }
    Mix_Volume(channel, mixVolume(volume));
    // The channel was free, so whoever had it before has ended, even if update never saw it.
    if (auto owner = _owners.find(channel); owner != _owners.end()) {
        // If handle 3 ended on channel 0 and this sound now gets channel 0, 3 is queued for update
        // to report. Left in the map, 3 would go on controlling the new sound.
        _ended.push_back(owner->second);
        _channels.erase(owner->second);
    }
    int handle = _next++;
    _channels[handle] = channel;
    _owners[channel] = handle;
    return handle;
}

void SdlMixerAudioBackend::stop(int handle) {
    if (handle >= 0 && handle == _musicHandle) {
        endStream();
        return;
    }
    int channel = channelOf(handle);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    // With both entries gone, update does not report a stopped sound as finished.
    _channels.erase(handle);
    _owners.erase(channel);
}

void SdlMixerAudioBackend::setVolume(int handle, float volume) {
    if (handle >= 0 && handle == _musicHandle) {
        Mix_VolumeMusic(mixVolume(volume));
        return;
    }
    int channel = channelOf(handle);
    if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

void SdlMixerAudioBackend::pause(int handle) {
    if (handle >= 0 && handle == _musicHandle) {
        Mix_PauseMusic();
        _musicPaused = true;
        return;
    }
    int channel = channelOf(handle);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resume(int handle) {
    if (handle >= 0 && handle == _musicHandle) {
        Mix_ResumeMusic();
        _musicPaused = false;
        return;
    }
    int channel = channelOf(handle);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::update(float, std::vector<int>& finished) {
    finished.insert(finished.end(), _ended.begin(), _ended.end());
    _ended.clear();
    // A looping stream ends only when its file cannot be read on.
    if (_music && !_musicPaused && Mix_PlayingMusic() == 0) {
        // Reported first, because endStream resets the handle to -1.
        finished.push_back(_musicHandle);
        endStream();
    }
    for (auto it = _channels.begin(); it != _channels.end();) {
        // Mix_Playing counts paused channels as playing.
        if (Mix_Playing(it->second) == 0) {
            finished.push_back(it->first);
            // Erased before the iterator moves on, as the channel number is read through it.
            _owners.erase(it->second);
            it = _channels.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlMixerAudioBackend::preload(const std::string& fullPath) {
    // The device must be open first, since chunks are converted to its format on loading.
    return open() && chunkFor(fullPath) != nullptr;
}

void SdlMixerAudioBackend::shutdown() {
    if (!_open) return;
    // Everything is halted before the chunks are freed, so the mixer no longer reads them.
    Mix_HaltChannel(-1);
    endStream();
    for (auto& [path, chunk] : _chunks)
        Mix_FreeChunk(chunk);
    _chunks.clear();
    _channels.clear();
    _owners.clear();
    _ended.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Makes a second shutdown, such as the destructor's, do nothing. The handle counter is not
    // reset, so old handles match no later sound.
    _open = false;
}

} // namespace ht
