#pragma once
// Base of the instant sound actions that carry one file name (PlayBGM, PlaySE, PlayVoice).

#include "engine/action/ActionInstant.h"

#include <new>
#include <string>
#include <utility>

class NamedSoundAction : public ht::ActionInstant {
  public:
    /// Stores the name; returns true.
    bool initWithName(std::string name) {
        _name = std::move(name);
        return true;
    }
    const std::string& getName() const { return _name; }

  protected:
    NamedSoundAction() = default;

    /// An autoreleased T carrying `name`, or null.
    template <typename T>
    static T* createNamed(std::string name) {
        T* action = new (std::nothrow) T();
        if (action == nullptr) return nullptr;
        if (!action->initWithName(std::move(name))) {
            delete action;
            return nullptr;
        }
        action->autorelease();
        return action;
    }

  private:
    std::string _name;
};
