/*
 * Launches a tweet and keeps a count that ties every share to one later report: postTwitter adds
 * to it, takeFinishedShare takes from it.
 */
#include "game/device/SnsManager.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "game/data/ResoucesManager.h"
#include "game/device/NativeLink.h"

#include <string>

namespace {
SnsManager* s_instance = nullptr;
constexpr const char* kSnsFolder = "images/sns/";
} // namespace

SnsManager* SnsManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new SnsManager();
        // Registered once per instance; clearing the pointer makes the next getInstance after a
        // reset build and register a new one.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void SnsManager::postTwitter() {
    auto* res = ResoucesManager::getInstance();
    const std::string text = res->getTwitterText();
    const std::string picture = kSnsFolder + res->getSnsImage(res->getSceneNumber());
    LumoxExt::NativeLink::launchTwitter(text.c_str(), picture.c_str());
    ++_pendingShares;
    ht::log("[%s]", text.c_str());
}

bool SnsManager::takeFinishedShare() {
    if (_pendingShares <= 0) return false;
    --_pendingShares;
    return true;
}
