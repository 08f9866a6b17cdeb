// The native bridge end to end against a real JVM (the invocation API): the game calls our own
// small Java classes through the facility's JNI backend, and Java calls the game's exported
// native methods, which the JVM finds by name in this program.

#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniBackend.h"
#include "engine/jni/JniHelper.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdSettings.h"
#include "game/ads/AdfModulePlugin.h"
#include "game/ads/AdfPluginLumox.h"
#include "game/ads/IMobileLumoxNativeModule.h"
#include "game/ads/NendLumoxNativeModule.h"
#include "game/ads/ZucksPluginLumox.h"
#include "game/app/GameEvents.h"
#include "game/data/ResoucesManager.h"
#include "game/device/LocalNotificationManager.h"
#include "game/device/NativeLink.h"
#include "game/device/NativeListener.h"
#include "game/device/SnsManager.h"
#include "game/sound/SoundManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#ifndef HONEYTALE_JVM_CLASSES
#error "HONEYTALE_JVM_CLASSES names the folder of the compiled test classes"
#endif

// Makes this program's exported native methods a built-in JNI library named "honeytale".
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_honeytale(JavaVM*, void*) {
    // For a library linked into the program, the JVM looks for JNI_OnLoad_ plus the library name,
    // and accepts it only if it returns version 1.8 or later.
    return JNI_VERSION_1_8;
}

namespace {

using LumoxExt::NativeLink;

constexpr const char* kPackage = "org/lumox/cpp/";

/// The one JVM of this process (a JVM cannot be created twice).
JavaVM* jvm() {
    // The static runs its initialiser once, so a failed start is remembered as null too and is not
    // tried again by the next test.
    static JavaVM* vm = [] {
        // The options hold plain pointers into this string, so it has to live until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + HONEYTALE_JVM_CLASSES;
        // -Xcheck:jni matters to the tests themselves: ManyCallsLeaveNoLocalReferenceBehind reads
        // its warnings. -Xrs makes the JVM use fewer of the process's signals.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        // An option the JVM does not know makes the start fail, instead of quietly dropping a
        // check the tests count on.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        return made;
    }();
    return vm;
}

// The JNIEnv belongs to the calling thread. The thread that created the JVM is attached to it; on
// a thread that is not attached, GetEnv fails and this gives null.
JNIEnv* jenv() {
    void* e = nullptr;
    if (jvm() == nullptr || jvm()->GetEnv(&e, JNI_VERSION_1_8) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(e);
}

// Joins a running game to the JVM. Calls from the game end in Java classes that write a line to
// Recorder, which drain() reads back; callJava() goes the other way and makes Java call the native
// methods. The JVM and its static fields outlive each test, so both ends of a test empty the
// record.
class JvmBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here leaves env null and still runs TearDown(), which is why that method checks
        // env.
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        ASSERT_NE(jvm(), nullptr) << "the JVM did not start";
        env = jenv();
        ASSERT_NE(env, nullptr);
        // Links the Java classes' native methods to this program.
        callJava("NativeLibrary", "load", "()V");
        ASSERT_FALSE(env->ExceptionCheck());
        game = std::make_unique<GameHarness>();
        // After the harness, which puts the in-process registry back.
        ht::JniBackend::install(jvm());
        // The cast holds because install() has just made a JniBackend the current one. The pointer
        // is only borrowed.
        backend = static_cast<ht::JniBackend*>(ht::JniHelper::getBackend());
        // A value other than 1, so that a density really read from Java differs from the 1 used
        // when the method throws.
        setStatic("density", 1.5f);
        drain();
    }
    void TearDown() override {
        // The game goes first, while the bridge can still take calls, so that lines recorded as it
        // closes are drained below.
        game.reset();
        if (env != nullptr) {
            // JNI allows hardly any call while an exception is pending, so it has to go before
            // drain() calls Java.
            if (env->ExceptionCheck()) env->ExceptionClear();
            drain();
        }
    }

