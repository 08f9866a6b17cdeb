#pragma once
// The bridge to the Java host: links, sharing, dialogs, local notifications, screen density.

class NativeListener;

namespace LumoxExt {

class NativeLink {
public:
    /// Opens a URL in the browser or store.
    static void launchUrl(const char* url);
    /// Shares the text with the picture at the asset path; the host reports the end through
    /// Java_org_lumox_cpp_AppActivity_nativeSocialFinished.
    static void launchTwitter(const char* text, const char* imagePath);
    /// The screen density; 1.0 when the host has no such method.
    static float getDeviceDensity();
    /// Shows the review dialog; the answer comes back through the listener.
    static void showPopupReview(NativeListener* listener);
    /// Shows tutorial text number `index` + 1.
    static void showPopupTutorial(int index);
    /// Schedules a local notification `delaySec` seconds from now, replacing one with the same id.
    static void localNotificationShow(const char* text, int delaySec, int id);
    static void localNotificationCancel(int id);
    /// Lets the Java side set up its ad networks.
    static void initAds();
};

} // namespace LumoxExt

// Calls from the Java host (exported with C linkage; the phone build makes them JNI entry points).
extern "C" {
void Java_org_lumox_cpp_AppActivity_nativeHomeKey();
void Java_org_lumox_cpp_AppActivity_nativeSocialFinished();
void Java_org_lumox_cpp_AppActivity_nativeAppFinished();
void Java_org_lumox_cpp_JavaNativeListener_onNativeResult(long long handle, int result);
}
