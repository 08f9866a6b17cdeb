/*
 * Checks the helper functions that GameManager offers to the rest of the game: line breaking,
 * splitting, random numbers, small geometry, the clock and opacity settings. The text helpers are
 * driven by tables of named cases and run without a GameHarness, so they must not depend on a
 * running engine. The other tests create a harness first, which gives them a seeded random source
 * and a controllable clock. Some random tests replace the source with a constant, so the result
 * can be worked out by hand.
 */
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "game/app/GameManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Looks the singleton up on each call, so no pointer is kept from one harness to the next.
GameManager* gm() {
    return GameManager::getInstance();
}

// --- textLineBrake -------------------------------------------------------------------------------

struct BreakCase {
    const char* name;
    std::string text;
    // Counted in characters, not bytes: five two-byte letters at width 2 give lines of 2, 2 and 1.
    int width;
    std::string expected;
};

class TextLineBrake : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextLineBrake, InsertsBreaksAsTheTextBoxesNeed) {
    const BreakCase& c = GetParam();
    // With "あ。い×う" at width 1, the line is full after "あ", but "。" may not start the next one, so
    // the break waits and lands before "い". A newline in the text counts as a character and does
    // not restart the count: "あ\nいうえ" at width 3 breaks after "い". A character cut off at the end
    // of the text is kept with the bytes it has.
    EXPECT_EQ(gm()->textLineBrake(c.text, c.width), c.expected);
}

