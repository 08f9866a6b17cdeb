#pragma once
// Instant action: SoundManager::playSE(name) at its place in a sequence.

#include "engine/action/ActionInstant.h"

#include <string>

class PlaySE : public ht::ActionInstant {
  public:
    /// An autoreleased action that plays the effect `name` (under "sounds/se/").
    static PlaySE* create(std::string name);
    /// Stores the name; returns true.
    bool initWithName(std::string name);

    ~PlaySE() override;
    PlaySE* clone() const override;
    /// The same action.
    PlaySE* reverse() const override;
    void update(float t) override;

    const std::string& getName() const { return _name; }

  protected:
    PlaySE() = default;

  private:
    std::string _name;
};
