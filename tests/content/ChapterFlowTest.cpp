// The chapter flow read from small hand-made tables.

#include "ChapterFlow.h"

#include <gtest/gtest.h>

using ht::Value;
using ht::ValueMap;
using ht::ValueVector;
using htcontent::ChapterFlow;

namespace {

// Builds one script row with the four keys these tests set. By default it has an empty nextstage,
// and disp 0, which leaves the row in play where disp 1 would skip it.
ValueMap row(const std::string& text, const std::string& next = "次へ", Value nextstage = Value(""),
             int disp = 0) {
    return ValueMap{
        {"text", Value(text)}, {"next", Value(next)}, {"nextstage", nextstage}, {"disp", Value(disp)}};
}

// Gathers the two tables fromTables takes, under matching keys: chapter 2 gives scene_2 in one and
// stage_2 in the other.
struct Tables {
    ValueMap scene, message;
    void chapter(int n, const std::string& name, ValueVector rows) {
        scene["scene_" + std::to_string(n)] =
            Value(ValueMap{{"stage_name", Value(name)}, {"stage_name2", Value("sub")}});
        message["stage_" + std::to_string(n)] = Value(std::move(rows));
    }
};

// Six chapters with different kinds of exit: 0 goes on to 1, 1 forks to 2 and 3, 2 ends in end1, 3
// goes on to 4, and 4 ends in end4. Chapter 5 leads to 1, but nothing leads to 5.
Tables branching() {
    Tables t;
    t.chapter(0, "start", {Value(row("a")), Value(row("b", "次へ", Value(1)))});
    t.chapter(
        1, "fork",
        {Value(row("a")), Value(row("left", "選択肢", Value(2))), Value(row("right", "選択", Value(3)))});
    t.chapter(2, "left", {Value(row("a", "次へ", Value("end1")))});
    t.chapter(3, "right", {Value(row("a", "次へ", Value("4")))});
    t.chapter(4, "lost", {Value(row("a", "次へ", Value("end4")))});
    t.chapter(5, "extra", {Value(row("a", "次へ", Value(1)))});
    return t;
}

TEST(ChapterFlow, ReadsEndsChoicesAndEndings) {
    Tables t = branching();
    ChapterFlow flow = ChapterFlow::fromTables(t.scene, t.message);
    ASSERT_EQ(flow.chapters().size(), 6u);
    EXPECT_EQ(flow.chapters()[0].next, 1);
    ASSERT_EQ(flow.chapters()[1].choices.size(), 2u);
    EXPECT_EQ(flow.chapters()[1].choices[0].title, "left");
    EXPECT_EQ(flow.chapters()[1].choices[1].target, 3);
    // A chapter that leaves through choices has no plain successor, which reads as -1.
    EXPECT_EQ(flow.chapters()[1].next, -1);
    EXPECT_EQ(flow.chapters()[2].ending, "end1");
    EXPECT_EQ(flow.chapters()[3].next, 4); // a number written as text
    // Links are followed forwards only, so chapter 5 stays out although it leads to 1.
    EXPECT_EQ(flow.reachableFrom(0), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(ChapterFlow, ASkippedRowIsNoChoiceAndCommandsAreNoChoices) {
    Tables t;
    // The first row looks like a choice but is skipped by disp 1, and the second is a command,
    // whatever its next says. Only the last row counts, giving next 2.
    t.chapter(0, "c",
              {Value(row("hidden", "選択肢", Value(1), 1)), Value(row("effect_se_x", "選択", Value(1))),
               Value(row("last", "次へ", Value(2)))});
    ChapterFlow flow = ChapterFlow::fromTables(t.scene, t.message);
    EXPECT_TRUE(flow.chapters()[0].choices.empty());
    EXPECT_EQ(flow.chapters()[0].next, 2);
}

TEST(ChapterFlow, StopsAtTheFirstMissingChapterRecord) {
    Tables t = branching();
    // Chapters 4 and 5 still have records, and stage_3 its script, but counting ends at the gap:
    // 0, 1 and 2 remain.
    t.scene.erase("scene_3");
    EXPECT_EQ(ChapterFlow::fromTables(t.scene, t.message).chapters().size(), 3u);
}

TEST(ChapterFlow, DotHasEveryChapterEdgeChoiceAndEnding) {
    Tables t = branching();
    std::string dot = ChapterFlow::fromTables(t.scene, t.message).toDot();
    for (const char* part :
         {"digraph honeytale {", "c0 [label=\"0 start\\nsub\"", "c0 -> c1;", "c1 -> c2 [style=dashed",
          "label=\"left\"", "c2 -> end1;", "c4 -> end4;", "end1 [shape=doubleoctagon", "extra chapter"}) {
        EXPECT_NE(dot.find(part), std::string::npos) << part << "\n" << dot;
    }
}

TEST(ChapterFlow, DotEscapesQuotesAndMarksMissingTargets) {
    Tables t;
    // Chapter 9 is not in this one-chapter table, so the graph must add a node for it. The quotes
    // in the name would end the label early if they were not escaped.
    t.chapter(0, "say \"hi\"", {Value(row("a", "次へ", Value(9)))});
    std::string dot = ChapterFlow::fromTables(t.scene, t.message).toDot();
    EXPECT_NE(dot.find("say \\\"hi\\\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("c9 [fillcolor=\"#ff8a80\", label=\"9 (no such chapter)\"]"), std::string::npos)
        << dot;
}

TEST(ChapterFlow, CommandsAreTestedInTheScenarioPlayersOrder) {
    struct Case {
        const char* text;
        const char* kind;
    };
    // "effect_se_bell" also begins with "effect_", so the longer prefix has to be tried first.
    // "book_effect_illust_7" counts by its beginning, and "effect" without the underscore is plain
    // text.
    for (Case c : {Case{"effect_se_bell", "effect_se"}, Case{"effect_illust_3", "effect_"},
                   Case{"effect_moon", "effect_"}, Case{"bg_ch,forest", "bg_ch"},
                   Case{"book_effect_illust_7", "book_"}, Case{"effect", ""}, Case{"こんにちは", ""}}) {
        EXPECT_EQ(ChapterFlow::commandOf(c.text), c.kind) << c.text;
    }
}

} // namespace
