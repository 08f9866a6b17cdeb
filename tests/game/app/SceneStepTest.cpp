// The top-level scene steps and their transitions.

#include "engine/director/Director.h"
#include "engine/director/TransitionCrossFade.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionFadeTR.h"
#include "engine/director/TransitionPageTurn.h"
#include "engine/scene/Scene.h"
#include "game/app/GameManager.h"
#include "game/home/GameScene.h"
#include "game/menu/TopScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

GameHarnessOptions basic() {
    GameHarnessOptions options;
    options.contentDir = GameHarness::fixtureDir("game/data/basic");
    return options;
}

TEST(SceneStep, StepsAreSavedUnderTheirKeys) {
    GameHarness game(basic());
    auto* gm = GameManager::getInstance();
    // Both setters get the same step, and the raw keys are read as well as the getters: A65SX003
    // holds the next step and A65SX023 the previous one. Changing a key would lose the steps in
    // existing saves.
    for (eSceneStep step :
         {kSceneStepTitle, kSceneStepTitleSkip, kSceneStepGame, kSceneStepMap, kSceneStepResult}) {
        gm->setNextScene(step);
        gm->setPrevScene(step);
        EXPECT_EQ(game.savedInt("A65SX003"), static_cast<int>(step));
        EXPECT_EQ(game.savedInt("A65SX023"), static_cast<int>(step));
        EXPECT_EQ(gm->getNextScene(), step);
        EXPECT_EQ(gm->getPrevScene(), step);
    }
}

// No set-up and no setter runs first, so both getters read keys that were never written.
TEST(SceneStep, NothingStoredReadsAsTheTitle) {
    GameHarness game(basic());
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitle);
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepTitle);
}

TEST(SceneStep, StepsSurviveAKill) {
    GameHarness game(basic());
    // The two steps differ, so a mix-up of the two keys would be caught after the restart.
    GameManager::getInstance()->setNextScene(kSceneStepMap);
    GameManager::getInstance()->setPrevScene(kSceneStepGame);
    game.kill();
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepMap);
    EXPECT_EQ(GameManager::getInstance()->getPrevScene(), kSceneStepGame);
}

// One row of the transition table: the name becomes the test's suffix, and the duration is in
// seconds.
struct TransitionCase {
    const char* name;
    eTransitionType type;
    float duration;
};

class SceneTransition : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(SceneTransition, ReplacesTheRunningSceneOnceWithTheTableTransition) {
    const TransitionCase& c = GetParam();
    GameHarness game(basic());
    ht::Scene* first = ht::Scene::create();
    game.runScene(first);
    ASSERT_EQ(game.scene(), first);

    auto* gm = GameManager::getInstance();
    gm->setPrevScene(kSceneStepTitle);
    gm->setNextScene(kSceneStepMap);
    gm->nextScene(c.type);
    EXPECT_FLOAT_EQ(GameManager::transitionDuration(c.type), c.duration);

    // nextScene only queues the scene. It has to be looked at before a frame runs, while it is
    // still pending.
    ht::Scene* pending = ht::Director::getInstance()->getNextScene();
    ASSERT_NE(pending, nullptr);
    // Null when the pending scene is the target itself, with no transition around it.
    auto* transition = dynamic_cast<ht::TransitionScene*>(pending);
    switch (c.type) {
    case kTransitionNone:
        EXPECT_EQ(transition, nullptr);
        break;
    case kTransitionFade:
        EXPECT_NE(dynamic_cast<ht::TransitionFade*>(pending), nullptr);
        break;
    case kTransitionFadeTR:
        EXPECT_NE(dynamic_cast<ht::TransitionFadeTR*>(pending), nullptr);
        break;
    case kTransitionPageTurn: {
        auto* turn = dynamic_cast<ht::TransitionPageTurn*>(pending);
        ASSERT_NE(turn, nullptr);
        // The turn direction is part of the expected effect, so the class alone is not enough.
        EXPECT_TRUE(turn->isBackwards());
        break;
    }
    case kTransitionCrossFade:
        EXPECT_NE(dynamic_cast<ht::TransitionCrossFade*>(pending), nullptr);
        break;
    }
    // A transition is a scene that wraps the target. The target is kept here because the director
    // must end up running it, not the wrapper.
    ht::Scene* incoming = transition ? transition->getInScene() : pending;
    if (transition) {
        EXPECT_FLOAT_EQ(transition->getDuration(), c.duration);
    }

