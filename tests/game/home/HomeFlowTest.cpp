// The home scene as a player meets it on the demo pack: from the title's start button through
// the opening pages to collecting the first item.

#include "HomeSupport.h"

#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Widget.h"
#include "game/home/ItemLayer.h"
#include "game/home/ItemSprite.h"
#include "game/menu/TopScene.h"
#include "game/scenario/SinarioLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TopScene* runningTopScene(const GameHarness& game) {
    return game.sceneLayer<TopScene>();
}

/// Taps a node's centre when it can be touched (visible up to the root, enabled); true if tapped.
bool tapIfLive(GameHarness& game, ht::Node* node) {
    auto* widget = dynamic_cast<ht::Widget*>(node);
    if (widget == nullptr || !widget->isAncestorsVisible() || !widget->isEnabled()) return false;
    const ht::Vec2 p = GameHarness::worldCentre(widget);
    game.tap(p.x, p.y);
    return true;
}

/// Taps the scenario's advance buttons until no page is left up (at most `seconds` of play).
void tapThroughStory(GameHarness& game, GameScene* scene, double seconds) {
    auto* sinario = dynamic_cast<SinarioLayer*>(scene->getChildByTag(GameScene::kTagSinario));
    if (sinario == nullptr) return;
    const char* buttons[] = {"1016/1009", "1001/1010", "1004/1002/1011"};
    int quiet = 0;
    for (double t = 0; t < seconds && quiet < 3; t += 1) {
        bool tapped = false;
        for (const char* path : buttons)
            tapped = tapIfLive(game, GameHarness::findNode(sinario, path)) || tapped;
        game.runSeconds(1);
        quiet = (!tapped && !sinario->isModalShown()) ? quiet + 1 : 0;
    }
}

TEST(HomeFlow, FromTheStartButtonToTheFirstCollectedItem) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    GameHarness game;
    ASSERT_TRUE(game.launch());
    game.runFrames(1);
    game.tap(320, 568); // past the tap-to-start picture
    TopScene* top = runningTopScene(game);
    ASSERT_NE(top, nullptr);
    ht::Node* start = GameHarness::findNode(top, std::to_string(TopScene::kTagButtonLayer) + "/" +
                                                     std::to_string(TopScene::kTagStartButton));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(tapIfLive(game, start));
    game.runSeconds(2.5); // the tiled fade

    GameScene* scene = runningGameScene(game);
    ASSERT_NE(scene, nullptr);
    ResoucesManager* rm = ResoucesManager::getInstance();
    EXPECT_EQ(rm->getSceneNumber(), 0);
    tapThroughStory(game, scene, 90);
    // The opening pages have been read and put away.
    EXPECT_GT(rm->getSceneIndex(), 0);
    auto* sinario = dynamic_cast<SinarioLayer*>(scene->getChildByTag(GameScene::kTagSinario));
    ASSERT_NE(sinario, nullptr);
    EXPECT_FALSE(sinario->isModalShown());
    game.runSeconds(10);

    for (int tag : {2000, 1001, 3000, 1004, 1000})
        EXPECT_NE(scene->getChildByTag(tag), nullptr) << tag;
    auto* items = dynamic_cast<ItemLayer*>(scene->getChildByTag(GameScene::kTagItems));
    ASSERT_NE(items, nullptr);
    ItemSprite* onScreen = nullptr;
    for (ht::Node* child : items->getChildren()) {
        auto* item = dynamic_cast<ItemSprite*>(child);
        if (item != nullptr && item->isVisible() &&
            (item->getStatus() == ItemSprite::kStatusRest || item->getStatus() == ItemSprite::kStatusHop)) {
            onScreen = item;
        }
    }
    ASSERT_NE(onScreen, nullptr) << "no item came on screen";

    const int before = GameHarness::savedInt("A65SX005");
    const ht::Vec2 p = GameHarness::worldCentre(onScreen);
    game.tap(p.x, p.y);
    EXPECT_EQ(GameHarness::savedInt("A65SX005"), before + rm->getSceneExp(rm->getSceneNumber()));
    EXPECT_EQ(GameHarness::savedInt("A65SX016"), 1);

    // The frame as drawn: the gauge frame at the top and the button row near the bottom are
    // drawn over the background. HONEYTALE_SCREENSHOT_DIR keeps a copy to look at.
    ht::SoftwareRenderer renderer;
    const ht::Image& frame = renderer.render(game.scene());
    ASSERT_EQ(frame.getWidth(), 640);
    ASSERT_EQ(frame.getHeight(), 1136);
    if (const char* dir = std::getenv("HONEYTALE_SCREENSHOT_DIR")) {
        EXPECT_EQ(frame.savePng(std::string(dir) + "/home-first-item.png"), "");
    }
    int distinct = 0;
    const ht::Color4B first = frame.getPixel(0, 0);
    for (int y = 0; y < 1136; y += 16) {
        for (int x = 0; x < 640; x += 16) {
            const ht::Color4B c = frame.getPixel(x, y);
            distinct += (c.r != first.r || c.g != first.g || c.b != first.b) ? 1 : 0;
        }
    }
    EXPECT_GT(distinct, 100) << "the frame is nearly one colour";
}

} // namespace
