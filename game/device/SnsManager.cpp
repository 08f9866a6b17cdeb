#include "game/device/SnsManager.h"

SnsManager* SnsManager::getInstance() {
    static SnsManager* instance = new SnsManager();
    return instance;
}
void SnsManager::postTwitter() {}
