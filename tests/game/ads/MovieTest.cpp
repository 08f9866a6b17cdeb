// The reward video: the plug-in's callback and the music around the video, the bridge's Java
// call, and the pop-up from the home scene's button to the reward.

#include "game/device/DeviceSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Sprite.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdfModulePlugin.h"
#include "game/ads/AdfPluginLumox.h"
#include "game/ads/MoviePopLayer.h"
#include "game/app/GameEvents.h"
#include "game/app/ModalLayer.h"
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

namespace {

// Follows a reward video from request to reward on a hosted game. A request reaches the plug-in
// through showMovie, called directly or by the pop-up's second button, and DesktopHost then plays
// the Java side by reporting the start and the end. The start mutes the music; the end sets it to
// full volume and uses up the stored callback, which is what grants the reward. popup() searches
// below the shared scene pointer, so a test must enter the home scene and store it there first.
class MovieTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns before hosted is made. GoogleTest then leaves the test body out, so the
        // bodies use hosted without a null check.
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
        hosted->launch();
        hosted->res()->setSceneNumber(2); // a chapter with its own music
    }
    static float bgmVolume() { return ht::AudioEngine::getVolume(SoundManager::getInstance()->getBgmId()); }
    static std::string appId() { return AdSettings::getInstance()->get("movie_app_id"); }
    /// The home scene with the video pop-up opened by its button event.
    MoviePopLayer* openPopup() {
        scene = hosted->enterHome();
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_NE(scene, nullptr);
        // A rewarded end moves this time getMovieSec() ahead, so it is brought back to now before
        // each opening.
        HostedGame::res()->setRecoveryMovieTime(hosted->now());
        HostedGame::send(kEventMovieButton);
        // Longer than the opening animation, so the buttons have their full size and place when a
        // test taps them.
        hosted->game->runSeconds(0.3);
        return popup();
    }
    // Null once the pop-up has left the scene, which is how the tests see that it closed.
    MoviePopLayer* popup() const { return childOfType<MoviePopLayer>(scene); }
    // Index 0 is the close button and index 1 the watch button. The pop-up passed in must not be
    // null.
    static std::vector<ht::Button*> buttons(MoviePopLayer* m) {
        return buttonsOf(m->getChildByTag(MoviePopLayer::kTagPopup));
    }

    std::unique_ptr<HostedGame> hosted;
    GameScene* scene = nullptr;
};

TEST_F(MovieTest, TheVideoSilencesTheMusicAndAnEndRestoresFullVolumeAndRunsTheCallback) {
    hosted->enterHome();
    ASSERT_NE(SoundManager::getInstance()->getBgmId(), ht::AudioEngine::INVALID_AUDIO_ID);
    auto* plugin = AdfPluginLumox::getInstance();
    std::vector<int> results;
    AdfPluginLumox* seen = nullptr;
    // Drops what the launch and the home scene logged, so that the drain below holds the request
    // alone.
    ht::CallLog::clear();
    plugin->showMovie("abc", [&](AdfPluginLumox* p, int r) {
        seen = p;
        results.push_back(r);
    });
    EXPECT_EQ(ht::CallLog::drain(),
              std::vector<std::string>{
                  "java org/lumox/cpp/AdfModuleManager showMovie (Ljava/lang/String;)V \"abc\""});
    EXPECT_EQ(ht::DesktopHost::movieRequested(), "abc");
    ASSERT_EQ(ht::DesktopHost::movieStart("abc"), "");
    EXPECT_EQ(bgmVolume(), 0.0f);
    // The start report leaves the callback waiting; only the end runs it.
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(ht::DesktopHost::movieEnd("abc", 3), "");
    EXPECT_EQ(bgmVolume(), 1.0f);
    EXPECT_EQ(results, std::vector<int>{3});
    EXPECT_EQ(seen, plugin);
    // A second end report finds the callback used up: one reward per video shown.
    ht::LogCapture log;
    // A different result from the first, so a second run of the callback would show as {3, -1}.
    ht::DesktopHost::movieEnd("abc", -1);
    EXPECT_EQ(results, std::vector<int>{3});
    EXPECT_TRUE(log.contains("but no video was asked for: no reward"));
    EXPECT_FALSE(plugin->hasCallback());
}

