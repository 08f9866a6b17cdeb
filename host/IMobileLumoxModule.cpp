/*
 * Writes each ad call to the host's record through DesktopHostState::recordAd and keeps the
 * resulting ad state in the shared DesktopHostState, so the class holds nothing itself.
 * Registering a spot puts its id in one of two sets, inline or full-screen, and each show overload
 * looks only in its own set; a spot must therefore be registered for the right kind before it is
 * shown. An inline show adds a banner and returns its view id, which setVisibility later takes to
 * find that banner again.
 */
#include "host/IMobileLumoxModule.h"

#include "engine/jni/CallLog.h"
#include "host/DesktopHostState.h"

#include <string>

namespace ht {

namespace {
std::string text(const char* s) {
    return CallLog::quote(s ? s : "");
}
// Null and empty text give the same key, so a spot registered with null is found again by a show
// with either.
std::string str(const char* s) {
    return s ? s : "";
}
} // namespace

void IMobileLumoxModule::registerSpotInline(const char* publisherId, const char* mediaId,
                                            const char* spotId) {
    DesktopHostState::recordAd("IMobileLumoxModule registerSpotInline " + text(publisherId) + " " +
                               text(mediaId) + " " + text(spotId));
    DesktopHostState::get().imobileInlineSpots.insert(str(spotId));
}

void IMobileLumoxModule::registerSpotFullScreen(const char* publisherId, const char* mediaId,
                                                const char* spotId) {
    DesktopHostState::recordAd("IMobileLumoxModule registerSpotFullScreen " + text(publisherId) + " " +
                               text(mediaId) + " " + text(spotId));
    DesktopHostState::get().imobileFullScreenSpots.insert(str(spotId));
}

int IMobileLumoxModule::show(const char* spotId, int adType, int hAlignment, float y, bool sizeAdjust) {
    auto& state = DesktopHostState::get();
    const std::string spot = str(spotId);
    const bool known = state.imobileInlineSpots.count(spot) != 0;
    const std::string call = "IMobileLumoxModule show " + text(spotId) + " " + std::to_string(adType) + " " +
                             std::to_string(hAlignment) + " " + DesktopHostState::number(y) + " " +
                             (sizeAdjust ? "true" : "false");
    // The return comes before the counter moves, so a failed show uses up no view id and adds no
    // banner.
    if (!known) {
        DesktopHostState::recordAd(call, "unknown spot");
        return 0;
    }
    // Each show makes a new banner view on screen.
    const int viewId = state.nextViewId++;
    DesktopHostState::recordAd(call + " -> " + std::to_string(viewId));
    DesktopHost::Banner b;
    b.network = "imobile-inline";
    b.spot = spot;
    b.visible = true;
    b.y = y;
    b.style = adType;
    b.viewId = viewId;
    state.banners.push_back(b);
    return viewId;
}

void IMobileLumoxModule::setVisibility(int viewId, bool visible) {
    auto& state = DesktopHostState::get();
    DesktopHost::Banner* found = nullptr;
    // Network and id must both match, so another network's banner with the same id is left alone.
    for (auto& b : state.banners)
        if (b.network == "imobile-inline" && b.viewId == viewId) found = &b;
    DesktopHostState::recordAd("IMobileLumoxModule setVisibility " + std::to_string(viewId) + " " +
                                   (visible ? "true" : "false"),
                               found ? "" : "unknown view");
    if (found) found->visible = visible;
}

void IMobileLumoxModule::show(const char* spotId) {
    auto& state = DesktopHostState::get();
    const std::string spot = str(spotId);
    const bool known = state.imobileFullScreenSpots.count(spot) != 0;
    DesktopHostState::recordAd("IMobileLumoxModule show " + text(spotId), known ? "" : "unknown spot");
    if (known) state.showInterstitial("imobile", spot);
}

} // namespace ht
