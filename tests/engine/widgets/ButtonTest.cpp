/*
 * Sends touches through the event dispatcher to a Button in a running scene and checks which
 * phases it reports, whether it clicks, and how it looks and measures. The shared fixture puts one
 * picture button on the scene; its two listeners write to a list of phase names and a click
 * counter, which the tests read back as a comma-joined string. Two parameterised suites reuse that
 * fixture, one for press paths and one for states in which the button must take no touch. Touches
 * are delivered synchronously, so results can be checked without running a frame.
 */
#include "engine/scene/Button.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include "WidgetTestScene.h"

#include <string>
#include <vector>

namespace ht::test {
namespace {

using Type = Widget::TouchEventType;

std::string name(Type t) {
    switch (t) {
    case Type::BEGAN:
        return "began";
    case Type::MOVED:
        return "moved";
    case Type::ENDED:
        return "ended";
    case Type::CANCELED:
        return "canceled";
    }
    // A value outside the four phases leaves a "?" in the joined string, so a comparison fails
    // visibly instead of missing an event.
    return "?";
}

class ButtonTest : public WidgetTestScene {
  protected:
    // The order matters: scene() is null until the base class has made the scene, and a frame must
    // be in the cache before the button looks it up by name, or the button ends up with no picture
    // and zero size.
    void SetUp() override {
        WidgetTestScene::SetUp();
        addFrame("btn.png", Size(100, 50));
        addFrame("btn_off.png", Size(100, 50));
        // A 100 × 50 button centred at (200, 300): x 150..250, y 275..325.
        button = Button::create("btn.png", "", "", Widget::TextureResType::PLIST);
        button->setPosition(200, 300);
        button->addTouchEventListener([this](Ref* sender, Type type) {
            EXPECT_EQ(sender, button);
            events.push_back(name(type));
        });
        // Kept apart from the phase list so a test can tell a click from a release: a canceled
        // press must leave this at 0.
        button->addClickEventListener([this](Ref*) { ++clicks; });
        scene()->addChild(button);
    }

    // Joins the phases in arrival order, with a comma before each but the first: a tap gives
    // "began,ended".
    std::string joined() const {
        std::string s;
        for (const auto& e : events)
            s += (s.empty() ? "" : ",") + e;
        return s;
    }

