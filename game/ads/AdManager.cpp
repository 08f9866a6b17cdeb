/*
 * Routes ad requests to the Nend, i-mobile and Zucks modules, looking up their spot ids and keys
 * in AdSettings by key. initAd creates or registers the banners and interstitials; afterwards
 * banners are switched by kind through adBannerAdHidden and interstitials are opened by kind
 * through interCheckOpen. Interstitial requests can also wait in a first-in, first-out queue,
 * whose empty answer, 0, is a kind that interCheckOpen ignores. The inline banner's view id, kept
 * from initBanner, is the handle for later visibility changes, so initBanner has to run before
 * that banner is switched.
 */
#include "game/ads/AdManager.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "game/ads/AdSettings.h"
#include "game/ads/IMobileLumoxNativeModule.h"
#include "game/ads/NendLumoxNativeModule.h"
#include "game/ads/ZucksPluginLumox.h"
#include "game/app/GameManager.h"
#include "game/device/NativeLink.h"
#include "host/IMobileLumoxModule.h"
#include "host/NendInterstitialModule.h"
#include "host/NendModule.h"

namespace {
// Null until the first getInstance() and again after a process reset, so the next call builds a
// fresh manager with an empty queue.
AdManager* s_instance = nullptr;

// The i-mobile inline banner: ad type, horizontal alignment and its offset from the top before
// the view's scale and the density are applied, points.
constexpr int kInlineAdType = 3;
constexpr int kInlineHAlignment = 1;
constexpr float kInlineOffsetY = 450;

/// A native banner's placement on one of the two screen sizes.
struct NativePlacement {
    // Passed straight to createBanner; the placement has one style for both screen sizes, and only
    // the position differs.
    int style;
    int x4inch, y4inch;
    int xOther, yOther;
};
constexpr NativePlacement kNativeA{2, 0, 350, -100, 340};
constexpr NativePlacement kNativeB{2, 0, 220, 0, 150};
constexpr NativePlacement kNativeC{0, 120, 384, 120, 290};
constexpr float kNativeScale = 0.6f;
constexpr float kImobileNativeX4inch = 200, kImobileNativeY4inch = -450;
constexpr float kImobileNativeXOther = 200, kImobileNativeYOther = -370;
} // namespace

AdManager* AdManager::getInstance() {
    if (s_instance == nullptr) {
        s_instance = new AdManager();
        // Registered once per instance created. Clearing the pointer after release() matters:
        // otherwise getInstance() would go on returning the released object.
        ht::ProcessReset::add([] {
            s_instance->release();
            s_instance = nullptr;
        });
    }
    return s_instance;
}

// The pointer refers to the text of the string that get() yields, so it is valid only as long as
// that string lives and is unchanged. Callers here pass it on at once or hold it briefly, and none
// of them frees it.
const char* AdManager::setting(const char* key) {
    return AdSettings::getInstance()->get(key).c_str();
}

void AdManager::initAd() {
    initBanner();
    initNativeBanner();
    initImobielInter();
    initNendInter();
    ZucksPluginLumox::initInter(setting(kKeyZucksFrame));
    LumoxExt::NativeLink::initAds();
}

void AdManager::initBanner() {
    ht::NendModule::createNADViewBottom(setting(kKeyNendBannerApiKey), setting(kKeyNendBannerSpot), true);
    adBannerAdHidden(kAdNendBottom, false);

    // These pointers are held together, and inlineSpot is used again after registration, so a
    // later setting() call must not invalidate an earlier result.
    const char* publisher = setting(kKeyImobilePublisher);
    const char* media = setting(kKeyImobileMedia);
    const char* inlineSpot = setting(kKeyImobileInlineSpot);
    ht::IMobileLumoxModule::registerSpotInline(publisher, media, inlineSpot);
    ht::GLView* view = ht::Director::getInstance()->getOpenGLView();
    // Without a view the scale counts as 1, so the banner can still be placed.
    const float scaleY = view != nullptr ? view->getScaleY() : 1.0f;
    float density = LumoxExt::NativeLink::getDeviceDensity();
    // A host that answers 0 (or less) would put the banner at infinity: read it as 1.
    if (!(density > 0)) density = 1.0f;
    // For example, a vertical scale of 2 and a density of 3 give 2 / 3 * 450 = 300; with no view
    // and a density of 1 the offset stays 450.
    const float y = scaleY / density * kInlineOffsetY;
    // The id has to be stored before the hide call below, which passes it to setVisibility.
    _inlineBannerViewId =
        ht::IMobileLumoxModule::show(inlineSpot, kInlineAdType, kInlineHAlignment, y, false);
    adBannerAdHidden(kAdImobileInline, false);
}

void AdManager::initNativeBanner() {
    const bool tall = GameManager::getInstance()->is4inch();
    struct Native {
        const char* spotKey;
        const char* apiKeyKey;
        NativePlacement place;
    };
    // Pairs each spot with its own API key and placement. On a 4-inch screen banner A goes to (0,
    // 350), otherwise to (-100, 340).
    const Native natives[] = {{kKeyNendNativeASpot, kKeyNendNativeAApiKey, kNativeA},
                              {kKeyNendNativeBSpot, kKeyNendNativeBApiKey, kNativeB},
                              {kKeyNendNativeCSpot, kKeyNendNativeCApiKey, kNativeC}};
    for (const Native& n : natives) {
        NendLumoxNativeModule::createBanner(setting(n.spotKey), setting(n.apiKeyKey), n.place.style,
                                            tall ? n.place.x4inch : n.place.xOther,
                                            tall ? n.place.y4inch : n.place.yOther, kNativeScale);
    }
    IMobileLumoxNativeModule::createBanner(setting(kKeyImobilePublisher), setting(kKeyImobileMedia),
                                           setting(kKeyImobileNativeSpot),
                                           tall ? kImobileNativeX4inch : kImobileNativeXOther,
                                           tall ? kImobileNativeY4inch : kImobileNativeYOther);
    // Only the i-mobile banner gets a hide call here; the Nend native ones stay as createBanner
    // leaves them.
    adBannerAdHidden(kAdImobileNative, false);
}

