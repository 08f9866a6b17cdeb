#pragma once
// What the audio engine needs of a platform: start, stop, volume, pause and end of sounds.

#include <string>
#include <vector>

namespace ht {

/// One small interface per platform (SDL_mixer, silent). Handles are the backend's own; the
/// AudioEngine maps its ids onto them and keeps the state machine.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// A short name for logs ("sdl-mixer", "silent").
    virtual const char* getName() const = 0;
    /// Starts a sound file (file-system path); a handle >= 0, or -1 when it cannot be played.
    virtual int play(const std::string& fullPath, bool loop, float volume) = 0;
    virtual void stop(int handle) = 0;
    /// Volume from 0.0 to 1.0.
    virtual void setVolume(int handle, float volume) = 0;
    virtual void pause(int handle) = 0;
    virtual void resume(int handle) = 0;
    /// Moves time on by dt seconds (one frame) and appends the handles of sounds that ended.
    virtual void update(float dt, std::vector<int>& finished) = 0;
    /// Loads a file ahead of its first play; false when it cannot be loaded.
    virtual bool preload(const std::string& fullPath) = 0;
    /// Stops everything and releases the device and every loaded sound.
    virtual void shutdown() = 0;
};

} // namespace ht
