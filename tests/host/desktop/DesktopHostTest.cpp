// The desktop host on its own (no game linked): the Java classes it registers and the state they
// keep, the ad kits, the host commands' parsing, and what it says when the native side is missing.

#include "host/DesktopHost.h"
#include "engine/base/Clock.h"
#include "engine/base/ProcessReset.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniHelper.h"
#include "host/DesktopJniEnv.h"
#include "host/IMobileLumoxModule.h"
#include "host/NendInterstitialModule.h"
#include "host/NendModule.h"

#include <gtest/gtest.h>

using ht::DesktopHost;
using ht::JavaValue;
using ht::JniHelper;

namespace {

// Runs each test on a freshly installed host with an empty call log and a clock that moves only
// when told to. The tests call the registered Java methods by name and signature, or the ad kits
// directly, and then read the result back from DesktopHost or the log.
class DesktopHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The host's state, the JNI side and the log are cleared first and the host is installed
        // last, so that its Java classes are registered on a clean slate.
        ht::ProcessReset::runAll();
        JniHelper::reset();
        ht::CallLog::clear();
        DesktopHost::install();
    }
    void TearDown() override {
        // The same clearing again, without an install, so that nothing leaks into tests that do
        // not use this fixture.
        ht::ProcessReset::runAll();
        JniHelper::reset();
        ht::CallLog::clear();
    }
    static void call(const char* cls, const char* method, const char* sig,
                     const std::vector<JavaValue>& args) {
        JniHelper::callStaticVoidMethod(std::string("org/lumox/cpp/") + cls, method, sig, args);
    }
    // A member is constructed before SetUp() runs, so the clock is in place when the host is
    // installed. The fixed start makes due times exact.
    ht::ManualClock clock{1767225600};
};

TEST_F(DesktopHostTest, NotificationsAreKeptByIdWithTheirDueTime) {
    call("AppActivity", "showLocalNotification", "(Ljava/lang/String;II)V",
         {JavaValue("a"), JavaValue(60), JavaValue(5000)});
    // Moves the clock so that the two notifications with id 5000 differ in due time as well as in
    // text: the first is due 60 s after the start, the second 70 s.
    clock.advance(10);
    call("AppActivity", "showLocalNotification", "(Ljava/lang/String;II)V",
         {JavaValue("b"), JavaValue(60), JavaValue(5000)});
    call("AppActivity", "showLocalNotification", "(Ljava/lang/String;II)V",
         {JavaValue("c"), JavaValue(5), JavaValue(6000)});
    // Three calls but two ids: the second call with id 5000 replaced the first.
    ASSERT_EQ(DesktopHost::notifications().size(), 2u);
    const auto* n = DesktopHost::notification(5000);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->text, "b");
    EXPECT_EQ(n->due, 1767225600 + 10 + 60);
    call("AppActivity", "cancelLocalNotification", "(I)V", {JavaValue(5000)});
    // Cancelling an id that was not posted must change nothing; 6000 is still there afterwards.
    call("AppActivity", "cancelLocalNotification", "(I)V", {JavaValue(1234)});
    EXPECT_EQ(DesktopHost::notification(5000), nullptr);
    EXPECT_NE(DesktopHost::notification(6000), nullptr);
}

TEST_F(DesktopHostTest, TheReviewDialogKeepsItsTextsAndTheHandleOfItsListener) {
    ht::JavaObject listener =
        JniHelper::newObject("org/lumox/cpp/JavaNativeListener", "(J)V", {JavaValue(int64_t{42})});
    ASSERT_FALSE(listener.isNull());
    call("OpenDialog", "openReview",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lorg/lumox/cpp/"
         "JavaNativeListener;)V",
         {JavaValue("review?"), JavaValue("yes"), JavaValue("later"), JavaValue("never"),
          JavaValue(listener)});
    // Released before the dialog is looked at: the dialog keeps the listener's number 42, so it
    // does not depend on the caller's reference.
    JniHelper::releaseObject(listener);
    const auto d = DesktopHost::dialog();
    EXPECT_EQ(d.kind, DesktopHost::Dialog::Kind::REVIEW);
    EXPECT_EQ(d.text, "review?");
    EXPECT_EQ(d.buttons, (std::vector<std::string>{"yes", "later", "never"}));
    EXPECT_EQ(d.listenerHandle, 42);
    // A tutorial replaces it; closing leaves none.
    call("OpenDialog", "open", "(Ljava/lang/String;)V", {JavaValue("hello")});
    EXPECT_EQ(DesktopHost::dialog().kind, DesktopHost::Dialog::Kind::TUTORIAL);
    // An empty string means success and any other text is the error, so the second close, with no
    // dialog left, must return something.
    EXPECT_EQ(DesktopHost::closeDialog(), "");
    EXPECT_EQ(DesktopHost::dialog().kind, DesktopHost::Dialog::Kind::NONE);
    EXPECT_NE(DesktopHost::closeDialog(), "");
}

