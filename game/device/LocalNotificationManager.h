#pragma once
// Schedules the device's local notifications: items back, tweet rewarded again, come-back
// reminders. Each kind has fixed ids, so scheduling again replaces the earlier notification.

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
    /// Number of come-back reminders.
    static constexpr int kLoginCount = 10;
    /// Spacing of the come-back reminders: reminder k + 1 comes 12 h × (k + 1) after leaving, s.
    static constexpr int kLoginIntervalSec = 43200;

    /// Schedules a notification: text, delay from now (s), id.
    void show(std::string text, int delaySec, int id);
    /// Withdraws the notification of an id if it is pending.
    void cancel(int id);
    /// 5000 "push_icon" after "flower_recovery_time" s (the previous one cancelled first).
    void showItemRecovery();
    void cancelItemRecovery();
    /// 5001 "push_tweet" after "tweet_recovery_time" s (the previous one cancelled first).
    void showTweetRecovery();
    void cancelTweetRecovery();
    /// Schedules the ten come-back reminders (12 h apart), replacing earlier ones.
    void showLogin();
    /// Withdraws the ten come-back reminders, 6000 first.
    void cancelLogin();

  private:
    LocalNotificationManager() = default;
};
