// The ad manager: what launch creates and in which order, banners by placement kind, the
// interstitial queue and its consumers, interCheckOpen's kind table, stop and restart, and the
// identifiers read from the pack's settings.

#include "game/device/DeviceSupport.h"

#include "engine/base/ProcessReset.h"
#include "engine/director/GLView.h"
#include "engine/jni/CallLog.h"
#include "engine/resource/FileUtils.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "host/DesktopHostState.h"
#include "tests/support/ContentOverlay.h"

#include <gtest/gtest.h>

namespace {

std::string setting(const char* key) {
    return AdSettings::getInstance()->get(key);
}
// Quotes an identifier with the log's own function, so the expected lines below take whatever form
// the log gives its strings.
std::string q(const std::string& s) {
    return ht::CallLog::quote(s);
}

class AdManagerTest : public ::testing::Test {
  protected:
    // The game is only built here, not launched, because the tests need different launches.
    // GTEST_SKIP returns at once and leaves hosted null; googletest then does not run the test
    // body, so no test has to check the pointer.
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
    }
    /// Launches, then stops the title from taking requests: the tests drain the queue themselves.
    void launchQuietly() {
        // The order matters. The frame lets the empty scene take over from the title; clearing the
        // queue after it drops the launch's own kind 1 request, which a test would otherwise read
        // first. The log is cleared last, so a test starts with none of these calls in it.
        hosted->launch();
        ht::Director::getInstance()->replaceScene(ht::Scene::create());
        hosted->game->runFrames(1);
        AdManager::getInstance()->clearAdInter();
        ht::CallLog::clear();
    }
    // Keeps the log's order, since the launch test compares sequences. The test rfind(x, 0) == 0
    // means "starts with", and the space in "ad " matters: "audio pauseAll" also starts with "a"
    // but is dropped. Bridge calls to Java are found by their package path anywhere in the line.
    static std::vector<std::string> adAndBridgeCalls() {
        std::vector<std::string> out;
        for (const std::string& line : ht::CallLog::drain())
            if (line.rfind("ad ", 0) == 0 || line.find("org/lumox/cpp/") != std::string::npos)
                out.push_back(line);
        return out;
    }
    // Owns the running game and is made anew for each test. One test replaces it with a game on an
    // edited pack.
    std::unique_ptr<HostedGame> hosted;
};

