/*
 * Forwards set-up and show calls to the Java interstitial, and empties AdManager's queue when Java
 * reports its end, so requests that gathered meanwhile do not open another one.
 */
#include "game/ads/ZucksPluginLumox.h"

#include "engine/jni/JniHelper.h"
#include "game/ads/AdManager.h"

void ZucksPluginLumox::initInter(const char* frameId) {
    ht::JniHelper::callStaticVoidMethod(kClass, "initInter", "(Ljava/lang/String;)V",
                                        {ht::JavaValue(frameId)});
}

void ZucksPluginLumox::showInter() {
    ht::JniHelper::callStaticVoidMethod(kClass, "showInter", "()V");
}

void ZucksPluginLumox::restart() {}

void ZucksPluginLumox::stop() {}

#if HT_HAS_JNI
extern "C" JNIEXPORT void JNICALL Java_org_lumox_cpp_ZucksPluginLumox_finishInter(JNIEnv*, jclass) {
    AdManager::getInstance()->clearAdInter();
}
#endif
