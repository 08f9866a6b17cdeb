/*
 * Turns the texts and delays held by ResoucesManager into notifications, which all go through show
 * and cancel to NativeLink. The object keeps no record of what is pending, so the fixed ids alone
 * tie a cancel to the show before it.
 */
#include "game/device/LocalNotificationManager.h"

#include "engine/base/ProcessReset.h"
#include "game/data/ResoucesManager.h"
#include "game/device/NativeLink.h"

namespace {
LocalNotificationManager* s_instance = nullptr;
} // namespace

LocalNotificationManager* LocalNotificationManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new LocalNotificationManager();
        // The hook clears the pointer as well as releasing the object, so the next getInstance
        // builds a new manager instead of returning a released one.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

void LocalNotificationManager::show(std::string text, int delaySec, int id) {
    LumoxExt::NativeLink::localNotificationShow(text.c_str(), delaySec, id);
}

void LocalNotificationManager::cancel(int id) {
    LumoxExt::NativeLink::localNotificationCancel(id);
}

void LocalNotificationManager::showItemRecovery() {
    cancel(kIdItemRecovery);
    auto* res = ResoucesManager::getInstance();
    show(res->getPushIconText(), res->getRecoveySec(), kIdItemRecovery);
}

void LocalNotificationManager::cancelItemRecovery() {
    cancel(kIdItemRecovery);
}

void LocalNotificationManager::showTweetRecovery() {
    cancel(kIdTweetRecovery);
    auto* res = ResoucesManager::getInstance();
    show(res->getPushTweetText(), res->getTweetSec(), kIdTweetRecovery);
}

void LocalNotificationManager::cancelTweetRecovery() {
    cancel(kIdTweetRecovery);
}

void LocalNotificationManager::showLogin() {
    // Cancelled first, so going to the background twice still leaves ten reminders.
    cancelLogin();
    auto* res = ResoucesManager::getInstance();
    // Texts count from 1, ids from kIdLoginFirst: k = 0 gives text 1 after 43200 s as 6000, k = 9
    // gives text 10 after 432000 s as 6009.
    for (int k = 0; k < kLoginCount; ++k)
        show(res->getPushLoginText(k + 1), kLoginIntervalSec * (k + 1), kIdLoginFirst + k);
}

void LocalNotificationManager::cancelLogin() {
    for (int k = 0; k < kLoginCount; ++k)
        cancel(kIdLoginFirst + k);
}