// The steps of HostedGame's launch are taken by hand here, so that the density can be set first:
// the launch asks for it while it places the inline banner, and a later change would not show in
// the logged position.
TEST_F(AdManagerTest, LaunchCreatesEveryPlacementInOrderAndQueuesKindOne) {
    ht::DesktopHost::setDeviceDensity(2.0f);
    ht::DesktopHost::install();
    hosted->game->launch();
    // The scales are read from the live view instead of being written as numbers, so the expected
    // lines hold for whatever view size the harness uses.
    auto* view = ht::Director::getInstance()->getOpenGLView();
    const std::string sx = ht::CallLog::number(view->getScaleX());
    const std::string sy = ht::CallLog::number(view->getScaleY());
    const std::string pub = q(setting("imobile_publisher_id"));
    const std::string media = q(setting("imobile_media_id"));
    const std::string nend = "java org/lumox/cpp/NendLumoxNativeModule ";
    const std::string imn = "java org/lumox/cpp/IMobileLumoxNativeModule ";
    // The whole list is compared at once, so a missing, extra or swapped call fails the test. A
    // placement is registered or created with its identifiers, and the banners are hidden again in
    // the same sequence. The inline banner's height is scaleY / density * 450: with a scale of 1
    // and the density of 2 set above, that is 225.
    const std::vector<std::string> expected = {
        "ad NendModule createNADViewBottom " + q(setting("nend_banner_api_key")) + " " +
            q(setting("nend_banner_spot_id")) + " true",
        "ad NendModule hideNADView " + q(setting("nend_banner_spot_id")),
        "ad IMobileLumoxModule registerSpotInline " + pub + " " + media + " " +
            q(setting("imobile_inline_spot_id")),
        "java org/lumox/cpp/AppActivity getDeviceDensity ()F",
        "ad IMobileLumoxModule show " + q(setting("imobile_inline_spot_id")) + " 3 1 " +
            ht::DesktopHostState::number(view->getScaleY() / 2.0f * 450) + " false -> 1",
        "ad IMobileLumoxModule setVisibility 1 false",
        nend + "initPara (FF)V " + sx + " " + sy,
        nend + "createBanner (Ljava/lang/String;Ljava/lang/String;IIIF)V " +
            q(setting("nend_native_a_spot_id")) + " " + q(setting("nend_native_a_api_key")) + " 2 0 350 0.6",
        nend + "initPara (FF)V " + sx + " " + sy,
        nend + "createBanner (Ljava/lang/String;Ljava/lang/String;IIIF)V " +
            q(setting("nend_native_b_spot_id")) + " " + q(setting("nend_native_b_api_key")) + " 2 0 220 0.6",
        nend + "initPara (FF)V " + sx + " " + sy,
        nend + "createBanner (Ljava/lang/String;Ljava/lang/String;IIIF)V " +
            q(setting("nend_native_c_spot_id")) + " " + q(setting("nend_native_c_api_key")) +
            " 0 120 384 0.6",
        imn + "initPara (FF)V " + sx + " " + sy,
        imn + "createBanner (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)V " + pub + " " +
            media + " " + q(setting("imobile_native_spot_id")) + " " + ht::CallLog::number(200) + " " +
            ht::CallLog::number(-450),
        imn + "bannerHidden (Z)V true",
        "ad IMobileLumoxModule registerSpotFullScreen " + pub + " " + media + " " +
            q(setting("imobile_fullscreen1_spot_id")),
        "ad IMobileLumoxModule registerSpotFullScreen " + pub + " " + media + " " +
            q(setting("imobile_fullscreen2_spot_id")),
        "ad IMobileLumoxModule registerSpotFullScreen " + pub + " " + media + " " +
            q(setting("imobile_fullscreen3_spot_id")),
        "ad IMobileLumoxModule registerSpotFullScreen " + pub + " " + media + " " +
            q(setting("imobile_fullscreen4_spot_id")),
        "ad NendInterstitialModule createNADInterstitial " + q(setting("nend_inter1_api_key")) + " " +
            q(setting("nend_inter1_spot_id")),
        "ad NendInterstitialModule createNADInterstitial " + q(setting("nend_inter2_api_key")) + " " +
            q(setting("nend_inter2_spot_id")),
        "java org/lumox/cpp/ZucksPluginLumox initInter (Ljava/lang/String;)V " + q(setting("zucks_frame_id")),
        "java org/lumox/cpp/AppActivity initAds ()V",
    };
    // The launch request is still waiting at this point, so no interstitial show belongs in the
    // list. A launch that showed one directly would fail here and in the count below.
    EXPECT_EQ(adAndBridgeCalls(), expected);
    EXPECT_EQ(AdManager::getInstance()->pendingInterCount(), 1u);
    EXPECT_TRUE(ht::DesktopHost::adsInitialised());
    // Every banner starts hidden.
    for (const auto& b : ht::DesktopHost::banners())
        EXPECT_FALSE(b.visible) << b.network << " " << b.spot;
    // The title's first update takes the launch request: i-mobile full-screen spot 1.
    hosted->game->runFrames(2);
    // Comparing with a one-element list also proves that the second frame showed nothing more.
    EXPECT_EQ(ht::DesktopHost::interstitialsShown(),
              std::vector<std::string>{"imobile " + setting("imobile_fullscreen1_spot_id")});
    EXPECT_TRUE(hosted->game->logContains("iMoble 表示要求[" + setting("imobile_fullscreen1_spot_id") + "]"));
}

