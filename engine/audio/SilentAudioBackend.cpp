/*
 * Keeps a table of playing sounds by handle and counts their seconds down as frames pass. play()
 * takes the length from a per-path cache that lengthOf() fills, and update() erases a sound whose
 * time has run out and reports its handle. stop() and shutdown() erase without reporting.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioDuration.h"

#include <sys/stat.h>

namespace ht {

double SilentAudioBackend::lengthOf(const std::string& fullPath) {
    auto it = _lengths.find(fullPath);
    if (it != _lengths.end()) return it->second;
    double length = AudioDuration::ofFile(fullPath);
    // A negative length is cached too, so an unreadable file is not parsed again until shutdown()
    // empties the cache.
    _lengths[fullPath] = length;
    return length;
}

int SilentAudioBackend::play(const std::string& fullPath, bool loop, float) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    Sound s;
    s.loop = loop;
    double length = lengthOf(fullPath);
    s.remaining = length > 0 ? length : 0;
    int handle = _next++;
    _sounds[handle] = s;
    return handle;
}

void SilentAudioBackend::stop(int handle) { _sounds.erase(handle); }

void SilentAudioBackend::setVolume(int, float) {}

void SilentAudioBackend::pause(int handle) {
    if (auto it = _sounds.find(handle); it != _sounds.end()) it->second.paused = true;
}

void SilentAudioBackend::resume(int handle) {
    if (auto it = _sounds.find(handle); it != _sounds.end()) it->second.paused = false;
}

void SilentAudioBackend::update(float dt, std::vector<int>& finished) {
    for (auto it = _sounds.begin(); it != _sounds.end();) {
        Sound& s = it->second;
        // A paused or looping sound loses its fresh mark here as well. With length 0, the first
        // update clears the mark and the second ends the sound.
        if (s.fresh) {
            s.fresh = false;
        } else if (!s.loop && !s.paused) {
            s.remaining -= dt;
            // A whisker of tolerance: 30 frames of 1/60 s must end a 0.5 s sound on the 30th.
            if (s.remaining <= 1e-6) {
                finished.push_back(it->first);
                // erase() returns the next entry, so the loop must skip its own increment.
                it = _sounds.erase(it);
                continue;
            }
        }
        ++it;
    }
}

bool SilentAudioBackend::preload(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0) return false;
    lengthOf(fullPath);
    return true;
}

void SilentAudioBackend::shutdown() {
    _sounds.clear();
    // _next keeps counting, so handles from before a shutdown are not handed out again.
    _lengths.clear();
}

double SilentAudioBackend::remaining(int handle) const {
    auto it = _sounds.find(handle);
    if (it == _sounds.end() || it->second.loop) return -1;
    return it->second.remaining;
}

} // namespace ht
