#include "game/device/LocalNotificationManager.h"

LocalNotificationManager* LocalNotificationManager::getInstance() {
    static LocalNotificationManager* instance = new LocalNotificationManager();
    return instance;
}
void LocalNotificationManager::show(std::string, int, int) {}
void LocalNotificationManager::cancel(int) {}
void LocalNotificationManager::showItemRecovery() {}
void LocalNotificationManager::cancelItemRecovery() {}
void LocalNotificationManager::showTweetRecovery() {}
void LocalNotificationManager::cancelTweetRecovery() {}
void LocalNotificationManager::showLogin() {}
void LocalNotificationManager::cancelLogin() {}
