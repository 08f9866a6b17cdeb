// The node tree: children, z order, opacity and colour cascading, transforms, life callbacks.

#include "../director/CoreTestSupport.h"

#include "engine/action/Actions.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>
#include <vector>

using namespace ht;

namespace {

class NodeTree : public httest::CoreTest {
protected:
    // Lives past TearDown's reset, which still calls the probes' exit callbacks.
    std::vector<std::string> log;
};

/// A node that records its life callbacks into a shared log.
class Probe : public Node {
public:
    // The probe is autoreleased, so the caller must add it to a parent or retain it before the
    // next pool drain. The log is borrowed and must outlive the probe, whose destructor still
    // writes to it.
    static Probe* create(const std::string& name, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->init();
        p->setName(name);
        p->_log = log;
        p->autorelease();
        return p;
    }
    // The base call enters the children first, so a child's line comes before its parent's. The
    // hook runs last, when this node's own children have been entered but its parent may still be
    // walking through its siblings.
    void onEnter() override {
        Node::onEnter();
        _log->push_back(getName() + ".enter");
        if (onEnterHook) onEnterHook(this);
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back(getName() + ".finish");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        _log->push_back(getName() + ".exitStart");
    }
    // As on entering, the base call goes first and the children's lines precede this one.
    void onExit() override {
        Node::onExit();
        _log->push_back(getName() + ".exit");
    }
    // Without a callback the frame update does nothing; the base version is not called.
    void update(float dt) override {
        if (onUpdate) onUpdate(this, dt);
    }
    // This body runs before the base destructor lets go of the children, so a parent is logged
    // before its child, the reverse of the enter and exit order. The name can still be read
    // because the base part is intact here.
    ~Probe() override {
        if (_log) _log->push_back(getName() + ".deleted");
    }
    // Both callbacks are optional and set after create. Tests capture their locals by reference,
    // so the callbacks must not run once the test body has returned.
    std::function<void(Probe*)> onEnterHook;
    std::function<void(Probe*, float)> onUpdate;

private:
    std::vector<std::string>* _log = nullptr;
};

// A change of z may leave the list unsorted until it is needed, so it is sorted before the tags
// are read. Children with a lower z come first.
std::vector<int> tagsInDrawOrder(Node* parent) {
    parent->sortAllChildren();
    std::vector<int> tags;
    for (Node* child : parent->getChildren()) tags.push_back(child->getTag());
    return tags;
}

} // namespace

TEST_F(NodeTree, ChildrenByTagAndNameAndRemoval) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    root->addChild(a, 0, 1);
    // A number as third argument sets the tag, a string sets the name.
    root->addChild(b, 0, "bee");
    EXPECT_EQ(root->getChildByTag(1), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    EXPECT_EQ(a->getParent(), root);
    root->removeChildByTag(1);
    EXPECT_EQ(root->getChildByTag(1), nullptr);
    root->removeChildByTag(1); // twice is harmless
    // b can still be questioned after its removal, because the autorelease pool holds it until the
    // next frame.
    b->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(NodeTree, EqualZKeepsInsertionOrderAndReorderGoesLast) {
    Node* root = Node::create();
    root->addChild(Node::create(), 5, 1);
    root->addChild(Node::create(), 0, 2);
    root->addChild(Node::create(), 5, 3);
    root->addChild(Node::create(), -1, 4);
    root->addChild(Node::create(), 0, 5);
    // Tag 4 has z -1, tags 2 and 5 share 0, tags 1 and 3 share 5; within equal z the order of
    // adding decides.
    EXPECT_EQ(tagsInDrawOrder(root), (std::vector<int>{4, 2, 5, 1, 3}));
    // Tag 2 was added before tag 3 but joins z 5 later, so it must land behind both 1 and 3.
    // Sorting by z and first insertion alone would put it between them.
    root->getChildByTag(2)->setLocalZOrder(5);
    EXPECT_EQ(tagsInDrawOrder(root), (std::vector<int>{4, 5, 1, 3, 2}));
}

TEST_F(NodeTree, CascadingOpacityMultipliesDownOnlyWhereEnabled) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 255); // cascading off by default
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255); // mid does not cascade
    mid->setCascadeOpacityEnabled(true);
    mid->setOpacity(128);
    EXPECT_EQ(mid->getOpacity(), 128);
    // 128 * 128 / 255 is 64.25, shown as 64. The node's own opacity stays 128, so the cascade can
    // be worked out again at any time.
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    // A child added later takes the cascade at once; removed, it is whole again.
    Node* late = Node::create();
    mid->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    // Only the root's share drops out: mid returns to its own 128, and leaf follows because mid
    // still cascades.
    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
}

TEST_F(NodeTree, FadeOnACascadingParentFadesItsChildren) {
    Scene* scene = runScene();
    Layer* layer = Layer::create();
    layer->setCascadeOpacityEnabled(true);
    Sprite* child = Sprite::create();
    layer->addChild(child);
    scene->addChild(layer);
    layer->runAction(FadeOut::create(0.5f));
    // At 60 frames a second this is half a second, the full length of the fade.
    frames(30);
    // The fade changes the layer alone; the child keeps its own opacity and only its displayed
    // value reaches zero.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
}

