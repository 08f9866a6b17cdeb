#pragma once
// Instant action: SoundManager::playVoice(name) at its place in a sequence.

#include "game/sound/NamedSoundAction.h"

#include <string>

class PlayVoice : public NamedSoundAction {
  public:
    /// An autoreleased action that plays the voice `name` (under "sounds/se/").
    static PlayVoice* create(std::string name) { return createNamed<PlayVoice>(std::move(name)); }

    PlayVoice* clone() const override { return create(getName()); }
    /// The same action.
    PlayVoice* reverse() const override { return create(getName()); }
    void update(float t) override;

  protected:
    friend class NamedSoundAction;
    PlayVoice() = default;
};
