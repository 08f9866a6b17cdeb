#pragma once
// Sound through SDL_mixer: a looping sound (the music) streamed from its file, every other a
// decoded chunk on a mixer channel.

#include "engine/audio/AudioBackend.h"

#include <map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace ht {

/// Opens the audio device on the first use; open() tells whether there is one. A looping sound
/// started while no other is streamed is streamed (SDL_mixer streams one at a time): a piece of
/// music is minutes of samples, and decoded whole it would sit in memory for the whole game.
/// Other files are decoded once and kept until shutdown. Ends are found by polling in update(),
/// on the caller's thread, so no callback ever runs on SDL's audio thread.
class SdlMixerAudioBackend : public AudioBackend {
public:
    ~SdlMixerAudioBackend() override;
    const char* getName() const override { return "sdl-mixer"; }
    /// Opens the device; false (with the reason in lastError()) when there is none.
    bool open();
    const std::string& lastError() const { return _error; }

    int play(const std::string& fullPath, bool loop, float volume) override;
    void stop(int handle) override;
    void setVolume(int handle, float volume) override;
    void pause(int handle) override;
    void resume(int handle) override;
    void update(float dt, std::vector<int>& finished) override;
    bool preload(const std::string& fullPath) override;
    void shutdown() override;

private:
    Mix_Chunk* chunkFor(const std::string& fullPath);
    int channelOf(int handle) const;
    /// Streams `fullPath` looping; the handle, or -1 when it cannot be streamed.
    int playStreamed(const std::string& fullPath, float volume);
    void endStream();

    bool _open = false;
    std::string _error;
    std::map<std::string, Mix_Chunk*> _chunks;
    std::map<int, int> _channels; // handle -> channel
    std::map<int, int> _owners;   // channel -> handle
    std::vector<int> _ended;      // handles whose channel was taken over before update saw the end
    Mix_Music* _music = nullptr; // the sound streamed now
    int _musicHandle = -1;
    bool _musicPaused = false;
    int _next = 0;
    int _channelCount = 0;
};

} // namespace ht
