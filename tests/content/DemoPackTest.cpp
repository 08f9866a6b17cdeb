// The demo pack itself: complete, and a story that exercises every row kind, every chapter and
// all four endings.

#include "PackCopy.h"

#include "ChapterFlow.h"
#include "GameFacts.h"
#include "PackChecker.h"

#include "engine/resource/PlistReader.h"

#include "game/data/StoryShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using ht::ValueMap;
using ht::ValueVector;
using htcontent::ChapterFlow;

namespace {

// Parses the stage and message lists once for the whole suite. The tests share the two static
// maps, so a test must read them and not change them.
class DemoPack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The subscript works on a temporary map, so the table has to be copied into the static
        // member before the statement ends and that map dies.
        _stage = ht::PlistReader::readMapFromPath(
                     (demoPack() / "lists/db_stage_parameter.plist").string())["scene"]
                     .asValueMap();
        _message = ht::PlistReader::readMapFromPath(
                       (demoPack() / "lists/db_message_parameter.plist").string())["message"]
                       .asValueMap();
    }
    static std::vector<ValueMap> allRows() {
        std::vector<ValueMap> rows;
        for (const auto& [key, script] : _message) {
            for (const auto& r : script.asValueVector())
                rows.push_back(r.asValueMap());
        }
        return rows;
    }
    static ValueMap _stage;
    static ValueMap _message;
};

ValueMap DemoPack::_stage;
ValueMap DemoPack::_message;

TEST_F(DemoPack, PassesTheCheck) {
    std::vector<htcontent::Problem> problems = htcontent::PackChecker(demoPack().string()).run();
    // Collects every problem into one text, so a failing run prints the full list and not just
    // that there was one.
    std::string text;
    for (const auto& p : problems)
        text += p.str() + "\n";
    EXPECT_TRUE(problems.empty()) << text;
}

TEST_F(DemoPack, ThirtyOneChaptersWithScriptsOfFourToFifteenRows) {
    ASSERT_EQ(_stage.size(), 31u);
    for (int c = 0; c <= 30; ++c) {
        // at() throws when a script is absent, so a gap in the stage_N names fails the test and
        // does not pass as an empty script.
        const ValueVector& rows = _message.at("stage_" + std::to_string(c)).asValueVector();
        EXPECT_GE(rows.size(), 4u) << c;
        EXPECT_LE(rows.size(), 15u) << c;
    }
}

TEST_F(DemoPack, ChoicesSitWhereTheStageSelectionExpectsThem) {
    ChapterFlow flow = ChapterFlow::fromTables(_stage, _message);
    for (const auto& node : flow.chapters()) {
        // Compares both ways: a chapter that asks where none is expected fails, and so does an
        // expected choice chapter that does not ask.
        EXPECT_EQ(!node.choices.empty(), StoryShape::defaultChoice(node.number)) << node.number;
        if (node.choices.empty()) {
            // A negative next means no following chapter; such a chapter must then carry an
            // ending, or the story would stop there without one.
            EXPECT_TRUE(node.next >= 0 || !node.ending.empty()) << node.number;
        }
    }
}

TEST_F(DemoPack, EveryRouteIsReachableAndAllFourEndingsToo) {
    ChapterFlow flow = ChapterFlow::fromTables(_stage, _message);
    std::set<int> reached = flow.reachableFrom(0);
    for (int c = 0; c < 30; ++c)
        EXPECT_TRUE(reached.count(c)) << c;
    // Chapter 30 is left out of the loop above because it must stay unreachable; a route leading
    // to it from chapter 0 would be an error in the pack.
    EXPECT_FALSE(reached.count(30)) << "the extra chapter opens from the title only";
    std::set<std::string> endings;
    for (const auto& node : flow.chapters()) {
        // An ending counts only when its chapter can be reached, so an ending that no route leads
        // to does not satisfy the comparison below.
        if (!node.ending.empty() && reached.count(node.number)) endings.insert(node.ending);
    }
    EXPECT_EQ(endings, (std::set<std::string>{"end1", "end2", "end3", "end4"}));
}

