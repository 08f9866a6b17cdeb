// How long a story plays: thresholds, the least time along each route with and without the
// bonuses, and the routes themselves, on small hand-made tables.

#include "PlayStats.h"
#include "StatsOutput.h"

#include <gtest/gtest.h>

#include <set>

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;
using htcontent::PlayRoute;
using htcontent::PlayStats;
using htcontent::ScriptStep;

namespace {

/// A scenario row: a popup page unless told otherwise.
Value row(int exp, const std::string& text, Value nextstage = Value(""), const std::string& next = "次へ",
          int disp = 0, int textbox = 0, int dispmode = 0) {
    ValueMap r;
    r["disp"] = Value(disp);
    r["exp"] = Value(exp);
    r["color"] = Value("");
    r["next"] = Value(next);
    r["textbox"] = Value(textbox);
    r["dispmode"] = Value(dispmode);
    r["bg"] = Value("meadow");
    r["text"] = Value(text);
    r["disp2"] = Value("");
    r["next2"] = Value("");
    r["nextstage"] = nextstage;
    return Value(r);
}

struct Story {
    ValueMap scene, message, game;

    Story(int slots, int itemRecovery, int flower = 100000, int tweet = 100000, int movie = 100000) {
        game["max_item"] = Value(slots);
        game["item_recovery_time"] = Value(itemRecovery);
        game["item_recovery_start_time"] = Value(2);
        game["flower_recovery_time"] = Value(flower);
        game["tweet_recovery_time"] = Value(tweet);
        game["movie_recovery_time"] = Value(movie);
    }
    void chapter(int n, int exp, int maxExp, ValueVector rows) {
        ValueMap rec;
        rec["exp"] = Value(exp);
        rec["maxexp"] = Value(maxExp);
        rec["stage_name"] = Value("chapter " + std::to_string(n));
        scene["scene_" + std::to_string(n)] = Value(rec);
        message["stage_" + std::to_string(n)] = Value(rows);
    }
    PlayStats stats() const { return PlayStats::fromTables(scene, message, game); }
};

} // namespace

TEST(PlayStats, ThresholdsNeedWholeItems) {
    Story story(1, 10);
    story.chapter(0, 10, 60, {row(0, "a"), row(15, "b"), row(15, "c"), row(60, "d", Value("end1"))});
    const PlayStats stats = story.stats();
    ASSERT_EQ(stats.chapters().size(), 1u);
    const auto& ch = stats.chapters()[0];
    EXPECT_EQ(ch.pages, 4);
    EXPECT_EQ(ch.endings, 1);
    const std::vector<std::pair<int, int>> expected = {{15, 2}, {60, 6}};
    EXPECT_EQ(ch.thresholds, expected);
}

TEST(PlayStats, LookAheadSoundAndSkippedRowsWaitForNothing) {
    Story story(1, 10);
    story.chapter(0, 10, 30,
                  {row(0, "a"), row(999, "effect_se_bell"), row(999, "note", Value(""), "次へ", 1),
                   row(20, "b", Value("end1"))});
    const PlayStats stats = story.stats();
    const auto& ch = stats.chapters()[0];
    ASSERT_EQ(ch.script.steps.size(), 3u);
    EXPECT_EQ(ch.script.steps[1].kind, ScriptStep::Kind::Sound);
    EXPECT_FALSE(ch.script.steps[1].gated);
    const std::vector<std::pair<int, int>> expected = {{20, 2}};
    EXPECT_EQ(ch.thresholds, expected);
}

TEST(PlayStats, LeastTimeWithAndWithoutBonuses) {
    // One slot, an item back 100 s after it is taken; three items fill the gauge.
    // Without bonuses the first item shows at 6 s (a new game's first at 5 s, shown the second
    // after), then at 107 and 208; the page opens 1.5 s later as the dimming comes up.
    // With the item recovery every 20 s (the tweet and video at 0 s only make it ready), the
    // items show at 1, 21 and 41 s.
    Story story(1, 100, 20);
    story.chapter(0, 10, 30, {row(30, "a", Value("end1"))});
    const PlayStats stats = story.stats();
    ASSERT_EQ(stats.routes().size(), 1u);
    const PlayRoute& r = stats.routes()[0];
    EXPECT_EQ(r.end, "end1");
    EXPECT_TRUE(r.reachesEnding);
    EXPECT_DOUBLE_EQ(r.total[0], 209.5);
    EXPECT_DOUBLE_EQ(r.total[1], 42.5);
}

TEST(PlayStats, TypingAndChapterChangesTakeTheirTime) {
    // Chapter 0: a black page of 3 characters typed at 0.1 s each (plus the tick that ends it)
    // and the opening of a full gauge (5 s); then 10 s of loading, to 21.4 s. Chapter 1: every slot
    // is ready at the change, at the whole second 21, so its item shows at 22 s; then a text-box
    // page of 2 characters.
    Story story(1, 100);
    story.chapter(0, 10, 10, {row(10, "あいう", Value(1), "次へ", 0, 0, 1)});
    story.chapter(1, 10, 10, {row(10, "えお", Value("end2"), "次へ", 0, 1, 0)});
    const PlayStats stats = story.stats();
    const PlayRoute& r = stats.routes().at(0);
    ASSERT_EQ(r.seconds[0].size(), 2u);
    EXPECT_NEAR(r.seconds[0][0], 6 + 0.4 + 5 + 10, 1e-9);
    EXPECT_NEAR(r.seconds[0][1], 0.6 + 0.3, 1e-9);
}

