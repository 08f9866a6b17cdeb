// Warping to a chapter's row on the demo pack: the progress written is a player's on the way
// there, the row's page opens once the home scene is in, and a warp that cannot be made says why
// and writes nothing.

#include "Warp.h"
#include "NodePath.h"
#include "Simulator.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/data/ResoucesManager.h"
#include "tests/support/ContentOverlay.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ht::authoring::WarpRequest;
using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

TEST(WarpRequestTest, ReadsTargetsAndRoutes) {
    struct Case {
        const char* target;
        const char* route;
        bool ok;
        int chapter, row;
        std::map<int, int> branches;
    };
    const std::vector<Case> cases = {
        {"3", "", true, 3, 0, {}},
        {"3:12", "", true, 3, 12, {}},
        {"0:0", "3:2,7:1", true, 0, 0, {{3, 2}, {7, 1}}},
        {"16", "16:2", true, 16, 0, {{16, 2}}},
        {"", "", false, 0, 0, {}},
        {"-1", "", false, 0, 0, {}},
        {"3:", "", false, 0, 0, {}},
        {"3:x", "", false, 0, 0, {}},
        {"3:1:2", "", false, 0, 0, {}},
        {"3", "3:3", false, 0, 0, {}},
        {"3", "3:0", false, 0, 0, {}},
        {"3", "3", false, 0, 0, {}},
        {"3", "3:2,", false, 0, 0, {}},
        {"3", "3:2,3:1", false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        WarpRequest request;
        std::string error = ht::authoring::parseWarpTarget(c.target, request);
        if (error.empty() && *c.route != '\0') error = ht::authoring::parseWarpRoute(c.route, request);
        EXPECT_EQ(error.empty(), c.ok) << c.target << " " << c.route << ": " << error;
        if (!c.ok || !error.empty()) continue;
        EXPECT_EQ(request.chapter, c.chapter) << c.target;
        EXPECT_EQ(request.row, c.row) << c.target;
        EXPECT_EQ(request.branches, c.branches) << c.route;
    }
}

class WarpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
        _sim = std::make_unique<Simulator>(SimOptions{}, _out, _err);
    }
    void TearDown() override { _sim.reset(); }

    /// Runs script lines; the test stops at the first that fails.
    void play(const std::string& lines) {
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line))
            ASSERT_TRUE(_sim->runLine(line)) << line << ": " << _sim->lastError();
    }
    std::string warpError(const std::string& line) {
        EXPECT_FALSE(_sim->runLine(line)) << line << " worked";
        return _sim->lastError();
    }
    static int savedInt(const std::string& key) {
        return ht::UserDefault::getInstance()->getIntegerForKey(key.c_str());
    }
    static bool savedBool(const std::string& key) {
        return ht::UserDefault::getInstance()->getBoolForKey(key.c_str());
    }
    static std::string indexed(const char* key, int index) {
        return std::string(key) + "_" + std::to_string(index);
    }

    std::ostringstream _out, _err;
    std::unique_ptr<Simulator> _sim;
};

