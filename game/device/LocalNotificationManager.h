#pragma once
// Schedules the device's local notifications: items back, tweet rewarded again, come-back reminders.

#include "engine/base/Ref.h"

#include <string>

class LocalNotificationManager : public ht::Ref {
public:
    static LocalNotificationManager* getInstance();

    /// Item-recovery notification id.
    static constexpr int kIdItemRecovery = 5000;
    /// Tweet-recovery notification id.
    static constexpr int kIdTweetRecovery = 5001;
    /// First of the ten come-back reminder ids (6000 … 6009).
    static constexpr int kIdLoginFirst = 6000;
    static constexpr int kLoginCount = 10;

    void show(std::string text, int delaySec, int id);
    void cancel(int id);
    void showItemRecovery();
    void cancelItemRecovery();
    void showTweetRecovery();
    void cancelTweetRecovery();
    /// Schedules the ten come-back reminders (12 h apart), replacing earlier ones.
    void showLogin();
    void cancelLogin();

private:
    LocalNotificationManager() = default;
};