TEST_F(DesktopHostTest, TheKitsKeepBannersByspotAndRecordEachCall) {
    ht::NendModule::createNADViewBottom("key", "111111", true);
    EXPECT_TRUE(DesktopHost::isBannerVisible("111111"));
    ht::NendModule::hideNADView("111111");
    EXPECT_FALSE(DesktopHost::isBannerVisible("111111"));
    // A call for an unknown spot is still recorded, with a marker at the end of its line, instead
    // of being dropped.
    ht::NendModule::showNADView("999999");
    ht::IMobileLumoxModule::registerSpotInline("11111", "222222", "333333");
    // A spot has to be registered before it can be shown. The result is a view number above 0, or
    // 0 for an unknown spot as below, and setVisibility() takes that number rather than the spot.
    const int view = ht::IMobileLumoxModule::show("333333", 3, 1, 450, false);
    EXPECT_GT(view, 0);
    EXPECT_EQ(ht::IMobileLumoxModule::show("444444", 3, 1, 450, false), 0);
    ht::IMobileLumoxModule::setVisibility(view, false);
    EXPECT_FALSE(DesktopHost::isBannerVisible("333333"));
    // Compares the whole log in order, so an extra or missing call fails too. The view number 1 in
    // it relies on the numbering starting afresh for each test.
    EXPECT_EQ(ht::CallLog::drain(),
              (std::vector<std::string>{
                  "ad NendModule createNADViewBottom \"key\" \"111111\" true",
                  "ad NendModule hideNADView \"111111\"",
                  "ad NendModule showNADView \"999999\" [unknown spot]",
                  "ad IMobileLumoxModule registerSpotInline \"11111\" \"222222\" \"333333\"",
                  "ad IMobileLumoxModule show \"333333\" 3 1 450 false -> 1",
                  "ad IMobileLumoxModule show \"444444\" 3 1 450 false [unknown spot]",
                  "ad IMobileLumoxModule setVisibility 1 false",
              }));
}

TEST_F(DesktopHostTest, InterstitialsShowOnlyForPreparedSpots) {
    ht::NendInterstitialModule::createNADInterstitial("k", "555555");
    ht::IMobileLumoxModule::registerSpotFullScreen("11111", "222222", "666666");
    // Neither this spot nor the next was prepared, so both calls must leave the list of shown
    // interstitials empty.
    ht::NendInterstitialModule::showNADInterstitialView("000000");
    ht::IMobileLumoxModule::show("777777");
    EXPECT_TRUE(DesktopHost::interstitialsShown().empty());
    EXPECT_EQ(DesktopHost::interstitial().network, "");
    ht::NendInterstitialModule::showNADInterstitialView("555555");
    ht::IMobileLumoxModule::show("666666");
    EXPECT_EQ(DesktopHost::interstitialsShown(), (std::vector<std::string>{"nend 555555", "imobile 666666"}));
    EXPECT_EQ(DesktopHost::interstitial().spot, "666666");
    // One close is enough although two were shown: the second had replaced the first as the
    // current one, while the list above keeps both.
    EXPECT_EQ(DesktopHost::closeInterstitial(), "");
    EXPECT_NE(DesktopHost::closeInterstitial(), "");
}

TEST_F(DesktopHostTest, TheNativeBannerBridgesStartHiddenAndFollowTheirHiddenFlag) {
    call("NendLumoxNativeModule", "createBanner", "(Ljava/lang/String;Ljava/lang/String;IIIF)V",
         {JavaValue("222222"), JavaValue("k"), JavaValue(2), JavaValue(0), JavaValue(350), JavaValue(0.6f)});
    call("IMobileLumoxNativeModule", "createBanner",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)V",
         {JavaValue("1"), JavaValue("2"), JavaValue("333333"), JavaValue(200.0f), JavaValue(-450.0f)});
    // Creating the banner does not show it; it appears when its hidden flag is set to false.
    EXPECT_FALSE(DesktopHost::isBannerVisible("222222"));
    call("NendLumoxNativeModule", "bannerHidden", "(Ljava/lang/String;Z)V",
         {JavaValue("222222"), JavaValue(false)});
    // This bridge takes no spot, just the flag, so the call applies to the banner created above.
    call("IMobileLumoxNativeModule", "bannerHidden", "(Z)V", {JavaValue(false)});
    EXPECT_TRUE(DesktopHost::isBannerVisible("222222"));
    EXPECT_TRUE(DesktopHost::isBannerVisible("333333"));
    const auto lines = DesktopHost::describe();
    // Numbers are written in short form: 0.6f gives 0.6 and -450.0f gives -450.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "banner nend-native 222222 visible style=2 x=0 y=350 scale=0.6"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "banner imobile-native 333333 visible x=200 y=-450"),
              lines.end());
}

