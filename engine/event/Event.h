#pragma once
// Base of events handed to listeners.

#include "engine/base/Ref.h"

namespace ht {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, CUSTOM };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }
    /// No further listener gets the event.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    /// The node of the scene-graph listener being called, or null.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }
    /// Clears the stopped flag before a new dispatch.
    void resetPropagation() { _isStopped = false; }

private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace ht
