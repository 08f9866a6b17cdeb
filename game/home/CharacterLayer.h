#pragma once
// Owns the character of the home scene and sends it to tapped items.

#include "engine/scene/Layer.h"
#include "game/app/create_func.h"

namespace ht {
class EventListenerCustom;
}

class PlayerSprite;

class CharacterLayer : public ht::Layer, public create_func<CharacterLayer> {
public:
    using create_func<CharacterLayer>::create;

    /// Tag of the character.
    static constexpr int kTagPlayer = 1000;
    /// The character runs to this many points below a tapped item.
    static constexpr float kTapOffsetY = 50;

    ~CharacterLayer() override;
    bool init() override;
    /// Swaps in the current chapter's character (the stage changed).
    void reset();
    /// Sends the character to the middle of the screen (the story takes over).
    void moveCenter();
    /// The character, or null.
    PlayerSprite* getPlayer() const;

private:
    ht::EventListenerCustom* _listener = nullptr;
};
