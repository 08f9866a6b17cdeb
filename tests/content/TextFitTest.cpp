// Texts laid out with the pack's font the way the game lays them out: what fits and what runs
// past its box, on the box alone and on damaged copies of the demo pack.

#include "PackCopy.h"

#include "TextFit.h"

#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"

#include <gtest/gtest.h>

using ht::Value;
using ht::ValueMap;
using htcontent::TextBox;
using htcontent::TextFit;

namespace {

// The asset root and the font metrics are shared by the whole process, so SetUp sets both for each
// test instead of relying on what an earlier test left behind. The root has to point at the demo
// pack before the font is asked for. If the font is unavailable, the fatal assertion keeps the
// test body from running.
class TextFitBox : public ::testing::Test {
  protected:
    void SetUp() override {
        ht::FileUtils::getInstance()->setAssetRoot(demoPack().string());
        ht::FontMetrics::reset();
        ASSERT_TRUE(ht::FontMetrics::isFontAvailable("fonts/arial.ttf", 32));
    }
};

// Appends the whole string each time, because one Japanese character takes several bytes in UTF-8
// and the std::string fill constructor repeats only a single char. A count of 0 gives an empty
// string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST_F(TextFitBox, WidthsDependOnTheCharactersNotTheirCount) {
    // The demo font sets Japanese at one em (32 points at 32 pt) and Latin narrower.
    const TextBox textBox{"the text box", 32, 18, 0, 590, 0};
    // Fourteen characters a line is also the break for this box, yet 14 wide ones need 14 × 32 =
    // 448 points against a width of 300. The break alone therefore does not guarantee a fit.
    const TextBox narrow{"a narrow box", 32, 14, 0, 300, 0};
    struct Case {
        const char* name;
        std::string text;
        TextBox box;
        std::string expected; // "" fits; else a part of the message
    };
    const Case cases[] = {
        {"eighteen wide characters fit the text box", repeat("あ", 18), textBox, ""},
        {"a full stop hangs past the eighteenth", repeat("あ", 18) + "。", textBox,
         "line 1 \"" + repeat("あ", 18) +
             "。\" is 608 points wide, 18 past the 590 of the text box, 32 pt, 18 "
             "characters a line"},
        {"the break moves the rest to line 2", repeat("あ", 19), textBox, ""},
        {"fourteen narrow characters fit", repeat("i", 14), narrow, ""},
        {"fourteen wide ones do not", repeat("あ", 14), narrow, "line 1 \"" + repeat("あ", 14) + "\" is 448"},
        {"the widest of several lines is named", repeat("あ", 14) + repeat("い", 10), narrow,
         "line 1 \"" + repeat("あ", 14) +
             "\" is 448 points wide, 148 past the 300 of a narrow box, 32 pt, 14 "
             "characters a line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = TextFit::fault(c.text, c.box);
        // An empty expectation needs its own comparison, since searching for "" succeeds in any
        // string and would let every fault pass.
        if (c.expected.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.expected), std::string::npos) << fault;
    }
}

TEST_F(TextFitBox, TooManyLinesRunBelowTheBox) {
    // Four characters are at most 128 points wide, far below 600, so only the height of 100 can be
    // exceeded: 8 characters make two lines and 16 make four.
    const TextBox box{"a low box", 32, 4, 0, 600, 100};
    EXPECT_EQ(TextFit::fault(repeat("あ", 8), box), "");
    const std::string fault = TextFit::fault(repeat("あ", 16), box);
    EXPECT_NE(fault.find("4 lines, "), std::string::npos) << fault;
    EXPECT_NE(fault.find(" past the 100 of a low box"), std::string::npos) << fault;
}

TEST_F(TextFitBox, LinesBesideAButtonHaveOnlyTheRoomLeftOfIt) {
    const TextBox box{"a box", 32, 10, 0, 600, 0};
    // Lines 3 and 4 (64 … 128 points below the top) stand beside a button; 200 points are free.
    const htcontent::BoxButton button{"the button", 70, 120, 200};
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Ten characters fill a line, 320 points wide. That is well within the box, but beside the
    // button it runs 320 - 200 = 120 points too far, while the two characters of the short line
    // take only 64.
    const Case cases[] = {
        {"two full lines stay above it", repeat("あ", 20), ""},
        {"a short line beside it", repeat("あ", 20) + "いい", ""},
        {"a full third line runs into it", repeat("あ", 30),
         "line 3 \"" + repeat("あ", 10) + "\" is 320 points wide and runs 120 into the button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = TextFit::fault(c.text, box, &button);
        if (c.expected.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.expected), std::string::npos) << fault;
    }
}

// Needs no fixture: the check takes just the text and the characters per line, so no font has to
// be loaded.
TEST(TextFitLineStart, ClosingMarksAndCommasMayNotStartALine) {
    struct Case {
        std::string text;
        int wrap;
        std::string expected; // "" none
    };
    const Case cases[] = {
        {"あいう」", 3, "line 2 \"」\" starts with \"」\""},
        {"あいう、えお", 3, "line 2 \"、えお\" starts with \"、\""},
        {"あいう。えお", 3, ""}, // the full stop stays on the line before
        {"あいう。」", 3, "line 2 \"」\""},
        {"あいうえ）", 2, "line 3 \"）\""},
        {"「あいう", 3, ""}, // an opening mark is fine at a line's end
        {"あいうえおか", 3, ""},
        {"あ、い", 0, ""}, // no breaking, no line start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string fault = TextFit::badLineStart(c.text, c.wrap);
        if (c.expected.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.expected), std::string::npos) << fault;
    }
}