// Each kind of row, reached along the first option of every choice or along a route: the page the
// row makes is on screen, and the progress is that of a player who came this way.
TEST_F(WarpTest, OpensTheRowsPageWithTheProgressOfTheWayThere) {
    struct Case {
        const char* line;
        std::vector<int> cleared; // in order along the way
        int chapter, row;
        const char* page; // the node the row's page shows
        int exp;          // the row's threshold
        std::vector<int> pictures;
    };
    const std::vector<Case> cases = {
        {"warp 1 0", {0}, 1, 0, "GameScene/1002/1001", 0, {}},               // pop-up page
        {"warp 1 1", {0}, 1, 1, "GameScene/1002/1004", 0, {}},               // text-box page
        {"warp 1 4", {0}, 1, 4, "GameScene/1002/1001", 30, {}},              // a book-only row: the next page
        {"warp 1 7", {0}, 1, 7, "GameScene/1002/1016", 60, {}},              // black page
        {"warp 1 8", {0}, 1, 8, "GameScene/1002/1014", 60, {1}},             // illustration, unlocking 1
        {"warp 3 5", {0, 1, 2}, 3, 5, "GameScene/1002/1003", 60, {1, 2, 3}}, // the choice
        {"warp 5 0 3:2", {0, 1, 2, 3}, 5, 0, "GameScene/1002/1001", 0, {1, 2, 3}}, // its second option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        play(c.line);
        play("wait 4\nexpect-scene GameScene");
        play(std::string("expect-node ") + c.page + " visible=true");
        EXPECT_EQ(savedInt("A65SX002"), c.chapter);
        EXPECT_EQ(savedInt("A65SX005"), c.exp);
        EXPECT_GE(savedInt("A65SX004"), c.row) << "the saved row is the row or past it once its page is up";
        if (std::string(c.page).find("/1003") != std::string::npos) {
            EXPECT_EQ(savedInt("A65SX004"), c.row) << "a choice on screen saves nothing: its first row";
        }
        EXPECT_GE(savedInt(indexed("A65SX012", c.chapter)), c.row) << "rows before it have been seen";
        auto* res = ResoucesManager::getInstance();
        for (int chapter = 0; chapter < res->getSceneCount(); ++chapter) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), chapter) != c.cleared.end();
            EXPECT_EQ(savedBool(indexed("A65SX011", chapter)), cleared) << "chapter " << chapter;
            EXPECT_EQ(savedBool(indexed("A65SX013", chapter)), cleared || chapter == c.chapter)
                << "chapter " << chapter;
        }
        // A cleared chapter counts as read to its end (its choice, or its last row).
        for (int chapter : c.cleared) {
            const int size = res->getSenerioSize(chapter);
            EXPECT_EQ(savedInt(indexed("A65SX012", chapter)), size) << "chapter " << chapter;
        }
        for (int p = 1; p <= 19; ++p) {
            const bool unlocked = std::find(c.pictures.begin(), c.pictures.end(), p) != c.pictures.end();
            EXPECT_EQ(savedBool(indexed("A65SX014", p)), unlocked) << "picture " << p;
        }
        // Tutorial 0 comes with chapter 1, tutorial 2 with chapter 2: seen on the way there.
        EXPECT_EQ(savedBool(indexed("A65SX015", 0)), c.chapter >= 1);
        EXPECT_EQ(savedBool(indexed("A65SX015", 2)), c.chapter >= 2);
        play("expect-host interstitial none");
    }
}

/// The saved progress a warp writes, as `save` prints it: every key but the clock's times, the
/// item slots and the scene steps, which differ with how long a player took.
std::vector<std::string> progressKeys() {
    std::vector<std::string> lines;
    for (const ht::StoreEntry& entry : ht::UserDefault::getInstance()->entries()) {
        static const char* const kLeftOut[] = {"A65SX003", "A65SX007", "A65SX008", "A65SX009",
                                               "A65SX010", "A65SX016", "A65SX023"};
        bool leftOut = false;
        for (const char* key : kLeftOut)
            leftOut = leftOut || entry.key.rfind(key, 0) == 0;
        if (!leftOut) lines.push_back(entry.line());
    }
    return lines;
}

