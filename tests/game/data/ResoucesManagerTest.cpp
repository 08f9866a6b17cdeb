// The parameter database on a small hand-made pack (tests/fixtures/game/data/basic).

#include "game/data/ResoucesManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Reads a small pack and the saved progress back through ResoucesManager and compares the values,
// the stored keys and the log with fixed expectations. The fixture starts a GameHarness on the
// pack, then fetches the manager, so a test needs no set-up of its own; the tests that need
// another pack or a new store per case build their harness themselves. Pack lookups end in a value
// or in a zero or empty fallback plus a log line, which is why many tests finish by checking that
// the log is empty. Progress tests write through the manager and read the raw key through the
// harness, or the other way round.
class ParameterDatabase : public ::testing::Test {
  protected:
    // Static because it runs in a member initializer, before the fixture object is complete.
    static GameHarnessOptions options() {
        GameHarnessOptions o;
        o.contentDir = GameHarness::fixtureDir("game/data/basic");
        return o;
    }
    // Members are initialised in declaration order, so the harness and its pack exist before the
    // manager is fetched for res. Keep the harness first.
    GameHarness game{options()};
    ResoucesManager* res = ResoucesManager::getInstance();
};

TEST_F(ParameterDatabase, ChapterValues) {
    EXPECT_EQ(res->getSceneCount(), 3);
    EXPECT_EQ(res->getSceneExp(0), 10);
    EXPECT_EQ(res->getSceneMaxExp(0), 100);
    EXPECT_EQ(res->getSceneStagemName(0), "はじまり");
    EXPECT_EQ(res->getSceneStagemName2(0), "第一章");
    EXPECT_EQ(res->getSceneBgmName(0), "stage0.mp3");
    EXPECT_EQ(res->getSceneExBgmName(0), "stage0_ex.mp3");
    EXPECT_EQ(res->getStageValue(2).at("bg").asString(), "bg_sea");
    // A lookup that fell back to 0 or "" would have left a content error, so an empty log shows
    // that the values above were really found.
    EXPECT_TRUE(game.log().lines().empty());
}

TEST_F(ParameterDatabase, AnEmptyBgmMeansNoMusicNotDotMp3) {
    // The getter adds ".mp3" to the pack's name, as in "stage0.mp3" for chapter 0, but has to
    // leave an empty name alone, or the caller would be given the file name ".mp3".
    EXPECT_EQ(res->getSceneBgmName(1), "");
    EXPECT_EQ(res->getSceneExBgmName(1), "stage1_ex.mp3");
}

TEST_F(ParameterDatabase, ANumericTextConvertsToItsNumber) {
    EXPECT_EQ(res->getSceneExp(1), 25);
}

TEST_F(ParameterDatabase, AMissingKeyIsReportedOnceAndReadsAsZero) {
    EXPECT_EQ(res->getSceneMaxExp(2), 0);
    // The second identical lookup still returns 0 but must add nothing to the log.
    EXPECT_EQ(res->getSceneMaxExp(2), 0);
    const std::string line =
        "content error: lists/db_stage_parameter.plist: scene/scene_2: key \"maxexp\" missing";
    EXPECT_EQ(game.log().count(line), 1);
    // Counting the whole log as well catches a second report that is worded differently and so
    // escapes the count above.
    EXPECT_EQ(game.log().lines().size(), 1u);
}

TEST_F(ParameterDatabase, AMissingRecordIsReportedAndReadsAsZero) {
    // The pack's chapters are 0 to 2, so 7 has no record at all. The fallback follows the return
    // type: 0, an empty string or an empty map.
    EXPECT_EQ(res->getSceneMaxExp(7), 0);
    EXPECT_EQ(res->getSceneStagemName(7), "");
    EXPECT_TRUE(res->getStageValue(7).empty());
    EXPECT_TRUE(game.logContains("content error: lists/db_stage_parameter.plist: scene/scene_7: record "
                                 "missing (looking up key \"maxexp\")"));
    // Reports are held back per key and not per record: the same missing record is named again
    // when another key is looked up in it.
    EXPECT_TRUE(game.logContains("scene/scene_7: record missing (looking up key \"stage_name\")"));
    // Unlike the music name, a picture name gets its extension even when the text is empty, so a
    // failed lookup yields ".png". Index 0 looks up "anim1": the key number is the index plus one.
    EXPECT_EQ(res->getCharaAnimeFileName(9, 0), ".png");
    EXPECT_TRUE(game.logContains("content error: lists/db_chara_parameter.plist: chara/chara_9: record "
                                 "missing (looking up key \"anim1\")"));
}

