#pragma once
// The bridge to the Java host: links, sharing, dialogs, local notifications, screen density; and
// the native methods through which the host reports back.

#include "engine/jni/JniBackend.h"

class NativeListener;

namespace LumoxExt {

class NativeLink {
  public:
    /// The Java classes called.
    static constexpr const char* kActivityClass = "org/lumox/cpp/AppActivity";
    static constexpr const char* kDialogClass = "org/lumox/cpp/OpenDialog";
    static constexpr const char* kListenerClass = "org/lumox/cpp/JavaNativeListener";

    /// Opens a URL in the browser or store.
    static void launchUrl(const char* url);
    /// Shares the text with the picture at the asset path; the host reports the end through
    /// Java_org_lumox_cpp_AppActivity_nativeSocialFinished.
    static void launchTwitter(const char* text, const char* imagePath);
    /// The screen density; 1.0 when the host has no such method.
    static float getDeviceDensity();
    /// Shows the review dialog; the answer comes back through the listener (null: nothing shown).
    static void showPopupReview(NativeListener* listener);
    /// Shows the tutorial text "tutorial%d" of `index` + 1.
    static void showPopupTutorial(int index);
    /// Schedules a local notification `delaySec` seconds from now, replacing one with the same id.
    static void localNotificationShow(const char* text, int delaySec, int id);
    /// Withdraws a pending local notification.
    static void localNotificationCancel(int id);
    /// Lets the Java side set up its ad networks.
    static void initAds();
};

} // namespace LumoxExt

#if HT_HAS_JNI
// Calls from the Java host. Each must arrive on the engine's main thread (the host queues them
// onto it); arguments the native side does not read are ignored.
extern "C" {
/// AppActivity.nativeHomeKey(): queues an interstitial request of kind 2.
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeHomeKey(JNIEnv* env, jclass cls);
/// AppActivity.nativeSocialFinished(): the share was sent ("W1A5IQKK012" with the int 1).
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeSocialFinished(JNIEnv* env, jclass cls);
/// AppActivity.nativeAppFinished(): the activity is finishing; the director ends.
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeAppFinished(JNIEnv* env, jclass cls);
/// JavaNativeListener.onNativeResult(long handle, int answer): the answer of a dialog, for the
/// listener of the handle; dropped when that listener no longer exists.
JNIEXPORT void JNICALL Java_org_lumox_cpp_JavaNativeListener_onNativeResult(JNIEnv* env, jobject thiz,
                                                                            jlong handle, jint answer);
}
#endif
