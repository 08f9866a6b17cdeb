/*
 * Records the nend banner calls and mirrors their effect in the shared DesktopHostState, where a
 * banner is addressed by network and spot id. Creating makes the banner visible; show and hide
 * then change only a banner that is found, and record an unknown spot otherwise. Pause and resume
 * set one flag for ads as a whole and leave each banner's visibility as it was.
 */
#include "host/NendModule.h"

#include "engine/jni/CallLog.h"
#include "host/DesktopHostState.h"

namespace ht {

namespace {
constexpr const char* kNetwork = "nend";
std::string text(const char* s) {
    return CallLog::quote(s ? s : "");
}
} // namespace

void NendModule::createNADViewBottom(const char* apiKey, const char* spotId, bool adjustSize) {
    auto& state = DesktopHostState::get();
    DesktopHostState::recordAd("NendModule createNADViewBottom " + text(apiKey) + " " + text(spotId) + " " +
                               (adjustSize ? "true" : "false"));
    // The kit shows a new bottom banner at once; the game hides it when it wants it hidden.
    state.banner(kNetwork, spotId ? spotId : "").visible = true;
}

void NendModule::showNADView(const char* spotId) {
    auto& state = DesktopHostState::get();
    // findBanner may give null, and the result is tested twice: for the recorded note and before
    // the write.
    DesktopHost::Banner* b = state.findBanner(kNetwork, spotId ? spotId : "");
    DesktopHostState::recordAd("NendModule showNADView " + text(spotId), b ? "" : "unknown spot");
    if (b) b->visible = true;
}

void NendModule::hideNADView(const char* spotId) {
    auto& state = DesktopHostState::get();
    DesktopHost::Banner* b = state.findBanner(kNetwork, spotId ? spotId : "");
    DesktopHostState::recordAd("NendModule hideNADView " + text(spotId), b ? "" : "unknown spot");
    if (b) b->visible = false;
}

void NendModule::pause() {
    DesktopHostState::recordAd("NendModule pause");
    DesktopHostState::get().adsPaused = true;
}

void NendModule::resume() {
    DesktopHostState::recordAd("NendModule resume");
    DesktopHostState::get().adsPaused = false;
}

} // namespace ht
