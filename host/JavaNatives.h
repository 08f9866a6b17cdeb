#pragma once
// The native methods the host's Java classes declare, as the desktop host finds them: by their
// exported names, like the JVM does. Declared weak, so a program without the game (the host's own
// tests) still links; there they are null and the host reports that the native side is missing.

#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeHomeKey(JNIEnv*, jclass) __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeSocialFinished(JNIEnv*, jclass)
    __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeAppFinished(JNIEnv*, jclass)
    __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_JavaNativeListener_onNativeResult(JNIEnv*, jobject, jlong, jint)
    __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultStartMovie(JNIEnv*, jclass, jstring)
    __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_AdfModuleManager_resultEndMovie(JNIEnv*, jclass, jstring, jint)
    __attribute__((weak));
JNIEXPORT void JNICALL Java_org_lumox_cpp_ZucksPluginLumox_finishInter(JNIEnv*, jclass) __attribute__((weak));
}