TEST_F(MovieTest, AnEndBeforeAnyRequestRestoresTheMusicAndCallsNothing) {
    hosted->enterHome();
    // A volume other than full shows that the end sets 1.0 outright and does not bring back the
    // earlier level.
    SoundManager::getInstance()->setBgmVolume(0.25f);
    ASSERT_FALSE(AdfPluginLumox::getInstance()->hasCallback());
    EXPECT_EQ(ht::DesktopHost::movieEnd("x", 0), "");
    EXPECT_EQ(bgmVolume(), 1.0f);
}

TEST_F(MovieTest, ASecondRequestReplacesTheCallback) {
    auto* plugin = AdfPluginLumox::getInstance();
    int first = 0, second = 0;
    plugin->showMovie("a", [&](AdfPluginLumox*, int) { ++first; });
    plugin->showMovie("a", [&](AdfPluginLumox*, int) { ++second; });
    plugin->endMovie("a", 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MovieTest, WithoutTheJavaMethodTheRequestIsANoOp) {
    // With the registry empty the Java method cannot be found: the call is still logged, marked as
    // missing, and returns.
    ht::JniHelper::getRegistry()->clear();
    ht::CallLog::clear();
    AdfModulePlugin::showMovie("a");
    EXPECT_EQ(ht::CallLog::drain(),
              std::vector<std::string>{
                  "java org/lumox/cpp/AdfModuleManager showMovie (Ljava/lang/String;)V \"a\" [missing]"});
}

TEST_F(MovieTest, ThePopUpOpensInAFifthOfASecondOverADimmer) {
    scene = hosted->enterHome();
    HostedGame::res()->setRecoveryMovieTime(hosted->now());
    HostedGame::send(kEventMovieButton);
    // No frame has run since the event, so the checks that follow see the animation's starting
    // state: clear veil, zero scale.
    MoviePopLayer* m = popup();
    ASSERT_NE(m, nullptr);
    auto* veil = dynamic_cast<ModalLayer*>(m->getChildByTag(MoviePopLayer::kTagVeil));
    auto* sprite = dynamic_cast<ht::Sprite*>(m->getChildByTag(MoviePopLayer::kTagPopup));
    ASSERT_NE(veil, nullptr);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getSpriteFrameName(), "movie_pop.png");
    EXPECT_EQ(veil->getOpacity(), 0);
    EXPECT_EQ(sprite->getScale(), 0);
    const auto b = buttons(m);
    ASSERT_EQ(b.size(), 2u);
    const ht::Size size = sprite->getContentSize();
    EXPECT_EQ(b[0]->getNormalFile(), "close_button.png");
    // Measured from the picture's lower left corner: a 300 × 400 picture would have the close
    // button at (284, 384) and the watch button at (150, 90).
    EXPECT_EQ(b[0]->getPosition(), ht::Vec2(size.width - 16, size.height - 16));
    EXPECT_EQ(b[1]->getNormalFile(), "btn_movie.png");
    EXPECT_EQ(b[1]->getPosition(), ht::Vec2(size.width / 2, 90));
    hosted->game->runSeconds(0.25);
    EXPECT_EQ(veil->getOpacity(), 255);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST_F(MovieTest, AnyReportedEndGrantsTheRewardClearsTheQueueAndClosesThePopUp) {
    // The reward does not depend on the reported result, so zero, positive, negative and large
    // values must all act alike.
    for (int result : {0, 1, -1, 99}) {
        SCOPED_TRACE("result " + std::to_string(result));
        MoviePopLayer* m = openPopup();
        ASSERT_NE(m, nullptr);
        auto* res = HostedGame::res();
        // Set well ahead, so that the reward's reset to now is visible.
        res->setRecoveryTime(hosted->now() + 500);
        hosted->game->clearLog();
        hosted->tap(buttons(m)[1]);
        EXPECT_EQ(ht::DesktopHost::movieRequested(), appId());
        // Two empty ids would also pass the comparison above; the length rules that out.
        ASSERT_EQ(appId().size(), 24u);
        ht::DesktopHost::movieStart(appId());
        EXPECT_EQ(bgmVolume(), 0.0f);
        // Requests made while the video is on give the end report a queue to clear.
        for (int kind : {3, 4})
            AdManager::getInstance()->reqAdInter(kind);
        ht::DesktopHost::movieEnd(appId(), result);
        EXPECT_EQ(bgmVolume(), 1.0f);
        EXPECT_EQ(AdManager::getInstance()->pendingInterCount(), 0u);
        EXPECT_EQ(hosted->game->log().count("GameScene 動画再生終了"), 1);
        EXPECT_EQ(res->getRecoveryTime(), hosted->now());
        EXPECT_EQ(res->getRecoveryMovieTime(), hosted->now() + res->getMovieSec());
        hosted->game->runSeconds(0.25);
        EXPECT_EQ(popup(), nullptr);
    }
}

TEST_F(MovieTest, ARepeatedOrUnaskedEndReportRewardsOncePerVideoShown) {
    MoviePopLayer* m = openPopup();
    ASSERT_NE(m, nullptr);
    hosted->tap(buttons(m)[1]);
    hosted->game->clearLog();
    ht::DesktopHost::movieEnd(appId(), 0);
    hosted->game->runSeconds(0.3);
    ASSERT_EQ(popup(), nullptr);
    auto* res = HostedGame::res();
    const int64_t movieTime = res->getRecoveryMovieTime();
    // The same end again, and one with no video asked for: no reward, no timer moved.
    res->setRecoveryTime(hosted->now() + 500);
    // The clock moves but the stored time must not: set at 1000 it is 1500, and at 1030 that is
    // now + 500 - 30.
    hosted->game->sleep(30);
    ht::DesktopHost::movieEnd(appId(), 0);
    ht::DesktopHost::movieEnd("another", 1);
    hosted->game->runFrames(2);
    EXPECT_EQ(hosted->game->log().count("GameScene 動画再生終了"), 1);
    EXPECT_EQ(hosted->game->log().count("but no video was asked for: no reward"), 2);
    EXPECT_EQ(res->getRecoveryMovieTime(), movieTime);
    EXPECT_EQ(res->getRecoveryTime(), hosted->now() + 500 - 30);
    EXPECT_EQ(static_cast<int>(scene->getChildrenCount()), 6);
    // The next video shown is rewarded again.
    res->setRecoveryMovieTime(hosted->now());
    HostedGame::send(kEventMovieButton);
    hosted->game->runSeconds(0.3);
    m = popup();
    ASSERT_NE(m, nullptr);
    hosted->tap(buttons(m)[1]);
    ht::DesktopHost::movieEnd(appId(), 0);
    // The log was not cleared since the first video, so the count covers both rewards.
    EXPECT_EQ(hosted->game->log().count("GameScene 動画再生終了"), 2);
}

TEST_F(MovieTest, WatchTappedTwiceRequestsTwiceAndOneEndRewardsOnce) {
    MoviePopLayer* m = openPopup();
    ASSERT_NE(m, nullptr);
    hosted->tap(buttons(m)[1]);
    // The second request replaces the first one's callback, so a single callback is left for the
    // end report.
    hosted->tap(buttons(m)[1]);
    EXPECT_EQ(GameHarness::countCalls("AdfModuleManager showMovie"), 2);
    hosted->game->clearLog();
    ht::DesktopHost::movieEnd(appId(), 0);
    EXPECT_EQ(hosted->game->log().count("GameScene 動画再生終了"), 1);
}

TEST_F(MovieTest, TheCloseButtonTappedTwiceClosesOnceWithoutReward) {
    MoviePopLayer* m = openPopup();
    ASSERT_NE(m, nullptr);
    const int movieTime = HostedGame::res()->getRecoveryMovieTime();
    ht::Button* close = buttons(m)[0];
    // Opening the pop-up may already have played this sound, so the taps are counted from here.
    const int sounds = GameHarness::countCalls("se1.mp3");
    hosted->tap(close);
    EXPECT_FALSE(close->isEnabled());
    hosted->tap(close);
    EXPECT_EQ(GameHarness::countCalls("se1.mp3"), sounds + 1);
    hosted->game->runSeconds(0.1);
    // After 0.1 s the closing animation is still running; 0.15 s later the pop-up is gone.
    EXPECT_NE(popup(), nullptr);
    hosted->game->runSeconds(0.15);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(HostedGame::res()->getRecoveryMovieTime(), movieTime);
}

} // namespace
