// The tweet bonus: the pop-up's build and timings, the share handed to the host, the reward on
// the host's report, and the close button tapped twice.

#include "DeviceSupport.h"

#include "engine/jni/CallLog.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/app/GameEvents.h"
#include "game/app/ModalLayer.h"
#include "game/device/SnsManager.h"
#include "game/device/TweetLayer.h"
#include "game/home/GameButtonLayer.h"

#include <gtest/gtest.h>

namespace {

// Drives the tweet pop-up inside a launched game, with the desktop host standing for the phone's
// share sheet. openPopup() enters the home scene, makes the tweet timer ready and sends the button
// event; the tests then tap the pop-up's buttons, play the host's report and read the saved times.
// The timers count in whole seconds of the game clock, while the animations advance by the frames
// that runSeconds() plays. The scene pointer is set by openPopup(), so tweet() answers null until
// that has run.
class TweetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
        hosted->launch();
    }
    /// The home scene with the tweet pop-up opened by its button event.
    TweetLayer* openPopup() {
        scene = hosted->enterHome();
        // The method returns a value, so a fatal ASSERT cannot be used here. With no scene tweet()
        // answers null, and the caller's own ASSERT_NE then ends the test.
        EXPECT_NE(scene, nullptr);
        // The scene opens the pop-up only once the tweet time has come, and now counts as come. It
        // matters most in the loop of EachStartedShareIsRewardedOnce, where a reward has just
        // pushed that time ahead.
        HostedGame::res()->setRecoveryTwTime(hosted->now());
        HostedGame::send(kEventTweetButton);
        return tweet();
    }
    TweetLayer* tweet() const {
        // Looked up anew on each call, so a null answer tells the tests that the pop-up has left
        // the scene.
        return scene ? dynamic_cast<TweetLayer*>(scene->getChildByTag(GameScene::kTagTweet)) : nullptr;
    }
    // Index 0 is the close button and index 1 the tweet button; the first test checks this order
    // and the others tap by it.
    static std::vector<ht::Button*> buttons(TweetLayer* t) {
        return buttonsOf(t->getChildByTag(TweetLayer::kTagFrame));
    }
    static int openSounds() { return GameHarness::countCalls("se1.mp3"); }

    std::unique_ptr<HostedGame> hosted;
    GameScene* scene = nullptr;
};

TEST_F(TweetTest, ThePopUpOpensInAFifthOfASecond) {
    TweetLayer* t = openPopup();
    ASSERT_NE(t, nullptr);
    auto* veil = dynamic_cast<ModalLayer*>(t->getChildByTag(TweetLayer::kTagVeil));
    auto* frame = dynamic_cast<ht::Sprite*>(t->getChildByTag(TweetLayer::kTagFrame));
    ASSERT_NE(veil, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getSpriteFrameName(), "tweet_pop.png");
    EXPECT_EQ(frame->getPosition(), ht::Vec2(320, 568));
    EXPECT_EQ(veil->getOpacity(), 0);
    EXPECT_EQ(frame->getScale(), 0);

    const auto b = buttons(t);
    ASSERT_EQ(b.size(), 2u);
    const ht::Size size = frame->getContentSize();
    EXPECT_EQ(b[0]->getNormalFile(), "close_button.png");
    EXPECT_EQ(b[0]->getPosition(), ht::Vec2(size.width - 16, size.height - 16));
    EXPECT_EQ(b[1]->getNormalFile(), "icon_twitter.png");
    EXPECT_EQ(b[1]->getPosition(), ht::Vec2(size.width / 2, 90));

    // The opening lasts 0.2 s: at 0.1 s the veil is partly faded in, and at 0.1 + 0.15 = 0.25 s
    // both animations have ended.
    hosted->game->runSeconds(0.1);
    EXPECT_GT(veil->getOpacity(), 0);
    EXPECT_LT(veil->getOpacity(), 255);
    hosted->game->runSeconds(0.15);
    EXPECT_EQ(veil->getOpacity(), 255);
    EXPECT_FLOAT_EQ(frame->getScale(), 1.0f);
}

TEST_F(TweetTest, TheTweetButtonSharesTheTextWithTheChaptersPicture) {
    HostedGame::res()->setSceneNumber(0);
    TweetLayer* t = openPopup();
    ASSERT_NE(t, nullptr);
    // The frame grows from scale 0, so the opening must be over before a button in it is tapped.
    hosted->game->runSeconds(0.3);
    hosted->game->clearLog();
    hosted->tap(buttons(t)[1]);
    const std::string text = HostedGame::res()->getExText("txt_sns_tw");
    EXPECT_EQ(ht::DesktopHost::lastTweetText(), text);
    // Chapter 0: the "anim4" of character record 0.
    EXPECT_EQ(ht::DesktopHost::lastTweetImage(), "images/sns/c00_pose.png");
    EXPECT_TRUE(hosted->game->logContains("[" + text + "]"));
    // Still enabled: another tap shares again; no reward without the host's report.
    const int twTime = HostedGame::res()->getRecoveryTwTime();
    hosted->tap(buttons(t)[1]);
    EXPECT_EQ(GameHarness::countCalls("launchTwitter"), 2);
    EXPECT_EQ(HostedGame::res()->getRecoveryTwTime(), twTime);
    EXPECT_NE(tweet(), nullptr);
}

