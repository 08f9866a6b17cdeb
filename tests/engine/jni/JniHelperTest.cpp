/*
 * Exercises the static Java call bridge end to end, with C++ handlers standing in for Java
 * methods. Handlers are stored in a registry under class, method name and signature; a call
 * through JniHelper looks one up, checks its arguments and returns either the handler's result or
 * a neutral zero, false or null. Each call also leaves a trace, so the tests compare the returned
 * value, the CallLog entries and the captured log text. Registry, backend and CallLog are shared
 * static state, which is why the fixture resets them around each test. The last test covers the
 * signature parser alone.
 */
#include "engine/base/Log.h"
#include "engine/jni/CallLog.h"
#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

using ht::CallLog;
using ht::JavaObject;
using ht::JavaValue;
using ht::JniHelper;

namespace {
constexpr const char* kActivity = "org/lumox/cpp/AppActivity";
constexpr const char* kDialog = "org/lumox/cpp/OpenDialog";
constexpr const char* kListener = "org/lumox/cpp/JavaNativeListener";

class JniHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        JniHelper::reset();
        CallLog::clear();
    }
    // Several handlers capture locals of a test body by reference. Resetting here drops them from
    // the registry once those locals are gone, so a later test cannot reach a dangling reference.
    void TearDown() override {
        JniHelper::reset();
        CallLog::clear();
    }
    // The registry is also the backend that answers calls after a reset, so handlers registered
    // here are found without a call to setBackend.
    static ht::JavaCallRegistry* registry() { return JniHelper::getRegistry(); }
    ht::LogCapture _log;
};
} // namespace

TEST_F(JniHelperTest, RegisteredMethodsReceiveTheirArgumentsAndReturnResults) {
    // The handler copies its argument list here, which lets the test inspect the values after the
    // call has returned.
    std::vector<JavaValue> seen;
    registry()->registerStaticMethod(kActivity, "showLocalNotification", "(Ljava/lang/String;II)V",
                                     [&](const std::vector<JavaValue>& args) {
                                         seen = args;
                                         return JavaValue();
                                     });
    registry()->registerStaticMethod(kActivity, "getDeviceDensity", "()F",
                                     [](const std::vector<JavaValue>&) { return JavaValue(2.0f); });
    registry()->registerStaticMethod("t/C", "count", "(Z)I", [](const std::vector<JavaValue>& a) {
        return JavaValue(a[0].asBool() ? 7 : 3);
    });
    // 2^40 does not fit in 32 bits. If the argument passed through an int on its way, the
    // comparison would fail and the call would return false.
    registry()->registerStaticMethod("t/C", "ok", "(J)Z", [](const std::vector<JavaValue>& a) {
        return JavaValue(a[0].asLong() == (int64_t(1) << 40));
    });

    JniHelper::callStaticVoidMethod(kActivity, "showLocalNotification", "(Ljava/lang/String;II)V",
                                    {"お花が回復しました", 3600, 2});
    // A fatal check, because the next lines index the vector and would read past its end if fewer
    // arguments arrived.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].asString(), "お花が回復しました");
    EXPECT_EQ(seen[1].asInt(), 3600);
    EXPECT_EQ(seen[2].asInt(), 2);
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod(kActivity, "getDeviceDensity", "()F"), 2.0f);
    EXPECT_EQ(JniHelper::callStaticIntMethod("t/C", "count", "(Z)I", {true}), 7);
    EXPECT_TRUE(JniHelper::callStaticBooleanMethod("t/C", "ok", "(J)Z", {int64_t(1) << 40}));
}

TEST_F(JniHelperTest, MissingMethodIsANoOpWithTheNeutralResult) {
    registry()->registerStaticMethod(kActivity, "launchUrl", "(Ljava/lang/String;)V",
                                     [](const std::vector<JavaValue>&) { return JavaValue(); });
    // Same class and name, another signature: not found.
    EXPECT_FALSE(JniHelper::hasStaticMethod(kActivity, "launchUrl", "(Ljava/lang/String;I)V"));
    // The arguments fit the signature they are sent with, so the lookup is the only step that can
    // fail.
    JniHelper::callStaticVoidMethod(kActivity, "launchUrl", "(Ljava/lang/String;I)V", {"u", 1});
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod(kActivity, "getDeviceDensity", "()F"), 0.0f);
    EXPECT_EQ(JniHelper::callStaticIntMethod("no/Such", "m", "()I"), 0);
    EXPECT_FALSE(JniHelper::callStaticBooleanMethod("no/Such", "m", "()Z"));
    EXPECT_TRUE(_log.contains("java: org/lumox/cpp/AppActivity getDeviceDensity ()F: no such static method"));
    // Missing calls are recorded too, in call order and with their arguments. The hasStaticMethod
    // query above leaves no entry: four calls were made and four lines are expected.
    EXPECT_EQ(CallLog::drain(), (std::vector<std::string>{
                                    "java org/lumox/cpp/AppActivity launchUrl (Ljava/lang/String;I)V \"u\" 1 [missing]",
                                    "java org/lumox/cpp/AppActivity getDeviceDensity ()F [missing]",
                                    "java no/Such m ()I [missing]", "java no/Such m ()Z [missing]"}));
}

