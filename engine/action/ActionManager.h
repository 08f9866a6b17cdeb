#pragma once
// Runs every action of every target once a frame (driven by the Scheduler).

#include "engine/base/Ref.h"

#include <cstddef>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace ht {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    /// Starts `action` on `target`; a paused action waits for resumeTarget. The target is retained
    /// while it has actions.
    void addAction(Action* action, Node* target, bool paused);
    /// Drops every action of every target.
    void removeAllActions();
    /// Drops every action of the target (safe from inside one of its actions).
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    /// Drops the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    /// The first action of the target with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// Actions of the target that have not finished.
    ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Number of targets with actions.
    size_t getTargetCount() const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Steps every action of unpaused targets by `dt` seconds; finished ones are stopped and
    /// dropped. Actions added during the step start in the next one.
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions; // retained; null once removed during a step
        bool paused = false;
        bool removed = false; // dropped while stepping; swept afterwards
    };

    Element* find(const Node* target) const;
    void dropAction(Element* element, size_t index);
    void sweep();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    int _locked = 0;
    bool _needsSweep = false;
};

} // namespace ht
