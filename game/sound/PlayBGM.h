#pragma once
// Instant action: SoundManager::playBGM(name) at its place in a sequence.

#include "game/sound/NamedSoundAction.h"

#include <string>

class PlayBGM : public NamedSoundAction {
  public:
    /// An autoreleased action that starts the BGM `name`.
    static PlayBGM* create(std::string name) { return createNamed<PlayBGM>(std::move(name)); }

    PlayBGM* clone() const override { return create(getName()); }
    /// The same action (a sound has no direction).
    PlayBGM* reverse() const override { return create(getName()); }
    void update(float t) override;

  protected:
    friend class NamedSoundAction;
    PlayBGM() = default;
};