    /// Calls a static void method of a test class from the "Java side".
    void callJava(const char* cls, const char* method, const char* sig, ...) {
        // These lookups use ASSERT, which leaves only this helper: the calling test goes on after
        // the failure.
        jclass c = env->FindClass((std::string(kPackage) + cls).c_str());
        ASSERT_NE(c, nullptr) << cls;
        jmethodID m = env->GetStaticMethodID(c, method, sig);
        ASSERT_NE(m, nullptr) << cls << "." << method;
        va_list args;
        va_start(args, sig);
        // The arguments pass unconverted through "...", so each must have the exact type named in
        // sig. That is why callers write static_cast<jint>.
        env->CallStaticVoidMethodV(c, m, args);
        va_end(args);
        EXPECT_FALSE(env->ExceptionCheck()) << cls << "." << method;
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->DeleteLocalRef(c);
    }
    // Overloaded on float and bool, so a float needs its f suffix: a plain 1.5 is a double, fits
    // both equally well and does not compile.
    void setStatic(const char* field, float value) {
        jclass c = env->FindClass("org/lumox/cpp/Recorder");
        env->SetStaticFloatField(c, env->GetStaticFieldID(c, field, "F"), value);
        env->DeleteLocalRef(c);
    }
    void setStatic(const char* field, bool value) {
        jclass c = env->FindClass("org/lumox/cpp/Recorder");
        env->SetStaticBooleanField(c, env->GetStaticFieldID(c, field, "Z"), value ? JNI_TRUE : JNI_FALSE);
        env->DeleteLocalRef(c);
    }
    /// The lines the Java classes recorded since the last drain.
    std::vector<std::string> drain() {
        jclass c = env->FindClass("org/lumox/cpp/Recorder");
        jmethodID m = env->GetStaticMethodID(c, "drain", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(env->ExceptionCheck());
        std::string all = ht::JniBackend::toUtf8(env, s);
        env->DeleteLocalRef(s);
        env->DeleteLocalRef(c);
        std::vector<std::string> lines;
        // Java returns all the lines as one text. An empty text gives no line at all, so a test
        // can check that drain() is empty.
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Returns a local reference that the caller must delete: the tests run outside any Java
    // method, so no return to Java frees it.
    jstring javaString(const std::string& text) { return ht::JniBackend::newString(env, text); }
    // Expected lines are built from the loaded settings, so they follow the values in the pack.
    static std::string setting(const char* key) { return AdSettings::getInstance()->get(key); }

    JNIEnv* env = nullptr;
    std::unique_ptr<GameHarness> game;
    ht::JniBackend* backend = nullptr;
};

// --- native to Java -------------------------------------------------------------------------

TEST_F(JvmBridgeTest, TheNativeLinkOperationsReachTheirJavaMethodsWithTheirArguments) {
    // Texts pass as UTF-16: kana, an emoji outside the BMP, quotes.
    NativeLink::launchUrl("https://example.com/はにー?q=\"1\"");
    NativeLink::launchTwitter("つぶやき 🐝 #tag", "images/sns/c00_pose.png");
    EXPECT_EQ(NativeLink::getDeviceDensity(), 1.5f);
    NativeLink::localNotificationShow("花がもどってきました！", 180, 5000);
    NativeLink::localNotificationCancel(6009);
    NativeLink::initAds();
    EXPECT_EQ(drain(), (std::vector<std::string>{
                           "launchUrl https://example.com/はにー?q=\"1\"",
                           "launchTwitter つぶやき 🐝 #tag | images/sns/c00_pose.png",
                           "getDeviceDensity",
                           "showLocalNotification 花がもどってきました！ 180 5000",
                           "cancelLocalNotification 6009",
                           "initAds",
                       }));
}

TEST_F(JvmBridgeTest, TheDialogsGetTheirTextsAndTheListenerItsHandle) {
    // launch() makes Java calls of its own, which LaunchCreatesTheAdBridgesPlacementsInJava
    // checks, so they are drained before the part tested here.
    game->launch();
    drain();
    auto* res = ResoucesManager::getInstance();
    // The argument counts from 0 and the text keys from 1, so 2 shows "tutorial3".
    NativeLink::showPopupTutorial(2);
    NativeListener listener([](int) {});
    NativeLink::showPopupReview(&listener);
    // The Java listener is made before the dialog opens, and both lines carry the same handle:
    // that number is all Java knows of the native listener.
    EXPECT_EQ(
        drain(),
        (std::vector<std::string>{
            "open " + res->getExText("tutorial3"),
            "JavaNativeListener " + std::to_string(listener.getHandle()),
            "openReview " + res->getExText("txt_review") + " | " + res->getExText("txt_button_review1") +
                " | " + res->getExText("txt_button_review2") + " | " + res->getExText("txt_button_review3") +
                " | " + std::to_string(listener.getHandle()),
        }));
    // The native side keeps no reference to the Java listener once the call has returned.
    EXPECT_EQ(backend->liveObjectCount(), 0u);
}

TEST_F(JvmBridgeTest, LaunchCreatesTheAdBridgesPlacementsInJava) {
    // Has to come before launch(), whose first recorded call already asks for the density.
    setStatic("density", 2.0f);
    game->launch();
    auto* view = ht::Director::getInstance()->getOpenGLView();
    // Java writes a whole float with ".0", so a text with neither "." nor "e" gets it added: "1"
    // becomes "1.0", while "0.6" stays as it is.
    auto f = [](float v) {
        // Java's Float.toString.
        std::string s = ht::CallLog::number(v);
        return s.find('.') == std::string::npos && s.find('e') == std::string::npos ? s + ".0" : s;
    };
    const std::string para = f(view->getScaleX()) + " " + f(view->getScaleY());
    // The whole list is compared, so order counts too: each createBanner follows its own initPara,
    // and initAds comes last.
    EXPECT_EQ(drain(),
              (std::vector<std::string>{
                  "getDeviceDensity",
                  "nend initPara " + para,
                  "nend createBanner " + setting("nend_native_a_spot_id") + " " +
                      setting("nend_native_a_api_key") + " 2 0 350 0.6",
                  "nend initPara " + para,
                  "nend createBanner " + setting("nend_native_b_spot_id") + " " +
                      setting("nend_native_b_api_key") + " 2 0 220 0.6",
                  "nend initPara " + para,
                  "nend createBanner " + setting("nend_native_c_spot_id") + " " +
                      setting("nend_native_c_api_key") + " 0 120 384 0.6",
                  "imobile initPara " + para,
                  "imobile createBanner " + setting("imobile_publisher_id") + " " +
                      setting("imobile_media_id") + " " + setting("imobile_native_spot_id") + " 200.0 -450.0",
                  "imobile bannerHidden true",
                  "zucks initInter " + setting("zucks_frame_id"),
                  "initAds",
              }));
    // Mind the direction: true passed here arrives in Java as "bannerHidden false", so true shows
    // the banner.
    AdManager::getInstance()->adBannerAdHidden(AdManager::kAdNendNativeB, true);
    AdManager::getInstance()->adBannerAdHidden(AdManager::kAdImobileNative, true);
    AdManager::getInstance()->interCheckOpen(AdManager::kInterFromBook);
    AdfModulePlugin::showMovie(setting("movie_app_id").c_str());
    EXPECT_EQ(drain(), (std::vector<std::string>{
                           "nend bannerHidden " + setting("nend_native_b_spot_id") + " false",
                           "imobile bannerHidden false",
                           "zucks showInter",
                           "adf showMovie " + setting("movie_app_id"),
                       }));
}

TEST_F(JvmBridgeTest, AMissingClassOrMethodIsANoOpAndLeavesNoException) {
    ht::CallLog::clear();
    ht::JniHelper::callStaticVoidMethod("org/lumox/cpp/AppActivity", "noSuchMethod", "()V");
    // launchUrl exists but takes a String, so the lookup with (I)V has to fail just like one for
    // an unknown name.
    ht::JniHelper::callStaticVoidMethod("org/lumox/cpp/AppActivity", "launchUrl", "(I)V", {ht::JavaValue(1)});
    ht::JniHelper::callStaticVoidMethod("org/lumox/cpp/NoSuchClass", "launchUrl", "(Ljava/lang/String;)V",
                                        {ht::JavaValue("x")});
    EXPECT_EQ(
        ht::JniHelper::newObject("org/lumox/cpp/NoSuchClass", "(J)V", {ht::JavaValue(int64_t{1})}).isNull(),
        true);
    // A failed JNI lookup leaves an exception pending in the JVM; the backend has to clear it, or
    // the next JNI call would run with it.
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(drain().empty());
    const auto lines = ht::CallLog::drain();
    // One line for each of the four calls above: unknown method, wrong signature, unknown class
    // and a new object of an unknown class.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& line : lines)
        EXPECT_NE(line.find("[missing]"), std::string::npos) << line;
}

TEST_F(JvmBridgeTest, AThrowingDensityMethodMeansOne) {
    setStatic("densityThrows", true);
    EXPECT_EQ(NativeLink::getDeviceDensity(), 1.0f);
    EXPECT_FALSE(env->ExceptionCheck());
    // SetUp() resets the density but not this flag, and the Java class keeps it for later tests.
    setStatic("densityThrows", false);
    // The call did reach Java, so the 1 comes from the exception and not from a failed lookup.
    EXPECT_EQ(drain(), std::vector<std::string>{"getDeviceDensity"});
}

TEST_F(JvmBridgeTest, TheNotificationManagerSchedulesThroughJava) {
    game->launch();
    drain();
    LocalNotificationManager::getInstance()->showLogin();
    const auto lines = drain();
    // Ten cancels come first, then ten new notifications, so lines[10] is the first one shown and
    // lines[19] the last. The ids run from 6000 to 6009, and the last delay, 432000, is ten times
    // the first.
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "cancelLocalNotification 6000");
    EXPECT_EQ(lines[10], "showLocalNotification " + ResoucesManager::getInstance()->getExText("push_time1") +
                             " 43200 6000");
    EXPECT_EQ(lines[19], "showLocalNotification " + ResoucesManager::getInstance()->getExText("push_time10") +
                             " 432000 6009");
}

TEST_F(JvmBridgeTest, ManyCallsLeaveNoLocalReferenceBehind) {
    game->launch();
    drain();
    NativeListener listener([](int) {});
    // -Xcheck:jni warns on the JVM's standard output when a native frame holds more local
    // references than its capacity (16); the calls below would pass that many times over.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 50; ++i) {
        NativeLink::launchUrl("https://example.com/");
        NativeLink::launchTwitter("t", "images/sns/a.png");
        NativeLink::getDeviceDensity();
        NativeLink::showPopupReview(&listener);
        NativeLink::showPopupTutorial(0);
        NativeLink::localNotificationShow("n", 1, 5000);
        NendLumoxNativeModule::createBanner("1", "2", 0, 0, 0, 1.0f);
        IMobileLumoxNativeModule::createBanner("1", "2", "3", 0, 0);
        ht::JniHelper::callStaticVoidMethod("org/lumox/cpp/AppActivity", "noSuchMethod", "()V");
    }
    // Ends the capture before the checks, so that a failure message reaches the real output.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(backend->liveObjectCount(), 0u);
    // Eleven lines a round: one each for the link, the tweet, the density, the tutorial and the
    // notification, and two each for the review (listener and dialog), the nend banner and the
    // imobile banner (initPara and createBanner). The missing method adds none.
    EXPECT_EQ(drain().size(), 50u * 11);
}

