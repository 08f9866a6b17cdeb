#include "host/DesktopHostState.h"

#include "engine/base/ProcessReset.h"
#include "engine/jni/CallLog.h"

#include <cstdio>
#include <cstdlib>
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

void DesktopHostState::reset() {
    slot().reset();
}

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
    // Growing the vector can move its elements, so a Banner pointer or reference handed out
    // earlier may dangle afterwards.
    banners.push_back(b);
    return banners.back();
}

void DesktopHostState::showInterstitial(const std::string& network, const std::string& spot) {
    if (!DesktopHost::adStandIns()) return; // no ad network: the request comes to nothing
    interstitial.network = network;
    interstitial.spot = spot;
    interstitialsShown.push_back(network + " " + spot);
}

std::string DesktopHostState::number(float value) {
    if (value == static_cast<float>(static_cast<long long>(value)) && value > -1e9f && value < 1e9f)
        return std::to_string(static_cast<long long>(value));
    char buf[64];
    // Nine significant digits bring any finite float back exactly, so the loop ends on an exact
    // text; 0.6f already matches at precision 1 and gives "0.6".
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

void DesktopHostState::recordAd(const std::string& text, const std::string& note) {
    CallLog::record("ad", note.empty() ? text : text + " [" + note + "]");
}

} // namespace ht