    // A plain pointer that holds no reference. Tests that move the button to another parent must
    // keep it alive in between, and it must not be used once the button has been removed and the
    // pool drained.
    Button* button = nullptr;
    std::vector<std::string> events;
    int clicks = 0;
};

TEST_F(ButtonTest, SizeComesFromTheNormalFrame) {
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(button->getRendererNormal(), nullptr);
    EXPECT_EQ(button->getRendererNormal()->getPosition(), Vec2(50, 25));
}

struct PathCase {
    const char* what;
    // Each point is expected to add one "moved", whether it lies inside the button or not.
    std::vector<Vec2> moves; // after a press at (200, 300)
    Vec2 releaseAt;
    const char* expected;
    int clicks;
};

class ButtonPathTest : public ButtonTest, public ::testing::WithParamInterface<PathCase> {};

// Plays one press from the button's centre and compares the whole phase sequence, so a missing,
// extra or reordered event fails. The highlight must be gone afterwards, on a canceled press too.
TEST_P(ButtonPathTest, ReportsThePhasesOfOnePress) {
    const PathCase& c = GetParam();
    press(200, 300);
    for (const Vec2& p : c.moves)
        move(p.x, p.y);
    release(c.releaseAt.x, c.releaseAt.y);
    EXPECT_EQ(joined(), c.expected) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
    EXPECT_FALSE(button->isHighlighted());
}

// The edge case releases at the corner (200 + 50, 300 + 25) = (250, 325), so the far edges count
// as inside. The case without a move shows that the release point itself is tested, not the last
// point moved to.
INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonPathTest,
    ::testing::Values(PathCase{"tap", {}, {200, 300}, "began,ended", 1},
                      PathCase{"tap on the edge", {}, {250, 325}, "began,ended", 1},
                      PathCase{"slide off, release outside",
                               {{230, 300}, {400, 300}},
                               {400, 300},
                               "began,moved,moved,canceled",
                               0},
                      PathCase{"release outside without a move", {}, {200, 500}, "began,canceled", 0},
                      PathCase{"slide off and back, release inside",
                               {{400, 300}, {210, 300}},
                               {210, 300},
                               "began,moved,moved,ended",
                               1}));

TEST_F(ButtonTest, SlidingOffDropsThePressedLookUntilTheFingerComesBack) {
    press(200, 300);
    EXPECT_TRUE(button->isHighlighted());
    move(400, 300);
    EXPECT_FALSE(button->isHighlighted());
    move(200, 300);
    EXPECT_TRUE(button->isHighlighted());
    // The last move was back inside, yet this must cancel: the point of release decides.
    release(400, 300);
    EXPECT_EQ(events.back(), "canceled");
}

TEST_F(ButtonTest, APressOutsideIsNotClaimedAndReachesTheNodeBehind) {
    auto* behind = LayerColor::create(Color4B::BLACK);
    int behindBegan = 0;
    // This listener claims any touch inside the layer, and the layer is added at order -1, behind
    // the button. Its count rises only if the button has declined the touch.
    blockTouches(behind, true, &behindBegan);
    scene()->addChild(behind, -1);
    tap(100, 100);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(behindBegan, 1);
}

struct OffCase {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing and reach the button through
    // the argument alone.
    void (*apply)(Button*);
};

class ButtonOffTest : public ButtonTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(ButtonOffTest, TakesNoTouchAndLetsItThrough) {
    auto* behind = LayerColor::create(Color4B::BLACK);
    int behindBegan = 0;
    blockTouches(behind, true, &behindBegan);
    scene()->addChild(behind, -1);
    GetParam().apply(button);
    tap(200, 300);
    EXPECT_TRUE(events.empty()) << GetParam().what;
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(behindBegan, 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    States, ButtonOffTest,
    ::testing::Values(OffCase{"disabled", [](Button* b) { b->setEnabled(false); }},
                      OffCase{"touch disabled", [](Button* b) { b->setTouchEnabled(false); }},
                      OffCase{"hidden", [](Button* b) { b->setVisible(false); }},
                      OffCase{"parent hidden",
                              [](Button* b) {
                                  auto* holder = Node::create();
                                  // Holds a reference while the button has no parent, between
                                  // leaving the scene and joining the holder.
                                  RefPtr<Button> keep(b);
                                  b->removeFromParentAndCleanup(false);
                                  holder->addChild(b);
                                  // Hides the holder and not the button, whose own visible flag
                                  // stays true. The case therefore passes only if the hit test
                                  // looks at the ancestors as well.
                                  b->getParent()->setVisible(false);
                                  Director::getInstance()->getRunningScene()->addChild(holder);
                              }},
                      OffCase{"removed from the scene", [](Button* b) { b->removeFromParent(); }}));

TEST_F(ButtonTest, ASwallowingNodeInFrontKeepsTheTouch) {
    auto* front = LayerColor::create(Color4B(0, 0, 0, 128));
    int frontBegan = 0;
    blockTouches(front, true, &frontBegan);
    scene()->addChild(front, 10);
    tap(200, 300);
    EXPECT_EQ(frontBegan, 1);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, ANonSwallowingNodeInFrontLetsTheButtonHaveIt) {
    auto* front = LayerColor::create(Color4B(0, 0, 0, 0));
    // The front node still claims the touch but does not swallow it, so the button behind gets it
    // as well.
    blockTouches(front, false);
    scene()->addChild(front, 10);
    tap(200, 300);
    EXPECT_EQ(joined(), "began,ended");
}

TEST_F(ButtonTest, SwallowsByDefaultAndCanLetTouchesThrough) {
    auto* behind = LayerColor::create(Color4B::BLACK);
    int behindBegan = 0;
    blockTouches(behind, true, &behindBegan);
    scene()->addChild(behind, -1);
    tap(200, 300);
    // The button took this tap and swallowed it. After the switch below, the same tap must reach
    // both, which is why the phases of two taps are joined at the end.
    EXPECT_EQ(behindBegan, 0);
    button->setSwallowTouches(false);
    tap(200, 300);
    EXPECT_EQ(behindBegan, 1);
    EXPECT_EQ(joined(), "began,ended,began,ended");
}

TEST_F(ButtonTest, DisablingDuringAPressCancelsIt) {
    press(200, 300);
    button->setEnabled(false);
    // Released at the centre, where an enabled button would report "ended" and a click. The press
    // must stay canceled and produce neither.
    release(200, 300);
    EXPECT_EQ(joined(), "began,canceled");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, TheHitTestIsInTheButtonsOwnSpace) {
    // Scaled by 2 about its centre: 200 × 100 on screen, x 100..300.
    button->setScale(2);
    // In the button's own space this is (110 - 200) / 2 + 50 = 5, inside 0..100, though it misses
    // the unscaled button. The later tap at 90 gives -5 and falls outside.
    tap(110, 300);
    EXPECT_EQ(joined(), "began,ended");
    events.clear();
    tap(90, 300);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, AButtonShrunkToNothingCoversNoPoint) {
    // A pop-up that grows from scale 0: until it has a size on screen no tap reaches its
    // buttons, wherever it lands (the button's own rectangle, 0..100 × 0..50, included).
    auto* popup = Layer::create();
    popup->setScale(0);
    button->removeFromParent();
    popup->addChild(button);
    scene()->addChild(popup);
    // One point inside the button's own rectangle, one where the button stands at full scale, and
    // the corner shared by both spaces. A scale of 0 has no inverse, so a hit test that used the
    // point unconverted would accept the first and the last.
    for (const Vec2& p : {Vec2(20, 20), Vec2(200, 300), Vec2(0, 0)}) {
        tap(p.x, p.y);
        EXPECT_TRUE(events.empty()) << p.x << " " << p.y;
    }
    // No frame runs between this and the tap, so the hit test must work from the current scale and
    // not from one stored at the last frame.
    popup->setScale(1);
    tap(200, 300);
    EXPECT_EQ(joined(), "began,ended");

    // A button of a title only (a choice's option) likewise.
    int titled = 0;
    auto* option = Button::create();
    option->setTitleText("option");
    option->setPosition(60, 40);
    option->addClickEventListener([&titled](Ref*) { ++titled; });
    popup->addChild(option);
    // This option was attached at full scale and shrunk afterwards, the reverse of the button
    // above, which joined a pop-up already at scale 0.
    popup->setScale(0);
    tap(1, 1); // inside the title's own rectangle, were the point taken as it is
    tap(60, 40);
    EXPECT_EQ(titled, 0);
    popup->setScale(1);
    tap(60, 40);
    EXPECT_EQ(titled, 1);
}

TEST_F(ButtonTest, ATextOnlyButtonShrunkToNothingCoversNoPointEither) {
    // The options of a choice pop-up are text-only buttons: while the pop-up waits at scale 0 to
    // grow, a tap near the screen's corner (the button's own rectangle) must not choose one.
    auto* popup = Layer::create();
    popup->setScale(0);
    auto* option = Button::create();
    option->setTitleFontSize(28);
    option->setTitleText("みんなを呼びに行く");
    option->setPosition(290, 170);
    std::vector<std::string> got;
    option->addTouchEventListener([&](Ref*, Type t) { got.push_back(name(t)); });
    popup->addChild(option);
    scene()->addChild(popup);
    // The content size is in the button's own units, so it can be read while the parent is at
    // scale 0. Half of it gives the middle of the rectangle that a raw point would hit.
    const Size size = option->getContentSize();
    for (const Vec2& p : {Vec2(size.width / 2, size.height / 2), Vec2(10, 10), Vec2(290, 170), Vec2(0, 0)}) {
        tap(p.x, p.y);
        EXPECT_TRUE(got.empty()) << p.x << " " << p.y;
    }
    popup->setScale(1);
    tap(290, 170);
    EXPECT_EQ(got, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton) {
    // Takes the place of the listener from SetUp: were both called, the tap would record each
    // phase twice.
    button->addTouchEventListener([this](Ref*, Type type) {
        events.push_back(name(type));
        // Removes the button from inside its own callback, while the touch is still being
        // dispatched, so the button has to survive until that call returns.
        if (type == Type::ENDED) button->removeFromParent();
    });
    tap(200, 300);
    frames(2); // the pool drains: the button is gone
    tap(200, 300);
    EXPECT_EQ(joined(), "began,ended");
}

TEST_F(ButtonTest, DisabledLookGreysTheNormalPictureOrShowsTheDisabledOne) {
    button->setEnabled(false);
    EXPECT_TRUE(button->isNormalGreyed());
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
    EXPECT_EQ(button->getRendererNormal()->getColor(), Color3B::GRAY);
    button->setEnabled(true);
    EXPECT_FALSE(button->isNormalGreyed());
    // Enabling must undo the tint, or the picture would stay grey.
    EXPECT_EQ(button->getRendererNormal()->getColor(), Color3B::WHITE);

    // With a picture for the disabled state, the normal one is hidden instead of tinted, so the
    // greyed flag must stay false although the button is disabled.
    button->loadTextureDisabled("btn_off.png", Widget::TextureResType::PLIST);
    button->setEnabled(false);
    EXPECT_FALSE(button->isNormalGreyed());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    ASSERT_NE(button->getRendererDisabled(), nullptr);
    EXPECT_TRUE(button->getRendererDisabled()->isVisible());
    EXPECT_FALSE(button->isBright());
}

TEST_F(ButtonTest, PressedPictureShowsWhilePressed) {
    // SetUp registers no frame of this name, so it has to be added before the button loads it.
    addFrame("btn_on.png", Size(100, 50));
    button->loadTexturePressed("btn_on.png", Widget::TextureResType::PLIST);
    press(200, 300);
    EXPECT_TRUE(button->getRendererClicked()->isVisible());
    EXPECT_FALSE(button->getRendererNormal()->isVisible());
    release(200, 300);
    EXPECT_FALSE(button->getRendererClicked()->isVisible());
    EXPECT_TRUE(button->getRendererNormal()->isVisible());
}

TEST_F(ButtonTest, PressedActionZoomsWithoutAPressedPicture) {
    button->setPressedActionEnabled(true);
    button->setZoomScale(0.2f);
    press(200, 300);
    // 1 + 0.2 = 1.2, applied to the picture and not to the button node. It is checked with no
    // frame run, so the zoom has to take effect at once, as does its reset on release.
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.2f);
    release(200, 300);
    EXPECT_FLOAT_EQ(button->getRendererNormal()->getScaleX(), 1.0f);
}

TEST_F(ButtonTest, MissingFrameIsLoggedAndTheButtonStillWorks) {
    // Must exist before create(), since the missing name is logged while the button is being made.
    LogCapture capture;
    auto* lost = Button::create("nowhere.png", "", "", Widget::TextureResType::PLIST);
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(capture.contains("nowhere.png"));
    EXPECT_EQ(lost->getContentSize(), Size::ZERO);
    EXPECT_EQ(lost->getRendererNormal(), nullptr);
    // The requested name is kept even though no picture was made for it.
    EXPECT_EQ(lost->getNormalFile(), "nowhere.png");
}

TEST_F(ButtonTest, TitleIsACentredChildLabelBehindTheGamesChildren) {
    button->setTitleText("Go");
    button->setTitleColor(Color3B(80, 80, 80));
    button->setTitleFontSize(28);
    Label* title = button->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), button);
    EXPECT_EQ(title->getString(), "Go");
    // The title colour has no alpha of its own; the label receives it as fully opaque, 255.
    EXPECT_EQ(title->getTextColor(), Color4B(80, 80, 80, 255));
    EXPECT_EQ(button->getTitleColor(), Color3B(80, 80, 80));
    EXPECT_FLOAT_EQ(title->getSystemFontSize(), 28);
    EXPECT_EQ(title->getPosition(), Vec2(50, 25));
    // A negative order draws the title before children added at the default order 0, so these
    // cover it.
    EXPECT_LT(title->getLocalZOrder(), 0);
    EXPECT_EQ(button->getContentSize(), Size(100, 50)); // the picture decides
}