TEST_F(TextFitBox, LabelWrappingNeverOverflowsSidewaysButGrowsDown) {
    // Here the characters per line are 0 and the text wraps by width, at 140 points. Thirty
    // characters at 18 points come to 540, at least four lines, which is more than a height of 40
    // can hold.
    const TextBox sub{"a sub-title", 18, 0, 140, 140, 40};
    EXPECT_EQ(TextFit::fault("short", sub), "");
    const std::string fault = TextFit::fault(repeat("ながい", 10), sub);
    EXPECT_NE(fault.find("lines, "), std::string::npos) << fault;
}

// Also the baseline for the edited copies below: with no problems in the untouched pack, whatever
// they report comes from the edit.
TEST(TextFitPack, DemoPackFits) {
    EXPECT_TRUE(TextFit(demoPack().string()).run().empty());
}

TEST(TextFitPack, EachKindOfTextIsMeasuredInItsOwnBox) {
    const std::string kMessage = "lists/db_message_parameter.plist";
    const std::string kStage = "lists/db_stage_parameter.plist";
    const std::string kGame = "lists/db_game_parameter.plist";
    // The edit changes the parsed list in place. Unlike the tables above, every case here expects
    // a problem, so an empty expectation has no meaning.
    struct Case {
        const char* name;
        std::string list;
        std::function<void(ValueMap&)> edit;
        std::string expected;
    };
    const std::string hanging = repeat("あ", 18) + "。";
    const Case cases[] = {
        {"text-box page", kMessage,
         [&](ValueMap& root) { PackCopy::row(root, 1, 1)["text"] = Value(hanging); },
         "lists/db_message_parameter.plist: stage_1 row 1: \"text\": line 1 \"" + hanging +
             "\" is 608 points wide, 18 past the 590 of the text box (textbox.png)"},
        {"choice title", kMessage,
         [&](ValueMap& root) { PackCopy::row(root, 3, 6)["text"] = Value(repeat("あ", 80)); },
         "stage_3 row 6: \"text\": 5 lines, "},
        {"plate name in a row of two", kStage,
         [&](ValueMap& root) {
             root["scene"].asValueMap()["scene_4"].asValueMap()["stage_name"] = Value(repeat("あ", 7));
         },
         "scene_4: \"stage_name\": line 1 \"" + repeat("あ", 7) +
             "\" is 210 points wide, 20 past the 190 of "
             "a story-map plate in a row of 2, 30 pt"},
        {"text-box page under the button", kMessage,
         [&](ValueMap& root) { PackCopy::row(root, 1, 1)["text"] = Value(repeat("あ", 18 * 5)); },
         "lists/db_message_parameter.plist: stage_1 row 1: \"text\": line 5 \"" + repeat("あ", 18) +
             "\" is 576 points wide and runs 171 into the text box's button (next.png, close.png) (405 "
             "points "
             "are free beside it, lines 5 to 7)"},
        {"text-box line starting with a closing mark", kMessage,
         [&](ValueMap& root) { PackCopy::row(root, 1, 1)["text"] = Value(repeat("あ", 18) + "」"); },
         "stage_1 row 1: \"text\": line 2 \"」\" starts with \"」\": the game breaks lines every 18 "
         "characters"},
        {"pop-up line starting with a comma", kMessage,
         [&](ValueMap& root) { PackCopy::row(root, 1, 0)["text"] = Value(repeat("あ", 14) + "、いい"); },
         "stage_1 row 0: \"text\": line 2 \"、いい\" starts with \"、\": the game breaks lines every 14"},
        {"plate name of a third-plate chapter in a row of three", kStage,
         [&](ValueMap& root) {
             root["scene"].asValueMap()["scene_13"].asValueMap()["stage_name"] = Value(repeat("あ", 7));
         },
         "scene_13: \"stage_name\": line 1 \"" + repeat("あ", 7) +
             "\" is 210 points wide, 20 past the 190 of a story-map plate in a row of 3, 30 pt"},
        {"tutorial taller than the screen", kGame,
         [&](ValueMap& root) { root["game"].asValueMap()["tutorial2"] = Value(repeat("あ\n", 40) + "あ"); },
         "lists/db_game_parameter.plist: game: \"tutorial2\": 41 lines, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a copy of its own, so the faults of one case cannot satisfy the
        // expectation of another.
        PackCopy pack(std::string("fit-") + c.name);
        pack.edit(c.list, c.edit);
        bool found = false;
        std::string all;
        for (const htcontent::Problem& p : TextFit(pack.dir().string()).run()) {
            // One matching problem is enough; an edit may cause others too, and all of them are
            // collected so that a failure shows what was reported instead.
            found = found || p.str().find(c.expected) != std::string::npos;
            all += p.str() + "\n";
        }
        EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot:\n" << all;
    }
}