// Despite the name, true shows the banner and false hides it. The native modules' bannerHidden
// takes the opposite sense, hence the negation in those cases, while setVisibility takes the flag
// as it is.
void AdManager::adBannerAdHidden(int kind, bool visible) {
    switch (kind) {
    case kAdNendBottom:
        if (visible)
            ht::NendModule::showNADView(setting(kKeyNendBannerSpot));
        else
            ht::NendModule::hideNADView(setting(kKeyNendBannerSpot));
        break;
    case kAdNendNativeA:
        NendLumoxNativeModule::bannerHidden(setting(kKeyNendNativeASpot), !visible);
        break;
    case kAdNendNativeB:
        NendLumoxNativeModule::bannerHidden(setting(kKeyNendNativeBSpot), !visible);
        break;
    case kAdNendNativeC:
        NendLumoxNativeModule::bannerHidden(setting(kKeyNendNativeCSpot), !visible);
        break;
    case kAdImobileNative:
        IMobileLumoxNativeModule::bannerHidden(!visible);
        break;
    case kAdImobileInline:
        ht::IMobileLumoxModule::setVisibility(_inlineBannerViewId, visible);
        break;
    // An unknown kind is ignored without a log line.
    default:
        break;
    }
}

void AdManager::initImobielInter() {
    // The four spots share one publisher and media id and differ only in the spot; interCheckOpen
    // later shows them by the same keys.
    for (const char* key : {kKeyImobileFullScreen1Spot, kKeyImobileFullScreen2Spot,
                            kKeyImobileFullScreen3Spot, kKeyImobileFullScreen4Spot})
        loadImobileInter(setting(key));
}

void AdManager::loadImobileInter(const char* spot) {
    ht::IMobileLumoxModule::registerSpotFullScreen(setting(kKeyImobilePublisher), setting(kKeyImobileMedia),
                                                   spot);
}

void AdManager::showImobileInter(const char* spot) {
    ht::log("iMoble 表示要求[%s]", spot);
    ht::IMobileLumoxModule::show(spot);
}

void AdManager::initNendInter() {
    ht::NendInterstitialModule::createNADInterstitial(setting(kKeyNendInter1ApiKey),
                                                      setting(kKeyNendInter1Spot));
    ht::NendInterstitialModule::createNADInterstitial(setting(kKeyNendInter2ApiKey),
                                                      setting(kKeyNendInter2Spot));
}

// The first argument, the API key, is unused: the key was already given to createNADInterstitial,
// and showing needs only the spot id.
void AdManager::showNendInter(std::string, std::string spotId) {
    ht::NendInterstitialModule::showNADInterstitialView(spotId.c_str());
}

// Only queues the kind and shows nothing. Duplicates are kept, and the kind is not checked.
void AdManager::reqAdInter(int kind) {
    _pendingInter.push_back(kind);
}

// Removes and returns the oldest request. After requests 3 and 7, successive calls return 3, 7 and
// then 0. A queued 0 would look the same as an empty queue.
int AdManager::getReqAdInter() {
    if (_pendingInter.empty()) return 0;
    int kind = _pendingInter.front();
    _pendingInter.pop_front();
    return kind;
}

void AdManager::clearAdInter() {
    _pendingInter.clear();
}

// Maps a kind to its network and spot and shows it at once. It neither reads nor changes the
// queue, so a caller draining the queue passes each result of getReqAdInter() here itself.
void AdManager::interCheckOpen(int kind) {
    switch (kind) {
    case kInterLaunch:
        showImobileInter(setting(kKeyImobileFullScreen1Spot));
        break;
    case kInterHomeKey:
        showImobileInter(setting(kKeyImobileFullScreen2Spot));
        break;
    case kInterStageClear:
        showImobileInter(setting(kKeyImobileFullScreen3Spot));
        break;
    case kInterItemRecovery:
        showNendInter(setting(kKeyNendInter1ApiKey), setting(kKeyNendInter1Spot));
        break;
    case kInterFromHome:
        showNendInter(setting(kKeyNendInter2ApiKey), setting(kKeyNendInter2Spot));
        break;
    case kInterFromMap:
        showImobileInter(setting(kKeyImobileFullScreen4Spot));
        break;
    case kInterFromBook:
        ZucksPluginLumox::showInter();
        break;
    default:
        break; // 0, 5 and unknown kinds show nothing
    }
}

// Reaches Zucks and the Nend banner module only; no i-mobile call is made and queued requests
// stay. restart() is the counterpart and resumes the same two, so keep the pair in step.
void AdManager::stop() {
    ZucksPluginLumox::stop();
    ht::NendModule::pause();
}

void AdManager::restart() {
    ZucksPluginLumox::restart();
    ht::NendModule::resume();
}
