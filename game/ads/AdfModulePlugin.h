#pragma once
// Bridge to the Java side's reward videos (class "org/lumox/cpp/AdfModuleManager"): the call that
// asks for a video, and the exported functions through which the Java side reports it.

#include "engine/jni/JniBackend.h"

namespace AdfModulePlugin {
/// The Java class.
constexpr const char* kClass = "org/lumox/cpp/AdfModuleManager";
/// Asks the Java side to play a video of the app id; it reports back through the exports below.
void showMovie(const char* appId);
} // namespace AdfModulePlugin

#if HT_HAS_JNI
extern "C" {
/// AdfModuleManager.resultStartMovie(String appId): the video started.
JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultStartMovie(JNIEnv* env, jclass cls,
                                                                            jstring appId);
/// AdfModuleManager.resultEndMovie(String appId, int result): the video ended with a result code.
JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultEndMovie(JNIEnv* env, jclass cls,
                                                                          jstring appId, jint result);
}
#endif