// --- Java to native -------------------------------------------------------------------------

TEST_F(JvmBridgeTest, TheHomeKeyQueuesAnInterstitialAndTheZucksEndClearsTheQueue) {
    game->launch();
    auto* ads = AdManager::getInstance();
    // Empties the queue after launch(), so that the one request counted below comes from the home
    // key.
    ads->clearAdInter();
    callJava("AppActivity", "nativeHomeKey", "()V");
    ASSERT_EQ(ads->pendingInterCount(), 1u);
    EXPECT_EQ(ads->getReqAdInter(), 2);
    // Several more requests, so that an end report taking off just one would leave the count above
    // 0.
    for (int kind : {3, 4, 6})
        ads->reqAdInter(kind);
    callJava("ZucksPluginLumox", "finishInter", "()V");
    EXPECT_EQ(ads->pendingInterCount(), 0u);
}

TEST_F(JvmBridgeTest, ShareFinishedDispatchesTheEventWithTheValueOne) {
    game->launch();
    int heard = 0;
    int value = 0;
    auto* dispatcher = ht::Director::getInstance()->getEventDispatcher();
    auto* listener = dispatcher->addCustomEventListener(kEventTweetFinished, [&](ht::EventCustom* e) {
        ++heard;
        if (auto* v = static_cast<ht::Value*>(e->getUserData())) value = v->asInt();
    });
    callJava("AppActivity", "nativeSocialFinished", "()V");
    // The callback holds references to heard and value, so it must be gone before they are.
    dispatcher->removeEventListener(listener);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(value, 1);
}

