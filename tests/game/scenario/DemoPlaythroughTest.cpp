// Plays chapters of the demo pack in the real home scene, as a player would: collect items,
// release every advance button that comes up, choose a way, until the chapter changes or an
// ending offers its button.

#include "game/app/ModalLayer.h"
#include "game/home/ItemSprite.h"
#include "game/scenario/EndingLayer.h"
#include "tests/game/scenario/ScenarioWorld.h"

#include <gtest/gtest.h>

namespace {

// Plays by tapping nodes at their place on the screen. Call start() before anything else, since
// ending() and step() search below `_home`, which is null until then.
class Autoplayer {
  public:
    explicit Autoplayer(GameHarness& game) : _game(game) {}

    /// Builds the home scene on the saved progress.
    void start(int chapter, int index, int exp) {
        GameManager::getInstance()->initGame();
        auto* res = ResoucesManager::getInstance();
        res->setSceneNumber(chapter);
        res->setSceneIndex(index);
        res->setExp(exp);
        res->onSceneStart(chapter);
        // The scene is created only after the chapter, row and experience are set, so it is built
        // on these values.
        ht::Scene* scene = GameScene::createScene();
        _home = dynamic_cast<GameScene*>(scene->getChildren()[0]);
        _game.runScene(scene);
    }

    /// One move, then half a second. Returns what was done (for the trace).
    std::string step(int option) {
        std::string done = act(option);
        // The half second lets typing, animations and scene changes move on before the next move
        // is chosen. A loop of 600 steps therefore covers about 300 seconds of game time.
        _game.runSeconds(0.5);
        return done;
    }

    EndingLayer* ending() const {
        return GameHarness::childOfClass<EndingLayer>(_home->getChildByTag(GameScene::kTagSinario));
    }

    int pages = 0;
    int items = 0;

  private:
    // Tells whether a player could press the node now. Null counts as not usable, so the result of
    // a failed search can be passed straight in.
    static bool usable(ht::Node* node) {
        if (node == nullptr) return false;
        if (auto* button = dynamic_cast<ht::Button*>(node)) {
            if (!button->isEnabled()) return false;
        }
        // The parents are checked as well, because a hidden or shrunken parent hides a button that
        // is itself visible at full size. The 0.99 limit holds back a tap while a page is still
        // growing to its full scale.
        for (ht::Node* n = node; n != nullptr; n = n->getParent()) {
            if (!n->isVisible() || n->getScaleX() < 0.99f) return false;
        }
        return true;
    }

    bool tapIfUsable(ht::Node* node) {
        if (!usable(node)) return false;
        const ht::Vec2 p = GameHarness::worldCentre(node);
        _game.tap(p.x, p.y);
        return true;
    }

    // Makes at most one move, in a fixed order: stop at an ending, choose a way, press a page
    // button, wait for a page, collect an item. Items come last because an open page lies over
    // them.
    std::string act(int option) {
        ht::Node* player = _home->getChildByTag(GameScene::kTagSinario);
        if (ending() != nullptr) return "ending";
        if (player != nullptr) {
            // Any `option` other than 1 takes the second way. A page without choices has no usable
            // option button, so the search goes on to the page buttons.
            if (tapIfUsable(GameHarness::findNode(player, option == 1 ? path::kOption1 : path::kOption2))) {
                return "choice";
            }
            for (const char* button : {path::kBlackButton, path::kBoxButton, path::kPopupButton}) {
                if (tapIfUsable(GameHarness::findNode(player, button))) {
                    ++pages;
                    return button;
                }
            }
            auto* modal = dynamic_cast<ModalLayer*>(GameHarness::findNode(player, path::kModal));
            // The page is up but its button is not usable yet, for example while it is still
            // hidden. Waiting here keeps the player from tapping items behind the page.
            if (modal != nullptr && modal->isButtonTouchEnable()) return "wait";
        }
        if (ht::Node* layer = _home->getChildByTag(GameScene::kTagItems)) {
            for (ht::Node* child : layer->getChildren()) {
                auto* item = dynamic_cast<ItemSprite*>(child);
                if (item == nullptr || !item->isVisible()) continue;
                // Items in any other state are passed over, so one that has already been tapped
                // and left these two states is not counted twice.
                if (item->getStatus() != ItemSprite::kStatusRest &&
                    item->getStatus() != ItemSprite::kStatusHop)
                    continue;
                const ht::Vec2 p = GameHarness::worldCentre(item);
                _game.tap(p.x, p.y);
                ++items;
                // Returns straight after the tap, which may change the layer's children while the
                // loop is still walking over them.
                return "item";
            }
        }
        return "idle";
    }

    GameHarness& _game;
    GameScene* _home = nullptr;
};

TEST(DemoPlaythrough, OpeningChapterLeadsToChapterOne) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(0, 0, 0);
    const int rows = ResoucesManager::getInstance()->getSenerioSize(0);

    // The limit of 600 steps makes a story that gets stuck fail the checks below instead of
    // running forever.
    for (int i = 0; i < 600 && ResoucesManager::getInstance()->getSceneNumber() == 0; ++i)
        player.step(1);

    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getSceneNumber(), 1);
    EXPECT_EQ(res->getSceneIndex(), 0);
    EXPECT_EQ(res->getExp(), 0);
    // The furthest row is one past the last row reached, so a chapter played to its end gives
    // exactly its row count.
    EXPECT_EQ(res->getSceneClearIndex(0), rows) << "every row of the opening was reached";
    EXPECT_TRUE(res->isSceneClear(0));
    EXPECT_GE(player.pages, 5);
    EXPECT_GE(player.items, 3);
}

TEST(DemoPlaythrough, ChapterThirteenEndsInTheFirstEnding) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(13, 0, 0);

    for (int i = 0; i < 600 && player.ending() == nullptr; ++i)
        player.step(1);
    ASSERT_NE(player.ending(), nullptr);
    auto* res = ResoucesManager::getInstance();
    EXPECT_TRUE(res->getPictureFlag(17));
    EXPECT_TRUE(res->isSceneClear(13));
    EXPECT_EQ(res->getSceneClearIndex(13), res->getSenerioSize(13));

    // The ending holds its button back for 6 seconds, so the button is looked up only after this
    // wait. The chapter has already gone back to 1 by then, before any tap.
    game.runSeconds(6.5);
    EXPECT_EQ(res->getSceneNumber(), 1) << "the story starts over";
    ht::Node* button =
        player.ending()->getChildByTag(EndingLayer::kTagPicture)->getChildByTag(EndingLayer::kTagButton);
    ASSERT_NE(button, nullptr);
    const ht::Vec2 p = GameHarness::worldCentre(button);
    game.tap(p.x, p.y);
    // Gives the 2 second cross-fade to the title time to finish.
    game.runSeconds(2.5);
    EXPECT_EQ(res->getEndingFirst(), 1);
    EXPECT_EQ(GameManager::getInstance()->getNextScene(), kSceneStepTitleSkip);
}

TEST(DemoPlaythrough, ChoiceInChapterEightLeadsToTheChosenChapter) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
    GameHarness game;
    Autoplayer player(game);
    player.start(8, 0, 0);

    // Passing 2 at each step matters only at the choice; on other pages it changes nothing.
    for (int i = 0; i < 600 && ResoucesManager::getInstance()->getSceneNumber() == 8; ++i)
        player.step(2);
    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getSceneNumber(), 13) << "the second option";
    EXPECT_TRUE(res->isSceneStart(13));
    EXPECT_EQ(res->getSceneClearIndex(8), res->getSenerioSize(8)) << "past both rows of the choice";
}

} // namespace
