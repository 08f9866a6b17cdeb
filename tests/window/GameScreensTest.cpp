// The game's screens on the demo pack, drawn headless: each is reached through the simulator, its
// state checked first, then the picture: a few pixels that matter, and three golden pictures
// compared with a tolerance (text comes out a little differently on other machines).
//
// Goldens: tests/fixtures/render/*.png, drawn at half size. HONEYTALE_UPDATE_GOLDENS=1 rewrites
// them from this build (look at them before committing).

#include "ScreenTestSupport.h"

#include "engine/director/TransitionFadeTR.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"

#include <cstdlib>
#include <filesystem>

namespace {

const ht::Color4B kBlack(0, 0, 0, 255);

bool isBlack(const ht::Color4B& c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

class GameScreensTest : public httest::ScreenTest {
  protected:
    /// The node at a tag path from the game's layer in the running scene ("1002/1016"), or null.
    static ht::Node* node(const std::string& path) {
        ht::Node* n = ht::Director::getInstance()->getRunningScene();
        if (n && !n->getChildren().empty()) n = n->getChildren().front();
        size_t start = 0;
        while (n && start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            n = n->getChildByTag(std::stoi(path.substr(start, end - start)));
            start = end + 1;
        }
        return n;
    }

    /// Compares a half-size picture of the running scene with the golden of that name.
    void expectGolden(const std::string& name) {
        const ht::Image image = shot(name + "-half", 320, 568);
        const std::string path = std::string(HONEYTALE_FIXTURES) + "/render/" + name + ".png";
        if (const char* update = std::getenv("HONEYTALE_UPDATE_GOLDENS"); update && *update == '1') {
            std::filesystem::create_directories(std::string(HONEYTALE_FIXTURES) + "/render");
            ASSERT_EQ(image.savePng(path), "");
            return;
        }
        std::string error;
        const ht::Image golden = ht::Image::load(path, &error);
        ASSERT_EQ(error, "") << "no golden picture; HONEYTALE_UPDATE_GOLDENS=1 makes it";
        ASSERT_EQ(golden.getWidth(), image.getWidth());
        ASSERT_EQ(golden.getHeight(), image.getHeight());
        // Close everywhere, except a few pixels where glyphs differ.
        long total = 0;
        int far = 0;
        const auto& a = image.getPixels();
        const auto& b = golden.getPixels();
        for (size_t i = 0; i < a.size(); i += 4) {
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                const int d = std::abs(a[i + k] - b[i + k]);
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 48) ++far;
        }
        const double pixels = static_cast<double>(a.size() / 4);
        EXPECT_LT(static_cast<double>(total) / (pixels * 3), 3.0) << name << ": mean difference per channel";
        EXPECT_LT(far / pixels, 0.02) << name << ": share of pixels far from the golden";
    }

    /// Makes the store look like a game that has reached `chapter` as the current one, then
    /// starts the process again.
    void continueAtChapter(int chapter) {
        play("launch\nwait 1");
        auto* store = ht::UserDefault::getInstance();
        store->setIntegerForKey("A65SX002", chapter);
        store->setIntegerForKey("A65SX004", 0);
        store->setIntegerForKey("A65SX005", 0);
        for (int c = 0; c <= chapter; ++c)
            store->setBoolForKey(("A65SX013_" + std::to_string(c)).c_str(), true);
        for (int c = 0; c < chapter; ++c)
            store->setBoolForKey(("A65SX011_" + std::to_string(c)).c_str(), true);
        store->setBoolForKey("A65SX014_1", true);
        play("kill");
    }
};

TEST_F(GameScreensTest, TheTitleFillsTheDesignAndTheMarginsStayBlack) {
    play("launch\nwait 3.5\nexpect-scene TopScene\nexpect-node TopScene/1002 visible=true\nexpect-node "
         "TopScene/1004 opacity=0");
    const ht::Image design = shot("title");
    EXPECT_EQ(design.getWidth(), 640);
    EXPECT_EQ(design.getHeight(), 1136);
    EXPECT_FALSE(isBlack(at(design, 2, 2)));
    EXPECT_FALSE(isBlack(at(design, 637, 1133)));

    // A wider and a taller screen: the whole title, letterboxed.
    const ht::Image wide = shot("title-wide", 800, 1136);
    for (int y : {0, 300, 1135}) {
        EXPECT_EQ(wide.getPixel(0, y), kBlack);
        EXPECT_EQ(wide.getPixel(79, y), kBlack);
        EXPECT_EQ(wide.getPixel(720, y), kBlack);
        EXPECT_EQ(wide.getPixel(799, y), kBlack);
        EXPECT_EQ(wide.getPixel(80, y), design.getPixel(0, y)) << "the same picture, moved in by 80";
        EXPECT_EQ(wide.getPixel(719, y), design.getPixel(639, y));
    }
    const ht::Image tall = shot("title-tall", 640, 1336);
    EXPECT_EQ(tall.getPixel(320, 99), kBlack);
    EXPECT_EQ(tall.getPixel(320, 1236), kBlack);
    EXPECT_EQ(tall.getPixel(320, 100), design.getPixel(320, 0));
    expectGolden("title");
}

TEST_F(GameScreensTest, TheMenuAndTheTiledFadeIntoTheHomeScene) {
    toTitleMenu();
    shot("menu");
    play("tap-node TopScene/1005/1010\nwait 1");
    auto* tiles = dynamic_cast<ht::TransitionFadeTR*>(ht::Director::getInstance()->getRunningScene());
    ASSERT_NE(tiles, nullptr) << "the start button's 2-second tiled fade";
    ASSERT_GT(tiles->getProgress(), 0.3f);
    ASSERT_LT(tiles->getProgress(), 0.7f);
    const ht::Image image = shot("tiled-fade");
    // The bottom-left tiles have gone (the home scene opens on its black page), the top-right
    // ones still show the title.
    EXPECT_EQ(tiles->getTileFade(0, 0), 1.0f);
    EXPECT_EQ(at(image, 10, 10), kBlack);
    EXPECT_EQ(tiles->getTileFade(tiles->getGridColumns() - 1, tiles->getGridRows() - 1), 0.0f);
    EXPECT_FALSE(isBlack(at(image, 630, 1126)));
}

TEST_F(GameScreensTest, TheOpeningPagesAndTheHomeSceneWithItsItems) {
    toTitleMenu();
    play("tap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene\n"
         "expect-node GameScene/1002/1016 visible=true opacity=255\n"
         "expect-node GameScene/1002/1016/1009 visible=true");
    // The black page is black where it has no text or button.
    const ht::Image black = shot("black-page");
    for (const ht::Vec2& p : {ht::Vec2(5, 5), ht::Vec2(320, 200), ht::Vec2(600, 1100), ht::Vec2(320, 900)})
        EXPECT_EQ(at(black, p.x, p.y), kBlack) << p.x << "," << p.y;
    EXPECT_FALSE(isBlack(at(black, 500, 62))) << "its advance button";

    play("tap-node GameScene/1002/1016/1009\nwait 3\nexpect-node GameScene/1002/1014");
    shot("illustration");
    play("wait 5\ntap-node GameScene/1002/1016/1009\nwait 6\ntap-node GameScene/1002/1016/1009\nwait 6\n"
         "expect-node GameScene/1002/1001 visible=true");
    const ht::Image popup = shot("popup-page");
    EXPECT_FALSE(isBlack(at(popup, 320, 600))) << "the pop-up's panel";

    play("tap-node GameScene/1002/1001/1010\nwait 2\nexpect-node GameScene/1002/1001 visible=false\n"
         "expect-node GameScene/1002/1000 visible=false\nwait 10\n"
         "expect-node GameScene/1001/1000 visible=true\nexpect-node GameScene/1001/1002 visible=true");
    expectGolden("home");

    // The items are drawn: the scene without its item layer looks different where they are.
    // (The character is left out of these pictures: it runs to the items.)
    ht::Node* items = node("1001");
    ht::Node* item = node("1001/1002");
    ht::Node* character = node("3000");
    ASSERT_NE(items, nullptr);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(character, nullptr);
    const ht::Vec2 where = item->convertToWorldSpace(
        ht::Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
    character->setVisible(false);
    const ht::Image withItems = shot("home-without-character");
    items->setVisible(false);
    const ht::Image withoutItems = shot("home-without-items");
    items->setVisible(true);
    character->setVisible(true);
    EXPECT_NE(at(withItems, where.x, where.y), at(withoutItems, where.x, where.y));

    // The background carries no caption of its own (its name and height, once, in the corner
    // under the status panel): nothing dark on the bright sky there.
    int dark = 0;
    for (int x = 440; x < 636; ++x)
        for (int y = 996; y < 1024; ++y) {
            const ht::Color4B c = at(withoutItems, static_cast<float>(x), static_cast<float>(y));
            if (c.r < 110 && c.g < 110 && c.b < 110) ++dark;
        }
    EXPECT_EQ(dark, 0) << "dark pixels (text) in the top-right corner of the background";

    // A collected item fades out and is gone from the picture.
    play("tap-node GameScene/1001/1002\nwait 1\nexpect-node GameScene/1001/1002 visible=false");
    character->setVisible(false);
    const ht::Image collected = shot("home-item-collected");
    items->setVisible(false);
    const ht::Image reference = shot("home-reference");
    items->setVisible(true);
    character->setVisible(true);
    EXPECT_EQ(at(collected, where.x, where.y), at(reference, where.x, where.y))
        << "nothing of the item is left";
}

TEST_F(GameScreensTest, ATextBoxPageWithItsPortrait) {
    continueAtChapter(1);
    toTitleMenu();
    play("tap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene\nexpect-save A65SX002 1\nwait 10\n"
         "tap-node GameScene/1001/1000\nwait 2\nexpect-node GameScene/1002/1001 visible=true\n"
         "tap-node GameScene/1002/1001/1010\nwait 5\n"
         "expect-node GameScene/1002/1004 visible=true\nexpect-node GameScene/1002/1004/1005\n"
         "expect-node GameScene/1002/1004/1002/1011 visible=true");
    ht::Node* portrait = node("1002/1004/1005");
    ASSERT_NE(portrait, nullptr);
    ASSERT_TRUE(portrait->isVisible());
    const ht::Image page = shot("text-box-page");
    ht::Node* box = node("1002/1004/1002");
    ASSERT_NE(box, nullptr);
    const ht::Rect boxRect = box->getBoundingBox();
    const ht::Vec2 boxCentre =
        box->getParent()->convertToWorldSpace(ht::Vec2(boxRect.getMidX(), boxRect.getMidY()));
    EXPECT_FALSE(isBlack(at(page, boxCentre.x, boxCentre.y)));
    expectGolden("text-box-page");
}

TEST_F(GameScreensTest, TheStoryMapAndThePictureBook) {
    continueAtChapter(4);
    toTitleMenu();
    play("tap-node TopScene/1005/1011\nwait 1\nexpect-scene MapScene");
    const ht::Image map = shot("story-map");
    EXPECT_FALSE(isBlack(at(map, 320, 568)));
    int colours = 0; // a drawn list, not one flat colour
    for (int y = 100; y < 1100; y += 50)
        if (at(map, 320, static_cast<float>(y)) != at(map, 320, 568)) ++colours;
    EXPECT_GT(colours, 5);

    play("tap-node MapScene/MapLayer/20000/20003\nwait 3\nexpect-scene TopScene\n"
         "tap-node TopScene/1005/1012\nwait 1\nexpect-scene ResultScene");
    const ht::Image book = shot("picture-book");
    EXPECT_FALSE(isBlack(at(book, 320, 568)));
}

} // namespace
