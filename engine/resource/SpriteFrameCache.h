#pragma once
// The process-wide cache of named sprite frames, filled from sheet lists.

#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>

namespace ht {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loads every frame of a sheet list (texture-packer formats 0–3) once; the sheet image is
    /// found beside the list. Returns false, with a log line, when the list is missing or bad.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    bool isPlistLoaded(const std::string& plistPath) const { return _loadedPlists.count(plistPath) > 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame, or null when no loaded sheet has it.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t size() const { return _frames.size(); }
    /// Drops every frame, every loaded-list mark and the hold on the sheet pictures (a fresh
    /// process in the driver).
    void removeAll();

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames; // looked up many times a frame
    std::set<std::string> _loadedPlists;
    // The sheet pictures, held while their frames are cached so that a scene change keeps them.
    std::map<std::string, RefPtr<Texture2D>> _sheets;
};

} // namespace ht
