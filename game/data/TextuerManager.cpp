#include "game/data/TextuerManager.h"

#include "engine/base/ProcessReset.h"
#include "engine/resource/SpriteFrameCache.h"

namespace {
TextuerManager* s_instance = nullptr;
}

TextuerManager* TextuerManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new TextuerManager();
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void TextuerManager::addTexuer(std::string path) {
    int& count = _texuerCounts[path];
    // A list that fails to load is reported by the cache and still counts as registered, so a
    // broken sheet is not retried (and reported again) on every registration.
    if (count == 0) ht::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    ++count;
}

int TextuerManager::getTexuerCount(const std::string& path) const {
    auto it = _texuerCounts.find(path);
    return it == _texuerCounts.end() ? 0 : it->second;
}