TEST_F(TweetTest, TheHostsReportRewardsAndClosesThePopUp) {
    TweetLayer* t = openPopup();
    ASSERT_NE(t, nullptr);
    auto* res = HostedGame::res();
    // Placed 500 s ahead, so that finding it at the present second afterwards can only be the
    // reward's doing.
    res->setRecoveryTime(hosted->now() + 500);
    hosted->game->runSeconds(0.3);
    hosted->tap(buttons(t)[1]);
    ASSERT_EQ(ht::DesktopHost::socialFinished(), "");
    const int now = hosted->now();
    EXPECT_EQ(res->getRecoveryTwTime(), now + res->getTweetSec());
    EXPECT_EQ(res->getRecoveryTime(), now);
    ASSERT_NE(ht::DesktopHost::notification(5001), nullptr);
    // The reminder falls due in the same second in which the tweet timer becomes ready again.
    EXPECT_EQ(ht::DesktopHost::notification(5001)->due, now + res->getTweetSec());
    hosted->game->runSeconds(0.1);
    EXPECT_NE(tweet(), nullptr);
    hosted->game->runSeconds(0.15);
    EXPECT_EQ(tweet(), nullptr);
}

// "Sharing finished" is rewarded once per share started: a repeated report, or one with no share
// started, changes nothing.
TEST_F(TweetTest, EachStartedShareIsRewardedOnce) {
    // Take {1, 3, 1}: the first report uses up the one share and is rewarded, the other two find
    // none left. In {2, 2, 2} the second report comes after the first has already closed the
    // pop-up and is rewarded all the same, so shares are counted and do not depend on the pop-up.
    const struct {
        int shares;
        int reports;
        int rewards;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {1, 3, 1}, {2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shares) + " shares, " + std::to_string(c.reports) + " reports");
        TweetLayer* t = openPopup();
        ASSERT_NE(t, nullptr);
        hosted->game->runSeconds(0.3);
        // The log must start empty in each round, or the "no share was started" line of the first
        // case would still be found in the second, where it must be absent.
        hosted->game->clearLog();
        for (int i = 0; i < c.shares; ++i)
            hosted->tap(buttons(t)[1]);
        int rewards = 0;
        auto* res = HostedGame::res();
        for (int i = 0; i < c.reports; ++i) {
            // Put back before each report; otherwise a time left at the present second by an
            // earlier reward could be counted again.
            res->setRecoveryTime(hosted->now() + 500);
            ASSERT_EQ(ht::DesktopHost::socialFinished(), "");
            rewards += res->getRecoveryTime() == hosted->now() ? 1 : 0;
            hosted->game->runSeconds(2);
        }
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(hosted->game->logContains("sharing finished, but no share was started"),
                  c.reports > c.shares);
    }
}

TEST_F(TweetTest, TheCloseButtonTappedTwiceClosesOnce) {
    TweetLayer* t = openPopup();
    ASSERT_NE(t, nullptr);
    hosted->game->runSeconds(0.3);
    AdManager::getInstance()->adBannerAdHidden(AdManager::kAdNendBottom, false);
    // Other steps may have played the same sound already, so the test compares with the count
    // before the tap.
    const int before = openSounds();
    ht::Button* close = buttons(t)[0];
    hosted->tap(close);
    // The first tap disables the button at once, while the pop-up is still closing, which is why
    // the second tap makes no sound.
    EXPECT_FALSE(close->isEnabled());
    hosted->tap(close);
    EXPECT_EQ(openSounds(), before + 1);
    // The report of a share arriving during the closing closes nothing twice.
    t->close();
    hosted->game->runSeconds(0.1);
    EXPECT_NE(tweet(), nullptr);
    hosted->game->runSeconds(0.15);
    EXPECT_EQ(tweet(), nullptr);
    // Six is the number of children the scene has on entry, so nothing of the pop-up is left
    // behind.
    EXPECT_EQ(static_cast<int>(scene->getChildrenCount()), 6);
    // Once gone, the bottom banner shows.
    EXPECT_TRUE(ht::DesktopHost::isBannerVisible(AdSettings::getInstance()->get("nend_banner_spot_id")));
}

TEST_F(TweetTest, TheVeilSwallowsTouchesMeantForTheSceneBelow) {
    TweetLayer* t = openPopup();
    ASSERT_NE(t, nullptr);
    hosted->game->runSeconds(0.3);
    hosted->game->clearLog();
    // The title-menu button of the home scene lies under the veil.
    ht::Node* menu = scene->getChildByTag(GameScene::kTagButtons)->getChildByTag(GameButtonLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    hosted->tap(menu);
    // A menu tap that got through could set the next scene to the title; the value left from
    // entering the home scene shows that it did not.
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepGame);
}

} // namespace