TEST_F(NodeTree, CascadingColour) {
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    root->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 0, 128));
    // A white child multiplies each channel by 255 / 255, so it shows exactly the parent's colour.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getColor(), Color3B::WHITE);
}

TEST_F(NodeTree, TransformsWithAnchorScaleAndFlip) {
    Node* parent = Node::create();
    parent->setContentSize(Size(200, 100));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(320, 568);
    Node* child = Node::create();
    child->setContentSize(Size(20, 10));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(100, 50); // centre of the parent
    parent->addChild(child);
    // The parent's corner lies at (320 - 100, 568 - 50) = (220, 518), and adding the child's (100,
    // 50) gives (320, 568). The AR form measures from the anchor point.
    EXPECT_EQ(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(320, 568));
    // Without AR the origin is the child's lower left corner, so its centre is (10, 5).
    EXPECT_EQ(child->convertToNodeSpace(Vec2(320, 568)), Vec2(10, 5));
    parent->setScale(2);
    // The child's corner is (-10, -5) away from the parent's anchor. Scaled by 2 that is (-20,
    // -10), giving (300, 558).
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(300, 558));
    EXPECT_EQ(parent->getBoundingBox(), Rect(120, 468, 400, 200));
    parent->setScaleX(-2); // mirrored: the child's left edge is now on the right
    // The horizontal distance of -10 times -2 is now +20, hence 340; the vertical scale is still
    // 2.
    EXPECT_EQ(child->convertToWorldSpace(Vec2::ZERO), Vec2(340, 558));
    const Rect box = parent->getBoundingBox();
    // Mirroring must not give a negative width: the box is still 400 by 200, centred on (320,
    // 568).
    EXPECT_EQ(box, Rect(120, 468, 400, 200));
}

TEST_F(NodeTree, LayersIgnoreTheAnchorForPosition) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
    layer->setPosition(10, 20);
    // The position places the lower left corner, although scaling below still works about the
    // centre.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10, 20));
    layer->setScale(0.5f); // scaled about its centre
    // Halving about the centre moves the corner by half the distance to it: 320 / 2 = 160 and 568
    // / 2 = 284.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2::ZERO), Vec2(10 + 160, 20 + 284));
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 128), 100, 50);
    EXPECT_EQ(dim->getContentSize(), Size(100, 50));
    // The fourth part of the colour becomes the opacity, the other three the node's colour.
    EXPECT_EQ(dim->getOpacity(), 128);
    EXPECT_EQ(dim->getColor(), Color3B::BLACK);
}

TEST_F(NodeTree, ConvertTouchToNodeSpace) {
    Node* node = Node::create();
    node->setPosition(100, 100);
    Touch* touch = Touch::create(0, Vec2(110, 130));
    // The touch lies at (110, 130) in the world, and taking off the node's position leaves (10,
    // 30).
    EXPECT_EQ(node->convertTouchToNodeSpace(touch), Vec2(10, 30));
}

TEST_F(NodeTree, EnterAndExitPropagateInOrder) {
    Scene* scene = runScene();
    Probe* parent = Probe::create("p", &log);
    parent->addChild(Probe::create("c", &log));
    // The scene is already running, so adding the finished subtree sends both rounds of callbacks
    // at once, without a frame in between. Each round covers the whole subtree before the next
    // begins.
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.finish", "p.finish"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c.exitStart", "p.exitStart", "c.exit", "p.exit"}));
    log.clear();
    frames(1); // the autorelease pool lets go of the last reference
    EXPECT_EQ(log, (std::vector<std::string>{"p.deleted", "c.deleted"}));
}

TEST_F(NodeTree, ChildAddedDuringASiblingsEnterIsEnteredToo) {
    Scene* scene = Scene::create();
    Probe* parent = Probe::create("p", &log);
    Probe* first = Probe::create("a", &log);
    parent->addChild(first);
    // The hook runs while the parent is still entering its children, so the child list grows in
    // the middle of that walk.
    first->onEnterHook = [&](Probe*) { parent->addChild(Probe::create("late", &log)); };
    // This scene is not running yet, so nothing is entered until runScene below.
    scene->addChild(parent);
    runScene(scene);
    EXPECT_TRUE(parent->getChildByName("late")->isRunning());
}