TEST_F(ParameterDatabase, AMissingGameKeyNamesTheGameTable) {
    // The game table has no numbered records, so its message names just "game" and the key, with
    // no record path between them.
    EXPECT_EQ(res->getExText("txt_nothing"), "");
    EXPECT_TRUE(
        game.logContains("content error: lists/db_game_parameter.plist: game: key \"txt_nothing\" missing"));
}

TEST(ParameterDatabaseFiles, AMissingFileIsReportedWithWhatWasLookedUp) {
    GameHarnessOptions o;
    o.contentDir = GameHarness::fixtureDir("game/app/no-items"); // has only the game and stage lists
    GameHarness game(o);
    auto* res = ResoucesManager::getInstance();
    // Index 1 looks up "anim2". With the list absent, the message names the file as the cause and
    // still tells which record and key were wanted.
    EXPECT_EQ(res->getCharaAnimeFileName(0, 1), ".png");
    EXPECT_TRUE(
        game.logContains("content error: lists/db_chara_parameter.plist: file missing or empty (looking up "
                         "chara/chara_0 key \"anim2\")"));
    // Without a message list a chapter counts as having no rows, and asking for row 0 gives the
    // end marker (disp -1), so a caller walking the script stops at once.
    EXPECT_EQ(res->getSenerioSize(0), 0);
    EXPECT_EQ(res->getSenerioIndex(0, 0).at("disp").asInt(), -1);
    // The stage list is present in this pack and still reads normally: an absent list affects its
    // own table and not the others.
    EXPECT_EQ(res->getSceneCount(), 2);
}

TEST_F(ParameterDatabase, GameValues) {
    EXPECT_EQ(res->getRecoveySec(), 600);
    EXPECT_EQ(res->getTweetSec(), 900);
    EXPECT_EQ(res->getMovieSec(), 1200);
    EXPECT_EQ(res->getRecoveryText(), "回復まで");
    EXPECT_EQ(res->getItemMax(), 3);
    EXPECT_EQ(res->getItemTime(), 30);
    EXPECT_EQ(res->getItemStartTime(), 20);
    EXPECT_EQ(res->getTwitterText(), "ツイート本文");
    EXPECT_EQ(res->getReviewText(), "レビューしてね");
    EXPECT_EQ(res->getReviewButtonText(1), "はい");
    EXPECT_EQ(res->getReviewButtonText(3), "いいえ");
    EXPECT_EQ(res->getPushTweetText(), "ツイートできます");
    EXPECT_EQ(res->getPushIconText(), "アイテムが戻りました");
    EXPECT_EQ(res->getReviewUrl(), "https://example.com/review");
    EXPECT_EQ(res->getAppUrl(), "https://example.com/apps");
    EXPECT_EQ(res->getRetryText(), "もう一度?");
    EXPECT_EQ(res->getRetryButtonText1(), "はい");
    EXPECT_EQ(res->getRetryButtonText2(), "いいえ");
    EXPECT_EQ(res->getLastStageText(), "最後の章");
    EXPECT_EQ(res->getEndingFirstText(), "エンディング");
    EXPECT_EQ(res->getFirstGameText(), "まずはゲームを");
    EXPECT_EQ(res->getExText("txt_exstage2"), "完了2");
    EXPECT_EQ(res->getExText("txt_book_info"), "本の説明");
    // Counts the whole game table, so adding a key to the fixture's list means changing this
    // number too.
    EXPECT_EQ(res->getGameValue().size(), 38u);
    EXPECT_TRUE(game.log().lines().empty());
}

TEST_F(ParameterDatabase, NumberedGameKeys) {
    // The tutorial's key number is one more than its index; the reminders count from 1.
    EXPECT_EQ(res->getTutorialText(0), "チュートリアル1");
    EXPECT_EQ(res->getTutorialText(2), "チュートリアル3");
    EXPECT_EQ(res->getPushLoginText(1), "リマインダー1");
    EXPECT_EQ(res->getPushLoginText(10), "リマインダー10");
}

