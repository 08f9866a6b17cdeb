#pragma once
// A backend that plays nothing but keeps time: a sound lasts as long as its file would.

#include "engine/audio/AudioBackend.h"

#include <map>

namespace ht {

/// Sounds end after their file's real length (read from its headers) in frame time, or at the
/// next frame when the length cannot be read; looping sounds never end. Missing files fail.
class SilentAudioBackend : public AudioBackend {
public:
    const char* getName() const override { return "silent"; }
    int play(const std::string& fullPath, bool loop, float volume) override;
    void stop(int handle) override;
    void setVolume(int handle, float volume) override;
    void pause(int handle) override;
    void resume(int handle) override;
    void update(float dt, std::vector<int>& finished) override;
    bool preload(const std::string& fullPath) override;
    void shutdown() override;

    /// Seconds left of a playing sound (0 when its length is unknown); negative for a looping or
    /// unknown handle.
    double remaining(int handle) const;

private:
    double lengthOf(const std::string& fullPath);

    struct Sound {
        bool loop = false;
        bool paused = false;
        bool fresh = true; // started since the last update: time starts with the next frame
        double remaining = 0;
    };
    std::map<int, Sound> _sounds;
    std::map<std::string, double> _lengths; // by path; negative when unreadable
    int _next = 0;
};

} // namespace ht
