/*
 * Keeps a table of live sounds by id and translates calls on ids into calls on backend handles.
 * The backend is made on first need, or installed by setBackend. play2d adds an entry; stop,
 * stopAll, a reported end and a shutdown remove it, after which the id counts as unknown. update
 * polls the backend for ended handles, clears their entries and then runs the finish callbacks.
 * The state is one process-wide object without locking, so calls must stay on one thread.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/FileUtils.h"

#include <algorithm>
#include <map>

namespace ht {

namespace {

// What the engine remembers of a live sound; state and volume queries are answered from here, not
// from the backend.
struct Sound {
    std::string path;
    bool loop = false;
    float volume = 1;
    AudioState state = AudioState::PLAYING;
    int handle = -1;
    AudioEngine::FinishCallback callback;
};

struct Engine {
    AudioEngine::BackendKind kind = AudioEngine::BackendKind::SILENT;
    std::unique_ptr<AudioBackend> backend;
    std::map<int, Sound> sounds;
    int nextId = 1;
    bool silentLogging = false;

    // Returns the backend, making it on the first call. If the mixer cannot open, the silent
    // backend takes its place and stays until the next shutdown, so the device is not tried again
    // on each call.
    AudioBackend& get() {
        if (!backend) {
            if (kind == AudioEngine::BackendKind::SDL_MIXER) {
                auto mixer = std::make_unique<SdlMixerAudioBackend>();
                if (mixer->open()) {
                    backend = std::move(mixer);
                } else {
                    log("audio: no sound device (%s); sounds are silent", mixer->lastError().c_str());
                }
            }
            if (!backend) backend = std::make_unique<SilentAudioBackend>();
            silentLogging = std::string(backend->getName()) == "silent";
        }
        return *backend;
    }

    // Drops the sounds together with the backend, since their handles mean nothing to another one.
    // Finish callbacks are not run. nextId is kept, so an old id cannot come to name a new sound.
    void shutdown() {
        if (backend) backend->shutdown();
        backend.reset();
        sounds.clear();
    }

    Sound* find(int id) {
        auto it = sounds.find(id);
        return it == sounds.end() ? nullptr : &it->second;
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

// Records a change in the call log and, with the silent backend, in the engine log.
void note(const std::string& text) {
    CallLog::record("audio", text);
    if (engine().silentLogging) log("audio: %s", text.c_str());
}

// Queries change nothing, so they stay out of the call log.
void noteQuery(const std::string& text) {
    if (engine().silentLogging) log("audio: %s", text.c_str());
}

} // namespace

void AudioEngine::setBackendKind(BackendKind kind) {
    engine().shutdown();
    engine().kind = kind;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    engine().shutdown();
    engine().backend = std::move(backend);
    // A null backend is accepted: the next use then makes one of the current kind.
    engine().silentLogging = engine().backend && std::string(engine().backend->getName()) == "silent";
}

const char* AudioEngine::getBackendName() { return engine().get().getName(); }

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
    Engine& e = engine();
    // Fetched before the note, because making the backend decides whether the note also goes to
    // the engine log.
    AudioBackend& backend = e.get();
    // Clamped first so that the log shows the volume really used: 1.5 is recorded and played as 1.
    volume = std::clamp(volume, 0.0f, 1.0f);
    note("play2d " + path + " loop=" + (loop ? "1" : "0") + " volume=" + CallLog::number(volume));
    std::string why;
    auto full = FileUtils::getInstance()->fullPathOfFile(path, &why);
    int handle = -1;
    if (!full) log("audio: cannot play %s: %s", path.c_str(), why.c_str());
    else handle = backend.play(*full, loop, volume);
    // A missing file and a refusal by the backend end alike, and neither uses up an id.
    if (handle < 0) return INVALID_AUDIO_ID;
    int id = e.nextId++;
    Sound s;
    s.path = path;
    s.loop = loop;
    s.volume = volume;
    s.handle = handle;
    e.sounds[id] = std::move(s);
    if (e.silentLogging) log("audio: play2d %s -> id %d", path.c_str(), id);
    return id;
}

void AudioEngine::stop(int id) {
    // The request is recorded even when the id is unknown and nothing else happens.
    note("stop " + std::to_string(id));
    Engine& e = engine();
    if (Sound* s = e.find(id)) {
        e.get().stop(s->handle);
        // With the entry gone, a late end report for this handle matches nothing, which keeps the
        // finish callback from running.
        e.sounds.erase(id);
    }
}

void AudioEngine::stopAll() {
    note("stopAll");
    Engine& e = engine();
    for (auto& [id, s] : e.sounds) e.get().stop(s.handle);
    e.sounds.clear();
}

void AudioEngine::pause(int id) {
    note("pause " + std::to_string(id));
    Engine& e = engine();
    // The state check makes a second pause do nothing and keeps backend calls paired with real
    // state changes.
    if (Sound* s = e.find(id); s && s->state == AudioState::PLAYING) {
        e.get().pause(s->handle);
        s->state = AudioState::PAUSED;
    }
}

void AudioEngine::resume(int id) {
    note("resume " + std::to_string(id));
    Engine& e = engine();
    if (Sound* s = e.find(id); s && s->state == AudioState::PAUSED) {
        e.get().resume(s->handle);
        s->state = AudioState::PLAYING;
    }
}

void AudioEngine::pauseAll() {
    note("pauseAll");
    Engine& e = engine();
    for (auto& [id, s] : e.sounds)
        if (s.state == AudioState::PLAYING) {
            e.get().pause(s.handle);
            s.state = AudioState::PAUSED;
        }
}

void AudioEngine::resumeAll() {
    note("resumeAll");
    Engine& e = engine();
    // There is no record of how a sound came to be paused, so one paused by its own id before
    // pauseAll is resumed here too.
    for (auto& [id, s] : e.sounds)
        if (s.state == AudioState::PAUSED) {
            e.get().resume(s.handle);
            s.state = AudioState::PLAYING;
        }
}

void AudioEngine::setVolume(int id, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    note("setVolume " + std::to_string(id) + " " + CallLog::number(volume));
    Engine& e = engine();
    if (Sound* s = e.find(id)) {
        s->volume = volume;
        e.get().setVolume(s->handle, volume);
    }
}

float AudioEngine::getVolume(int id) {
    Sound* s = engine().find(id);
    float volume = s ? s->volume : 0.0f;
    noteQuery("getVolume " + std::to_string(id) + " -> " + CallLog::number(volume));
    return volume;
}

AudioState AudioEngine::getState(int id) {
    Sound* s = engine().find(id);
    AudioState state = s ? s->state : AudioState::ERROR;
    noteQuery("getState " + std::to_string(id) + " -> " + std::to_string(static_cast<int>(state)));
    return state;
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    noteQuery("setFinishCallback " + std::to_string(id));
    // For an id that has already ended or was stopped, the callback is dropped and will not run.
    if (Sound* s = engine().find(id)) s->callback = std::move(callback);
}

bool AudioEngine::preload(const std::string& path) {
    note("preload " + path);
    std::string why;
    auto full = FileUtils::getInstance()->fullPathOfFile(path, &why);
    if (!full) {
        log("audio: cannot preload %s: %s", path.c_str(), why.c_str());
        return false;
    }
    return engine().get().preload(*full);
}

void AudioEngine::update(float dt) {
    Engine& e = engine();
    // No backend means that no sound can be live, and a mere frame tick should not open a device.
    if (!e.backend) return;
    std::vector<int> ended;
    e.backend->update(dt, ended);
    if (ended.empty()) return;
    // Collect first: a callback may play, stop or end sounds.
    std::vector<std::pair<int, Sound>> done;
    for (int handle : ended) {
        for (auto it = e.sounds.begin(); it != e.sounds.end(); ++it) {
            if (it->second.handle == handle) {
                // The sound is moved out of the table before any callback runs. Inside its own
                // callback an id is therefore already unknown: getState gives ERROR, and a replay
                // gets a new id. A handle with no entry, such as one just stopped, is passed over.
                done.emplace_back(it->first, std::move(it->second));
                e.sounds.erase(it);
                break;
            }
        }
    }
    for (auto& [id, s] : done) {
        if (e.silentLogging) log("audio: finished %d %s", id, s.path.c_str());
        // A looping sound reported as ended is removed without its callback. The id and path are
        // passed from the local copy, so they stay valid even if the callback calls end.
        if (!s.loop && s.callback) s.callback(id, s.path);
    }
}

void AudioEngine::end() {
    note("end");
    engine().shutdown();
}

void AudioEngine::reset() {
    engine().shutdown();
    // Restarting at 1 makes ids repeatable from run to run; end leaves the counter alone.
    engine().nextId = 1;
}

// A sound that has ended still counts until update removes it.
int AudioEngine::getPlayingAudioCount() { return static_cast<int>(engine().sounds.size()); }

} // namespace ht