TEST_F(ParameterDatabase, DerivedFileNames) {
    EXPECT_EQ(res->getCharaAnimeFileName(1, 0), "c1_walk1.png");
    EXPECT_EQ(res->getCharaAnimeFileName(1, 1), "c1_walk2.png");
    EXPECT_EQ(res->getCharaAnimeFileName(1, 2), "c1_run1.png");
    EXPECT_EQ(res->getCharaAnimeFileName(1, 3), "c1_sns.png");
    // The same kind of picture that index 3 of getCharaAnimeFileName gives, here for character 0.
    EXPECT_EQ(res->getSnsImage(0), "c0_sns.png");
    // Items live under "chara_%d" in the "items" table.
    EXPECT_EQ(res->getItemAnimeFileName(1, 4), "item1_a.png");
    // In this pack the item pictures answer to indexes 4 and 5, while the character pictures
    // answer to 0 to 3.
    EXPECT_EQ(res->getItemAnimeFileName(1, 5), "item1_b.png");
    // The raw record holds the bare name; the file name getters add ".png".
    EXPECT_EQ(res->getItemValue(0).at("anim1").asString(), "item0_a");
    EXPECT_EQ(res->getCharaValue(0).size(), 4u);
}

TEST_F(ParameterDatabase, ScenarioRowsAndTheEndMarker) {
    EXPECT_EQ(res->getSenerioSize(0), 3);
    EXPECT_EQ(res->getSenerioSize(2), 0);
    EXPECT_EQ(res->getMessageValue(0).size(), 3u);
    // A row's bg is a complete background name, not a suffix to the chapter's own.
    EXPECT_EQ(res->getSenerioIndex(0, 1).at("bg").asString(), "bg_field_noon");
    // Script 0 has rows 0 to 2, so 3 is the first index past the end; the others are below 0 or
    // far beyond. They all give the same one-entry marker.
    for (int i : {3, -1, -100, 1000}) {
        ht::ValueMap end = res->getSenerioIndex(0, i);
        // Stops the test here if the map has another size, before the next line looks up "disp" in
        // it.
        ASSERT_EQ(end.size(), 1u) << i;
        EXPECT_EQ(end.at("disp").asInt(), -1) << i;
    }
    EXPECT_EQ(res->getSenerioIndex(2, 0).at("disp").asInt(), -1);
    // Reading outside the script is an ordinary way to find its end, so it is not reported as a
    // content error.
    EXPECT_TRUE(game.log().lines().empty());
}

// savedRow is stored before the call, exp is passed to it, and expected is the name that must come
// back.
struct BackgroundCase {
    int savedRow;
    int exp;
    const char* expected;
};

TEST_F(ParameterDatabase, BackgroundFollowsTheRowsReachedAndTheExperience) {
    // Chapter 0: base "bg_field"; rows at exp 0, 30 and 60.
    const BackgroundCase cases[] = {
        {0, 0, "bg_field_morning"},   // row 0's threshold 0 is reached at once
        {0, 100, "bg_field_morning"}, // rows beyond the saved row never count
        {1, 29, "bg_field_morning"},  {1, 30, "bg_field_noon"},  {2, 59, "bg_field_noon"},
        {2, 60, "bg_field_night"},    {3, 60, "bg_field_night"}, // the script's end
    };
    // The last row that is both within the saved row and reached by the experience wins. For saved
    // row 2 and exp 59, thresholds 0 and 30 are met and 60 is not, so row 1 gives "bg_field_noon";
    // one more point gives "bg_field_night". Saved row 3 is the script's end and has no row of its
    // own, so row 2 still decides.
    for (const BackgroundCase& c : cases) {
        // The saved row is not an argument of getSceneBackGroundName; it is read from the store,
        // so it has to be set first.
        res->setSceneIndex(c.savedRow);
        EXPECT_EQ(res->getSceneBackGroundName(0, c.exp), c.expected)
            << "row " << c.savedRow << " exp " << c.exp;
    }
    // Chapter 1's only row needs 5: below it the chapter's own background applies.
    res->setSceneIndex(0);
    EXPECT_EQ(res->getSceneBackGroundName(1, 4), "bg_forest");
    EXPECT_EQ(res->getSceneBackGroundName(1, 5), "bg_forest_deep");
    // Chapter 2 has no rows, so its own background stands whatever the experience.
    EXPECT_EQ(res->getSceneBackGroundName(2, 50), "bg_sea");
    EXPECT_TRUE(game.log().lines().empty());
}

// --- saved progress --------------------------------------------------------------------------

