#include "game/ads/AdManager.h"

AdManager* AdManager::getInstance() {
    static AdManager* instance = new AdManager();
    return instance;
}
void AdManager::initAd() {}
void AdManager::initBanner() {}
void AdManager::initNativeBanner() {}
void AdManager::adBannerAdHidden(int, bool) {}
void AdManager::initImobielInter() {}
void AdManager::loadImobileInter(const char*) {}
void AdManager::showImobileInter(const char*) {}
void AdManager::initNendInter() {}
void AdManager::showNendInter(std::string, std::string) {}
void AdManager::reqAdInter(int kind) { _pendingInter.push_back(kind); }
int AdManager::getReqAdInter() {
    if (_pendingInter.empty()) return 0;
    int kind = _pendingInter.front();
    _pendingInter.pop_front();
    return kind;
}
void AdManager::clearAdInter() { _pendingInter.clear(); }
void AdManager::interCheckOpen(int) {}
void AdManager::stop() {}
void AdManager::restart() {}