// Walks the rows and puts a label into a set for each kind met, then checks the set against the
// list of required labels. A row can add several labels, for example "disp 2", "page break" and
// "popup".
TEST_F(DemoPack, EveryRowKindAppears) {
    std::set<std::string> seen;
    std::set<int> illustrated;
    const std::vector<ValueMap> rows = allRows();
    for (const auto& [key, script] : _message) {
        const ValueVector& v = script.asValueVector();
        for (size_t i = 0; i < v.size(); ++i) {
            const ValueMap& r = v[i].asValueMap();
            std::string text = r.at("text").asString(), next = r.at("next").asString(),
                        cmd = ChapterFlow::commandOf(text);
            if (r.at("disp").asInt() == 1) seen.insert("disp 1");
            if (r.at("disp").asInt() == 2) seen.insert("disp 2");
            if (!r.at("next2").asString().empty()) seen.insert("page break");
            if (r.at("exp").asInt() > 0) seen.insert("threshold");
            if (!cmd.empty()) {
                seen.insert(cmd);
                // rfind with position 0 is a prefix test. The prefix with its underscore is 14
                // characters long, so "effect_illust_16" is read from offset 14 and gives 16. Rows
                // that start with "book_" do not match and add no picture number.
                if (text.rfind("effect_illust", 0) == 0)
                    illustrated.insert(std::atoi(text.c_str() + 14));
                else if (cmd == "effect_")
                    seen.insert("plain illustration");
                // The scenario player plays a sound right after a page together with that page.
                bool afterPage = i > 0 && v[i - 1].asValueMap().at("disp").asInt() != 1 &&
                                 ChapterFlow::commandOf(v[i - 1].asValueMap().at("text").asString()).empty();
                if (cmd == "effect_se") seen.insert(afterPage ? "sound after a page" : "sound before a page");
                // Command rows and choice rows stop early, so the page labels further down come
                // from pages of text alone.
                continue;
            }
            if (next == "選択肢" || next == "選択") {
                seen.insert(next);
                continue;
            }
            seen.insert(next == "次へ" ? "次へ" : "other next");
            // The order matters: a black page is labelled "black" whatever its textbox value says,
            // and a page is a popup only when neither flag is 1.
            if (r.at("dispmode").asInt() == 1)
                seen.insert("black");
            else if (r.at("textbox").asInt() == 1)
                seen.insert(r.at("disp2").asString().empty() ? "text box" : "portrait");
            else
                seen.insert("popup");
        }
    }
    // The label "text box", given to a text box row with an empty disp2, is recorded above but not
    // required here.
    for (const char* kind : {"disp 1", "disp 2", "page break", "threshold", "effect_se", "sound after a page",
                             "sound before a page", "effect_", "plain illustration", "bg_ch", "book_",
                             "選択肢", "選択", "次へ", "other next", "black", "portrait", "popup"}) {
        EXPECT_TRUE(seen.count(kind)) << kind;
    }
    for (int k = 1; k <= 16; ++k)
        EXPECT_TRUE(illustrated.count(k)) << "picture " << k;
}

TEST_F(DemoPack, OneChapterHasNoMusicAndEveryChapterHasSpecialMusic) {
    int silent = 0;
    for (const auto& [key, rec] : _stage) {
        if (rec.asValueMap().at("bgm").asString().empty()) ++silent;
        EXPECT_FALSE(rec.asValueMap().at("ex_bgm").asString().empty()) << key;
    }
    EXPECT_EQ(silent, 1);
}

TEST_F(DemoPack, SettingsHoldPlaceholdersOfTheRightForms) {
    ValueMap settings =
        ht::PlistReader::readMapFromPath((demoPack() / "lists/settings.plist").string())["settings"]
            .asValueMap();
    // The equal size together with the lookups below also rules out extra settings: a key the game
    // does not know would make the count differ.
    ASSERT_EQ(settings.size(), htcontent::GameFacts::settingKeys().size());
    for (const auto& key : htcontent::GameFacts::settingKeys()) {
        ASSERT_TRUE(settings.count(key.name)) << key.name;
        EXPECT_TRUE(htcontent::GameFacts::matches(key.form, settings.at(key.name).asString())) << key.name;
    }
}

TEST_F(DemoPack, LinksUseTheReservedExampleDomain) {
    ValueMap game =
        ht::PlistReader::readMapFromPath((demoPack() / "lists/db_game_parameter.plist").string())["game"]
            .asValueMap();
    for (const std::string& key : htcontent::GameFacts::gameUrlKeys()) {
        // The prefix ends in a slash, so a longer host name that merely begins the same way does
        // not pass.
        EXPECT_EQ(game.at(key).asString().rfind("https://www.example.com/", 0), 0u) << key;
    }
}

} // namespace