TEST_F(ParameterDatabase, IndexedKeysAreBaseUnderscoreDecimal) {
    EXPECT_EQ(saveKeyWithIndex("A65SX011", 12), "A65SX011_12");
    EXPECT_EQ(saveKeyWithIndex("A65SX007", 0), "A65SX007_0");
    EXPECT_EQ(saveKeyWithIndex("A65SX014", -1), "A65SX014_-1");
    // The pack has no chapter 12, yet the flag is stored: this setter does not check the chapter
    // against the pack.
    res->onSceneClear(12);
    EXPECT_TRUE(game.savedBool("A65SX011_12"));
    res->setItemResultTime(3, 1234);
    EXPECT_EQ(game.savedInt("A65SX007_3"), 1234);
    res->setTutorialFlag(2, true);
    EXPECT_TRUE(game.savedBool("A65SX015_2"));
    res->setPictureFlag(19, true);
    EXPECT_TRUE(game.savedBool("A65SX014_19"));
    // The index is written without leading zeros. Padding it would change the keys and lose
    // progress already saved under the plain ones.
    EXPECT_FALSE(game.hasSaved("A65SX014_019"));
}

TEST_F(ParameterDatabase, FurthestRowNeverGoesBack) {
    res->setSceneClearIndex(4, 5);
    // A lower row is dropped without an error, so replaying an earlier part cannot undo progress:
    // 5 stays 5.
    res->setSceneClearIndex(4, 3);
    EXPECT_EQ(res->getSceneClearIndex(4), 5);
    res->setSceneClearIndex(4, 5);
    EXPECT_EQ(res->getSceneClearIndex(4), 5);
    res->setSceneClearIndex(4, 6);
    EXPECT_EQ(res->getSceneClearIndex(4), 6);
    EXPECT_EQ(game.savedInt("A65SX012_4"), 6);
    // The explicit reset is exempt from the rule above and takes the row from 6 down to 0.
    res->setSceneClearIndexInit(4);
    EXPECT_EQ(res->getSceneClearIndex(4), 0);
    // A row of 0 on a never-written chapter writes nothing: it already reads 0.
    res->setSceneClearIndex(5, 0);
    EXPECT_FALSE(game.hasSaved("A65SX012_5"));
}

TEST_F(ParameterDatabase, VolumesReadZeroWhileSoundIsOff) {
    // The setters store the volumes although sound is off; the flag is applied when a volume is
    // read.
    res->setBgmVolume(0.5f);
    res->setSeVolume(0.25f);
    res->setVoiceVolume(0.75f);
    // Sound never switched on: the flag reads false.
    EXPECT_EQ(res->getBgmVolume(), 0.0f);
    EXPECT_EQ(res->getSeVolume(), 0.0f);
    EXPECT_EQ(res->getVoiceVolume(), 0.0f);
    // Nothing is set again after this, so the volumes read below are the ones stored while sound
    // was off.
    res->onSound();
    EXPECT_TRUE(game.savedBool("A65SX024"));
    EXPECT_FLOAT_EQ(res->getBgmVolume(), 0.5f);
    EXPECT_FLOAT_EQ(res->getSeVolume(), 0.25f);
    EXPECT_FLOAT_EQ(res->getVoiceVolume(), 0.75f);
    // The float is stored as a double. 0.5 has an exact value in both types; 0.3f, for one, would
    // not equal the double 0.3.
    EXPECT_DOUBLE_EQ(game.savedDouble("A65SX025"), 0.5);
    // Written straight to the store, past the manager: the next read must already give 0, which
    // shows that the flag is looked up on reading and not remembered.
    ht::UserDefault::getInstance()->setBoolForKey("A65SX024", false);
    EXPECT_EQ(res->getBgmVolume(), 0.0f);
    EXPECT_EQ(res->getVoiceVolume(), 0.0f);
}

TEST_F(ParameterDatabase, TheMusicVolumeGoesToTheSoundManagerAtOnce) {
    game.calls();
    // Sound is still off here, yet the sound manager is given 0.3 and not the 0 that getBgmVolume
    // would return.
    res->setBgmVolume(0.3f);
    EXPECT_EQ(game.countCalls("audio setVolume"), 1);
    EXPECT_EQ(game.countCalls(" 0.3"), 1);
    res->setSeVolume(0.4f);
    res->setVoiceVolume(0.6f);
    EXPECT_EQ(game.countCalls("audio setVolume"), 1); // the other two are only stored
}

// One saved integer with its setter and getter. std::function accepts the member function pointers
// and takes the manager as the first argument.
struct IntAccessor {
    const char* key;
    std::function<void(ResoucesManager*, int)> set;
    std::function<int(ResoucesManager*)> get;
};

