#pragma once
// The one door to advertising: banner placements by kind and a first-in first-out queue of
// interstitial requests, which the title and home scenes drain one request per frame.
//
// The networks' identifiers come from the content pack's settings (AdSettings).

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

    /// Interstitial request kinds, and what interCheckOpen shows for each.
    enum InterKind : int {
        kInterLaunch = 1,       ///< i-mobile full-screen spot 1
        kInterHomeKey = 2,      ///< i-mobile full-screen spot 2
        kInterStageClear = 3,   ///< i-mobile full-screen spot 3
        kInterItemRecovery = 4, ///< nend interstitial 1
        kInterFromHome = 6,     ///< nend interstitial 2
        kInterFromMap = 7,      ///< i-mobile full-screen spot 4
        kInterFromBook = 8,     ///< the Java-side network's interstitial
    };

    /// Settings keys (lists/settings.plist, table "settings").
    static constexpr const char* kKeyNendBannerApiKey = "nend_banner_api_key";
    static constexpr const char* kKeyNendBannerSpot = "nend_banner_spot_id";
    static constexpr const char* kKeyNendNativeAApiKey = "nend_native_a_api_key";
    static constexpr const char* kKeyNendNativeASpot = "nend_native_a_spot_id";
    static constexpr const char* kKeyNendNativeBApiKey = "nend_native_b_api_key";
    static constexpr const char* kKeyNendNativeBSpot = "nend_native_b_spot_id";
    static constexpr const char* kKeyNendNativeCApiKey = "nend_native_c_api_key";
    static constexpr const char* kKeyNendNativeCSpot = "nend_native_c_spot_id";
    static constexpr const char* kKeyNendInter1ApiKey = "nend_inter1_api_key";
    static constexpr const char* kKeyNendInter1Spot = "nend_inter1_spot_id";
    static constexpr const char* kKeyNendInter2ApiKey = "nend_inter2_api_key";
    static constexpr const char* kKeyNendInter2Spot = "nend_inter2_spot_id";
    static constexpr const char* kKeyImobilePublisher = "imobile_publisher_id";
    static constexpr const char* kKeyImobileMedia = "imobile_media_id";
    static constexpr const char* kKeyImobileInlineSpot = "imobile_inline_spot_id";
    static constexpr const char* kKeyImobileNativeSpot = "imobile_native_spot_id";
    static constexpr const char* kKeyImobileFullScreen1Spot = "imobile_fullscreen1_spot_id";
    static constexpr const char* kKeyImobileFullScreen2Spot = "imobile_fullscreen2_spot_id";
    static constexpr const char* kKeyImobileFullScreen3Spot = "imobile_fullscreen3_spot_id";
    static constexpr const char* kKeyImobileFullScreen4Spot = "imobile_fullscreen4_spot_id";
    static constexpr const char* kKeyZucksFrame = "zucks_frame_id";
    static constexpr const char* kKeyMovieAppId = "movie_app_id";

    static AdManager* getInstance();

    /// Once at launch: banners, native banners, both networks' interstitials, the Java-side
    /// network and the host's own ad set-up, in that order.
    void initAd();
    /// The nend bottom banner and the i-mobile inline banner, both created hidden.
    void initBanner();
    /// The nend native banners A, B, C and the i-mobile native banner (hidden).
    void initNativeBanner();
    /// Shows (visible true) or hides a banner placement; unknown kinds do nothing.
    void adBannerAdHidden(int kind, bool visible);
    /// Registers the i-mobile full-screen spots 1 … 4.
    void initImobielInter();
    void loadImobileInter(const char* spot);
    void showImobileInter(const char* spot);
    /// Prepares nend interstitials 1 and 2.
    void initNendInter();
    /// Shows the nend interstitial of a spot (the key is not passed on).
    void showNendInter(std::string apiKey, std::string spotId);
    /// Queues an interstitial request of a kind (1 … 8).
    void reqAdInter(int kind);
    /// Takes the oldest queued request; 0 when none.
    int getReqAdInter();
    /// Drops every queued request.
    void clearAdInter();
    /// Shows the interstitial of a request kind; 0 and unknown kinds show nothing.
    void interCheckOpen(int kind);
    /// Background / foreground.
    void stop();
    void restart();

    /// Requests waiting in the queue.
    size_t pendingInterCount() const { return _pendingInter.size(); }
    /// The view id the i-mobile kit gave the inline banner (0 before initBanner).
    int getInlineBannerViewId() const { return _inlineBannerViewId; }

  private:
    AdManager() = default;
    /// A setting of AdSettings.
    static const char* setting(const char* key);

    int _inlineBannerViewId = 0;
    std::deque<int> _pendingInter;
};