// The host tracks visibility by spot identifier, so the six spots in the table must differ. If two
// kinds shared one, showing the first would make the second look visible and the inner loop would
// fail.
TEST_F(AdManagerTest, BannerKindsShowAndHideTheirPlacementsAndOtherKindsDoNothing) {
    launchQuietly();
    auto* ads = AdManager::getInstance();
    struct Case {
        int kind;
        std::string spot;
    };
    const Case cases[] = {{0, setting("nend_banner_spot_id")},    {1, setting("nend_native_a_spot_id")},
                          {2, setting("nend_native_b_spot_id")},  {3, setting("nend_native_c_spot_id")},
                          {4, setting("imobile_native_spot_id")}, {5, setting("imobile_inline_spot_id")}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Despite the method's name, the flag means visible: true shows the placement and false
        // hides it.
        ads->adBannerAdHidden(c.kind, true);
        EXPECT_TRUE(ht::DesktopHost::isBannerVisible(c.spot));
        // With one kind showing, the other five must stay hidden. Each round hides its own banner
        // again at the end, so the next kind starts from the same state.
        for (const Case& other : cases) {
            if (other.kind != c.kind) {
                EXPECT_FALSE(ht::DesktopHost::isBannerVisible(other.spot)) << other.kind;
            }
        }
        ads->adBannerAdHidden(c.kind, false);
        EXPECT_FALSE(ht::DesktopHost::isBannerVisible(c.spot));
    }
    // Clearing the log and saving the host's description come before the calls, so that both a
    // stray bridge call and a silent change of state would be noticed.
    ht::CallLog::clear();
    const auto before = ht::DesktopHost::describe();
    // The values lie just outside the range 0 to 5 on both sides, and further off. Kinds 6 and 7
    // are valid for interstitials but mean nothing to the banner method.
    for (int kind : {-1, 6, 7, 100})
        ads->adBannerAdHidden(kind, true);
    EXPECT_TRUE(ht::CallLog::peek().empty());
    EXPECT_EQ(ht::DesktopHost::describe(), before);
}

TEST_F(AdManagerTest, TheQueueIsFirstInFirstOutAndClearDropsEverything) {
    launchQuietly();
    auto* ads = AdManager::getInstance();
    // An empty queue answers 0 instead of failing, so 0 cannot serve as a real request. This fits
    // the kind table, where kind 0 shows nothing.
    EXPECT_EQ(ads->getReqAdInter(), 0);
    for (int kind : {3, 4, 8})
        ads->reqAdInter(kind);
    EXPECT_EQ(ads->getReqAdInter(), 3);
    EXPECT_EQ(ads->getReqAdInter(), 4);
    EXPECT_EQ(ads->getReqAdInter(), 8);
    EXPECT_EQ(ads->getReqAdInter(), 0);
    // New requests go in after the queue has run empty, so the clear has three entries to drop and
    // the 0 afterwards is not left over from the first half.
    for (int kind : {1, 2, 6})
        ads->reqAdInter(kind);
    ads->clearAdInter();
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    EXPECT_EQ(ads->getReqAdInter(), 0);
}

// This test needs the title running as the consumer, so it uses the plain launch instead of
// launchQuietly().
TEST_F(AdManagerTest, TheTitleShowsQueuedRequestsInOrderOnePerFrame) {
    hosted->launch();
    // The title gets a second to take the launch request. What may still wait is then cleared, and
    // the interstitials shown so far become the base for the counts below.
    hosted->game->runSeconds(1);
    auto* ads = AdManager::getInstance();
    ads->clearAdInter();
    const size_t shown = ht::DesktopHost::interstitialsShown().size();
    // Both requests wait before the frame runs. A title that emptied the queue in one go would
    // reach shown + 2 at once and fail the first count.
    ads->reqAdInter(3);
    ads->reqAdInter(4);
    hosted->game->runFrames(1);
    ASSERT_EQ(ht::DesktopHost::interstitialsShown().size(), shown + 1);
    EXPECT_EQ(ht::DesktopHost::interstitialsShown().back(),
              "imobile " + setting("imobile_fullscreen3_spot_id"));
    hosted->game->runFrames(1);
    ASSERT_EQ(ht::DesktopHost::interstitialsShown().size(), shown + 2);
    EXPECT_EQ(ht::DesktopHost::interstitialsShown().back(), "nend " + setting("nend_inter1_spot_id"));
    // Three more frames on an empty queue must add nothing, so a request already taken is not
    // shown again.
    hosted->game->runFrames(3);
    EXPECT_EQ(ht::DesktopHost::interstitialsShown().size(), shown + 2);
}