TEST_F(JvmBridgeTest, TheReviewAnswerComesBackByHandleAndNotForADeletedListener) {
    game->launch();
    std::vector<int> answers;
    // On the heap, because the test has to delete it while Java still holds its handle.
    auto* listener = new NativeListener([&](int a) { answers.push_back(a); });
    NativeLink::showPopupReview(listener);
    callJava("OpenDialog", "pressReview", "(I)V", static_cast<jint>(5));
    EXPECT_EQ(answers, std::vector<int>{5});

    NativeLink::showPopupReview(listener);
    // Java now holds the handle of a listener that is gone. The answer 2 must find nothing and be
    // dropped, which works only because Java has a number to look up and not a pointer.
    delete listener;
    callJava("OpenDialog", "pressReview", "(I)V", static_cast<jint>(2));
    EXPECT_EQ(answers, std::vector<int>{5});
    // A handle that never existed.
    jclass c = env->FindClass("org/lumox/cpp/JavaNativeListener");
    jmethodID ctor = env->GetMethodID(c, "<init>", "(J)V");
    // Fills the upper half of the jlong as well: cut down to 32 bits, this handle would turn into
    // 1.
    jobject stray = env->NewObject(c, ctor, static_cast<jlong>(0x7fffffff00000001LL));
    env->CallVoidMethod(stray, env->GetMethodID(c, "answer", "(I)V"), static_cast<jint>(1));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(stray);
    env->DeleteLocalRef(c);
    EXPECT_EQ(answers, std::vector<int>{5});
}

