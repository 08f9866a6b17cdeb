// The test support's overlay packs: a changed list reaches the game, the base pack stays as it was.

#include "tests/support/ContentOverlay.h"
#include "game/data/ResoucesManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Builds an overlay pack on top of a base, changes it, starts a game on its folder and reads the
// outcome through ResoucesManager or straight from the files. Changes come before the GameHarness
// is created, so the game starts on the finished pack. The pack is declared before the game and is
// therefore destroyed after it. Several tests then look at the base again, since an edit must stay
// inside the overlay.
const std::string kBasic = GameHarness::fixtureDir("game/data/basic");

// Only the folder's path goes into the options, so the pack has to stay alive for as long as the
// game uses it.
GameHarnessOptions on(const ContentOverlay& pack) {
    GameHarnessOptions options;
    options.contentDir = pack.dir();
    return options;
}

TEST(ContentOverlay, AnUntouchedOverlayReadsAsItsBase) {
    ContentOverlay pack("", kBasic);
    GameHarness game(on(pack));
    EXPECT_EQ(ResoucesManager::getInstance()->getItemMax(), 3);
    EXPECT_EQ(ResoucesManager::getInstance()->getSceneCount(), 3);
}

TEST(ContentOverlay, OneChangedValueReachesTheGameAndTheBaseIsLeftAlone) {
    ContentOverlay pack("", kBasic);
    ASSERT_TRUE(pack.setGameValue("max_item", ht::Value(7)));
    // The base has no maxexp for chapter 2, so this adds a key rather than replacing one.
    ASSERT_TRUE(pack.setStageValue(2, "maxexp", ht::Value(55)));
    // An empty Value makes the key read as missing: the game gets an empty name and logs the gap,
    // as checked below.
    ASSERT_TRUE(pack.setStageValue(0, "bgm", ht::Value()));
    {
        // The inner scope ends the game before the files themselves are compared.
        GameHarness game(on(pack));
        auto* res = ResoucesManager::getInstance();
        EXPECT_EQ(res->getItemMax(), 7);
        EXPECT_EQ(res->getSceneMaxExp(2), 55);
        EXPECT_EQ(res->getTweetSec(), 900); // the rest of the table is kept
        EXPECT_EQ(res->getSceneBgmName(0), "");
        EXPECT_TRUE(game.logContains("scene/scene_0: key \"bgm\" missing"));
    }
    ht::ValueMap original = ht::PlistReader::readMapFromPath(kBasic + "/lists/db_game_parameter.plist");
    EXPECT_EQ(original["game"].asValueMap()["max_item"].asInt(), 3);
    // equivalent follows links and asks whether both paths lead to the same file, so a changed
    // list must be a file of its own.
    EXPECT_FALSE(std::filesystem::equivalent(pack.dir() + "/lists/db_game_parameter.plist",
                                             kBasic + "/lists/db_game_parameter.plist"));
    EXPECT_EQ(pack.list("lists/db_chara_parameter.plist"),
              ht::PlistReader::readMapFromPath(kBasic + "/lists/db_chara_parameter.plist"));
}

TEST(ContentOverlay, AnOverlayFolderReplacesItsFiles) {
    ContentOverlay pack(GameHarness::fixtureDir("game/app/no-items"), kBasic);
    GameHarness game(on(pack));
    auto* res = ResoucesManager::getInstance();
    EXPECT_EQ(res->getItemMax(), 0);      // from the overlay
    EXPECT_EQ(res->getSceneCount(), 2);   // from the overlay
    // The no-items pack used alone gives 0 rows here, so 3 proves that the scenario list came from
    // below.
    EXPECT_EQ(res->getSenerioSize(0), 3); // from the base
}

TEST(ContentOverlay, FilesCanBeWrittenAndRemoved) {
    ContentOverlay pack("", kBasic);
    ASSERT_TRUE(pack.writeFile("images/new/a.txt", "hello"));
    ASSERT_TRUE(pack.removeFile("lists/db_item_parameter.plist"));
    EXPECT_TRUE(std::filesystem::exists(pack.dir() + "/images/new/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(kBasic + "/lists/db_item_parameter.plist"));
    GameHarness game(on(pack));
    // With the list gone the name is empty, but the suffix is still added.
    EXPECT_EQ(ResoucesManager::getInstance()->getItemAnimeFileName(0, 4), ".png");
    EXPECT_TRUE(game.logContains("lists/db_item_parameter.plist: file missing or empty"));
}

TEST(ContentOverlay, WritingInsideALinkedFolderNeverTouchesTheBase) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    // Without arguments the overlay stands on the demo pack, so a write through a linked folder
    // would show up in demoContentDir.
    ContentOverlay pack;
    const std::string sheet = "images/image.plist";
    ASSERT_TRUE(std::filesystem::exists(pack.dir() + "/" + sheet));
    ASSERT_TRUE(pack.writeFile("images/extra.txt", "x"));
    EXPECT_FALSE(std::filesystem::exists(GameHarness::demoContentDir() + "/images/extra.txt"));
    EXPECT_TRUE(std::filesystem::exists(pack.dir() + "/" + sheet)); // siblings still linked
}

} // namespace