TEST_F(JniHelperTest, ArgumentsThatDoNotFitTheSignatureSkipTheCall) {
    int calls = 0;
    // Returns 1 rather than 0, so a handler that ran by mistake shows up in the result as well as
    // in the counter.
    auto count = [&](const std::vector<JavaValue>&) {
        ++calls;
        return JavaValue(1);
    };
    registry()->registerStaticMethod("t/C", "m", "(Ljava/lang/String;I)I", count);
    registry()->registerStaticMethod("t/C", "d", "(D)I", count);
    // Each row breaks one rule: too few arguments, a number for a string, a float for an int, a
    // parameter type the bridge cannot pass, and a signature without its closing parenthesis.
    // Argument positions in the messages count from 1, so {"a", 1.5f} is reported as argument 2.
    struct Case {
        const char* method;
        const char* signature;
        std::vector<JavaValue> args;
        const char* why;
    } cases[] = {
        {"m", "(Ljava/lang/String;I)I", {"a"}, "takes 2 arguments, got 1"},
        {"m", "(Ljava/lang/String;I)I", {1, 1}, "argument 1 (1) does not match"},
        {"m", "(Ljava/lang/String;I)I", {"a", 1.5f}, "argument 2 (1.5) does not match"},
        {"d", "(D)I", {1.0f}, "cannot pass"},
        {"m", "(Ljava/lang/String;I", {"a", 1}, "malformed"},
    };
    for (const auto& c : cases) {
        // Without this, a message left by an earlier row could satisfy the check of a later one.
        _log.clear();
        EXPECT_EQ(JniHelper::callStaticIntMethod("t/C", c.method, c.signature, c.args), 0) << c.why;
        EXPECT_TRUE(_log.contains(c.why)) << c.why << ": " << (_log.lines().empty() ? "" : _log.lines().front());
    }
    EXPECT_EQ(calls, 0);
    // Asking for a float from an int method is a mistake of the caller, not a call.
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod("t/C", "m", "(Ljava/lang/String;I)I", {"a", 1}), 0.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(JniHelperTest, HandlerReturningTheWrongTypeGivesTheNeutralResult) {
    // An int is not converted to the declared float: the caller gets 0.0, not 3.0. Unlike an
    // argument mismatch, this can be noticed only after the handler has run.
    registry()->registerStaticMethod(kActivity, "getDeviceDensity", "()F",
                                     [](const std::vector<JavaValue>&) { return JavaValue(3); });
    EXPECT_FLOAT_EQ(JniHelper::callStaticFloatMethod(kActivity, "getDeviceDensity", "()F"), 0.0f);
    EXPECT_TRUE(_log.contains("returned 3 where the signature says 'F'"));
}

TEST_F(JniHelperTest, ObjectsCarryTheirConstructorArgumentsAndLogWithoutAddresses) {
    std::vector<JavaObject> made;
    registry()->registerConstructor(kListener, "(J)V",
                                    [&](const JavaObject& o, const std::vector<JavaValue>&) { made.push_back(o); });
    JavaObject listenerObject;
    registry()->registerStaticMethod(
        kDialog, "openReview",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lorg/lumox/cpp/"
        "JavaNativeListener;)V",
        [&](const std::vector<JavaValue>& args) {
            // Index 4 is the fifth parameter, after the four strings. The handler keeps its own
            // copy of the object for use after the call.
            listenerObject = args[4].asObject();
            return JavaValue();
        });
    int owner = 0;
    int64_t address = static_cast<int64_t>(reinterpret_cast<intptr_t>(&owner));
    // Wrapping the number as an address makes the log print <address> in its place. The real value
    // differs between runs, so the exact text expected below would otherwise be impossible.
    JavaObject listener = JniHelper::newObject(kListener, "(J)V", {JavaValue::address(address)});
    ASSERT_FALSE(listener.isNull());
    EXPECT_EQ(made.size(), 1u);
    JniHelper::callStaticVoidMethod(
        kDialog, "openReview",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lorg/lumox/cpp/"
        "JavaNativeListener;)V",
        {"review?", "no", "later", "yes", listener});
    // Released before the checks on purpose: the copy kept by the handler must still compare equal
    // and still lead to its constructor arguments.
    JniHelper::releaseObject(listener);
    EXPECT_EQ(listenerObject, listener);
    // The host answers later through the object it was given: the address comes back intact.
    const auto* args = registry()->constructorArguments(listenerObject);
    ASSERT_NE(args, nullptr);
    EXPECT_EQ((*args)[0].asLong(), address);
    EXPECT_EQ(CallLog::drain(),
              (std::vector<std::string>{
                  "java org/lumox/cpp/JavaNativeListener <init> (J)V <address> -> <org/lumox/cpp/JavaNativeListener#1>",
                  "java org/lumox/cpp/OpenDialog openReview "
                  "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Lorg/lumox/cpp/"
                  "JavaNativeListener;)V \"review?\" \"no\" \"later\" \"yes\" <org/lumox/cpp/JavaNativeListener#1>"}));
    // With no constructor registered for the class, the result is a null object. This comes after
    // the drain, so its own entry does not disturb the list compared above.
    EXPECT_TRUE(JniHelper::newObject("no/Such", "(J)V", {int64_t(1)}).isNull());
}

TEST_F(JniHelperTest, CallsAreLoggedAndRecordedWithQuotedTexts) {
    registry()->registerStaticMethod(kActivity, "launchTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                                     [](const std::vector<JavaValue>&) { return JavaValue(); });
    JniHelper::callStaticVoidMethod(kActivity, "launchTwitter", "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {"say \"hi\"\nnow", "images/sns/chara1.png"});
    // Quotes and line breaks inside a text are escaped, which keeps one call on one line. CallLog
    // puts "java " before this text and the log puts "java: ".
    const std::string line = "org/lumox/cpp/AppActivity launchTwitter (Ljava/lang/String;Ljava/lang/String;)V "
                             "\"say \\\"hi\\\"\\nnow\" \"images/sns/chara1.png\"";
    EXPECT_EQ(CallLog::peek(), (std::vector<std::string>{"java " + line}));
    EXPECT_TRUE(_log.contains("java: " + line));
}

TEST_F(JniHelperTest, ResetForgetsHandlersAndANullBackendMakesEveryCallMissing) {
    registry()->registerStaticMethod("t/C", "m", "()I", [](const std::vector<JavaValue>&) { return JavaValue(5); });
    EXPECT_EQ(JniHelper::callStaticIntMethod("t/C", "m", "()I"), 5);
    JniHelper::setBackend(nullptr);
    EXPECT_EQ(JniHelper::callStaticIntMethod("t/C", "m", "()I"), 0);
    JniHelper::reset();
    // Shows that reset restores the registry as backend. The 0 on the next line therefore comes
    // from the forgotten handler and not from a backend that is still null.
    EXPECT_EQ(JniHelper::getBackend(), JniHelper::getRegistry());
    EXPECT_EQ(JniHelper::callStaticIntMethod("t/C", "m", "()I"), 0);
}

TEST_F(JniHelperTest, HandlerMayRegisterAndCallWhileRunning) {
    // The handler replaces its own entry under the same key while it is running, then calls back
    // into the bridge. Dispatch must therefore not depend on the stored entry staying unchanged
    // during a call.
    registry()->registerStaticMethod("t/C", "outer", "()V", [](const std::vector<JavaValue>&) {
        JniHelper::getRegistry()->registerStaticMethod("t/C", "outer", "()V",
                                                       [](const std::vector<JavaValue>&) { return JavaValue(); });
        JniHelper::callStaticVoidMethod("t/C", "inner", "()V");
        return JavaValue();
    });
    JniHelper::callStaticVoidMethod("t/C", "outer", "()V");
    // The outer entry comes first although the inner call finishes earlier, so a call has to be
    // recorded before its handler is entered.
    EXPECT_EQ(CallLog::drain(), (std::vector<std::string>{"java t/C outer ()V", "java t/C inner ()V [missing]"}));
}

TEST(JavaSignature, ParsesParameterAndResultLetters) {
    // A string becomes 'S', another class 'L', and a type the bridge does not pass '?'. An array
    // counts as one parameter: "[ILjava/lang/String;D" gives '?', 'S', '?'. In the rows marked
    // false, the letters are only fillers.
    struct Case {
        const char* text;
        bool ok;
        std::vector<char> parameters;
        char result;
    } cases[] = {
        {"()V", true, {}, 'V'},
        {"(Ljava/lang/String;II)V", true, {'S', 'I', 'I'}, 'V'},
        {"(JZF)F", true, {'J', 'Z', 'F'}, 'F'},
        {"(Lorg/lumox/cpp/JavaNativeListener;)Ljava/lang/String;", true, {'L'}, 'S'},
        {"([ILjava/lang/String;D)I", true, {'?', 'S', '?'}, 'I'},
        {"(V)V", false, {}, 'V'},
        {"(I", false, {}, 'V'},
        {"()", false, {}, 'V'},
        {"I)V", false, {}, 'V'},
        {"(L;)V", false, {}, 'V'},
        {"()VV", false, {}, 'V'},
    };
    for (const auto& c : cases) {
        ht::JavaSignature sig;
        EXPECT_EQ(ht::JavaSignature::parse(c.text, sig), c.ok) << c.text;
        // After a failed parse nothing is expected of the contents of sig, so only the return
        // value is checked.
        if (!c.ok) continue;
        EXPECT_EQ(sig.parameters, c.parameters) << c.text;
        EXPECT_EQ(sig.result, c.result) << c.text;
    }
}
