// The start hook, the launch sequence and the lifecycle callbacks.

#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "game/app/GameApplication.h"
#include "game/app/GameManager.h"
#include "game/data/TextuerManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

// The launch tests run on a small fixture folder, so they need no demo pack and no skip.
GameHarnessOptions basic() {
    GameHarnessOptions options;
    options.contentDir = GameHarness::fixtureDir("game/data/basic");
    return options;
}

TEST(Launch, TheStartHookLogsUnderMainAndCreatesTheApplicationOnce) {
    GameHarness game(basic());
    std::vector<std::string> tags;
    // The sink catches the tag of the start hook's own line and ignores other logging. It refers
    // to the local list, so it is removed before the test ends.
    int sink = ht::Log::addSink([&](const std::string& tag, const std::string& line) {
        if (line == "honeytaleMain") tags.push_back(tag);
    });
    honeytaleMain(nullptr);
    ht::Application* first = ht::Application::getInstance();
    ASSERT_NE(dynamic_cast<GameApplication*>(first), nullptr);
    // The second call must log again but keep the first application, hence two tags and one
    // pointer.
    honeytaleMain(nullptr);
    EXPECT_EQ(ht::Application::getInstance(), first);
    ht::Log::removeSink(sink);
    EXPECT_EQ(tags, (std::vector<std::string>{"main", "main"}));
}

TEST(Launch, AFreshProcessHasNoApplication) {
    GameHarness game(basic());
    honeytaleMain(nullptr);
    // The application exists before this, made by the hook, so the null afterwards is the work of
    // kill().
    game.kill();
    EXPECT_EQ(ht::Application::getInstance(), nullptr);
}

TEST(Launch, SetsTheScreenTheRateAndTheFirstScene) {
    GameHarness game(basic());
    ASSERT_TRUE(game.launch());
    auto* director = ht::Director::getInstance();
    ht::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize(), ht::Size(640, 1136));
    EXPECT_EQ(view->getResolutionPolicy(), ht::ResolutionPolicy::SHOW_ALL);
    EXPECT_FALSE(director->isDisplayStats());
    // The value is 1/60 of a second as a float, so the game asks for 60 frames a second.
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.016666668f);
    EXPECT_EQ(ht::GLView::getGLContextAttrs().depthBits, 24);
    EXPECT_EQ(ht::GLView::getGLContextAttrs().stencilBits, 8);
    // The scene is looked up after one frame, since a scene handed to the director takes over when
    // a frame runs.
    game.runFrames(1);
    EXPECT_NE(game.scene(), nullptr);
    EXPECT_TRUE(GameManager::getInstance()->is4inch());
}

TEST(Launch, CreatesAViewWhenTheHostHasNone) {
    GameHarness game(basic());
    // Has to come before the launch: it drops the view the harness provided, so the launch must
    // make its own, and the name checked below identifies it.
    ht::Director::getInstance()->reset(); // no view
    ASSERT_EQ(ht::Director::getInstance()->getOpenGLView(), nullptr);
    ASSERT_TRUE(game.launch());
    ASSERT_NE(ht::Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(ht::Director::getInstance()->getOpenGLView()->getViewName(), "My Game");
}

TEST(Launch, TheSavedDefaultsExistBeforeTheFirstSceneRuns) {
    GameHarness game(basic());
    // No frame is run between the launch and the checks, so the saved flag and the loaded texture
    // list cannot come from a scene's update.
    ASSERT_TRUE(game.launch());
    EXPECT_TRUE(game.savedBool("A65SX001"));
    EXPECT_EQ(TextuerManager::getInstance()->getTexuerCount("images/image.plist"), 1);
}

TEST(Launch, BackgroundStopsFramesAndForegroundRestartsThem) {
    GameHarness game(basic());
    ASSERT_TRUE(game.launch());
    game.runFrames(2);
    auto* director = ht::Director::getInstance();
    game.calls();
    game.background();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_EQ(game.countCalls("audio pauseAll"), 1);
    // Five frames are asked for while the director is stopped, and the total must stay as it is.
    // After the foreground call, the same request has to raise it.
    const uint64_t frames = director->getTotalFrames();
    game.runFrames(5);
    EXPECT_EQ(director->getTotalFrames(), frames);
    game.foreground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(game.countCalls("audio resumeAll"), 1);
    game.runFrames(5);
    EXPECT_GT(director->getTotalFrames(), frames);
}

TEST(Launch, RelaunchingGivesAFreshProcessOnTheSameSave) {
    GameHarness game(basic());
    ASSERT_TRUE(game.launch());
    game.runFrames(3);
    // Writes a value that the relaunch has to find again. The 2 read at the end was saved before
    // the process was replaced, so it shows that the save outlives the game's objects.
    GameManager::getInstance()->resetGame(2);
    ASSERT_TRUE(game.relaunch());
    game.runFrames(3);
    EXPECT_EQ(game.savedInt("A65SX002"), 2);
    EXPECT_TRUE(game.savedBool("A65SX001"));
}

} // namespace
