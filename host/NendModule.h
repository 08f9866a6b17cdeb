#pragma once
// The nend ad kit's banner module, as the game calls it. On the desktop it records each call
// ("ad NendModule …") and keeps the banners' state for DesktopHost.

#include <string>

namespace ht {

class NendModule {
  public:
    /// Creates a banner anchored at the bottom of the screen, addressed by its spot id.
    static void createNADViewBottom(const char* apiKey, const char* spotId, bool adjustSize);
    /// Shows / hides the banner of a spot.
    static void showNADView(const char* spotId);
    static void hideNADView(const char* spotId);
    /// Entering the background / returning.
    static void pause();
    static void resume();
};

} // namespace ht