TEST_F(ParameterDatabase, PlainIntegerAccessorsUseTheirKeys) {
    const IntAccessor accessors[] = {
        {"A65SX005", &ResoucesManager::setExp, &ResoucesManager::getExp},
        {"A65SX008", &ResoucesManager::setRecoveryTime, &ResoucesManager::getRecoveryTime},
        {"A65SX009", &ResoucesManager::setRecoveryTwTime, &ResoucesManager::getRecoveryTwTime},
        {"A65SX010", &ResoucesManager::setRecoveryMovieTime, &ResoucesManager::getRecoveryMovieTime},
        {"A65SX016", &ResoucesManager::setItemCount, &ResoucesManager::getItemCount},
        {"A65SX018", &ResoucesManager::setReviewFlag, &ResoucesManager::getReviewFlag},
        {"A65SX019", &ResoucesManager::setReviewCount, &ResoucesManager::getReviewCount},
        {"A65SX021", &ResoucesManager::setFlagLastMap, &ResoucesManager::getFlagLastMap},
        {"A65SX022", &ResoucesManager::setFlagEndingFirst, &ResoucesManager::getEndingFirst},
    };
    // Raised before each use, so the nine accessors store 101 to 109. With distinct values, a
    // getter reading a neighbour's key cannot pass by chance.
    int value = 100;
    for (const IntAccessor& a : accessors) {
        // Still 0 after the earlier rows of the table were written, so none of those setters
        // touched this key.
        EXPECT_EQ(a.get(res), 0) << a.key;
        a.set(res, ++value);
        EXPECT_EQ(game.savedInt(a.key), value) << a.key;
        // Experience comes back as 101 although chapter 0's maximum is 100: neither setExp nor
        // getExp caps it at the chapter's maximum.
        EXPECT_EQ(a.get(res), value) << a.key;
    }
}

TEST_F(ParameterDatabase, ChapterAndRowAccessorsUseTheirKeys) {
    // The chapter goes first because a saved row is judged against the script of the saved
    // chapter.
    res->setSceneNumber(1);
    EXPECT_EQ(game.savedInt("A65SX002"), 1);
    EXPECT_EQ(res->getSceneNumber(), 1);
    res->setSceneIndex(1); // chapter 1's script has one row: 1 is its end
    EXPECT_EQ(game.savedInt("A65SX004"), 1);
    EXPECT_EQ(res->getSceneIndex(), 1);
    EXPECT_TRUE(game.log().lines().empty());
}

// The key also picks the getter in the loop below. A case with a new key needs a branch there, or
// read stays 0 and a case that expects 0 could pass untested.
struct DamagedCase {
    const char* what;
    std::function<void(ResoucesManager*)> save; // the damaged store (and what else it holds)
    const char* key;                            // the key read back ...
    int expected;                               // ... and its value, read and stored
    const char* logged;                         // the log line's start ("" for none)
};