TEST_F(JvmBridgeTest, TheVideoReportsReachThePlugInWithTheirStringsAndResult) {
    game->launch();
    game->runFrames(2);
    const int bgm = SoundManager::getInstance()->getBgmId();
    // The volume checks below mean something only if music is really playing.
    ASSERT_NE(bgm, ht::AudioEngine::INVALID_AUDIO_ID);
    std::vector<int> results;
    AdfPluginLumox::getInstance()->showMovie("0123456789abcdef01234567",
                                             [&](AdfPluginLumox*, int r) { results.push_back(r); });
    jstring id = javaString("0123456789abcdef01234567");
    // The start report mutes the music and the end report brings it back to full volume.
    callJava("AdfModuleManager", "resultStartMovie", "(Ljava/lang/String;)V", id);
    EXPECT_EQ(ht::AudioEngine::getVolume(bgm), 0.0f);
    // A negative result shows that the value from Java reaches the callback unchanged, sign
    // included.
    callJava("AdfModuleManager", "resultEndMovie", "(Ljava/lang/String;I)V", id, static_cast<jint>(-7));
    EXPECT_EQ(ht::AudioEngine::getVolume(bgm), 1.0f);
    // A repeated end report: the video asked for has been rewarded already.
    callJava("AdfModuleManager", "resultEndMovie", "(Ljava/lang/String;I)V", id, static_cast<jint>(0));
    env->DeleteLocalRef(id);
    EXPECT_EQ(results, std::vector<int>{-7});
}

TEST_F(JvmBridgeTest, AppFinishedEndsTheDirector) {
    game->launch();
    callJava("AppActivity", "nativeAppFinished", "()V");
    // Checked one frame later, so the test does not depend on the director ending inside the Java
    // call.
    game->runFrames(1);
    EXPECT_TRUE(ht::Director::getInstance()->isEnded());
}

// Needs neither the demo pack nor a game, so it does without the fixture; jenv() starts the JVM if
// no test has done so.
TEST(JniStringsTest, TextsRoundTripThroughJavaStrings) {
    JNIEnv* env = jenv();
    ASSERT_NE(env, nullptr);
    struct Case {
        std::string in;
        std::string out;
    };
    // The length 10 keeps the text after the NUL, where a plain literal would stop. Bytes that are
    // not valid UTF-8 come back as U+FFFD, one for each byte: the cut character has two of its
    // three bytes left and gives two.
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"はにーてーる", "はにーてーる"},
        {"🐝 and 𝄞", "🐝 and 𝄞"},
        {std::string("nul\0inside", 10), std::string("nul\0inside", 10)},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},
        {"cut \xe3\x81", "cut \xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        jstring s = ht::JniBackend::newString(env, c.in);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(ht::JniBackend::toUtf8(env, s), c.out);
        env->DeleteLocalRef(s);
    }
    EXPECT_EQ(ht::JniBackend::toUtf8(env, nullptr), "");
}

} // namespace