TEST_F(DesktopHostTest, TheDensityIsTheHostsAndSurvivesAnInstall) {
    // The fixture has already installed the host, so the call below is a second install and must
    // not put a default density back.
    DesktopHost::setDeviceDensity(3.0f);
    DesktopHost::install();
    EXPECT_EQ(JniHelper::callStaticFloatMethod("org/lumox/cpp/AppActivity", "getDeviceDensity", "()F"), 3.0f);
}

TEST_F(DesktopHostTest, CommandsAreCheckedBeforeAnythingIsDelivered) {
    struct Case {
        std::string event;
        std::vector<std::string> args;
        std::string error; // a part of the message
    };
    // The rows follow the order of the checks: the event's name, the number of arguments, their
    // form, and last whether there is anything to act on. "review-answer 1" passes the first three
    // and fails on the missing dialog; "1.5" fails on form because the number must be whole.
    const Case cases[] = {
        {"nonsense", {}, "unknown host event \"nonsense\""},
        {"review-answer", {}, "missing arguments (usage: review-answer N)"},
        {"review-answer", {"x"}, "bad number \"x\""},
        {"review-answer", {"1", "2"}, "too many arguments"},
        {"review-answer", {"1"}, "no review dialog is open"},
        {"movie-end", {"id"}, "missing arguments (usage: movie-end ID RESULT)"},
        {"movie-end", {"id", "1.5"}, "bad number \"1.5\""},
        {"home-key", {"1"}, "too many arguments"},
        {"dialog-close", {}, "no dialog is open"},
        {"inter-close", {}, "no interstitial is shown"},
    };
    for (const Case& c : cases) {
        const std::string error = DesktopHost::deliver(c.event, c.args);
        // An empty message, which means success, contains none of the expected parts and fails
        // here as well.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.event << ": " << error;
    }
}

TEST_F(DesktopHostTest, WithoutTheGameTheNativeSideIsReportedMissing) {
    // This test program links the host only: the exported entry points are absent.
    for (const char* event : {"social-finished", "home-key", "app-finished", "inter-finished"}) {
        const std::string error = DesktopHost::deliver(event, {});
        EXPECT_NE(error.find("does not export"), std::string::npos) << event << ": " << error;
    }
    EXPECT_NE(DesktopHost::movieStart("a").find("does not export"), std::string::npos);
}

TEST_F(DesktopHostTest, AFreshProcessForgetsTheState) {
    ht::NendModule::createNADViewBottom("key", "111111", true);
    call("AppActivity", "launchUrl", "(Ljava/lang/String;)V", {JavaValue("u")});
    // Confirms the state before the reset, so that the checks below show a change and not a host
    // that was never installed.
    EXPECT_TRUE(DesktopHost::isInstalled());
    ht::ProcessReset::runAll();
    EXPECT_FALSE(DesktopHost::isInstalled());
    EXPECT_TRUE(DesktopHost::banners().empty());
    EXPECT_TRUE(DesktopHost::openedUrls().empty());
}

TEST(DesktopJniEnvTest, StringsRoundTripThroughTheEnvironmentsFunctions) {
    ht::DesktopJniEnv env;
    const std::string text = "はにー 🐝 \"x\"";
    jstring s = env.newString(text);
    JNIEnv* e = env.env();
    const jsize n = e->GetStringLength(s);
    // The length counts UTF-16 units: three kana, a space, two for the bee, a space, and the
    // quoted x with its two quotes, 3 + 1 + 2 + 1 + 3 = 10.
    EXPECT_EQ(n, 10); // the bee is a surrogate pair
    const char* utf = e->GetStringUTFChars(s, nullptr);
    // The bee comes back as the same four UTF-8 bytes that went in, not as two separately encoded
    // surrogates. The characters are copied into a string here, before they are released.
    EXPECT_EQ(std::string(utf), text);
    e->ReleaseStringUTFChars(s, utf);
    EXPECT_EQ(ht::DesktopJniEnv::utf8Of(s), text);
    EXPECT_FALSE(e->ExceptionCheck());
}

} // namespace
