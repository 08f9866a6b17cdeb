#pragma once
// The home scene's head-up display: the experience gauge with its figures and the stage name,
// and the readiness icons and countdowns of the item-recovery, tweet and video timers. It only
// displays; every setter redraws only when its value changed.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <string>

class StatusLayer : public ht::Layer, public create_func<StatusLayer> {
public:
    using create_func<StatusLayer>::create;

    /// Child tags.
    enum Tag : int {
        kTagBar = 1000,          ///< experience fill (progress bar)
        kTagFrame = 1001,        ///< gauge frame
        kTagExpLabel = 1002,     ///< "exp/max"
        kTagStageLabel = 1003,   ///< stage name
        kTagTweetIcon = 1004,    ///< tweet readiness icon
        kTagRecoveryIcon = 1005, ///< item-recovery readiness icon
        kTagMovieIcon = 1006,    ///< video readiness icon
        kTagRecoveryText = 1007, ///< item-recovery countdown
        kTagTweetText = 1008,    ///< tweet countdown
        kTagMovieText = 1009,    ///< video countdown
        kTagSpeedUp = 1010,      ///< blinking notice while the video timer runs
    };

    /// Builds the panel; false only when the engine layer fails.
    bool init() override;
    /// Readiness icon frame for n = 0 … 3 (0: not ready).
    std::string getCountName(int n);
    /// Shows "exp/max" and fills the bar to exp/max (an empty bar when max is 0 or less).
    void updateExp(int exp, int max);
    /// Shows the chapter's title.
    void updateStageName(int scene);
    /// Item-recovery icon: 1 ready, 0 not.
    void updateRecoveryCount(int n);
    /// Tweet icon: 1 ready, 0 not.
    void updateRecoveryTweetCount(int n);
    /// Video icon: 1 ready, 0 not.
    void updateRecoveryMovieCount(int n);
    /// Item-recovery countdown in s ("caption\nM:SS"); -1 hides it.
    void updateRecoveryText(int seconds);
    /// Tweet countdown in s ("H:MM:SS"); -1 hides it.
    void updateTweetText(int seconds);
    /// Video countdown in s ("H:MM:SS") and the blinking notice; -1 hides both.
    void updateMovieText(int seconds);

private:
    void setIcon(int tag, int n);

    int _recoveryCount = -1;
    int _tweetCount = -1;
    int _movieCount = -1;
    int _recoverySeconds = -2;
    int _tweetSeconds = -2;
    int _movieSeconds = -2;
};
