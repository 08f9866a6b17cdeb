#pragma once
// The game's central singleton: the top-level scene flow, the new-game set-up and the small
// helpers every subsystem shares.
//
// Singletons of the game follow one pattern, so that the headless driver's `kill` can give a
// fresh process (only the host shell runs ht::ProcessReset::runAll()):
//
//   Foo* Foo::getInstance() {
//       if (s_instance == nullptr) {
//           s_instance = new Foo();
//           ht::ProcessReset::add([] { delete s_instance; s_instance = nullptr; });
//       }
//       return s_instance;
//   }
//
// (Ref-derived singletons use `s_instance->release()` instead of delete.) The game itself never
// destroys them.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ht {
class Node;
class Scene;
} // namespace ht

/// The five top-level scenes; saved as an int.
enum eSceneStep : int {
    kSceneStepTitle = 0,     ///< title with its splash, the buttons after the splash
    kSceneStepTitleSkip = 1, ///< title without the splash: every return to the title
    kSceneStepGame = 2,      ///< the home play scene
    kSceneStepMap = 3,       ///< the story map
    kSceneStepResult = 4,    ///< the picture book
};

/// How the running scene gives way to the next one.
enum eTransitionType : int {
    kTransitionNone = 0,      ///< replaced at once
    kTransitionFade = 1,      ///< through black, 0.5 s
    kTransitionFadeTR = 8,    ///< tiles fade from bottom-left to top-right, 2.0 s
    kTransitionPageTurn = 12, ///< page turning backwards, 2.0 s
    kTransitionCrossFade = 13 ///< cross-fade, 2.0 s
};

class GameManager : public ht::Ref {
  public:
    /// The singleton, created on the first call.
    static GameManager* getInstance();

    /// Once per launch: registers the sprite sheets, clears the music name and, on the very first
    /// launch, writes every saved default (the save is marked as existing last).
    void initGame();
    /// Starts the story over at a chapter: chapter := chapter, row index := 0, experience := 0.
    void resetGame(int chapter);

    /// Where the next nextScene() goes (saved).
    void setNextScene(eSceneStep step);
    eSceneStep getNextScene();
    /// Where the player comes from (saved); the title reads it and sets it back to 0.
    void setPrevScene(eSceneStep step);
    eSceneStep getPrevScene();
    /// Builds the scene of the saved next step and replaces the running scene with it.
    void nextScene(eTransitionType transition);
    /// Seconds a transition lasts (0 for none and for values outside the enumeration).
    static float transitionDuration(eTransitionType transition);

    /// A random integer in [min, max], both included (min < max); from the engine's random source.
    int getRand(int min, int max);
    /// Distance between two points, in points.
    double getLength(ht::Vec2 a, ht::Vec2 b);
    /// The vector of `length` pointing at `angle` degrees (0 along +x, 90 upwards).
    ht::Vec2 getAngle2Vec2(double angle, double length);
    /// The pieces between separators: "" gives none, a trailing separator no empty last piece.
    std::vector<std::string> split(const std::string& text, char separator);
    /// Now, in whole seconds since the epoch, from the engine's clock: 64 bits, so the game plays on
    /// past 2038-01-19 03:14:07 UTC.
    int64_t nowTimeSec();
    /// Font file of every system-font label: "fonts/arial.ttf".
    std::string fontName();
    /// True when the visible height is exactly 1136 points.
    bool is4inch();
    /// Sets opacity cascading on a node and its whole subtree.
    void setCascadeOpacityEnabled(ht::Node* node, bool enabled);
    /// UTF-8 text with "\n" inserted every `width` characters; "。" and "×" never start a line.
    std::string textLineBrake(std::string text, int width);

  private:
    GameManager() = default;
    /// The scene of a step, or null for values outside the enumeration.
    ht::Scene* createSceneForStep(eSceneStep step);
};
