#pragma once
// Instant action: SoundManager::playBGM(name) at its place in a sequence.

#include "engine/action/ActionInstant.h"

#include <string>

class PlayBGM : public ht::ActionInstant {
  public:
    /// An autoreleased action that starts the BGM `name`.
    static PlayBGM* create(std::string name);
    /// Stores the name; returns true.
    bool initWithName(std::string name);

    ~PlayBGM() override;
    PlayBGM* clone() const override;
    /// The same action (a sound has no direction).
    PlayBGM* reverse() const override;
    void update(float t) override;

    const std::string& getName() const { return _name; }

  protected:
    PlayBGM() = default;

  private:
    std::string _name;
};