TEST(PlayStats, RoutesFollowChoicesAndStopAtLoops) {
    Story story(2, 5);
    story.chapter(0, 10, 10, {row(10, "go", Value(1))});
    story.chapter(1, 10, 10, {row(10, "left", Value(2), "選択肢"), row(10, "right", Value(3), "選択肢")});
    story.chapter(2, 10, 10, {row(10, "end", Value("end1"))});
    story.chapter(3, 10, 10, {row(10, "back", Value(1))});
    story.chapter(4, 10, 10, {row(10, "extra", Value(1))});
    const PlayStats stats = story.stats();
    std::vector<std::string> names;
    for (const PlayRoute& r : stats.routes())
        names.push_back(htcontent::StatsOutput::routeName(r));
    const std::vector<std::string> expected = {"0 1 2 → end1", "0 1 3 → loops back to chapter 1",
                                               "4 → the extra chapter, then chapter 1"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(stats.chapters()[1].choices, 1);
}

TEST(PlayStats, ThresholdAboveTheGaugeCannotBeFinished) {
    Story story(1, 5);
    story.chapter(0, 10, 20, {row(30, "never", Value("end1"))});
    const PlayStats stats = story.stats();
    EXPECT_EQ(stats.chapters()[0].thresholds.at(0).second, -1);
    EXPECT_NE(
        stats.routes().at(0).stuck.find("chapter 0 row 0 waits for 30 experience, but the gauge holds 20"),
        std::string::npos);
    EXPECT_NE(htcontent::StatsOutput::table(stats).find("30:never"), std::string::npos);
}

TEST(PlayStats, ThresholdsOfMillionsOfItemsAreNotPlayedThroughOneByOne) {
    Story story(1, 5);
    story.chapter(0, 1, 2000000000, {row(2000000000, "far", Value("end1"))});
    story.chapter(1, 1000000000, 2000000000, {row(2000000000, "near", Value("end1"))});
    const PlayStats stats = story.stats();
    EXPECT_EQ(stats.chapters()[0].thresholds.at(0).second, 2000000000);
    EXPECT_NE(stats.routes().at(0).stuck.find("more than 1000000 items at 1 an item"), std::string::npos)
        << stats.routes().at(0).stuck;
    // Large experience per item does not overflow the count.
    EXPECT_EQ(stats.chapters()[1].thresholds.at(0).second, 2);
}

TEST(PlayStats, ChartDrawsEachRouteBothWays) {
    Story story(1, 5);
    story.chapter(0, 10, 10, {row(10, "go", Value(1))});
    story.chapter(1, 10, 10, {row(10, "end", Value("end1"))});
    const std::string svg = htcontent::StatsOutput::chart(story.stats());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    auto count = [&svg](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<g class=\"route\""), 2u) << "one bar each way";
    EXPECT_EQ(count("<rect class=\"chapter\""), 4u) << "two chapters in each bar";
    EXPECT_NE(svg.find("<title>chapter 1: "), std::string::npos);
    EXPECT_NE(svg.find("route 1: 0 1 → end1"), std::string::npos);
}

TEST(PlayStats, ChartBarsAreAsLongAsTheTimesAndEveryRouteHasItsOwnColour) {
    // Two routes of a choice: chapter 0 asks, 1 and 2 end.
    Story story(1, 5);
    story.chapter(0, 10, 10, {row(10, "a", Value(1), "選択肢"), row(10, "b", Value(2), "選択")});
    story.chapter(1, 10, 10, {row(10, "end", Value("end1"))});
    story.chapter(2, 10, 20, {row(20, "end", Value("end2"))});
    const PlayStats stats = story.stats();
    ASSERT_GE(stats.routes().size(), 2u);
    const std::string svg = htcontent::StatsOutput::chart(stats);
    for (size_t k = 0; k < stats.routes().size(); ++k)
        EXPECT_NE(svg.find("fill=\"" + htcontent::StatsOutput::routeColour(k) + "\""), std::string::npos)
            << k;
    // Widths of the first bar's segments are in the ratio of the chapters' times.
    const size_t first = svg.find("<rect class=\"chapter\"");
    ASSERT_NE(first, std::string::npos);
    const auto width = [&svg](size_t from) {
        const size_t at = svg.find("width=\"", from) + 7;
        return std::stod(svg.substr(at, svg.find('"', at) - at));
    };
    const size_t second = svg.find("<rect class=\"chapter\"", first + 1);
    const PlayRoute& r = stats.routes()[0];
    ASSERT_EQ(r.seconds[0].size(), 2u);
    EXPECT_NEAR(width(first) / width(second), r.seconds[0][0] / r.seconds[0][1], 0.02);
    std::set<std::string> colours;
    for (size_t k = 0; k < 64; ++k)
        colours.insert(htcontent::StatsOutput::routeColour(k));
    EXPECT_EQ(colours.size(), 64u);
}
