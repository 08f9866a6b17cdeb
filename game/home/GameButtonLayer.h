#pragma once
// The row of five buttons on the home scene; each plays a sound and announces itself with a
// custom event that the game scene handles.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

#include <array>

class GameButtonLayer : public ht::Layer, public create_func<GameButtonLayer> {
public:
    using create_func<GameButtonLayer>::create;

    /// Button tags.
    enum Tag : int {
        kTagMenu = 1,     ///< back to the title menu
        kTagTweet = 2,    ///< tweet bonus
        kTagMovie = 3,    ///< video bonus
        kTagRecovery = 4, ///< item recovery
        kTagMoreApps = 5, ///< more apps
    };

    bool init() override;
    /// Enables or disables a button (tag 0 … 9); only a change touches the button.
    void enableButton(int tag, bool enabled);
    /// The last state asked for a tag (true for tags never set and out of range).
    bool isButtonEnabled(int tag) const;

private:
    void onButton(int index);

    std::array<bool, 10> _enabled{};
};
