#pragma once
// The audio engine: 2-D sounds by asset path with ids, volume, state, finish callbacks and
// pause/resume of everything, over a swappable backend (SDL_mixer or silent).

#include "engine/audio/AudioBackend.h"

#include <functional>
#include <memory>
#include <string>

namespace ht {

/// State of an audio id. PLAYING is 1; an id that is unknown, stopped, ended or failed is ERROR.
enum class AudioState : int { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

/// Process-wide; main thread only. Paths are asset paths under the asset root
/// ("sounds/se/se1.mp3"). Every operation that changes something is recorded in the CallLog as
/// an "audio …" line (e.g. "audio play2d sounds/bgm/home.mp3 loop=1 volume=1"); with the silent
/// backend every call, queries included, is also written to the engine log.
class AudioEngine {
public:
    /// The id play2d returns when the sound cannot be played.
    static constexpr int INVALID_AUDIO_ID = -1;
    /// Called with (audio id, file path as given to play2d).
    using FinishCallback = std::function<void(int, const std::string&)>;
    enum class BackendKind { SILENT, SDL_MIXER };

    /// Chooses the backend made on the next use (SILENT by default; the window build picks
    /// SDL_MIXER, which falls back to SILENT with a log line when no device opens). Ends the
    /// current backend.
    static void setBackendKind(BackendKind kind);
    /// Installs a backend directly (tests); ends the current one.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use ("silent", "sdl-mixer"), making it if needed.
    static const char* getBackendName();

    /// Starts a sound; an id >= 1, or INVALID_AUDIO_ID (-1) for a missing or undecodable file.
    /// volume is 0.0 to 1.0 (clamped).
    static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
    /// Stops a sound at once. Its finish callback is not called.
    static void stop(int id);
    static void stopAll();
    static void pause(int id);
    static void resume(int id);
    /// Pauses every playing sound (the app going to the background).
    static void pauseAll();
    /// Resumes every paused sound.
    static void resumeAll();
    static void setVolume(int id, float volume);
    /// The id's volume, 0.0 for an unknown id.
    static float getVolume(int id);
    static AudioState getState(int id);
    /// The callback runs once, from update() on the main thread, when a non-looping sound ends
    /// by itself (not when stopped). Setting it again replaces it.
    static void setFinishCallback(int id, FinishCallback callback);
    /// Loads a file ahead of its first play; false when it is missing or cannot be loaded.
    static bool preload(const std::string& path);
    /// Moves sound time on by dt seconds and delivers finish callbacks. The host loop calls it
    /// once per frame.
    static void update(float dt);
    /// Stops everything and releases the backend; the next call makes a new one.
    static void end();
    /// end(), quietly, and ids start again from 1 (a fresh process in the driver).
    static void reset();

    /// Number of ids playing or paused.
    static int getPlayingAudioCount();
};

} // namespace ht