// Saved progress out of its range is a damaged value: read as its fallback, stored so, and named
// once in the log; a value in range is read as it stands.
TEST(ParameterDatabaseDamaged, SavedProgressOutOfRangeIsReadAsItsFallback) {
    // Captures by value, because the parameters are gone by the time the returned function runs.
    // It writes through StorageManager, so the value reaches the store without passing the
    // manager's own setters.
    auto damage = [](const char* key, int value) {
        return [key, value](ResoucesManager*) { StorageManager::getInstance()->saveInt(key, value); };
    };
    // For a script of 3 rows the valid saved rows are 0 to 3, where 3 means finished, so 4 is the
    // first damaged one. The smallest int is written as a subtraction because 2147483648 does not
    // fit an int, and the minus sign would be applied only afterwards.
    const DamagedCase cases[] = {
        {"row below 0", damage("A65SX004", -1), "A65SX004", 0, "damaged saved value: A65SX004 = -1; outside"},
        {"row of the smallest int", damage("A65SX004", -2147483647 - 1), "A65SX004", 0,
         "damaged saved value: A65SX004 = -2147483648"},
        {"row past the script's end", damage("A65SX004", 4), "A65SX004", 0,
         "damaged saved value: A65SX004 = 4; outside chapter 0's script of 3 rows; read as 0"},
        {"row at the script's end", damage("A65SX004", 3), "A65SX004", 3, ""},
        {"experience below 0", damage("A65SX005", -5), "A65SX005", 0, "damaged saved value: A65SX005 = -5"},
        {"chapter not in the pack, none started", damage("A65SX002", 3), "A65SX002", 0,
         "damaged saved value: A65SX002 = 3; no such chapter; read as chapter 0"},
        {"chapter below 0, chapter 1 started",
         [](ResoucesManager* r) {
             // Marks chapter 1 as started, which makes it the fallback in place of chapter 0.
             r->onSceneStart(1);
             StorageManager::getInstance()->saveInt("A65SX002", -1);
         },
         "A65SX002", 1, "damaged saved value: A65SX002 = -1; no such chapter; read as chapter 1"},
        {"chapter stored as a text, chapter 1 started",
         [](ResoucesManager* r) {
             r->onSceneStart(1);
             StorageManager::getInstance()->saveString("A65SX002", "first");
         },
         "A65SX002", 1,
         "damaged saved value: A65SX002 is not a whole number; read as chapter 1, from its start"},
        {"chapter stored as a bool, chapter 2 started",
         [](ResoucesManager* r) {
             // Chapter 2 is started here, not 1, so that a bool true wrongly taken as the number 1
             // would show up as a wrong chapter.
             r->onSceneStart(2);
             StorageManager::getInstance()->saveBool("A65SX002", true);
         },
         "A65SX002", 2,
         "damaged saved value: A65SX002 is not a whole number; read as chapter 2, from its start"},
        {"furthest row below 0, chapter cleared",
         [](ResoucesManager* r) {
             // A cleared chapter must have been played to its end, so the fallback is the script's
             // length, 3, and not 0.
             r->onSceneClear(0);
             StorageManager::getInstance()->saveInt("A65SX012_0", -2);
         },
         "A65SX012_0", 3, "damaged saved value: A65SX012_0 = -2; below 0; read as 3"},
        {"furthest row below 0, chapter not cleared", damage("A65SX012_0", -2), "A65SX012_0", 0,
         "damaged saved value: A65SX012_0 = -2; below 0; read as 0"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarnessOptions o;
        o.contentDir = GameHarness::fixtureDir("game/data/basic");
        // A new harness for each case, so that flags and log lines from the case before cannot
        // affect the single line expected below.
        GameHarness fresh(o);
        ResoucesManager* r = ResoucesManager::getInstance();
        c.save(r);
        const std::string key = c.key;
        int read = 0;
        // The first read repairs the stored value and logs it; the second finds a value in range
        // and must stay silent. read keeps the second result.
        for (int twice = 0; twice < 2; ++twice) {
            if (key == "A65SX002") read = r->getSceneNumber();
            if (key == "A65SX004") read = r->getSceneIndex();
            if (key == "A65SX005") read = r->getExp();
            if (key == "A65SX012_0") read = r->getSceneClearIndex(0);
        }
        EXPECT_EQ(read, c.expected);
        // The fallback must also have replaced the damaged value in the store, including one that
        // was a text or a bool.
        EXPECT_EQ(fresh.savedInt(c.key), c.expected);
        if (*c.logged == '\0') {
            EXPECT_TRUE(fresh.log().lines().empty());
        } else {
            // Has to stop the case on failure, since the next line indexes the first log line.
            ASSERT_EQ(fresh.log().lines().size(), 1u) << "one line, however often it is read";
            // rfind with position 0 can match only at the start, so this is a prefix test; the
            // cases may leave out the end of the message.
            EXPECT_EQ(fresh.log().lines()[0].rfind(c.logged, 0), 0u) << fresh.log().lines()[0];
        }
    }
}

TEST_F(ParameterDatabase, FlagAccessors) {
    EXPECT_FALSE(res->isSaveInit());
    res->onSaveInit();
    EXPECT_TRUE(game.savedBool("A65SX001"));
    EXPECT_TRUE(res->isSaveInit());

    // Chapter 3 is not in the pack either; the start flag is kept by number alone.
    res->onSceneStart(3);
    EXPECT_TRUE(res->isSceneStart(3));
    EXPECT_TRUE(game.savedBool("A65SX013_3"));
    res->offSceneStart(3);
    EXPECT_FALSE(res->isSceneStart(3));
    res->onSceneClear(1);
    EXPECT_TRUE(res->isSceneClear(1));
    res->offSceneClear(1);
    EXPECT_FALSE(res->isSceneClear(1));
    EXPECT_FALSE(res->isTutorialFlag(0));
    res->setTutorialFlag(0, true);
    EXPECT_TRUE(res->isTutorialFlag(0));
    res->setBgmName("stage0.mp3");
    // The name is stored exactly as given, with its extension.
    EXPECT_EQ(game.savedString("A65SX020"), "stage0.mp3");
}

} // namespace
