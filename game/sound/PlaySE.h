#pragma once
// Instant action: SoundManager::playSE(name) at its place in a sequence.

#include "game/sound/NamedSoundAction.h"

#include <string>

class PlaySE : public NamedSoundAction {
  public:
    /// An autoreleased action that plays the effect `name` (under "sounds/se/").
    static PlaySE* create(std::string name) { return createNamed<PlaySE>(std::move(name)); }

    PlaySE* clone() const override { return create(getName()); }
    /// The same action.
    PlaySE* reverse() const override { return create(getName()); }
    void update(float t) override;

  protected:
    friend class NamedSoundAction;
    PlaySE() = default;
};
