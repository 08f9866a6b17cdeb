// The status panel: gauge, stage name, readiness icons and countdowns.

#include "HomeSupport.h"

#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/home/StatusLayer.h"

#include <gtest/gtest.h>

namespace {

// Each test builds a fresh game and a status panel that belongs to no scene, calls the panel's
// update methods directly and reads the outcome from the children, looked up by tag. The panel
// keeps the last value given to a setter, so the effect of a call depends on the calls before it.
// The blink test at the end does put the panel into a running scene, because an action needs
// frames to advance.
class StatusLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
        game = std::make_unique<GameHarness>();
        game->launch(); // registers the sprite sheets
        status = StatusLayer::create();
        ASSERT_NE(status, nullptr);
        // The test holds its own reference, so the panel stays alive while it has no parent and
        // whatever a scene does with it later. TearDown gives this reference back.
        status->retain();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped or failed, and then status is still
        // null. The release comes before the game member is destroyed.
        if (status != nullptr) status->release();
    }

    ht::Label* label(int tag) const { return dynamic_cast<ht::Label*>(status->getChildByTag(tag)); }
    ht::Sprite* sprite(int tag) const { return dynamic_cast<ht::Sprite*>(status->getChildByTag(tag)); }
    ht::ProgressTimer* bar() const {
        return dynamic_cast<ht::ProgressTimer*>(status->getChildByTag(StatusLayer::kTagBar));
    }

    std::unique_ptr<GameHarness> game;
    StatusLayer* status = nullptr;
};

