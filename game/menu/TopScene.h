#pragma once
// The title screen and the hub between scenes: splash, tap-to-start, the four menu buttons, the
// completion figures, the extra-chapter unlock, the text pop-up, the title's banner and the
// consumer of the interstitial queue while the title shows.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <string>

namespace ht {
class EventListenerTouchOneByOne;
class Label;
class Scene;
} // namespace ht

class TopScene : public ht::Layer, public create_func<TopScene> {
  public:
    using create_func<TopScene>::create;

    /// Tags of the TopScene's children.
    enum Tag : int {
        kTagTitleBackground = 1000, ///< BackgroundLayer "top"
        kTagTapOverlay = 1002,      ///< BackgroundLayer "top_start", the blinking overlay
        kTagPopup = 1003,           ///< the text pop-up's container
        kTagSplash = 1004,          ///< BackgroundLayer "splash"
        kTagButtonLayer = 1005,     ///< the menu: background, buttons, completion figures
    };
    /// Tags inside the button layer (the menu background is 1000 as in BackgroundLayer users).
    enum ButtonTag : int {
        kTagMenuBackground = 1000, ///< BackgroundLayer "home_c"
        kTagStartButton = 1010,
        kTagMapButton = 1011,
        kTagIllustButton = 1012,
        kTagCompButton = 1013,
    };
    /// Tags inside the completion button.
    enum CompTag : int {
        kTagStoryPercent = 1020,   ///< label: story completion
        kTagPicturePercent = 1021, ///< label: picture completion
    };
    /// Tags inside the pop-up container and its text box.
    enum PopupTag : int {
        kTagPopupModal = 1030,
        kTagPopupTextBox = 1031,
        kTagPopupText = 1032,
        kTagPopupClose = 1033,
    };
    /// Action tag of the delayed banner show.
    static constexpr int kActionTagBanner = 100;

    /// A new scene holding one TopScene. waitForTap: wait for a tap before the menu;
    /// skipSplash: no splash, the menu at once.
    static ht::Scene* createScene(bool waitForTap, bool skipSplash);

    ~TopScene() override;
    bool init() override;
    /// Builds the title; false only when the layer cannot be set up.
    bool init(bool waitForTap, bool skipSplash);

    /// Builds the menu (fading it in over 0.5 s when `fadeIn`) and runs the extra-chapter check.
    void setupButton(bool fadeIn);
    /// A modal text pop-up with a close button; hides the banner while open.
    void openPopup(std::string text);
    /// Shows the title's banner after 0.5 s (cancelled by bannerOff).
    void bannerOn();
    /// Cancels a pending show and hides the title's banner.
    void bannerOff();
    /// Starts the endless blinking of the tap-to-start overlay (not when the splash is skipped).
    void startButtonAnimetion();

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// Takes one queued interstitial request a frame and opens it.
    void update(float dt) override;

    /// Story completion in percent of the regular chapters.
    static int storyCompletion();
    /// Picture completion in percent of the 19 pictures.
    static int pictureCompletion();

  protected:
    TopScene() = default;
    friend class create_func<TopScene>;

  private:
    /// The tap anywhere that leaves the tap-to-start state.
    bool onTapToStart();
    void onStart();
    void onMap();
    void onIllust();
    void onCompletion();
    /// Leaves for a scene step (map or picture book) once the game has begun.
    void goToMenuScene(int step);
    ht::Label* makePercentLabel(int percent);

    ht::EventListenerTouchOneByOne* _tapListener = nullptr;
    bool _waitForTap = false;
    bool _skipSplash = false;
};