// interCheckOpen is called directly here, past the queue, so the table tests the choice by kind
// alone.
TEST_F(AdManagerTest, EachKindShowsItsInterstitialAndOtherKindsNothing) {
    launchQuietly();
    struct Case {
        int kind;
        std::string shown; // "" for nothing
    };
    // The kinds do not follow the networks in blocks: 4 and 6 are nend with 5 empty between them,
    // and i-mobile's fourth spot sits at 7, away from 1 to 3. The rows 0, 5, 9 and -2 cover both
    // ends and the gap.
    const Case cases[] = {
        {0, ""},
        {1, "imobile " + setting("imobile_fullscreen1_spot_id")},
        {2, "imobile " + setting("imobile_fullscreen2_spot_id")},
        {3, "imobile " + setting("imobile_fullscreen3_spot_id")},
        {4, "nend " + setting("nend_inter1_spot_id")},
        {5, ""},
        {6, "nend " + setting("nend_inter2_spot_id")},
        {7, "imobile " + setting("imobile_fullscreen4_spot_id")},
        {8, "zucks " + setting("zucks_frame_id")},
        {9, ""},
        {-2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // The host's list grows over the whole test, so each row compares with the length before
        // its own call.
        const size_t before = ht::DesktopHost::interstitialsShown().size();
        ht::CallLog::clear();
        AdManager::getInstance()->interCheckOpen(c.kind);
        if (c.shown.empty()) {
            EXPECT_EQ(ht::DesktopHost::interstitialsShown().size(), before);
            // A kind without an interstitial must not reach a plug-in at all, which the unchanged
            // count alone would not prove.
            EXPECT_TRUE(ht::CallLog::peek().empty());
        } else {
            // This has to be an ASSERT: calling back() on an empty list is undefined, so the test
            // must stop here if nothing was shown.
            ASSERT_EQ(ht::DesktopHost::interstitialsShown().size(), before + 1);
            EXPECT_EQ(ht::DesktopHost::interstitialsShown().back(), c.shown);
        }
    }
    // The nend show passes the spot only.
    ht::CallLog::clear();
    AdManager::getInstance()->interCheckOpen(6);
    EXPECT_EQ(ht::CallLog::drain(),
              std::vector<std::string>{"ad NendInterstitialModule showNADInterstitialView " +
                                       q(setting("nend_inter2_spot_id"))});
}

TEST_F(AdManagerTest, TheJavaSideInterstitialsEndClearsTheQueue) {
    launchQuietly();
    auto* ads = AdManager::getInstance();
    // These three requests are never shown. Kind 8 is opened past the queue, so the count of 0 at
    // the end can only come from the finish report, not from a consumer.
    for (int kind : {3, 4, 6})
        ads->reqAdInter(kind);
    ads->interCheckOpen(8);
    EXPECT_EQ(ht::DesktopHost::interstitial().network, "zucks");
    EXPECT_EQ(ht::DesktopHost::interFinished(), "");
    EXPECT_EQ(ads->pendingInterCount(), 0u);
    EXPECT_EQ(ht::DesktopHost::interstitial().network, "");
}

TEST_F(AdManagerTest, BackgroundPausesTheKitsAndForegroundResumesThem) {
    launchQuietly();
    hosted->game->background();
    EXPECT_TRUE(ht::DesktopHost::adsPaused());
    hosted->game->foreground();
    EXPECT_FALSE(ht::DesktopHost::adsPaused());
    std::vector<std::string> kit;
    // The audio lines logged by the same two switches are filtered out. The exact comparison then
    // shows one pause followed by one resume, with no call to another ad plug-in.
    for (const auto& line : ht::CallLog::drain())
        if (line.rfind("ad ", 0) == 0) kit.push_back(line);
    EXPECT_EQ(kit, (std::vector<std::string>{"ad NendModule pause", "ad NendModule resume"}));
}

TEST_F(AdManagerTest, WithoutADensityMethodTheInlineBannerUsesOne) {
    // No host: the density method is missing.
    hosted->game->launch();
    // With the density taken as 1, the height is the full scaleY * 450, so 450 at a scale of 1,
    // where the launch test's density of 2 gives 225. The searched text ends at "false" because
    // the result "-> 1" in the launch test's line comes from an installed host.
    auto* view = ht::Director::getInstance()->getOpenGLView();
    const std::string y = ht::DesktopHostState::number(view->getScaleY() * 450);
    EXPECT_EQ(GameHarness::countCalls("ad IMobileLumoxModule show " + q(setting("imobile_inline_spot_id")) +
                                      " 3 1 " + y + " false"),
              1);
}

TEST_F(AdManagerTest, AMissingIdentifierIsLoggedOnceAndReadsEmpty) {
    // The edit is passed to the constructor so that it is in the pack before the launch reads the
    // settings. The new game is built before the assignment destroys the one from SetUp.
    hosted = std::make_unique<HostedGame>([](ContentOverlay& pack) {
        pack.editList("lists/settings.plist",
                      [](ht::ValueMap& root) { root["settings"].asValueMap().erase("nend_banner_spot_id"); });
    });
    hosted->launch();
    EXPECT_TRUE(
        hosted->game->logContains("lists/settings.plist: settings: missing key \"nend_banner_spot_id\""));
    // The launch has already read this key to create the banner. Showing it asks for the
    // identifier again, and that second reading must not log a second line.
    AdManager::getInstance()->adBannerAdHidden(0, true);
    int lines = 0;
    // The comparison adds 1 for a line that names the key and 0 for others, so this counts lines,
    // not occurrences.
    for (const auto& line : hosted->game->log().lines())
        lines += line.find("nend_banner_spot_id") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(ht::DesktopHost::isBannerVisible(""));
    // The other identifiers are unaffected.
    EXPECT_EQ(AdSettings::getInstance()->get("nend_banner_api_key").size(), 40u);
}

// No fixture is used here, so the check for the demo pack is repeated and the process resets are
// run by hand.
TEST(AdSettingsTest, ASettingsFileChangedBetweenStartsIsReadAgain) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    // The same pack folder across process resets: a kept reading must not hide an edit.
    ContentOverlay pack;
    // The root is set once and has to outlast the resets below: the value "edited" exists only in
    // this overlay's folder.
    ht::FileUtils::getInstance()->setAssetRoot(pack.dir());
    const std::string before = AdSettings::getInstance()->get("movie_app_id");
    // An empty value would make the next comparison pass even if the key were missing from both
    // readings.
    ASSERT_FALSE(before.empty());
    ht::ProcessReset::runAll();
    EXPECT_EQ(AdSettings::getInstance()->get("movie_app_id"), before);
    // The reset comes before the edit, and nothing is read between them. A reading kept across
    // resets would therefore still hold the old value when the last get() asks for it.
    ht::ProcessReset::runAll();
    ASSERT_TRUE(pack.editList("lists/settings.plist", [](ht::ValueMap& root) {
        root["settings"].asValueMap()["movie_app_id"] = ht::Value(std::string("edited"));
    }));
    EXPECT_EQ(AdSettings::getInstance()->get("movie_app_id"), "edited");
    // Drops the edited settings from memory, so that tests run later in the same process do not
    // see them.
    ht::ProcessReset::runAll();
}

} // namespace
