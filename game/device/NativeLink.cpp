#include "game/device/NativeLink.h"

namespace LumoxExt {
void NativeLink::launchUrl(const char*) {}
void NativeLink::launchTwitter(const char*, const char*) {}
float NativeLink::getDeviceDensity() { return 1.0f; }
void NativeLink::showPopupReview(NativeListener*) {}
void NativeLink::showPopupTutorial(int) {}
void NativeLink::localNotificationShow(const char*, int, int) {}
void NativeLink::localNotificationCancel(int) {}
void NativeLink::initAds() {}
} // namespace LumoxExt

extern "C" {
void Java_org_lumox_cpp_AppActivity_nativeHomeKey() {}
void Java_org_lumox_cpp_AppActivity_nativeSocialFinished() {}
void Java_org_lumox_cpp_AppActivity_nativeAppFinished() {}
void Java_org_lumox_cpp_JavaNativeListener_onNativeResult(long long, int) {}
}
