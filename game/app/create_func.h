#pragma once
// The factory every layer and sprite class of the game uses.
//
//   class StatusLayer : public ht::Layer, public create_func<StatusLayer> {
//   public:
//       using create_func<StatusLayer>::create; // so StatusLayer::create(...) means this one
//       bool init() override;                   // or an init(args...) of the class's own
//   };
//
// Declare no default constructor of your own (use member initialisers): `new T()` then
// zero-initialises the object before constructing it, so every field starts at 0/null.
// A class with an init(args...) of its own should also override the engine's init() (if only to
// call its own with defaults), or the compiler warns that the engine's init() is hidden.

#include <new>
#include <utility>

template <typename T> class create_func {
  public:
    /// A new T with init(args...) run: autoreleased on success, null (and deleted) on failure.
    template <typename... Args> static T* create(Args&&... args) {
        return initialised(new (std::nothrow) T(), std::forward<Args>(args)...);
    }

    /// `object` (just made with new, or null) with init(args...) run: autoreleased on success,
    /// null (and deleted) on failure. For classes whose constructor only they may call.
    template <typename... Args> static T* initialised(T* object, Args&&... args) {
        if (object == nullptr) return nullptr;
        if (object->init(std::forward<Args>(args)...)) {
            object->autorelease();
            return object;
        }
        delete object;
        return nullptr;
    }
};
