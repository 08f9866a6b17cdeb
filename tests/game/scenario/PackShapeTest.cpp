// A pack of another shape (tests/fixtures/game/shape over the demo pack's art): five chapters,
// chapter 1 ends in a two-way choice (the game's own table has none there), chapters 2 and 3 end
// the story, chapter 4 is the extra chapter; the map has four rows. Both ways of the choice are
// played in the real home scene, and the story map and the stage selection show the pack's shape.

#include "tests/game/scenario/Autoplayer.h"

#include "game/menu/MapLayer.h"
#include "game/menu/MapSelectLayer.h"
#include "tests/game/menu/MenuSupport.h"
#include "tests/support/ContentOverlay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PackShape : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "the demo content pack is not built";
        _pack = std::make_unique<ContentOverlay>(GameHarness::fixtureDir("game/shape"));
    }
    GameHarnessOptions options() const {
        GameHarnessOptions o;
        o.contentDir = _pack->dir();
        return o;
    }
    std::unique_ptr<ContentOverlay> _pack;
};

TEST_F(PackShape, BothWaysOfTheChoiceAtChapterOneArePlayed) {
    ASSERT_FALSE(StoryShape::defaultChoice(1)) << "the game's own table has no choice at chapter 1";
    for (int option : {1, 2}) {
        SCOPED_TRACE("option " + std::to_string(option));
        GameHarness game(options());
        Autoplayer player(game);
        player.start(1, 0, 0);
        auto* res = ResoucesManager::getInstance();
        ASSERT_EQ(res->getSceneCount(), 5);
        for (int i = 0; i < 600 && res->getSceneNumber() == 1; ++i)
            player.step(option);
        EXPECT_EQ(res->getSceneNumber(), option == 1 ? 2 : 3);
        EXPECT_EQ(res->getSceneClearIndex(1), 3) << "the choice's two rows were passed";

        // The chapter the choice led to plays to its ending.
        for (int i = 0; i < 600 && player.ending() == nullptr; ++i)
            player.step(1);
        ASSERT_NE(player.ending(), nullptr);
        EXPECT_TRUE(res->getPictureFlag(option == 1 ? 17 : 18));
        for (const std::string& line : game.log().lines())
            EXPECT_EQ(line.find("content error"), std::string::npos) << line;
    }
}

TEST_F(PackShape, TheMapShowsThePacksRowsAndTheStageSelectionItsChoice) {
    MenuWorld world(options());
    EXPECT_EQ(MapLayer::rowCount(), 4);
    EXPECT_EQ(MapLayer::rowEntryCount(2), 2);
    EXPECT_EQ(MapLayer::rowEntry(2, 1), 3 | MapLayer::kEntryAltPlate);
    EXPECT_TRUE(MapSelectLayer::isChoiceChapter(1));
    EXPECT_FALSE(MapSelectLayer::isChoiceChapter(3)) << "the pack says 0 where the game's table says 1";

    world.clear({0, 1, 3});
    world.open(kSceneStepMap);
    world.game.runSeconds(0.4);
    auto* map = world.find<MapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getRowCount(), 3) << "rows 0 to 2; the extra chapter's row is not reached";
    EXPECT_EQ(map->getReachedChapterCount(), 4);
    auto* cleared = dynamic_cast<ht::Button*>(world.node(MapLayer::kTagPlateBase + 3));
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(textOf(cleared->getChildByTag(MapLayer::kTagPlateTitle)), "川");
    ASSERT_NE(world.node(MapLayer::kTagPlateBase + 2), nullptr) << "chapter 2 shares row 2";

    // The stage selection on chapter 1 shows both ways: the reached one by name.
    ASSERT_TRUE(world.tap(world.node(MapLayer::kTagPlateBase + 1)));
    world.game.runSeconds(0.5);
    auto* select = world.find<MapSelectLayer>();
    ASSERT_NE(select, nullptr);
    ht::Node* panel = select->getChildByTag(MapSelectLayer::kTagPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getChildByTag(MapSelectLayer::kTagChoiceFrame)->isVisible());
    auto* second = dynamic_cast<ht::Button*>(panel->getChildByTag(MapSelectLayer::kTagLink2));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->getTitleText(), "川へ 川へ");
    auto* first = dynamic_cast<ht::Button*>(panel->getChildByTag(MapSelectLayer::kTagLink1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTitleText(), "森へ ????");
}

} // namespace
