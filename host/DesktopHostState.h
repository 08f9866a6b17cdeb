#pragma once
// What the desktop host's Java classes and ad kits remember, shared by DesktopHost and the kits.
// Created on first use; a fresh process (ProcessReset) forgets it.

#include "host/DesktopHost.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace ht {

class DesktopHostState {
  public:
    /// The state, created on first use.
    static DesktopHostState& get();
    /// Forgets it (the next get() starts empty).
    static void reset();

    /// The banner of a network's spot, or null.
    DesktopHost::Banner* findBanner(const std::string& network, const std::string& spot);
    /// The banner of a network's spot, created (hidden) when missing.
    DesktopHost::Banner& banner(const std::string& network, const std::string& spot);
    /// Puts an interstitial on screen and remembers it.
    void showInterstitial(const std::string& network, const std::string& spot);
    /// A number as the host writes it: whole values without a fraction or exponent ("450",
    /// "-370"), others in their shortest form that reads back ("0.6").
    static std::string number(float value);
    /// Records one kit operation: "ad CLASS OPERATION ARGS…", plus " [note]" when not empty.
    static void recordAd(const std::string& text, const std::string& note = "");

    bool installed = false;
    float density = 1.0f;

    std::vector<DesktopHost::Banner> banners;
    std::map<int, DesktopHost::Notification> notifications;
    DesktopHost::Dialog dialog;
    DesktopHost::Interstitial interstitial;
    std::vector<std::string> interstitialsShown;
    std::vector<std::string> urls;
    std::string tweetText;
    std::string tweetImage;
    std::string movieRequested;
    bool moviePlaying = false;
    bool adsInitialised = false;
    bool adsPaused = false;
    std::string zucksFrame;
    float nendNativeScaleX = 1, nendNativeScaleY = 1;
    float imobileNativeScaleX = 1, imobileNativeScaleY = 1;

    /// nend interstitial spots prepared; i-mobile spots registered (inline and full screen).
    std::set<std::string> nendInterstitials;
    std::set<std::string> imobileInlineSpots;
    std::set<std::string> imobileFullScreenSpots;
    int nextViewId = 1;

  private:
    DesktopHostState() = default;
};

} // namespace ht
