#pragma once
// The one door to advertising: banner placements by kind and a queue of interstitial requests.

#include "engine/base/Ref.h"

#include <deque>
#include <string>

class AdManager : public ht::Ref {
public:
    /// Banner placement kinds.
    enum AdType : int {
        kAdNendBottom = 0,    ///< nend banner at the bottom
        kAdNendNativeA = 1,   ///< stage selection
        kAdNendNativeB = 2,   ///< title menu
        kAdNendNativeC = 3,   ///< home scene
        kAdImobileNative = 4, ///< home scene
        kAdImobileInline = 5, ///< home scene, loading screen
    };

    static AdManager* getInstance();

    void initAd();
    void initBanner();
    void initNativeBanner();
    /// Shows (visible true) or hides a banner placement; unknown kinds do nothing.
    void adBannerAdHidden(int kind, bool visible);
    void initImobielInter();
    void loadImobileInter(const char* spot);
    void showImobileInter(const char* spot);
    void initNendInter();
    void showNendInter(std::string apiKey, std::string spotId);
    /// Queues an interstitial request of a kind (1 … 8).
    void reqAdInter(int kind);
    /// Takes the oldest queued request; 0 when none.
    int getReqAdInter();
    void clearAdInter();
    /// Shows the interstitial of a request kind; 0 and unknown kinds show nothing.
    void interCheckOpen(int kind);
    /// Background / foreground.
    void stop();
    void restart();

    size_t pendingInterCount() const { return _pendingInter.size(); }

private:
    AdManager() = default;

    int _inlineBannerViewId = 0;
    std::deque<int> _pendingInter;
};
