#include "host/DesktopHostState.h"

#include "engine/base/ProcessReset.h"
#include "engine/jni/CallLog.h"

#include <memory>

namespace ht {

namespace {
std::unique_ptr<DesktopHostState>& slot() {
    static std::unique_ptr<DesktopHostState> s;
    return s;
}
} // namespace

DesktopHostState& DesktopHostState::get() {
    if (!slot()) {
        slot().reset(new DesktopHostState());
        ProcessReset::add([] { DesktopHostState::reset(); });
    }
    return *slot();
}

void DesktopHostState::reset() { slot().reset(); }

DesktopHost::Banner* DesktopHostState::findBanner(const std::string& network, const std::string& spot) {
    for (auto& b : banners)
        if (b.network == network && b.spot == spot) return &b;
    return nullptr;
}

DesktopHost::Banner& DesktopHostState::banner(const std::string& network, const std::string& spot) {
    if (DesktopHost::Banner* b = findBanner(network, spot)) return *b;
    DesktopHost::Banner b;
    b.network = network;
    b.spot = spot;
    banners.push_back(b);
    return banners.back();
}

void DesktopHostState::showInterstitial(const std::string& network, const std::string& spot) {
    interstitial.network = network;
    interstitial.spot = spot;
    interstitialsShown.push_back(network + " " + spot);
}

void DesktopHostState::recordAd(const std::string& text, const std::string& note) {
    CallLog::record("ad", note.empty() ? text : text + " [" + note + "]");
}

} // namespace ht
