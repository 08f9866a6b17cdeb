#pragma once
// Instant action: SoundManager::playVoice(name) at its place in a sequence.

#include "engine/action/ActionInstant.h"

#include <string>

class PlayVoice : public ht::ActionInstant {
  public:
    /// An autoreleased action that plays the voice `name` (under "sounds/se/").
    static PlayVoice* create(std::string name);
    /// Stores the name; returns true.
    bool initWithName(std::string name);

    ~PlayVoice() override;
    PlayVoice* clone() const override;
    /// The same action.
    PlayVoice* reverse() const override;
    void update(float t) override;

    const std::string& getName() const { return _name; }

  protected:
    PlayVoice() = default;

  private:
    std::string _name;
};
