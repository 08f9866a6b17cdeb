#pragma once
// Base of every action: something that changes a target node over frames.

#include "engine/base/Ref.h"

namespace ht {

class Node;

class Action : public Ref {
public:
    /// Tag of an action that has none.
    static constexpr int INVALID_TAG = -1;

    /// A fresh copy that has not run.
    virtual Action* clone() const;
    /// The action run backwards (a copy for actions with no direction).
    virtual Action* reverse() const;

    /// Called once when the action starts on a target.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is stopped by its owner; forgets the target.
    virtual void stop();
    /// Advances by `dt` seconds; called by the ActionManager once a frame.
    virtual void step(float dt);
    /// Applies progress `t` (0 at the start, 1 at the end).
    virtual void update(float t);
    virtual bool isDone() const;

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    /// The node the action was started on (kept after stop()).
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    /// Marks the action as taken off its manager in the middle of a step: composite actions stop
    /// walking their children. Reset by startWithTarget.
    virtual void abandon() { _abandoned = true; }
    bool isAbandoned() const { return _abandoned; }

protected:
    Action() = default;

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = INVALID_TAG;
    bool _abandoned = false;
};

} // namespace ht