// "。" U+3002 and "×" U+00D7 never start a line; the break stays pending behind them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLineBrake,
    ::testing::Values(BreakCase{"Empty", "", 3, ""}, BreakCase{"ShorterThanWidth", "あい", 3, "あい"},
                      BreakCase{"ExactlyWidthHasNoTrailingBreak", "あいう", 3, "あいう"},
                      BreakCase{"BreaksEveryWidth", "あいうえお", 3, "あいう\nえお"},
                      BreakCase{"SeveralLines", "あいうえおかきくけ", 3, "あいう\nえおか\nきくけ"},
                      BreakCase{"FullStopStaysOnTheFullLine", "あいう。えお", 3, "あいう。\nえお"},
                      BreakCase{"TimesStaysOnTheFullLine", "あいう×えお", 3, "あいう×\nえお"},
                      BreakCase{"FullStopAndTimesInARowBothStay", "あいう。×え", 3, "あいう。×\nえ"},
                      BreakCase{"FullStopAtTheVeryEnd", "あいう。", 3, "あいう。"},
                      BreakCase{"FullStopInsideALineCounts", "あ。いうえ", 3, "あ。い\nうえ"},
                      BreakCase{"WidthOne", "あいう", 1, "あ\nい\nう"},
                      BreakCase{"WidthOneFullStopAndTimes", "あ。い×う", 1, "あ。\nい×\nう"},
                      BreakCase{"NewlineIsAnOrdinaryCharacter", "あ\nいうえ", 3, "あ\nい\nうえ"},
                      BreakCase{"Ascii", "abcdefg", 3, "abc\ndef\ng"},
                      BreakCase{"TwoByteCharacters", "ééééé", 2, "éé\néé\né"},
                      BreakCase{"FourByteCharacters", "😀😀😀😀", 3, "😀😀😀\n😀"},
                      BreakCase{"MixedLengths", "a\xC3\xA9あ😀b", 2, "a\xC3\xA9\nあ😀\nb"},
                      BreakCase{"TruncatedLastCharacterIsKeptShort", "あいう\xE3\x81", 3,
                                "あいう\n\xE3\x81"}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// --- split ---------------------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesThePiecesBetweenSeparators) {
    // An empty piece is kept at the start and in the middle, but the one after a final separator
    // is dropped: "a,,b," gives "a", "" and "b", and "," alone gives a single empty piece. An
    // empty text gives no piece at all.
    EXPECT_EQ(gm()->split(GetParam().text, ','), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(SplitCase{"Empty", "", {}}, SplitCase{"NoSeparator", "abc", {"abc"}},
                      SplitCase{"Two", "a,b", {"a", "b"}},
                      SplitCase{"AdjacentAndTrailing", "a,,b,", {"a", "", "b"}},
                      SplitCase{"OnlySeparator", ",", {""}}, SplitCase{"LeadingSeparator", ",a", {"", "a"}},
                      SplitCase{"TwoTrailing", "a,,", {"a", ""}},
                      SplitCase{"Japanese", "背景,bg_01", {"背景", "bg_01"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// --- the rest ------------------------------------------------------------------------------------

TEST(SharedUtilities, GetRandStaysWithinBothBoundsAndReachesThem) {
    GameHarness game;
    bool sawMin = false, sawMax = false;
    // With four possible values, the chance that 2000 draws miss one of the ends is practically
    // nil.
    for (int i = 0; i < 2000; ++i) {
        int r = gm()->getRand(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        sawMin |= r == 0;
        sawMax |= r == 3;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(SharedUtilities, GetRandIsTheSourceModuloTheRangePlusMin) {
    GameHarness game;
    ht::Random::setSource([] { return 1000u; });
    // Both bounds are included, so the range is 200 - 20 + 1 = 181. 1000 % 181 = 95, and the
    // result is 115.
    EXPECT_EQ(gm()->getRand(20, 200), 20 + 1000 % 181);
    ht::Random::setSource([] { return 0xFFFFFFFFu; });
    // The draw has to stay unsigned: 4294967295 % 11 = 3, which gives -2. Read as a signed number
    // it would be -1 and could fall below the minimum.
    EXPECT_EQ(gm()->getRand(-5, 5), -5 + static_cast<int>(0xFFFFFFFFu % 11u));
    // Every 32-bit draw is a valid answer over the whole int range.
    EXPECT_EQ(gm()->getRand(INT_MIN, INT_MAX), INT_MIN + static_cast<int64_t>(0xFFFFFFFFu));
}

TEST(SharedUtilities, GetRandWithEqualOrSwappedBoundsGivesTheLowerArgument) {
    GameHarness game;
    EXPECT_EQ(gm()->getRand(7, 7), 7);
    // With swapped bounds the first argument comes back, although 9 is the larger value. There is
    // no swap and no modulo by a range of zero or less.
    EXPECT_EQ(gm()->getRand(9, 3), 9);
}

TEST(SharedUtilities, GetRandIsRepeatableWithTheSameSeed) {
    std::vector<int> first, second;
    {
        // The block ends the first harness before the second is made, so both sequences start from
        // a fresh seed of 42.
        GameHarness game(GameHarnessOptions{.seed = 42});
        for (int i = 0; i < 20; ++i)
            first.push_back(gm()->getRand(0, 100));
    }
    {
        GameHarness game(GameHarnessOptions{.seed = 42});
        for (int i = 0; i < 20; ++i)
            second.push_back(gm()->getRand(0, 100));
    }
    EXPECT_EQ(first, second);
}

TEST(SharedUtilities, GetLengthIsTheDistance) {
    EXPECT_DOUBLE_EQ(gm()->getLength(ht::Vec2(0, 0), ht::Vec2(3, 4)), 5.0);
    EXPECT_DOUBLE_EQ(gm()->getLength(ht::Vec2(3, 4), ht::Vec2(0, 0)), 5.0);
    EXPECT_DOUBLE_EQ(gm()->getLength(ht::Vec2(-1, -1), ht::Vec2(-1, -1)), 0.0);
}

TEST(SharedUtilities, GetAngle2Vec2PointsAtTheAngle) {
    // Angles are in degrees, counter-clockwise from the positive x axis. The cosine of 90 degrees
    // does not come out as exactly 0 in floating point, hence the tolerance.
    ht::Vec2 up = gm()->getAngle2Vec2(90, 10);
    EXPECT_NEAR(up.x, 0, 1e-5);
    EXPECT_NEAR(up.y, 10, 1e-5);
    ht::Vec2 right = gm()->getAngle2Vec2(0, 2);
    EXPECT_FLOAT_EQ(right.x, 2);
    EXPECT_FLOAT_EQ(right.y, 0);
    // At 225 degrees both cosine and sine are about -0.7071; times a length of 1.4142 that gives
    // -1 and -1.
    ht::Vec2 diagonal = gm()->getAngle2Vec2(225, std::sqrt(2.0));
    EXPECT_NEAR(diagonal.x, -1, 1e-5);
    EXPECT_NEAR(diagonal.y, -1, 1e-5);
}

TEST(SharedUtilities, NowTimeSecFollowsTheEngineClock) {
    GameHarness game(GameHarnessOptions{.epoch = 1767225600});
    EXPECT_EQ(gm()->nowTimeSec(), 1767225600);
    game.runSeconds(2);
    EXPECT_EQ(gm()->nowTimeSec(), 1767225602);
    // Time spent asleep counts like time spent in frames: 1767225602 + 3600 = 1767229202.
    game.sleep(3600);
    EXPECT_EQ(gm()->nowTimeSec(), 1767229202);
}

TEST(SharedUtilities, FontNameAndScreenTest) {
    GameHarness game;
    EXPECT_EQ(gm()->fontName(), "fonts/arial.ttf");
    EXPECT_TRUE(gm()->is4inch());
}

TEST(SharedUtilities, SetCascadeOpacityEnabledReachesTheWholeSubtree) {
    GameHarness game;
    // The root has no parent to hold it, so this reference keeps it alive; the other nodes are
    // held by their parents.
    ht::RefPtr<ht::Node> root(ht::Node::create());
    ht::Node* child = ht::Node::create();
    ht::Node* grandchild = ht::Node::create();
    ht::Node* sibling = ht::Node::create();
    root->addChild(child);
    root->addChild(sibling);
    child->addChild(grandchild);

    gm()->setCascadeOpacityEnabled(root.get(), true);
    for (ht::Node* n : {root.get(), child, grandchild, sibling})
        EXPECT_TRUE(n->isCascadeOpacityEnabled());
    // Switched off on the same tree, so the call has to clear the flag at each depth and not only
    // set it.
    gm()->setCascadeOpacityEnabled(root.get(), false);
    for (ht::Node* n : {root.get(), child, grandchild, sibling})
        EXPECT_FALSE(n->isCascadeOpacityEnabled());
}

} // namespace