// The oracle: chapters played through as a player does (every page advanced, every item tapped,
// the second option of chapter 3's choice taken) leave the same progress as a warp to the first
// row of the chapter reached.
TEST_F(WarpTest, AWarpLeavesTheProgressOfAPlayerWhoPlayedThere) {
    play("launch\nwait 4\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene");
    auto visible = [this](const std::string& path) {
        ht::Node* node = _sim->scene() ? ht::sim::NodePath::find(_sim->scene(), path) : nullptr;
        for (ht::Node* n = node; n != nullptr; n = n->getParent())
            if (!n->isVisible()) return false;
        return node != nullptr;
    };
    for (int step = 0; step < 4000 && savedInt("A65SX002") != 5; ++step) {
        bool advanced = false;
        for (const char* button : {"GameScene/1002/1016/1009", "GameScene/1002/1001/1010",
                                   "GameScene/1002/1004/1002/1011", "GameScene/1002/1003/1013"}) {
            if (!advanced && visible(button)) {
                play(std::string("tap-node ") + button);
                advanced = true;
            }
        }
        // A page takes a moment to close; the player taps the flowers once it has.
        if (advanced) {
            play("wait 2");
            continue;
        }
        for (int slot = 0; slot < 10; ++slot) {
            const std::string item = "GameScene/1001/" + std::to_string(1000 + slot);
            if (visible(item) && !visible("GameScene/1002/1000")) play("tap-node " + item);
        }
        // The scenario fades the flowers out for its big pages; the recovery button brings them back.
        if (visible("GameScene/1004/4") && !visible("GameScene/1002/1000")) play("tap-node GameScene/1004/4");
        play("wait 0.5");
    }
    ASSERT_EQ(savedInt("A65SX002"), 5) << "chapters 0 to 3 were played, and the second way taken";
    const std::vector<std::string> played = progressKeys();

    play("kill");
    _sim.reset();
    _sim = std::make_unique<Simulator>(SimOptions{}, _out, _err);
    play("launch\nwait 1");
    WarpRequest request;
    request.chapter = 5;
    request.branches[3] = 2;
    ht::authoring::WarpPlan plan;
    ASSERT_EQ(ht::authoring::planWarp(request, plan), "");
    ht::authoring::applyWarp(plan);
    EXPECT_EQ(progressKeys(), played);
}

TEST_F(WarpTest, TheExtraChapterComesAfterEveryOtherChapterCleared) {
    play("warp 30 0\nwait 2\nexpect-scene GameScene\nexpect-save A65SX002 30\nexpect-save A65SX021 1");
    auto* res = ResoucesManager::getInstance();
    for (int chapter = 0; chapter < 30; ++chapter)
        EXPECT_TRUE(savedBool(indexed("A65SX011", chapter))) << "chapter " << chapter;
    EXPECT_FALSE(savedBool("A65SX011_30"));
    for (int p = 17; p <= 19; ++p)
        EXPECT_TRUE(savedBool(indexed("A65SX014", p))) << "the endings' picture " << p;
    EXPECT_GT(res->getSceneCount(), 30);
}

TEST_F(WarpTest, AWarpThatCannotBeMadeSaysWhyAndWritesNothing) {
    play("launch\nwait 1");
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"warp 3 7", "there is no row 7 in chapter 3: its last row is 6"},
        {"warp 3 99", "(lists/db_message_parameter.plist, message/stage_3)"},
        {"warp 31 0", "there is no chapter 31 (the pack has chapters 0 to 30)"},
        {"warp 5 0 3:1", "chapter 5 is not reached along the route 0 > 1 > 2 > 3 > 4 > 6"},
        {"warp 5 0 3:1", "> end4 (choose options with --route CHAPTER:OPTION)"},
        {"warp 4 0 3:2", "chapter 4 is not reached along the route 0 > 1 > 2 > 3 > 5 >"},
        {"warp 4 0 2:2", "--route 2:2: chapter 2 ends without a choice"},
        {"warp 4 0 40:1", "--route 40:1: there is no chapter 40"},
        {"warp 4 x", "bad chapter and row \"4\" \"x\""},
        {"warp 4 0 3:9", "is no CHAPTER:OPTION"},
    };
    for (const Case& c : cases) {
        const std::string error = warpError(c.line);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << ": " << error;
    }
    // Still the new game, on the title.
    play("expect-scene TopScene\nexpect-save A65SX002 0\nexpect-save A65SX013_1 false\nexpect-save "
         "A65SX014_1 false");
}

