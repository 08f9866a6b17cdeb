#pragma once
// The home play scene: the chapter's background, items, character, buttons, status panel and the
// scenario player; the game's custom events, the three recovery timers, experience, the chapter
// change behind a ten-second loading screen and the review request.

#include "engine/scene/Layer.h"

#include <array>

namespace ht {
class EventCustom;
class EventListenerCustom;
class Scene;
} // namespace ht

class NativeListener;

class GameScene : public ht::Layer {
  public:
    /// Child tags.
    enum Tag : int {
        kTagStatus = 1000,     ///< StatusLayer
        kTagItems = 1001,      ///< ItemLayer
        kTagSinario = 1002,    ///< SinarioLayer (z 10)
        kTagTweet = 1003,      ///< TweetLayer, while open
        kTagButtons = 1004,    ///< GameButtonLayer
        kTagBackground = 2000, ///< BackgroundLayer
        kTagCharacter = 3000,  ///< CharacterLayer
    };
    /// Draw order of the scenario player (above every other child).
    static constexpr int kZSinario = 10;

    /// A new scene holding a GameScene (logs "GameScene CREATE"); null when the layer fails.
    static ht::Scene* createScene();
    /// A new, autoreleased GameScene; null when init fails.
    static GameScene* create();

    ~GameScene() override;
    /// Builds the children and registers the listeners.
    bool init() override;
    /// Starts the per-frame update.
    void onEnter() override;
    /// Shows or hides the home banners, allows interstitials and lets the story run.
    void onEnterTransitionDidFinish() override;
    /// Stops the per-frame update.
    void onExit() override;
    /// The recovery timers and at most one queued interstitial, every frame (dt in s).
    void update(float dt) override;

    /// Adds experience to the current chapter, capped at its maximum, then checkEvent().
    void addExp(int amount);
    /// Maybe opens the review dialog; true when it was opened.
    bool checkReview();
    /// Lets the scenario player show what is due; otherwise switches to the chapter's music.
    /// True when the scenario player took over.
    bool checkEvent();
    /// The ten-second loading screen, then the change to `chapter`.
    void sceneChange(int chapter);
    /// The change of chapter itself.
    void sceneChange2(int chapter);
    /// Removes background, items, character, buttons and status panel (an ending starts).
    void freeScene();

    /// The entry transition has ended (interstitials may be shown).
    bool isEntryFinished() const { return _entryFinished; }
    /// Whether the home banners are shown when the entry transition ends.
    bool isBannersVisible() const { return _bannersVisible; }
    /// The listener the review dialog answers through (its handle is what the host holds).
    const NativeListener* getReviewListener() const { return _reviewListener; }

  protected:
    GameScene() = default;

  private:
    /// Listener slots, one per event.
    enum Slot : int {
        kSlotItemTap,       // "W1A5IQKK006"
        kSlotRecovery,      // "W1A5IQKK005"
        kSlotMenu,          // "W1A5IQKK001"
        kSlotMoreApps,      // "W1A5IQKK003"
        kSlotMovie,         // "W1A5IQKK004"
        kSlotBookClosed,    // "W1A5IQKK011"
        kSlotTweet,         // "W1A5IQKK002"
        kSlotStageChange,   // "W1A5IQKK007"
        kSlotTweetFinished, // "W1A5IQKK012"
        kSlotMovieFinished, // "W1A5IQKK013"
        kSlotCount
    };

    void onItemTap(ht::EventCustom* event);
    void onMovieFinished(ht::EventCustom* event);
    void onTweetFinished(ht::EventCustom* event);
    void onRecoveryButton(ht::EventCustom* event);
    void onMenuButton(ht::EventCustom* event);
    void onReviewAnswer(int answer);
    void onBookClosed(ht::EventCustom* event);
    void onTweetButton(ht::EventCustom* event);
    void onMovieButton(ht::EventCustom* event);
    void onStageChange(ht::EventCustom* event);
    void onMoreAppsButton(ht::EventCustom* event);
    /// Hides the home banners and goes back to the title (steps 2 -> 1, fade).
    void backToTitle();

    std::array<ht::EventListenerCustom*, kSlotCount> _listeners{};
    NativeListener* _reviewListener = nullptr;
    bool _bannersVisible = false;
    bool _entryFinished = false;
    /// The review dialog this scene opened is showing; only then is an answer taken.
    bool _reviewOpen = false;
    /// The review answer has been taken and is acted on after its delay.
    bool _reviewAnswered = false;
    /// The change back to the title has been requested.
    bool _leaving = false;
};
