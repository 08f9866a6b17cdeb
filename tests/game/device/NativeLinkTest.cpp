// The native bridge: each operation's Java class, method, signature and arguments, the neutral
// results of missing methods, and the host's reports through the exported entry points.

#include "DeviceSupport.h"

#include "engine/event/EventListenerCustom.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniHelper.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/app/GameEvents.h"
#include "game/device/NativeLink.h"
#include "game/device/NativeListener.h"
#include "game/menu/TopScene.h"

#include <gtest/gtest.h>

using LumoxExt::NativeLink;

namespace {

// Prepares the hosted game but does not launch it, because some tests launch with the host's Java
// methods and others without them.
class NativeLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        hosted = std::make_unique<HostedGame>();
    }
    /// Java calls recorded since the last drain, without the ad kits' and the audio's.
    static std::vector<std::string> javaCalls() {
        // Draining also empties the log, so each call returns only what was recorded since the one
        // before. Searching backwards from position 0 can match only at the start of a line, which
        // makes the rfind a prefix test.
        std::vector<std::string> out;
        for (const std::string& line : ht::CallLog::drain())
            if (line.rfind("java ", 0) == 0) out.push_back(line);
        return out;
    }
    std::unique_ptr<HostedGame> hosted;
};

TEST_F(NativeLinkTest, EachOperationCallsItsJavaMethodWithItsSignature) {
    hosted->launch();
    ht::CallLog::clear();
    // One bridge operation and the single log line it must produce.
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    // A line holds the class, the method, its JNI signature and then the arguments, with strings
    // quoted and numbers bare. In a signature the parentheses enclose the parameters and the
    // result type follows: (Ljava/lang/String;II)V takes a String and two ints and returns
    // nothing.
    const std::vector<Case> cases = {
        {[] { NativeLink::launchUrl("https://example.com/a"); },
         "java org/lumox/cpp/AppActivity launchUrl (Ljava/lang/String;)V \"https://example.com/a\""},
        {[] { NativeLink::launchTwitter("hi #tag", "images/sns/x.png"); },
         "java org/lumox/cpp/AppActivity launchTwitter (Ljava/lang/String;Ljava/lang/String;)V \"hi #tag\" "
         "\"images/sns/x.png\""},
        {[] { NativeLink::getDeviceDensity(); }, "java org/lumox/cpp/AppActivity getDeviceDensity ()F"},
        {[] { NativeLink::localNotificationShow("back!", 180, 5000); },
         "java org/lumox/cpp/AppActivity showLocalNotification (Ljava/lang/String;II)V \"back!\" 180 5000"},
        {[] { NativeLink::localNotificationCancel(6003); },
         "java org/lumox/cpp/AppActivity cancelLocalNotification (I)V 6003"},
        {[] { NativeLink::initAds(); }, "java org/lumox/cpp/AppActivity initAds ()V"},
    };
    for (const Case& c : cases) {
        c.call();
        // Comparing with a one-element vector also rejects extra Java calls. The drain inside
        // javaCalls leaves the log empty for the next case.
        EXPECT_EQ(javaCalls(), std::vector<std::string>{c.line});
    }
}

TEST_F(NativeLinkTest, TheDensityIsOneWithoutTheJavaMethodAndTheHostsOtherwise) {
    hosted->launch(false); // no host: every Java method is missing
    ht::CallLog::clear();
    EXPECT_EQ(NativeLink::getDeviceDensity(), 1.0f);
    EXPECT_EQ(javaCalls(),
              std::vector<std::string>{"java org/lumox/cpp/AppActivity getDeviceDensity ()F [missing]"});

    // Installing the host after the launch is enough: the next density query already finds the
    // Java method, with no restart.
    ht::DesktopHost::install();
    // 2.625 is 21/8 and has an exact float form, so the equality check needs no tolerance.
    ht::DesktopHost::setDeviceDensity(2.625f);
    EXPECT_EQ(NativeLink::getDeviceDensity(), 2.625f);
    // A method that answers with something other than a float counts as missing.
    ht::JniHelper::getRegistry()->registerStaticMethod("org/lumox/cpp/AppActivity", "getDeviceDensity", "()F",
                                                       [](const auto&) { return ht::JavaValue(3); });
    // The signature still promises a float but the method answers with the int 3. It is not
    // converted to 3.0; the neutral 1.0 comes back instead.
    EXPECT_EQ(NativeLink::getDeviceDensity(), 1.0f);
}

TEST_F(NativeLinkTest, MissingMethodsAreNoOps) {
    hosted->launch(false);
    ht::CallLog::clear();
    NativeLink::launchUrl("u");
    NativeLink::showPopupTutorial(0);
    NativeLink::localNotificationShow("t", 1, 5000);
    const auto lines = javaCalls();
    // Each operation still attempts its call and leaves a line marked as missing, so a no-op here
    // means no effect, not an empty log.
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines)
        EXPECT_NE(l.find("[missing]"), std::string::npos) << l;
}

TEST_F(NativeLinkTest, TutorialIndexTwoShowsTheThirdText) {
    hosted->launch();
    ht::CallLog::clear();
    // The index counts from 0 while the text keys count from 1, so index 2 selects "tutorial3".
    NativeLink::showPopupTutorial(2);
    const std::string third = HostedGame::res()->getExText("tutorial3");
    // An empty text would let the comparisons below pass without showing that the right one was
    // picked.
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(javaCalls(),
              std::vector<std::string>{"java org/lumox/cpp/OpenDialog open (Ljava/lang/String;)V " +
                                       ht::CallLog::quote(third)});
    const auto dialog = ht::DesktopHost::dialog();
    EXPECT_EQ(dialog.kind, ht::DesktopHost::Dialog::Kind::TUTORIAL);
    EXPECT_EQ(dialog.text, third);
}

