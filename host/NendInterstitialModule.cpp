/*
 * Keeps a set of created interstitial spots in the shared DesktopHostState and lets a show through
 * only for a spot in that set, so create must come before show. Both calls are recorded, and an
 * unknown spot is recorded as such and shows nothing.
 */
#include "host/NendInterstitialModule.h"

#include "engine/jni/CallLog.h"
#include "host/DesktopHostState.h"

namespace ht {

namespace {
std::string text(const char* s) {
    return CallLog::quote(s ? s : "");
}
} // namespace

void NendInterstitialModule::createNADInterstitial(const char* apiKey, const char* spotId) {
    DesktopHostState::recordAd("NendInterstitialModule createNADInterstitial " + text(apiKey) + " " +
                               text(spotId));
    // A set, so creating the same spot twice leaves one entry.
    DesktopHostState::get().nendInterstitials.insert(spotId ? spotId : "");
}

void NendInterstitialModule::showNADInterstitialView(const char* spotId) {
    auto& state = DesktopHostState::get();
    const std::string spot = spotId ? spotId : "";
    const bool known = state.nendInterstitials.count(spot) != 0;
    DesktopHostState::recordAd("NendInterstitialModule showNADInterstitialView " + text(spotId),
                               known ? "" : "unknown spot");
    if (known) state.showInterstitial("nend", spot);
}

} // namespace ht
