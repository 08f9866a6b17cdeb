/*
 * Carries calls both ways between the game and its Java host. Outward, each NativeLink method
 * hands its arguments to a file-local function that names the Java class, method and signature;
 * dialog texts are fetched from ResoucesManager on the way. Inward, the exported functions, built
 * only with HT_HAS_JNI, turn host calls into an ad request, a custom event, the director's end or
 * a listener's answer. The review dialog uses both directions: the handle sent out with it comes
 * back in onNativeResult.
 */
#include "game/device/NativeLink.h"

#include "engine/base/Macros.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/jni/JniHelper.h"
#include "game/ads/AdManager.h"
#include "game/app/GameEvents.h"
#include "game/data/ResoucesManager.h"
#include "game/device/NativeListener.h"

#include <string>

using ht::JavaValue;
using ht::JniHelper;
using LumoxExt::NativeLink;

namespace {

constexpr int kInterHomeKey = 2;
constexpr int kSocialFinishedValue = 1;

// The JNI calls, one per bridge operation. JniHelper looks each method up by class, name and
// signature, makes a missing one a no-op and releases what it made for the call.

void launchUrlJNI(const char* url) {
    // Name and signature must both match the Java method, so changing its parameters on one side
    // alone turns this call into a silent no-op.
    JniHelper::callStaticVoidMethod(NativeLink::kActivityClass, "launchUrl", "(Ljava/lang/String;)V",
                                    {JavaValue(url)});
}

void launchTwitterJNI(const char* text, const char* imagePath) {
    JniHelper::callStaticVoidMethod(NativeLink::kActivityClass, "launchTwitter",
                                    "(Ljava/lang/String;Ljava/lang/String;)V",
                                    {JavaValue(text), JavaValue(imagePath)});
}

float getDeviceDensityJNI() {
    // A missing method (or a result that is not a float) means the density 1.0.
    JavaValue density =
        JniHelper::callStaticMethod(NativeLink::kActivityClass, "getDeviceDensity", "()F", {});
    return density.getType() == JavaValue::Type::FLOAT ? density.asFloat() : 1.0f;
}

// The Java listener is made before any text is read, so the early return has nothing to release.
// The listener must not be null here, since its handle is read at once;
// NativeLink::showPopupReview checks that.
void showPopupReviewJNI(NativeListener* listener) {
    // The Java listener carries the listener's opaque handle, never its address.
    ht::JavaObject javaListener = JniHelper::newObject(
        NativeLink::kListenerClass, "(J)V", {JavaValue(static_cast<int64_t>(listener->getHandle()))});
    // Without its listener the dialog could never answer: then it is not shown.
    if (javaListener.isNull()) return;
    auto* res = ResoucesManager::getInstance();
    const std::string message = res->getReviewText();
    const std::string button1 = res->getReviewButtonText(1);
    const std::string button2 = res->getReviewButtonText(2);
    const std::string button3 = res->getReviewButtonText(3);
    JniHelper::callStaticVoidMethod(NativeLink::kDialogClass, "openReview",
                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                                    "String;Lorg/lumox/cpp/JavaNativeListener;)V",
                                    {JavaValue(message), JavaValue(button1), JavaValue(button2),
                                     JavaValue(button3), JavaValue(javaListener)});
    // Gives up only the native reference made by newObject; the Java object lives on while the
    // Java side holds it.
    JniHelper::releaseObject(javaListener);
}

void showPopupTutorialJNI(int index) {
    // The index goes on unchanged, so turning it into the number of a text is left to
    // getTutorialText.
    const std::string text = ResoucesManager::getInstance()->getTutorialText(index);
    JniHelper::callStaticVoidMethod(NativeLink::kDialogClass, "open", "(Ljava/lang/String;)V",
                                    {JavaValue(text)});
}

void localNotificationShowJNI(const char* text, int delaySec, int id) {
    JniHelper::callStaticVoidMethod(
        NativeLink::kActivityClass, "showLocalNotification", "(Ljava/lang/String;II)V",
        {JavaValue(text), JavaValue(static_cast<int32_t>(delaySec)), JavaValue(static_cast<int32_t>(id))});
}

void localNotificationCancelJNI(int id) {
    JniHelper::callStaticVoidMethod(NativeLink::kActivityClass, "cancelLocalNotification", "(I)V",
                                    {JavaValue(static_cast<int32_t>(id))});
}

void initAdsJNI() {
    JniHelper::callStaticVoidMethod(NativeLink::kActivityClass, "initAds", "()V");
}

} // namespace

namespace LumoxExt {

void NativeLink::launchUrl(const char* url) {
    launchUrlJNI(url);
}

void NativeLink::launchTwitter(const char* text, const char* imagePath) {
    launchTwitterJNI(text, imagePath);
}

float NativeLink::getDeviceDensity() {
    return getDeviceDensityJNI();
}

void NativeLink::showPopupReview(NativeListener* listener) {
    HT_CHECK_RETURN(listener != nullptr, "showPopupReview needs a listener for the answer");
    showPopupReviewJNI(listener);
}

void NativeLink::showPopupTutorial(int index) {
    showPopupTutorialJNI(index);
}

void NativeLink::localNotificationShow(const char* text, int delaySec, int id) {
    localNotificationShowJNI(text, delaySec, id);
}

void NativeLink::localNotificationCancel(int id) {
    localNotificationCancelJNI(id);
}

void NativeLink::initAds() {
    initAdsJNI();
}

} // namespace LumoxExt

#if HT_HAS_JNI
extern "C" {

// The exported name spells the Java package, class and method, by which the JVM finds it by
// default. Renaming either side alone leaves the Java call unresolved.
JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeHomeKey(JNIEnv*, jclass) {
    AdManager::getInstance()->reqAdInter(kInterHomeKey);
}

JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeSocialFinished(JNIEnv*, jclass) {
    // This value lives only until the function returns, so an event handler must copy the number
    // rather than keep the pointer.
    ht::Value finished(kSocialFinishedValue);
    ht::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kEventTweetFinished, &finished);
}

JNIEXPORT void JNICALL Java_org_lumox_cpp_AppActivity_nativeAppFinished(JNIEnv*, jclass) {
    ht::Director::getInstance()->end();
}

// If handle 3 went out with the dialog and the answer is 2, deliver(3, 2) runs that listener's
// onResult(2). The result of deliver is not passed back, so Java does not learn whether a listener
// was found.
JNIEXPORT void JNICALL Java_org_lumox_cpp_JavaNativeListener_onNativeResult(JNIEnv*, jobject, jlong handle,
                                                                            jint answer) {
    // An unknown handle (a deleted listener, or one that never existed) is dropped.
    NativeListener::deliver(static_cast<int64_t>(handle), static_cast<int>(answer));
}

} // extern "C"
#endif