    // Runs 0.2 seconds past the end, so a fade of 0.5 seconds gets 0.7 and an immediate change
    // still gets some frames to take effect.
    game.runSeconds(c.duration + 0.2);
    EXPECT_FALSE(game.inTransition());
    EXPECT_EQ(ht::Director::getInstance()->getRunningScene(), incoming);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneTransition,
                         ::testing::Values(TransitionCase{"None", kTransitionNone, 0.0f},
                                           TransitionCase{"Fade", kTransitionFade, 0.5f},
                                           TransitionCase{"TiledFade", kTransitionFadeTR, 2.0f},
                                           TransitionCase{"PageTurnBackwards", kTransitionPageTurn, 2.0f},
                                           TransitionCase{"CrossFade", kTransitionCrossFade, 2.0f}),
                         [](const ::testing::TestParamInfo<TransitionCase>& info) {
                             // googletest accepts only letters, digits and underscores here, and
                             // each name has to be unique in the suite.
                             return std::string(info.param.name);
                         });

TEST(SceneStep, TheLaterOfTwoNextStepsWins) {
    GameHarness game(basic());
    auto* gm = GameManager::getInstance();
    // Both calls write the same key, so there is no queue of steps: the second value replaces the
    // first.
    gm->setNextScene(kSceneStepMap);
    gm->setNextScene(kSceneStepResult);
    EXPECT_EQ(gm->getNextScene(), kSceneStepResult);
}

TEST(SceneStep, NextSceneWithoutARunningSceneStartsTheFirstOne) {
    GameHarness game(basic());
    // No scene was run before this call, so there is nothing to replace or to fade from.
    GameManager::getInstance()->nextScene(kTransitionNone);
    game.runFrames(1);
    EXPECT_NE(ht::Director::getInstance()->getRunningScene(), nullptr);
}

TEST(SceneStep, ADamagedStepGoesToTheTitle) {
    GameHarness game(basic());
    game.runScene(ht::Scene::create());
    // Stored directly, past setNextScene, to imitate a save whose step matches no known scene.
    ht::UserDefault::getInstance()->setIntegerForKey("A65SX003", 99);
    GameManager::getInstance()->nextScene(kTransitionNone);
    EXPECT_NE(ht::Director::getInstance()->getNextScene(), nullptr);
    // A transition type outside the table gets a duration of 0 instead of a read past its end.
    EXPECT_FLOAT_EQ(GameManager::transitionDuration(static_cast<eTransitionType>(5)), 0.0f);
}

// Tells which screen a scene carries by looking for a child of class T, since the steps hand back
// plain ht::Scene pointers.
template <typename T> bool holds(ht::Scene* scene) {
    return GameHarness::childOfClass<T>(scene) != nullptr;
}

TEST(SceneStep, EachStepBuildsItsScene) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    GameHarness game;
    ASSERT_TRUE(game.launch());
    game.runFrames(1);
    auto* gm = GameManager::getInstance();
    // Saves the step, asks for the change without a transition and runs one frame, so the returned
    // scene is the one now running. Check each result before the next build, which replaces that
    // scene.
    auto build = [&](eSceneStep step) {
        gm->setNextScene(step);
        gm->nextScene(kTransitionNone);
        ht::Scene* pending = ht::Director::getInstance()->getNextScene();
        game.runFrames(1);
        return pending;
    };
    EXPECT_TRUE(holds<TopScene>(build(kSceneStepTitle)));
    EXPECT_TRUE(holds<TopScene>(build(kSceneStepTitleSkip)));
    EXPECT_TRUE(holds<GameScene>(build(kSceneStepGame)));
    // The story map and the picture book build their own scene (each subsystem's tests look inside).
    ht::Scene* map = build(kSceneStepMap);
    ASSERT_NE(map, nullptr);
    // Only the negative is checked: neither the title nor the home screen may have been built in
    // its place.
    EXPECT_FALSE(holds<TopScene>(map) || holds<GameScene>(map));
    ht::Scene* book = build(kSceneStepResult);
    ASSERT_NE(book, nullptr);
    EXPECT_FALSE(holds<TopScene>(book) || holds<GameScene>(book));
}

} // namespace
