// Local notifications: ids, texts and delays; the come-back reminders over background and
// foreground; the item-recovery notification replaced by a second use.

#include "DeviceSupport.h"

#include "engine/jni/CallLog.h"
#include "game/app/GameEvents.h"
#include "game/device/LocalNotificationManager.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a freshly launched game with the desktop host installed, which records the
// notifications that the checks read back.
class LocalNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip leaves SetUp at once with hosted still null. That is harmless because the test
        // body does not run after a skip in SetUp.
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
        hosted->launch();
    }
    // Keeps the host's own order, so comparing the result with a vector checks the order as well
    // as the ids.
    static std::vector<int> scheduledIds() {
        std::vector<int> ids;
        for (const auto& n : ht::DesktopHost::notifications())
            ids.push_back(n.id);
        return ids;
    }
    // Consecutive ids from first on: range(6000, 10) gives 6000 to 6009.
    static std::vector<int> range(int first, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i)
            v.push_back(first + i);
        return v;
    }
    std::unique_ptr<HostedGame> hosted;
};

TEST_F(LocalNotificationTest, TheItemAndTweetNotificationsCarryTheirTextsAndDelays) {
    auto* manager = LocalNotificationManager::getInstance();
    auto* res = HostedGame::res();
    // Read before anything is scheduled. No frame or sleep comes in between, so each due time must
    // equal this value plus its delay exactly.
    const int now = hosted->now();
    manager->showItemRecovery();
    manager->showTweetRecovery();
    const auto* item = ht::DesktopHost::notification(5000);
    const auto* tweet = ht::DesktopHost::notification(5001);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(tweet, nullptr);
    EXPECT_EQ(item->text, res->getExText("push_icon"));
    EXPECT_EQ(item->delaySec, res->getRecoveySec());
    EXPECT_EQ(item->due, now + res->getRecoveySec());
    EXPECT_EQ(tweet->text, res->getExText("push_tweet"));
    EXPECT_EQ(tweet->due, now + res->getTweetSec());

    // Cancelling goes by id: 5000 disappears and 5001 stays until its own cancel.
    manager->cancelItemRecovery();
    EXPECT_EQ(scheduledIds(), std::vector<int>{5001});
    manager->cancelTweetRecovery();
    EXPECT_TRUE(scheduledIds().empty());
}

TEST_F(LocalNotificationTest, BackgroundTwiceLeavesTenRemindersAndForegroundLeavesTheOthers) {
    auto* manager = LocalNotificationManager::getInstance();
    manager->showItemRecovery();
    manager->showTweetRecovery();
    hosted->game->background();
    hosted->game->sleep(60);
    // Taken after the 60-second sleep, so it marks the second background. A reminder left over
    // from the first one would be due 60 seconds too early and fail the check below.
    const int left = hosted->now();
    hosted->game->foreground();
    hosted->game->background();

    std::vector<int> expected = {5000, 5001};
    for (int id : range(6000, 10))
        expected.push_back(id);
    EXPECT_EQ(scheduledIds(), expected);
    // The ids count from 0 but the text keys and delays from 1. For k = 0, id 6000 has text
    // push_time1 and is due after 43200 s, or 12 hours; for k = 9, id 6009 has push_time10 and is
    // due after 432000 s, or 5 days.
    for (int k = 0; k < 10; ++k) {
        const auto* n = ht::DesktopHost::notification(6000 + k);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->text, HostedGame::res()->getExText("push_time" + std::to_string(k + 1))) << k;
        EXPECT_EQ(n->delaySec, 43200 * (k + 1)) << k;
        EXPECT_EQ(n->due, left + 43200 * (k + 1)) << k;
    }

    // Another background without a foreground in between: still ten, the earlier ones replaced.
    hosted->game->background();
    EXPECT_EQ(scheduledIds(), expected);

    // Empties the log so that the cancels collected below come from this foreground alone and not
    // from the earlier rounds.
    ht::CallLog::clear();
    hosted->game->foreground();
    EXPECT_EQ(scheduledIds(), (std::vector<int>{5000, 5001}));
    // Cancelled 6000 first.
    std::vector<std::string> cancels;
    // The id is the last field of the logged line, so the text after the last space is "6000" for
    // a line ending in "(I)V 6000".
    for (const auto& line : ht::CallLog::peek())
        if (line.find("cancelLocalNotification") != std::string::npos)
            cancels.push_back(line.substr(line.rfind(' ') + 1));
    std::vector<std::string> expectedCancels;
    for (int id : range(6000, 10))
        expectedCancels.push_back(std::to_string(id));
    EXPECT_EQ(cancels, expectedCancels);
}

TEST_F(LocalNotificationTest, TheRecoveryButtonTwiceLeavesOneNotificationTimedFromTheSecondUse) {
    GameScene* s = hosted->enterHome();
    ASSERT_NE(s, nullptr);
    auto* res = HostedGame::res();
    res->setRecoveryTime(hosted->now());
    HostedGame::send(kEventRecoveryButton);
    const int first = hosted->now();
    // Stops the test here if nothing was scheduled, because the next line dereferences the result.
    ASSERT_NE(ht::DesktopHost::notification(5000), nullptr);
    EXPECT_EQ(ht::DesktopHost::notification(5000)->due, first + res->getRecoveySec());

    // Pressed again once its timer has run out.
    hosted->game->sleep(res->getRecoveySec() + 5);
    hosted->game->runFrames(1);
    // This is at least the recovery time plus 5 seconds after the first press, so a due time still
    // counted from that press cannot pass below.
    const int second = hosted->now();
    ht::CallLog::clear();
    HostedGame::send(kEventRecoveryButton);
    EXPECT_EQ(scheduledIds(), std::vector<int>{5000});
    EXPECT_EQ(ht::DesktopHost::notification(5000)->due, second + res->getRecoveySec());
    // Withdrawn, then scheduled again.
    std::vector<std::string> notes;
    for (const auto& line : ht::CallLog::peek())
        if (line.find("LocalNotification") != std::string::npos) notes.push_back(line);
    // Exactly two calls, and their order matters: a cancel sent after the show would remove the
    // new notification. The cancel goes out even though the first notification's due time has
    // already passed.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("cancelLocalNotification (I)V 5000"), std::string::npos);
    EXPECT_NE(notes[1].find("showLocalNotification"), std::string::npos);
}

TEST_F(LocalNotificationTest, ShowAndCancelPassTheirArgumentsOnUnchanged) {
    auto* manager = LocalNotificationManager::getInstance();
    manager->show("テスト \"quoted\"", 42, 777);
    const auto* n = ht::DesktopHost::notification(777);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, "テスト \"quoted\"");
    EXPECT_EQ(n->delaySec, 42);
    // Showing again under a pending id replaces the entry, so the lookup finds the new text.
    manager->show("again", 7, 777);
    EXPECT_EQ(ht::DesktopHost::notification(777)->text, "again");
    manager->cancel(777);
    manager->cancel(777); // twice: nothing pending, nothing happens
    EXPECT_EQ(ht::DesktopHost::notification(777), nullptr);
}

} // namespace