TEST_F(StatusLayerTest, BuildsItsChildrenInOrderWithTheInitialGauge) {
    // These are tags in child order, which is not tag order: 1001 stands before 1000, and 1010
    // before 1009. Inserting or moving a child breaks this list.
    const int expected[] = {1001, 1000, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1010, 1009};
    ASSERT_EQ(status->getChildrenCount(), static_cast<ssize_t>(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(status->getChildren()[i]->getTag(), expected[i]);

    EXPECT_EQ(label(StatusLayer::kTagExpLabel)->getString(), "10/500");
    // 10 of 500 is 2 percent.
    EXPECT_FLOAT_EQ(bar()->getPercentage(), 2.0f);
    EXPECT_EQ(label(StatusLayer::kTagStageLabel)->getString(), "ステージB12");
    for (int tag : {1004, 1005, 1006})
        EXPECT_EQ(sprite(tag)->getSpriteFrameName(), "honey_x0.png");
    for (int tag : {1007, 1008, 1009, 1010})
        EXPECT_FALSE(status->getChildByTag(tag)->isVisible());
    EXPECT_TRUE(status->isCascadeOpacityEnabled());
    // The frame hangs from the top-left corner of the visible area.
    ht::Node* frame = status->getChildByTag(StatusLayer::kTagFrame);
    EXPECT_EQ(frame->getPosition(), ht::Vec2(0, 1136));
    // The bar is measured from the same top-left corner as the frame: 28 to the right and 79 down
    // from 1136.
    EXPECT_EQ(bar()->getPosition(), ht::Vec2(28, 1136 - 79));
}

TEST_F(StatusLayerTest, CountNames) {
    EXPECT_EQ(status->getCountName(0), "honey_x0.png");
    // The image tells only zero from non-zero; a higher count does not change it.
    for (int n : {1, 2, 3})
        EXPECT_EQ(status->getCountName(n), "honey_x1.png");
}

struct ExpCase {
    int exp;
    int max;
    const char* text;
    float percentage;
};

// Joins the panel fixture with a parameter, so each case starts from a newly built panel and its
// initial gauge.
class StatusExp : public StatusLayerTest, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(StatusExp, ShowsFiguresAndFill) {
    const ExpCase& c = GetParam();
    status->updateExp(c.exp, c.max);
    EXPECT_EQ(label(StatusLayer::kTagExpLabel)->getString(), c.text);
    EXPECT_FLOAT_EQ(bar()->getPercentage(), c.percentage);
}

// The text shows the figures as given while the fill is held to 100: 600 of 500 would be 120
// percent, yet the label still reads "600/500".
INSTANTIATE_TEST_SUITE_P(Cases, StatusExp,
                         ::testing::Values(ExpCase{250, 500, "250/500", 50},
                                           ExpCase{600, 500, "600/500", 100}, ExpCase{0, 60, "0/60", 0},
                                           // No maximum: an empty bar, no division by zero.
                                           ExpCase{0, 0, "0/0", 0}, ExpCase{30, 0, "30/0", 0}));

TEST_F(StatusLayerTest, StageNameComesFromTheChapter) {
    status->updateStageName(1);
    EXPECT_EQ(label(StatusLayer::kTagStageLabel)->getString(),
              ResoucesManager::getInstance()->getSceneStagemName(1));
}

TEST_F(StatusLayerTest, CountdownTexts) {
    const std::string caption = ResoucesManager::getInstance()->getRecoveryText();
    status->updateRecoveryText(3725);
    // This countdown has no hours field, so the minutes run past 59: 3725 s is 62 × 60 + 5. The
    // tweet and video texts split the same value into 1 h, 2 min and 5 s.
    EXPECT_EQ(label(StatusLayer::kTagRecoveryText)->getString(), caption + "\n62:05");
    EXPECT_TRUE(label(StatusLayer::kTagRecoveryText)->isVisible());

    status->updateTweetText(3725);
    EXPECT_EQ(label(StatusLayer::kTagTweetText)->getString(), "1:02:05");
    status->updateTweetText(59);
    // Below a minute the hour stays as a single 0 and the minutes and seconds keep two digits.
    EXPECT_EQ(label(StatusLayer::kTagTweetText)->getString(), "0:00:59");

    status->updateMovieText(3725);
    EXPECT_EQ(label(StatusLayer::kTagMovieText)->getString(), "1:02:05");
}

TEST_F(StatusLayerTest, MinusOneHidesAndTheFirstCallAlwaysApplies) {
    // The stored seconds start at -2, so a first -1 is applied: make the labels visible first
    // to see it.
    for (int tag : {1007, 1008, 1009, 1010})
        status->getChildByTag(tag)->setVisible(true);
    status->updateRecoveryText(-1);
    status->updateTweetText(-1);
    status->updateMovieText(-1);
    for (int tag : {1007, 1008, 1009, 1010})
        EXPECT_FALSE(status->getChildByTag(tag)->isVisible()) << tag;

    // The video setter drives two children, the countdown and the notice with tag 1010, so both
    // must appear and vanish together.
    status->updateMovieText(120);
    EXPECT_TRUE(label(StatusLayer::kTagMovieText)->isVisible());
    EXPECT_TRUE(status->getChildByTag(StatusLayer::kTagSpeedUp)->isVisible());
    status->updateMovieText(-1);
    EXPECT_FALSE(label(StatusLayer::kTagMovieText)->isVisible());
    EXPECT_FALSE(status->getChildByTag(StatusLayer::kTagSpeedUp)->isVisible());
}

// Each setter, its child, and how to tell whether it was touched.
struct SetterCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. It lets
    // one test body serve setters with different names.
    void (*setter)(StatusLayer*, int);
    int tag;
    int value;
};

class StatusSetterOnce : public StatusLayerTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(StatusSetterOnce, ARepeatedValueTouchesNoChild) {
    const SetterCase& c = GetParam();
    // The first call makes the panel store the value; what it draws is not checked here.
    c.setter(status, c.value);
    ht::Node* child = status->getChildByTag(c.tag);
    // Scribble on the child; a second call with the same value must leave the scribble.
    child->setVisible(false);
    if (auto* l = dynamic_cast<ht::Label*>(child)) l->setString("scribble");
    // The frame must be one that the launch registered and that no setter under test picks, or a
    // redraw would go unnoticed.
    if (auto* s = dynamic_cast<ht::Sprite*>(child)) s->setSpriteFrame("zukan.png");
    c.setter(status, c.value);
    // Visibility is checked for every kind of child, the text and frame only where the child has
    // them. A countdown setter that ran again would show its child.
    EXPECT_FALSE(child->isVisible());
    if (auto* l = dynamic_cast<ht::Label*>(child)) {
        EXPECT_EQ(l->getString(), "scribble");
    }
    if (auto* s = dynamic_cast<ht::Sprite*>(child)) {
        EXPECT_EQ(s->getSpriteFrameName(), "zukan.png");
    }
}

// Seven cases cover six setters: updateMovieText appears twice, once for each child it touches,
// 1009 and 1010.
INSTANTIATE_TEST_SUITE_P(
    Setters, StatusSetterOnce,
    ::testing::Values(
        SetterCase{"RecoveryCount", [](StatusLayer* l, int v) { l->updateRecoveryCount(v); }, 1005, 1},
        SetterCase{"TweetCount", [](StatusLayer* l, int v) { l->updateRecoveryTweetCount(v); }, 1004, 1},
        SetterCase{"MovieCount", [](StatusLayer* l, int v) { l->updateRecoveryMovieCount(v); }, 1006, 0},
        SetterCase{"RecoveryText", [](StatusLayer* l, int v) { l->updateRecoveryText(v); }, 1007, 90},
        SetterCase{"TweetText", [](StatusLayer* l, int v) { l->updateTweetText(v); }, 1008, 90},
        SetterCase{"MovieText", [](StatusLayer* l, int v) { l->updateMovieText(v); }, 1009, 90},
        SetterCase{"MovieNotice", [](StatusLayer* l, int v) { l->updateMovieText(v); }, 1010, 90}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

TEST_F(StatusLayerTest, IconsFollowReadiness) {
    // The mixed values 1, 0, 1 show that each setter reaches its own icon; with equal values a
    // swap of two tags could pass.
    status->updateRecoveryCount(1);
    status->updateRecoveryTweetCount(0);
    status->updateRecoveryMovieCount(1);
    EXPECT_EQ(sprite(StatusLayer::kTagRecoveryIcon)->getSpriteFrameName(), "honey_x1.png");
    EXPECT_EQ(sprite(StatusLayer::kTagTweetIcon)->getSpriteFrameName(), "honey_x0.png");
    EXPECT_EQ(sprite(StatusLayer::kTagMovieIcon)->getSpriteFrameName(), "honey_x1.png");
}

TEST_F(StatusLayerTest, AMissingChildStillRecordsTheValue) {
    status->removeChildByTag(StatusLayer::kTagRecoveryText);
    status->updateRecoveryText(30); // nothing to draw on
    ht::Label* again = ht::Label::create();
    // The setters find their child by tag at the time of the call, so a new label with the old tag
    // takes the place of the removed one.
    again->setTag(StatusLayer::kTagRecoveryText);
    again->setString("fresh");
    status->addChild(again);
    status->updateRecoveryText(30); // the value was stored: still nothing to do
    // Had the call without a label not stored 30, the second call would count as a change and
    // overwrite "fresh".
    EXPECT_EQ(again->getString(), "fresh");
}

TEST_F(StatusLayerTest, TheNoticeBlinksWithATwoSecondPeriod) {
    ht::Scene* scene = ht::Scene::create();
    scene->addChild(status);
    ht::Director::getInstance()->replaceScene(scene);
    // The replacement scene becomes the running one with this frame, and the blink advances only
    // from then on.
    game->runFrames(1);
    // Opaque for the first second, transparent from 1.5 s to 2 s, opaque again at 2.5 s.
    ht::Node* notice = status->getChildByTag(StatusLayer::kTagSpeedUp);
    // The three readings fall near 0.75 s, 1.75 s and 2.5 s, the last one being half a second into
    // the second period. The limits 250 and 5 leave room for a frame more or less.
    game->runSeconds(0.75);
    EXPECT_GT(notice->getOpacity(), 250);
    game->runSeconds(1.0);
    EXPECT_LT(notice->getOpacity(), 5);
    game->runSeconds(0.75);
    EXPECT_GT(notice->getOpacity(), 250);
}

} // namespace
