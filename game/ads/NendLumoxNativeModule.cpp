/*
 * Turns requests for nend native banners into static Java calls, with the spot id telling the
 * banners apart when one is hidden or shown.
 */
#include "game/ads/NendLumoxNativeModule.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/jni/JniHelper.h"

using ht::JavaValue;

void NendLumoxNativeModule::initPara() {
    ht::GLView* view = ht::Director::getInstance()->getOpenGLView();
    // Without a view the factors fall back to 1, which leaves coordinates unscaled.
    const float sx = view != nullptr ? view->getScaleX() : 1.0f;
    const float sy = view != nullptr ? view->getScaleY() : 1.0f;
    ht::JniHelper::callStaticVoidMethod(kClass, "initPara", "(FF)V", {JavaValue(sx), JavaValue(sy)});
}

void NendLumoxNativeModule::createBanner(const char* spotId, const char* apiKey, int style, int x, int y,
                                         float scale) {
    initPara();
    // The spot id goes before the API key. Both are strings, so swapping them would still compile
    // and still fit the signature.
    ht::JniHelper::callStaticVoidMethod(
        kClass, "createBanner", "(Ljava/lang/String;Ljava/lang/String;IIIF)V",
        {JavaValue(spotId), JavaValue(apiKey), JavaValue(static_cast<int32_t>(style)),
         JavaValue(static_cast<int32_t>(x)), JavaValue(static_cast<int32_t>(y)), JavaValue(scale)});
}

void NendLumoxNativeModule::bannerHidden(const char* spotId, bool hidden) {
    ht::JniHelper::callStaticVoidMethod(kClass, "bannerHidden", "(Ljava/lang/String;Z)V",
                                        {JavaValue(spotId), JavaValue(hidden)});
}
