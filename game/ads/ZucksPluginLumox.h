#pragma once
// Bridge to the Java-side interstitial network (class "org/lumox/cpp/ZucksPluginLumox").

#include "engine/jni/JniBackend.h"

class ZucksPluginLumox {
  public:
    /// The Java class.
    static constexpr const char* kClass = "org/lumox/cpp/ZucksPluginLumox";

    /// Prepares the interstitial of a frame id.
    static void initInter(const char* frameId);
    /// Shows it; the Java side reports its end through Java_org_lumox_cpp_ZucksPluginLumox_finishInter.
    static void showInter();
    /// Foreground / background: nothing to do for this network.
    static void restart();
    static void stop();
};

#if HT_HAS_JNI
extern "C" {
/// ZucksPluginLumox.finishInter(): the interstitial was closed; pending requests are dropped.
JNIEXPORT void JNICALL Java_org_lumox_cpp_ZucksPluginLumox_finishInter(JNIEnv* env, jclass cls);
}
#endif
