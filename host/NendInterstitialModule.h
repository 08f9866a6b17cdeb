#pragma once
// The nend ad kit's interstitial module, as the game calls it (desktop: recorded, state kept).

namespace ht {

class NendInterstitialModule {
  public:
    /// Prepares an interstitial for a spot.
    static void createNADInterstitial(const char* apiKey, const char* spotId);
    /// Shows the interstitial of a spot over the game.
    static void showNADInterstitialView(const char* spotId);
};

} // namespace ht
