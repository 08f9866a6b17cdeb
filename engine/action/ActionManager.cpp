/*
 * Keeps one Element per target, found through a map, with the list of that target's retained
 * actions, and steps them from update(). Removal only empties the action's slot; sweep() later
 * closes the gaps and frees elements without actions. The _locked counter holds sweep() back while
 * update() walks the lists, so its indexes and Element pointers stay valid even when an action's
 * callback adds or removes others. The manager retains each target from its first action until its
 * element is swept.
 */
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace ht {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    HT_CHECK_RETURN(action, "ActionManager::addAction: action is null");
    HT_CHECK_RETURN(target, "ActionManager::addAction: target is null");
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        // The paused argument takes effect only for a target that has no element yet; for a known
        // target the existing state stays, and pauseTarget() or resumeTarget() changes it.
        element->paused = paused;
        target->retain();
        _elements.push_back(element);
        _byTarget[target] = element;
    }
    HT_CHECK_RETURN(std::find(element->actions.begin(), element->actions.end(), action) == element->actions.end(),
                    "ActionManager::addAction: the action already runs on this target");
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

// Gives up the manager's reference to one action. The slot is nulled before abandon() and
// release(), so code they trigger finds it empty and cannot drop it twice. stop() is not called
// here; only an action that finishes in update() gets it.
void ActionManager::dropAction(Element* element, size_t index) {
    Action* action = element->actions[index];
    if (!action) return;
    element->actions[index] = nullptr;
    // A composite in the middle of its step must stop walking its children.
    action->abandon();
    action->release();
    _needsSweep = true;
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* element = _elements[i];
        for (size_t j = 0; j < element->actions.size(); ++j) dropAction(element, j);
    }
    if (_locked == 0) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t j = 0; j < element->actions.size(); ++j) dropAction(element, j);
    if (_locked == 0) sweep();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looked up by the original target because stop() clears the current one.
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t j = 0; j < element->actions.size(); ++j) {
        if (element->actions[j] == action) {
            dropAction(element, j);
            break;
        }
    }
    if (_locked == 0) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t j = 0; j < element->actions.size(); ++j) {
        Action* action = element->actions[j];
        if (action && action->getTag() == tag) {
            dropAction(element, j);
            break;
        }
    }
    if (_locked == 0) sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t j = 0; j < element->actions.size(); ++j) {
        Action* action = element->actions[j];
        if (action && action->getTag() == tag) dropAction(element, j);
    }
    if (_locked == 0) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    ssize_t count = 0;
    for (Action* action : element->actions)
        if (action) ++count;
    return count;
}

size_t ActionManager::getTargetCount() const {
    size_t count = 0;
    for (const Element* element : _elements)
        if (std::any_of(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; }))
            ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    ++_locked;
    // Targets and actions added during this step are not stepped until the next one.
    const size_t elementCount = _elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* element = _elements[i];
        const size_t actionCount = element->actions.size();
        // The paused flag is read before every action, so an action that pauses its own target
        // also holds back the actions after it in this step.
        for (size_t j = 0; j < actionCount && !element->paused; ++j) {
            Action* action = element->actions[j];
            if (!action) continue;
            // Held while it runs: its own callback may remove it (and the target's other actions).
            action->retain();
            action->step(dt);
            // The step may have dropped this action, leaving the slot null, and then it is not
            // stopped.
            if (element->actions[j] == action && action->isDone()) {
                action->stop();
                // stop() may lead to a drop as well, so the slot is compared again; otherwise the
                // manager's reference would be released twice.
                if (element->actions[j] == action) {
                    element->actions[j] = nullptr;
                    action->release();
                    _needsSweep = true;
                }
            }
            action->release();
        }
    }
    --_locked;
    if (_locked == 0 && _needsSweep) sweep();
}

// Compacts _elements in place while freeing the empty ones: with A, B, C and B empty, C moves into
// slot 1 and the list shrinks to two. The map entry goes before the target is released, because
// the target may be destroyed then and its address is the key.
void ActionManager::sweep() {
    if (!_needsSweep) return;
    _needsSweep = false;
    std::vector<Node*> released;
    size_t kept = 0;
    for (size_t i = 0; i < _elements.size(); ++i) {
        Element* element = _elements[i];
        auto& actions = element->actions;
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        if (actions.empty()) {
            _byTarget.erase(element->target);
            released.push_back(element->target);
            delete element;
        } else {
            _elements[kept++] = element;
        }
    }
    _elements.resize(kept);
    // Releasing last: a target's destructor may come back into the manager.
    for (Node* target : released) target->release();
}

} // namespace ht
