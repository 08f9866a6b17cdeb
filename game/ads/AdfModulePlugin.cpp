/*
 * Carries reward-video traffic across JNI both ways: a request leaves as a static Java call, and
 * the two exported functions turn Java's reports into calls on the AdfPluginLumox singleton.
 */
#include "game/ads/AdfModulePlugin.h"

#include "engine/jni/JniHelper.h"
#include "game/ads/AdfPluginLumox.h"

#include <string>

void AdfModulePlugin::showMovie(const char* appId) {
    ht::JniHelper::callStaticVoidMethod(kClass, "showMovie", "(Ljava/lang/String;)V", {ht::JavaValue(appId)});
}

#if HT_HAS_JNI
extern "C" {

JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultStartMovie(JNIEnv* env, jclass,
                                                                            jstring appId) {
    // Copied before the call; the Java side keeps its string.
    const std::string id = ht::JniBackend::toUtf8(env, appId);
    AdfPluginLumox::getInstance()->startMovie(id.c_str());
}

JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultEndMovie(JNIEnv* env, jclass, jstring appId,
                                                                          jint result) {
    // The result code is passed on uninterpreted; the local string keeps the id's characters valid
    // until endMovie returns.
    const std::string id = ht::JniBackend::toUtf8(env, appId);
    AdfPluginLumox::getInstance()->endMovie(id.c_str(), static_cast<int>(result));
}

} // extern "C"
#endif
