#pragma once
// The i-mobile ad kit, as the game calls it (desktop: recorded as "ad IMobileLumoxModule …", state
// kept for DesktopHost).

namespace ht {

class IMobileLumoxModule {
  public:
    /// Registers an inline (banner) spot.
    static void registerSpotInline(const char* publisherId, const char* mediaId, const char* spotId);
    /// Registers a full-screen spot.
    static void registerSpotFullScreen(const char* publisherId, const char* mediaId, const char* spotId);
    /// Shows an inline banner: ad type, horizontal alignment, vertical offset (points) and whether
    /// it scales; returns the banner's view id (positive; 0 when the spot is not registered).
    static int show(const char* spotId, int adType, int hAlignment, float y, bool sizeAdjust);
    /// Shows / hides the banner of a view id.
    static void setVisibility(int viewId, bool visible);
    /// Shows the full-screen ad of a registered spot.
    static void show(const char* spotId);
};

} // namespace ht