TEST_F(NativeLinkTest, TheReviewDialogGetsItsTextsAndAJavaListenerWithTheOpaqueHandle) {
    hosted->launch();
    // Lives on the stack until the test ends, so its handle stays valid through all the checks on
    // the dialog.
    NativeListener listener([](int) {});
    ht::CallLog::clear();
    NativeLink::showPopupReview(&listener);
    auto* res = HostedGame::res();
    const auto lines = javaCalls();
    // The Java listener has to be constructed before the dialog opens, because openReview takes it
    // as its last argument. The same object reference ends both lines, which shows that the dialog
    // received that very listener.
    ASSERT_EQ(lines.size(), 2u);
    // The listener crosses as a plain long: its handle, not its address.
    EXPECT_EQ(lines[0], "java org/lumox/cpp/JavaNativeListener <init> (J)V " +
                            std::to_string(listener.getHandle()) +
                            " -> <org/lumox/cpp/JavaNativeListener#1>");
    EXPECT_EQ(lines[1],
              "java org/lumox/cpp/OpenDialog openReview "
              "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lorg/lumox/cpp/"
              "JavaNativeListener;)V " +
                  ht::CallLog::quote(res->getExText("txt_review")) + " " +
                  ht::CallLog::quote(res->getExText("txt_button_review1")) + " " +
                  ht::CallLog::quote(res->getExText("txt_button_review2")) + " " +
                  ht::CallLog::quote(res->getExText("txt_button_review3")) +
                  " <org/lumox/cpp/JavaNativeListener#1>");
    const auto dialog = ht::DesktopHost::dialog();
    EXPECT_EQ(dialog.kind, ht::DesktopHost::Dialog::Kind::REVIEW);
    EXPECT_EQ(dialog.listenerHandle, listener.getHandle());
    EXPECT_NE(dialog.listenerHandle, static_cast<int64_t>(reinterpret_cast<intptr_t>(&listener)));
}

TEST_F(NativeLinkTest, WithoutItsJavaListenerTheReviewDialogIsNotShown) {
    hosted->launch();
    // Removes the registered Java methods after the launch, so that the listener's constructor is
    // the first thing the review call fails to find.
    ht::JniHelper::getRegistry()->clear();
    NativeListener listener([](int) {});
    ht::CallLog::clear();
    NativeLink::showPopupReview(&listener);
    // The failed constructor is the only call recorded: openReview is not even attempted once the
    // listener could not be made.
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"java org/lumox/cpp/JavaNativeListener <init> (J)V " +
                                                    std::to_string(listener.getHandle()) + " [missing]"});
}

TEST_F(NativeLinkTest, TheHomeKeyQueuesAnInterstitialOfKindTwo) {
    hosted->launch();
    // Empties the queue first, so the count of 1 below can come only from the home key.
    AdManager::getInstance()->clearAdInter();
    EXPECT_EQ(ht::DesktopHost::homeKey(), "");
    EXPECT_EQ(AdManager::getInstance()->pendingInterCount(), 1u);
    // The title shows it on its next frame: i-mobile full-screen spot 2.
    hosted->game->runFrames(1);
    // Calling back() on an empty list is undefined, so the test stops here if nothing was shown.
    ASSERT_FALSE(ht::DesktopHost::interstitialsShown().empty());
    EXPECT_EQ(ht::DesktopHost::interstitialsShown().back(),
              "imobile " + AdSettings::getInstance()->get("imobile_fullscreen2_spot_id"));
}

TEST_F(NativeLinkTest, AppFinishedEndsTheDirector) {
    hosted->launch();
    EXPECT_EQ(ht::DesktopHost::appFinished(), "");
    hosted->game->runFrames(1);
    EXPECT_TRUE(ht::Director::getInstance()->isEnded());
}

TEST_F(NativeLinkTest, ShareFinishedWhileTheHomeSceneIsNotRunningChangesNothing) {
    hosted->launch();
    hosted->game->runSeconds(1);
    ASSERT_EQ(hosted->home(), nullptr);
    // A snapshot of the saved data, compared after the report to show that nothing was written.
    const auto before = GameHarness::saveLines();
    ht::CallLog::clear();
    bool heard = false;
    int value = 0;
    // The event carries an untyped pointer. The cast relies on the sender passing an ht::Value,
    // and the null check leaves value at 0 when no data comes.
    auto* listener = ht::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        kEventTweetFinished, [&](ht::EventCustom* e) {
            heard = true;
            if (auto* v = static_cast<ht::Value*>(e->getUserData())) value = v->asInt();
        });
    EXPECT_EQ(ht::DesktopHost::socialFinished(), "");
    // The callback refers to this test's local variables, so it is removed before they go out of
    // scope.
    ht::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // Proves that the event really was sent. Without this, the unchanged save, the empty call log
    // and the absent notification could simply mean that the report never arrived.
    EXPECT_TRUE(heard);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(GameHarness::saveLines(), before);
    EXPECT_TRUE(ht::CallLog::peek().empty());
    // Id 5001 is the one showTweetRecovery schedules, so its absence shows that no tweet reminder
    // was started.
    EXPECT_EQ(ht::DesktopHost::notification(5001), nullptr);
}

} // namespace
