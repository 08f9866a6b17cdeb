// The ending screen: the picture fades in, touches are swallowed for 6 s, the progress is reset
// when the button appears and the button returns to the title.

#include "game/scenario/EndingLayer.h"
#include "game/menu/TopScene.h"
#include "game/sound/SoundManager.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

// Opens an ending above an ordinary button that counts its taps. Each test moves the game's time
// on and checks what the ending shows, lets through or resets.
class EndingLayerTest : public ::testing::Test {
  protected:
    EndingLayerTest() : world(ScenarioPack::Scripts{{3, {last(pop(0, "a"), "end2")}}}) {}

    void SetUp() override {
        if (!world.ready()) GTEST_SKIP() << "the demo content pack is not built";
        // Chapter, row and experience all start away from their values after a reset (1, 0 and 0),
        // so the reset can be seen in each of them.
        world.progress(3, 1, 40);
        auto* scene = ht::Scene::create();
        host = ht::Layer::create();
        scene->addChild(host);
        below = ht::Button::create("next.png", "", "", ht::Widget::TextureResType::PLIST);
        below->setTouchEnabled(true);
        below->setPosition(ht::Vec2(500, 60)); // where the ending's button will be
        below->addTouchEventListener([this](ht::Ref*, ht::Widget::TouchEventType type) {
            // One tap sends several touch events. Counting only ENDED makes `belowTaps` the number
            // of finished taps.
            if (type == ht::Widget::TouchEventType::ENDED) ++belowTaps;
        });
        host->addChild(below);
        ending = create_func<EndingLayer>::create("end2");
        // Added after `below` to the same parent, so the ending lies on top and is offered the
        // touches first.
        host->addChild(ending);
        world.game.runScene(scene);
    }

    ht::Node* picture() const { return ending->getChildByTag(EndingLayer::kTagPicture); }
    // Null until the ending has run for 6 seconds; the picture is there from the start.
    ht::Node* button() const { return picture()->getChildByTag(EndingLayer::kTagButton); }

    ScenarioWorld world;
    ht::Layer* host = nullptr;
    ht::Button* below = nullptr;
    EndingLayer* ending = nullptr;
    int belowTaps = 0;
};

TEST_F(EndingLayerTest, PictureFadesInOverAnInvisibleDimmer) {
    auto* pictureLayer = dynamic_cast<BackgroundLayer*>(picture());
    ASSERT_NE(pictureLayer, nullptr);
    EXPECT_EQ(pictureLayer->getBgName(), "end2");
    EXPECT_EQ(ending->getChildByTag(EndingLayer::kTagModal)->getOpacity(), 0);
    EXPECT_EQ(pictureLayer->getOpacity(), 0);
    world.game.runSeconds(0.5);
    // Halfway through a fade of about one second the opacity is near 127. The wide bounds leave
    // room for frame timing.
    EXPECT_GT(pictureLayer->getOpacity(), 100);
    EXPECT_LT(pictureLayer->getOpacity(), 160);
    world.game.runSeconds(0.6);
    EXPECT_EQ(pictureLayer->getOpacity(), 255);
}

TEST_F(EndingLayerTest, TouchesAreSwallowedForTheFirstSixSeconds) {
    double elapsed = 0;
    // These are times since the start, so each round runs only the difference: 0.5, then 2.5, then
    // 2.8 seconds. The last one falls just short of the 6 second mark.
    for (double t : {0.5, 3.0, 5.8}) {
        world.game.runSeconds(t - elapsed);
        elapsed = t;
        world.game.tap(500, 60);
        world.game.tap(100, 900);
    }
    EXPECT_EQ(belowTaps, 0);
    EXPECT_EQ(world.savedIndex(), 1) << "nothing is reset before the button appears";
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitle);

    // Without this counter-check the zero above would prove little: a button that never reacts, or
    // a tap that misses it, would give the same count.
    ending->removeFromParent();
    world.game.tap(500, 60);
    EXPECT_EQ(belowTaps, 1) << "without the ending the button below takes the tap";
}

TEST_F(EndingLayerTest, ProgressIsResetWhenTheButtonAppears) {
    // Looks just before and just after the 6 second mark, at 5.9 and 6.1 seconds, to show that the
    // button and the reset arrive together.
    world.game.runSeconds(5.9);
    EXPECT_EQ(picture()->getChildByTag(EndingLayer::kTagButton), nullptr);
    EXPECT_EQ(ResoucesManager::getInstance()->getSceneNumber(), 3);
    world.game.runSeconds(0.2);
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->getPosition(), ht::Vec2(picture()->getContentSize().width / 2 + 180, 60));
    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getSceneNumber(), 1);
    EXPECT_EQ(res->getSceneIndex(), 0);
    EXPECT_EQ(res->getExp(), 0);
    EXPECT_EQ(res->getEndingFirst(), 0) << "the title is told only when the button is released";
}

TEST_F(EndingLayerTest, ReturnButtonGoesToTheTitle) {
    world.game.runSeconds(6.2);
    ASSERT_NE(button(), nullptr);
    // Drops the calls recorded so far, so only the sound of this tap is counted.
    ht::CallLog::clear();
    const ht::Vec2 p = GameHarness::worldCentre(button());
    world.game.tap(p.x, p.y);

    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getEndingFirst(), 1);
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepGame);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
    EXPECT_EQ(ScenarioWorld::sePlays("se1.mp3"), 1) << "the open sound";
    // The return button lies over the one below, so this shows that the tap is not passed on as
    // well.
    EXPECT_EQ(belowTaps, 0);
    world.game.runSeconds(2.5); // the 2 s cross-fade
    // The scene is asked for again after the fade, because the one that held the ending has been
    // replaced.
    ht::Scene* scene = world.game.scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<TopScene*>(scene->getChildren()[0]), nullptr)
        << "the title has replaced the ending";
}

} // namespace

namespace {

// No picture belongs to "end9". The layer must still be created and keep its timer, or the player
// would be stuck on a screen without a button.
TEST(EndingLayerPicture, MissingPictureIsReportedAndTheEndingGoesOn) {
    ScenarioWorld world(ScenarioPack::Scripts{{1, {last(pop(0, "a"), "end1")}}});
    SKIP_WITHOUT_DEMO(world);
    world.progress(1, 1, 0);
    auto* scene = ht::Scene::create();
    auto* ending = create_func<EndingLayer>::create("end9");
    ASSERT_NE(ending, nullptr);
    scene->addChild(ending);
    world.game.runScene(scene);

    EXPECT_TRUE(
        world.game.logContains("content error: ending picture \"images/background/end9_1136.jpg\" missing"));
    // Past the 6 second mark the button hangs on the picture node, so that node has to exist even
    // when its image does not.
    world.game.runSeconds(6.2);
    EXPECT_NE(ending->getChildByTag(EndingLayer::kTagPicture)->getChildByTag(EndingLayer::kTagButton),
              nullptr);
    EXPECT_EQ(ResoucesManager::getInstance()->getSceneNumber(), 1);
}

} // namespace
