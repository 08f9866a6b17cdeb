#pragma once
// The scene-graph node: children, z order, transforms, colour and opacity, actions, schedules.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/AffineTransform.h"
#include "engine/scene/NodeDescription.h"

#include <cstdint>
#include <sys/types.h>
#include <functional>
#include <string>
#include <vector>

namespace ht {

using GLubyte = uint8_t;

class Action;
class ActionManager;
class Director;
class EventDispatcher;
class Scheduler;
class Touch;

/// Repeat count meaning "for ever" for Node::schedule and Scheduler::schedule.
constexpr unsigned int CC_REPEAT_FOREVER = 0xFFFFFFFEu;

class Node : public Ref {
public:
    /// Tag of a node that has none.
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children -------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Detaches a child; with cleanup its actions and schedules (and its subtree's) stop.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// The first child with the tag, or null.
    Node* getChildByTag(int tag) const;
    /// The first child with the name, or null.
    Node* getChildByName(const std::string& name) const;
    /// The children in insertion order, or in draw order after sortAllChildren().
    const std::vector<Node*>& getChildren() const { return _children; }
    ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    Node* getParent() const { return _parent; }
    /// Moves a child to another z order (placed after the children already at that z).
    virtual void reorderChild(Node* child, int localZOrder);
    /// Sorts the children into draw order (z ascending, insertion order among equals) if needed.
    virtual void sortAllChildren();

    // --- identity -------------------------------------------------------------------------
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /// Draw order among siblings: lower first; equal z keeps insertion order.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    /// A retained object carried by the node (released with it).
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // --- look -----------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    /// Own opacity 0..255; what is drawn is getDisplayedOpacity().
    virtual void setOpacity(GLubyte opacity);
    GLubyte getOpacity() const { return _realOpacity; }
    /// Own opacity times the parent's displayed opacity when the parent cascades.
    GLubyte getDisplayedOpacity() const { return _displayedOpacity; }
    /// When on, this node's displayed opacity multiplies into its children's.
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    /// Recomputes the displayed opacity from the parent's and passes it down when cascading.
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- geometry -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const { *x = _position.x; *y = _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    /// Uniform scale.
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    /// A negative x scale mirrors the node.
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    /// The x scale (callers use it only when x and y agree).
    float getScale() const { return _scaleX; }
    /// Rotation in degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    /// The point of the content (0..1 of the size) placed at the position and scaled about.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /// The anchor in points of the content size.
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    /// When on, the position places the content's bottom-left corner (scenes and layers).
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    /// Size of the content in the node's own points.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    /// The content rectangle mapped into the parent's space.
    virtual Rect getBoundingBox() const;

    // --- transforms -----------------------------------------------------------------------
    /// Node points to parent points.
    virtual AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    /// Node points to world (scene) points.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    /// A world point in this node's space (origin at the content's bottom-left).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    /// A point of this node's space in the world.
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As convertToNodeSpace, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// The touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- actions --------------------------------------------------------------------------
    /// Starts an action on this node; returns it.
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    ssize_t getNumberOfRunningActions() const;

    // --- schedules ------------------------------------------------------------------------
    /// Calls update(dt) once a frame, at priority 0.
    void scheduleUpdate();
    /// Calls update(dt) once a frame; lower priorities run first.
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// Per-frame work (seconds since the last frame); called when scheduled with scheduleUpdate.
    virtual void update(float dt);
    /// Calls `callback(dt)` every frame under `key`.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    /// Calls `callback(dt)` every `interval` seconds under `key`.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    /// Calls `callback` after `delay` seconds, then every `interval` seconds, `repeat` more times
    /// (CC_REPEAT_FOREVER for ever); scheduling a key again replaces it.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    /// Calls `callback` once after `delay` seconds.
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Stops every timed callback and the per-frame update of this node.
    void unscheduleAllCallbacks();

    // --- life -----------------------------------------------------------------------------
    /// The node joins the running scene (children first); actions, schedules and listeners resume.
    virtual void onEnter();
    /// The scene transition that brought the node in has finished.
    virtual void onEnterTransitionDidFinish();
    /// A transition taking the node's scene away has started.
    virtual void onExitTransitionDidStart();
    /// The node leaves the running scene; its actions, schedules and listeners pause.
    virtual void onExit();
    /// In the running scene.
    bool isRunning() const { return _running; }
    /// Stops actions and schedules of this node and its whole subtree.
    virtual void cleanup();
    /// Pauses this node's actions, schedules and event listeners.
    virtual void pause();
    virtual void resume();

    // --- engine services ------------------------------------------------------------------
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // --- description ----------------------------------------------------------------------
    /// Fills class name, tag, name, position, size, visible and opacity; subclasses add theirs.
    virtual void describe(NodeDescription& out) const;
    /// describe() as one line.
    std::string getDescription() const;

    /// Order stamp among siblings of equal z (set on add and reorder).
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

protected:
    Node();

    /// Cascades opacity (or colour) from this node into its children.
    void updateCascadeOpacity();
    void updateCascadeColor();
    /// Scenes and layers start with the full visible size.
    void setFullScreenContent();

    Director* _director = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderChildDirty = false;

    int _tag = INVALID_TAG;
    std::string _name;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    bool _visible = true;
    GLubyte _realOpacity = 255;
    GLubyte _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;

    Vec2 _position;
    float _scaleX = 1;
    float _scaleY = 1;
    float _rotation = 0;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;

    bool _running = false;
    bool _isTransitionFinished = false;

private:
    friend class EventDispatcher;
    friend class Scheduler;

    void insertChild(Node* child, int z);
    void detachChild(size_t index, Node* child, bool cleanup);
    /// Children retained for a walk that may change them. Its list is reused from walk to walk
    /// (one per walk in progress), so that walking the tree allocates nothing once it has been
    /// walked.
    class ChildSnapshot {
      public:
        explicit ChildSnapshot(const std::vector<Node*>& children);
        ~ChildSnapshot();
        ChildSnapshot(const ChildSnapshot&) = delete;
        ChildSnapshot& operator=(const ChildSnapshot&) = delete;
        std::vector<RefPtr<Node>>& list() { return _list; }
        std::vector<RefPtr<Node>>::iterator begin() { return _list.begin(); }
        std::vector<RefPtr<Node>>::iterator end() { return _list.end(); }

      private:
        std::vector<RefPtr<Node>> _list;
    };
    ChildSnapshot snapshotChildren() const { return ChildSnapshot(_children); }

    int _listenerCount = 0;    // scene-graph listeners registered on this node
    bool _everScheduled = false; // lets the destructor skip the scheduler when never used
};

} // namespace ht