TEST_F(NodeTree, RemovingAChildDuringItsOwnUpdateIsSafe) {
    Scene* scene = runScene();
    Probe* a = Probe::create("a", &log);
    Probe* b = Probe::create("b", &log);
    Probe* c = Probe::create("c", &log);
    int bUpdates = 0, cUpdates = 0;
    // The neighbours on both sides have callbacks too, so that b leaves from the middle of the
    // updates.
    a->onUpdate = [&](Probe*, float) {};
    b->onUpdate = [&](Probe* self, float) {
        ++bUpdates;
        self->removeFromParent(); // frees itself once the update returns
    };
    c->onUpdate = [&](Probe*, float) { ++cUpdates; };
    for (Probe* p : {a, b, c}) {
        scene->addChild(p);
        p->scheduleUpdate();
    }
    frames(3);
    EXPECT_EQ(bUpdates, 1);
    EXPECT_EQ(cUpdates, 3); // the sibling after it is not skipped
    // The deletion must show up in the log: neither the scheduler nor the scene may keep a removed
    // node alive. From here on the pointer b must not be used.
    EXPECT_NE(std::find(log.begin(), log.end(), "b.deleted"), log.end());
}

TEST_F(NodeTree, RemovingASiblingDuringUpdateStopsItsUpdates) {
    Scene* scene = runScene();
    Probe* a = Probe::create("a", &log);
    Probe* b = Probe::create("b", &log);
    int bUpdates = 0;
    a->onUpdate = [&](Probe*, float) {
        // Looked up by name in every frame, since the node is freed after its removal and a
        // captured pointer would dangle; later lookups give null.
        if (Node* victim = scene->getChildByName("b")) victim->removeFromParent();
    };
    b->onUpdate = [&](Probe*, float) { ++bUpdates; };
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdate();
    b->scheduleUpdate();
    frames(3);
    // a was scheduled first and removes b within the first frame, so b's turn in that same frame
    // must be dropped too.
    EXPECT_EQ(bUpdates, 0);
}

TEST_F(NodeTree, ChildAddedDuringUpdateStartsNextFrame) {
    Scene* scene = runScene();
    Probe* spawner = Probe::create("s", &log);
    int childUpdates = 0;
    bool spawned = false;
    spawner->onUpdate = [&](Probe* self, float) {
        // Without this guard each frame would add another child and the count would mean nothing.
        if (spawned) return;
        spawned = true;
        Probe* child = Probe::create("k", &log);
        child->onUpdate = [&](Probe*, float) { ++childUpdates; };
        self->addChild(child);
        child->scheduleUpdate();
    };
    scene->addChild(spawner);
    spawner->scheduleUpdate();
    frames(1);
    // The child was scheduled in the middle of frame one and has to wait; frames two and three
    // then give the two updates checked below.
    EXPECT_EQ(childUpdates, 0);
    frames(2);
    EXPECT_EQ(childUpdates, 2);
}

TEST_F(NodeTree, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Keeps the parent, and through it the child, alive after removal, so that the child can be
    // questioned after the frames.
    RefPtr<Node> keep(parent);
    // Cleanup has to reach down to the child, which holds both the action and the schedule; the
    // parent has none.
    parent->removeFromParentAndCleanup(true);
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(child->isScheduled("tick"));
}

TEST_F(NodeTree, RemoveWithoutCleanupKeepsActionsPausedUntilReadded) {
    Scene* scene = runScene();
    // The node spends 30 frames without a parent, and only this reference keeps it alive through
    // them.
    RefPtr<Node> node(Node::create());
    scene->addChild(node.get());
    // Sixty units in one second make one unit a frame: 30 after the first 30 frames, still 30
    // after the frames outside the scene, 60 after the last 30.
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(30);
    node->removeFromParentAndCleanup(false);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    scene->addChild(node.get());
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
}

TEST_F(NodeTree, NodesAreFreedWithTheirScene) {
    // Taken before the test creates anything, so the comparison at the end covers all of its
    // nodes, actions and scenes.
    const int64_t before = Ref::liveCount();
    {
        Scene* scene = runScene();
        for (int i = 0; i < 10; ++i) {
            Node* n = Node::create();
            // An action that never ends and a repeating schedule could hold on to their node for
            // ever unless leaving the scene stops them.
            n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 1))));
            n->schedule([](float) {}, "k");
            scene->addChild(n);
        }
        frames(2);
        runScene(Scene::create()); // replace
        // Frames are needed for the change of scene to take place and for the pool to let go of
        // the old one.
        frames(2);
    }
    // The replacement scene is still running and would be counted; the reset releases it too.
    director()->reset();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTree, DescribeListsTheVisibleProperties) {
    Node* node = Node::create();
    node->setTag(12);
    node->setName("box");
    node->setPosition(1.5f, 2);
    node->setContentSize(Size(10, 20));
    node->setOpacity(128);
    node->setVisible(false);
    // Whole numbers are printed without decimals, so the position reads (1.5,2).
    EXPECT_EQ(node->getDescription(), "Node tag=12 name=\"box\" pos=(1.5,2) size=(10,20) visible=false opacity=128");
    NodeDescription d;
    // The same properties can be had one by one, with values in the same text form as in the full
    // description.
    Layer::create()->describe(d);
    EXPECT_EQ(d.className, "Layer");
    EXPECT_EQ(d.get("size"), "(640,1136)");
}
