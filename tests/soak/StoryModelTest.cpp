// The play bot's reading of a pack: what the story does next from a saved row, on a small pack
// written here with a row of every kind.

#include "tests/soak/StoryModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes a three-chapter story pack as property lists into a temporary folder and checks what
// soak::StoryModel makes of it. The text helpers build the XML, the fixture writes the lists
// before a test body runs, and the tests construct their own model from that folder. One test
// checks the chapter and game figures, the other the stop reported for a chapter, a saved row and
// an exp value. Expected row numbers are positions in the fixture's arrays, counted from 0, so
// adding or moving a row there can shift them.
std::string row(int disp, int exp, const std::string& text, const std::string& next = "次へ",
                const std::string& nextStage = "") {
    return "<dict><key>disp</key><integer>" + std::to_string(disp) + "</integer><key>exp</key><integer>" +
           std::to_string(exp) + "</integer><key>text</key><string>" + text +
           "</string><key>next</key><string>" + next + "</string><key>nextstage</key><string>" + nextStage +
           "</string><key>textbox</key><integer>0</integer><key>dispmode</key><integer>0</integer></dict>";
}

// The body goes in without escaping, so a bare & or < in a text would break the XML.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

class StoryModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of one another's
        // folder. Within one process the name repeats, which works because TearDown removes the
        // folder after each test.
        dir = std::filesystem::temp_directory_path() / ("story-model-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "lists");
        // The stream is a temporary, so it closes at the end of the statement and the file is
        // complete before a model opens it.
        auto write = [this](const char* name, const std::string& text) { std::ofstream(dir / "lists" / name) << text; };
        std::string scenes;
        for (int c = 0; c < 3; ++c)
            scenes += "<key>scene_" + std::to_string(c) +
                      "</key><dict><key>exp</key><integer>10</integer><key>maxexp</key><integer>30</integer>"
                      "<key>stage_name</key><string>s" +
                      std::to_string(c) + "</string></dict>";
        write("db_stage_parameter.plist", plist("<key>scene</key><dict>" + scenes + "</dict>"));
        // Rows 0 to 8 of stage_0 are a disp 1 note, a sound, a page, a sound, a picture and a
        // background at exp 10, a disp 2 picture at exp 20, and two options at exp 30.
        write("db_message_parameter.plist",
              plist("<key>message</key><dict>"
                    "<key>stage_0</key><array>" +
                    row(1, 0, "note") + row(0, 0, "effect_se_a") + row(0, 0, "p1") + row(0, 0, "effect_se_b") +
                    row(0, 10, "effect_illust_7") + row(0, 10, "bg_ch,x") + row(2, 20, "book_effect_illust_12") +
                    row(2, 30, "a", "選択肢", "1") + row(2, 30, "b", "選択", "2") +
                    "</array><key>stage_1</key><array>" + row(0, 0, "p") + row(0, 0, "q", "閉じる", "end3") +
                    "</array><key>stage_2</key><array>" + row(0, 0, "p", "閉じる", "1") + "</array></dict>"));
        write("db_game_parameter.plist",
              plist("<key>game</key><dict><key>max_item</key><integer>5</integer><key>item_recovery_time</key>"
                    "<integer>15</integer><key>item_recovery_start_time</key><integer>2</integer>"
                    "<key>flower_recovery_time</key><integer>180</integer><key>tweet_recovery_time</key>"
                    "<integer>600</integer><key>movie_recovery_time</key><integer>300</integer></dict>"));
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(StoryModelTest, ReadsTheChaptersAndTheGameTable) {
    const soak::StoryModel model(dir.string());
    ASSERT_EQ(model.error(), "");
    ASSERT_EQ(model.chapterCount(), 3);
    EXPECT_EQ(model.chapter(0).rows, 9);
    EXPECT_EQ(model.chapter(0).itemExp, 10);
    EXPECT_EQ(model.chapter(0).maxExp, 30);
    EXPECT_EQ(model.chapter(0).next, (std::vector<int>{1, 2}));
    EXPECT_EQ(model.chapter(0).titles, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(model.chapter(1).ending, 3);
    EXPECT_EQ(model.chapter(2).next, (std::vector<int>{1}));
    EXPECT_EQ(model.game().maxItem, 5);
    EXPECT_EQ(model.game().itemRecovery, 15);
    EXPECT_EQ(model.game().flowerRecovery, 180);
    EXPECT_EQ(model.game().tweetRecovery, 600);
    EXPECT_EQ(model.game().movieRecovery, 300);
}

TEST_F(StoryModelTest, TheNextStopFromASavedRow) {
    const soak::StoryModel model(dir.string());
    ASSERT_EQ(model.error(), "");
    // The first three fields are the input, the rest the expected stop. after equals row where the
    // saved row does not move on, as at a gate or a choice. A picture of 0 and a target of -1 mean
    // none.
    struct Case {
        int chapter, index, exp;
        soak::Stop::Kind kind;
        int row, after, picture, target;
        bool asksAgain;
    };
    using K = soak::Stop;
    // An index equal to the row count means the chapter was read to its end. For chapters 1 and 2
    // that gives the ending or the next chapter, while index 9 in chapter 0 goes back to the
    // choice at row 7 and sets asksAgain.
    const Case cases[] = {
        {0, 0, 0, K::SOUND, 1, 2, 0, -1, false},         // the book-only row is stepped over
        {0, 2, 0, K::PAGE, 2, 4, 0, -1, false},          // the sound behind the page is saved past too
        {0, 4, 0, K::GATE, 4, 4, 0, -1, false},          // needs 10
        {0, 4, 10, K::ILLUSTRATION, 4, 5, 7, -1, false}, // unlocks picture 7
        {0, 5, 10, K::BACKGROUND, 5, 6, 0, -1, false},
        {0, 6, 20, K::UNLOCK, 6, 7, 12, -1, false},
        {0, 7, 20, K::GATE, 7, 7, 0, -1, false},         // the choice needs 30
        {0, 7, 30, K::CHOICE, 7, 7, 0, -1, false},       // nothing saved until an option
        {0, 9, 30, K::CHOICE, 7, 7, 0, -1, true},        // answered, its chapter change lost
        {1, 2, 0, K::ENDING, 2, 2, 19, 3, false},        // "end3" gives picture 19
        {2, 1, 0, K::NEXT_CHAPTER, 1, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        const soak::Stop stop = model.stopAt(c.chapter, c.index, c.exp);
        // Names the failing case, since all cases share the same check lines.
        const std::string where = "chapter " + std::to_string(c.chapter) + " row " + std::to_string(c.index) +
                                  " exp " + std::to_string(c.exp);
        EXPECT_EQ(stop.kind, c.kind) << where;
        EXPECT_EQ(stop.row, c.row) << where;
        EXPECT_EQ(stop.after, c.after) << where;
        EXPECT_EQ(stop.picture, c.picture) << where;
        EXPECT_EQ(stop.target, c.target) << where;
        EXPECT_EQ(stop.asksAgain, c.asksAgain) << where;
    }
}

} // namespace