TEST_F(ButtonTest, ATextOnlyButtonIsAsLargeAsItsTitle) {
    auto* link = Button::create();
    link->setTitleFontSize(24);
    link->setTitleText("Next chapter");
    EXPECT_EQ(link->getContentSize(), link->getTitleRenderer()->getContentSize());
    EXPECT_GT(link->getContentSize().width, 0);

    // An outline set on the title afterwards widens the touch area with it.
    link->getTitleRenderer()->enableOutline(Color4B::BLACK, 5);
    link->setPosition(300, 600);
    std::vector<std::string> got;
    link->addTouchEventListener([&](Ref*, Type t) { got.push_back(name(t)); });
    scene()->addChild(link);
    // Read after the outline was set, so the tap lands 2 inside the widened right edge. A touch
    // area measured earlier would miss it if the outline adds more than 2 on that side.
    float halfWidth = link->getTitleRenderer()->getContentSize().width / 2;
    tap(300 + halfWidth - 2, 600);
    EXPECT_EQ(got, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ButtonTest, PicturesAndTitleFadeWithACascadingParent) {
    button->setTitleText("Start");
    auto* layer = Layer::create();
    // Without this the layer's opacity would not be passed down to its children.
    layer->setCascadeOpacityEnabled(true);
    RefPtr<Button> keep(button);
    button->removeFromParentAndCleanup(false);
    layer->addChild(button);
    scene()->addChild(layer);
    layer->setOpacity(0);
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 0);
    EXPECT_EQ(button->getTitleRenderer()->getDisplayedOpacity(), 0);
    layer->setOpacity(128);
    // The picture's own opacity is full, so 255 × 128 / 255 leaves 128. Coming after 0, this also
    // shows that the fade can be reversed.
    EXPECT_EQ(button->getRendererNormal()->getDisplayedOpacity(), 128);
}

TEST_F(ButtonTest, DescribeShowsPictureTitleAndEnabled) {
    button->setTitleText("Start");
    button->setEnabled(false);
    NodeDescription d;
    button->describe(d);
    EXPECT_EQ(d.className, "Button");
    // Text values are described with their quotes, while the truth value below has none.
    EXPECT_EQ(d.get("frame"), "\"btn.png\"");
    EXPECT_EQ(d.get("title"), "\"Start\"");
    EXPECT_EQ(d.get("enabled"), "false");
}

} // namespace
} // namespace ht::test