// Without a route the warp takes the first route, options in order, that reaches the chapter,
// and names it.
TEST_F(WarpTest, WithoutARouteTheFirstRouteThatReachesTheChapterIsTaken) {
    play("launch\nwait 1");
    struct Case {
        const char* line;
        const char* said; // "" when the first options reach it
        std::vector<int> cleared;
    };
    const std::vector<Case> cases = {
        {"warp 4 0", "", {0, 1, 2, 3}},
        {"warp 5 0",
         "along 0 > 1 > 2 > 3 > 5, experience 0 (the first route that reaches it: --route 3:2)",
         {0, 1, 2, 3}},
        {"warp 13 3",
         "along 0 > 1 > 2 > 3 > 4 > 6 > 8 > 13, experience 30 (the first route that reaches it: "
         "--route 3:1,8:2)",
         {0, 1, 2, 3, 4, 6, 8}},
        {"warp 12 0", "(the first route that reaches it: --route 3:2,7:2)", {0, 1, 2, 3, 5, 7, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        _out.str("");
        play(c.line);
        if (*c.said != '\0')
            EXPECT_NE(_out.str().find(c.said), std::string::npos) << _out.str();
        else
            EXPECT_EQ(_out.str().find("first route"), std::string::npos) << _out.str();
        auto* res = ResoucesManager::getInstance();
        for (int chapter = 0; chapter < res->getSceneCount(); ++chapter) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), chapter) != c.cleared.end();
            EXPECT_EQ(savedBool(indexed("A65SX011", chapter)), cleared) << "chapter " << chapter;
        }
        play("wait 2");
    }
}

TEST_F(WarpTest, AllOfAWarpsProgressIsWrittenInOneCommit) {
    play("launch\nwait 1");
    int commits = 0;
    ht::UserDefault::getInstance()->setCommitListener([&commits] { ++commits; });
    ht::authoring::WarpRequest request;
    request.chapter = 3;
    request.row = 4;
    ht::authoring::WarpPlan plan;
    ASSERT_EQ(ht::authoring::planWarp(request, plan), "");
    ht::authoring::applyWarp(plan);
    ht::UserDefault::getInstance()->setCommitListener(nullptr);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(savedInt("A65SX002"), 3);
}

TEST_F(WarpTest, TheWarpedProgressIsKeptAcrossARestartAndAReload) {
    play("warp 1 5\nwait 2\nexpect-node GameScene/1002/1001 visible=true\n"
         "tap-node GameScene/1002/1001/1010\nwait 2\nexpect-save A65SX004 7");
    // The game resumes where the warp left it, as after any restart.
    play("kill\nlaunch\nwait 4\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 6\n"
         "expect-scene GameScene\nexpect-save A65SX002 1\nexpect-save A65SX004 7\nexpect-save A65SX005 30");
    // A reload comes back to the home scene with the same progress.
    play("reload\nexpect-scene GameScene\nwait 2\nexpect-save A65SX002 1\nexpect-save A65SX004 7\n"
         "expect-save A65SX005 30\nexpect-save A65SX011_0 true");
}

// A pack of another shape (five chapters, the choice at chapter 1, the extra chapter 4): the warp
// finds the second way of its choice, and the extra chapter after both endings.
TEST(WarpOnAnotherShape, FindsTheRouteThroughThePacksOwnChoice) {
    if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
    ContentOverlay pack(std::string(HONEYTALE_SOURCE_DIR) + "/tests/fixtures/game/shape",
                        Simulator::defaultContentDir());
    SimOptions options;
    options.contentDir = pack.dir();
    std::ostringstream out, err;
    Simulator sim(options, out, err);
    for (const char* line : {"launch", "wait 1", "warp 3 0", "wait 4", "expect-scene GameScene",
                             "expect-node GameScene/1002/1001 visible=true", "expect-save A65SX002 3",
                             "expect-save A65SX011_1 true", "expect-save A65SX011_2 false"})
        ASSERT_TRUE(sim.runLine(line)) << line << ": " << sim.lastError();
    EXPECT_NE(out.str().find("warp: chapter 3 row 0 along 0 > 1 > 3, experience 0 (the first route that "
                             "reaches it: --route 1:2)"),
              std::string::npos)
        << out.str();
    for (const char* line : {"warp 4 0", "wait 4", "expect-save A65SX002 4", "expect-save A65SX011_2 true",
                             "expect-save A65SX011_3 true", "expect-save A65SX021 1"})
        ASSERT_TRUE(sim.runLine(line)) << line << ": " << sim.lastError();
    EXPECT_FALSE(sim.runLine("warp 2 0 1:3"));
}

} // namespace
