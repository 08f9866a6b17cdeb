/*
 * Turns banner requests into static Java calls; each signature string must agree with the types
 * and order of the values listed after it.
 */
#include "game/ads/IMobileLumoxNativeModule.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/jni/JniHelper.h"

using ht::JavaValue;

void IMobileLumoxNativeModule::initPara() {
    ht::GLView* view = ht::Director::getInstance()->getOpenGLView();
    // With no view yet, both factors fall back to 1.
    const float sx = view != nullptr ? view->getScaleX() : 1.0f;
    const float sy = view != nullptr ? view->getScaleY() : 1.0f;
    ht::JniHelper::callStaticVoidMethod(kClass, "initPara", "(FF)V", {JavaValue(sx), JavaValue(sy)});
}

void IMobileLumoxNativeModule::createBanner(const char* publisherId, const char* mediaId, const char* spotId,
                                            float x, float y) {
    // The factors are read anew for each banner, so createBanner does not run with those of an
    // earlier view size.
    initPara();
    ht::JniHelper::callStaticVoidMethod(
        kClass, "createBanner", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)V",
        {JavaValue(publisherId), JavaValue(mediaId), JavaValue(spotId), JavaValue(x), JavaValue(y)});
}

void IMobileLumoxNativeModule::bannerHidden(bool hidden) {
    ht::JniHelper::callStaticVoidMethod(kClass, "bannerHidden", "(Z)V", {JavaValue(hidden)});
}
