#pragma once
// Instant action: SoundManager::stopBGM() at its place in a sequence.

#include "engine/action/ActionInstant.h"

class StopBGM : public ht::ActionInstant {
  public:
    /// An autoreleased action that stops the BGM at once.
    static StopBGM* create();

    ~StopBGM() override;
    StopBGM* clone() const override;
    /// The same action.
    StopBGM* reverse() const override;
    void update(float t) override;

  protected:
    StopBGM() = default;
};
