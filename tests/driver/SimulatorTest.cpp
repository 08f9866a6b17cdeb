// The simulator run in-process: script parsing, errors with their line numbers, the clock,
// kill and the store, determinism.

#include "Simulator.h"
#include "ExpectedOutput.h"
#include "NodePath.h"
#include "ScriptLine.h"
#include "SimHost.h"

#include "engine/base/ProcessReset.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using ht::sim::ExpectedOutput;
using ht::sim::ScriptLine;
using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

// What is left of one script run once its simulator is gone. In a run that stopped on an error,
// the transcript's last entry is the error line, and the same text is also in err.
struct ScriptRun {
    int status = 0;
    std::vector<std::string> transcript;
    std::string out;
    std::string err;
};

// Runs the script in a simulator of its own, under the name t.sim, so an error on the second line
// begins with "t.sim:2:". With default options each call starts from an empty temporary store.
// State passes from one call to the next only when both are given the same savePath.
ScriptRun runScript(const std::string& script, SimOptions options = {}) {
    std::ostringstream out;
    std::ostringstream err;
    ScriptRun run;
    {
        // The inner block ends the simulator's life before this function returns, so a caller can
        // look at the save file or start another run on it. The streams are declared outside the
        // block because they must outlive the simulator.
        Simulator simulator(options, out, err);
        std::istringstream in(script);
        run.status = simulator.runScript(in, "t.sim");
        // Copied inside the block, since the transcript belongs to the simulator and goes away
        // with it.
        run.transcript = simulator.transcript();
    }
    // Read after the simulator's destructor has run, so text written while it shuts down would be
    // included.
    run.out = out.str();
    run.err = err.str();
    return run;
}

// True for a folder as well as a file, because only the success of stat is looked at. Every
// failure of stat, not just a missing path, counts as absent.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Base of the tests that launch the app or move its clock. They need the demo pack, so they are
// skipped rather than failed where it has not been built.
class SimulatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // checkOptions answers with an empty string when a run could start, otherwise with the
        // message to show. Skipping in SetUp keeps the test body from running at all.
        if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
    }
};

// The title after the splash, with its buttons showing.
const char* const kToTitleButtons = "launch\nwait 3.5\ntap 320 300\nwait 1\n";

} // namespace

// [SECTION] script lines ------------------------------------------------------------------

TEST(ScriptLineTest, SplitsWordsQuotesAndComments) {
    // The words are the command followed by its arguments, with quotes and backslashes left as
    // typed. The rest is the text after the command.
    struct Case {
        const char* text;
        std::vector<std::string> words;
        std::string rest;
    };
    // A # opens a comment only at the start of a word outside quotes, so 番号=#3 stays whole. The
    // rest loses its quotes and escapes when it is one quoted string, as in the echo cases, but
    // stays as typed when only a part is quoted, as in text="a b". Inner spacing such as the tab
    // survives, while outer blanks and a carriage return at the end are dropped.
    const Case cases[] = {
        {"", {}, ""},
        {"   # only a comment", {}, ""},
        {"launch", {"launch"}, ""},
        {"  tap  10\t20  ", {"tap", "10", "20"}, "10\t20"},
        {"frames 3 # three frames", {"frames", "3"}, "3"},
        {"expect-log 番号=#3", {"expect-log", "番号=#3"}, "番号=#3"},
        {"echo \"  # kept  \"", {"echo", "\"  # kept  \""}, "  # kept  "},
        {"expect-node 1/2 text=\"a b\" visible=true",
         {"expect-node", "1/2", "text=\"a b\"", "visible=true"},
         "1/2 text=\"a b\" visible=true"},
        {"echo \"say \\\"hi\\\"\"", {"echo", "\"say \\\"hi\\\"\""}, "say \"hi\""},
        {"tap 1 2\r", {"tap", "1", "2"}, "1 2"},
    };
    for (const Case& c : cases) {
        ScriptLine line;
        std::string error;
        ASSERT_TRUE(ScriptLine::parse(c.text, line, error)) << c.text << ": " << error;
        std::vector<std::string> words;
        // A blank or comment-only line parses successfully but has no command, so its expected
        // word list is empty rather than one empty word.
        if (!line.empty()) words.push_back(line.command());
        for (size_t i = 0; i < line.argumentCount(); ++i)
            words.push_back(line.argument(i));
        EXPECT_EQ(words, c.words) << c.text;
        EXPECT_EQ(line.rest(), c.rest) << c.text;
    }
}

// Commands that take a key and then free text read the text this way. Skipping one argument drops
// the key, and the comment and the blanks before it are gone too. Skipping all three words leaves
// nothing. A quoted empty value also gives an empty string, so this text alone does not tell "no
// value" from "an empty value".
TEST(ScriptLineTest, RestAfterSkipsLeadingArguments) {
    ScriptLine line;
    std::string error;
    ASSERT_TRUE(ScriptLine::parse("expect-save A65SX020 two words  # note", line, error));
    EXPECT_EQ(line.restAfter(1), "two words");
    EXPECT_EQ(line.restAfter(3), "");
    ASSERT_TRUE(ScriptLine::parse("expect-save A65SX020 \"\"", line, error));
    EXPECT_EQ(line.restAfter(1), "");
}

// The parser supplies only the reason. The script's name and line number are put in front when a
// script is run, as the "t.sim:1: unterminated quote" case further down shows.
TEST(ScriptLineTest, UnterminatedQuoteIsAnError) {
    ScriptLine line;
    std::string error;
    EXPECT_FALSE(ScriptLine::parse("echo \"open", line, error));
    EXPECT_NE(error.find("unterminated quote"), std::string::npos);
}

TEST(ScriptLineTest, NumbersAreWholeDecimalWords) {
    struct Case {
        const char* word;
        bool integer;
        bool number;
    };
    // The whole word has to be a number, so 3x and a leading blank are refused, and so are nan,
    // inf and hexadecimal, which the C library's strtod would accept. Range counts as well: 1e999
    // is too large for a double and fails both ways, while 99999999999999999999 is beyond 64 bits
    // but still fits a double, so it is a number and not an integer.
    const Case cases[] = {
        {"0", true, true},       {"-12", true, true},
        {"+7", true, true},      {"1.5", false, true},
        {"1e3", false, true},    {"", false, false},
        {"ten", false, false},   {"3x", false, false},
        {" 3", false, false},    {"nan", false, false},
        {"inf", false, false},   {"0x10", false, false},
        {"1e999", false, false}, {"99999999999999999999", false, true},
    };
    for (const Case& c : cases) {
        int64_t i = 0;
        double d = 0;
        EXPECT_EQ(ScriptLine::toInteger(c.word, i), c.integer) << '"' << c.word << '"';
        EXPECT_EQ(ScriptLine::toNumber(c.word, d), c.number) << '"' << c.word << '"';
    }
}

// [SECTION] expected output ---------------------------------------------------------------

TEST(ExpectedOutputTest, LinesMustAppearInOrderAsParts) {
    // An expected line matches when it is contained in an output line, and the search for the next
    // one goes on after that line. With "beta" found in the second line, only "gamma three" is
    // left, so neither "alpha" nor a second "beta" can match. Output lines in between may be
    // skipped, and expecting nothing holds.
    const std::vector<std::string> output = {"alpha one", "beta two", "gamma three"};
    struct Case {
        std::vector<std::string> expected;
        bool ok;
    };
    const Case cases[] = {
        {{}, true},
        {{"alpha", "gamma"}, true},
        {{"one", "two", "three"}, true},
        {{"beta", "alpha"}, false}, // out of order
        {{"beta", "beta"}, false},  // one output line matches once
        {{"delta"}, false},
    };
    for (const Case& c : cases) {
        ExpectedOutput expected;
        for (const std::string& line : c.expected)
            expected.add(line);
        // An empty result from check means that everything expected was found.
        EXPECT_EQ(expected.check(output).empty(), c.ok) << ::testing::PrintToString(c.expected);
    }
}

// [SECTION] script errors -----------------------------------------------------------------

TEST_F(SimulatorTest, ErrorsStopTheRunNamingTheLine) {
    // The cases also pin which complaint wins when several could apply. "tap 10" without an app
    // reports the missing argument, and only the complete "tap 10 10" gets as far as reporting
    // that no app is running.
    struct Case {
        const char* script;
        const char* message; // the start of the error line
    };
    const Case cases[] = {
        {"frobnicate", "t.sim:1: unknown command \"frobnicate\""},
        {"# a comment\n\nfrobnicate 2", "t.sim:3: unknown command \"frobnicate\""},
        {"launch\nframes -1", "t.sim:2: frames: bad number \"-1\""},
        {"frames 2.5", "t.sim:1: frames: bad number \"2.5\""},
        {"wait 1.5x", "t.sim:1: wait: bad number \"1.5x\""},
        {"sleep nan", "t.sim:1: sleep: bad number \"nan\""},
        {"sleep -3", "t.sim:1: sleep: bad number \"-3\""},
        {"clock -1", "t.sim:1: clock: bad number \"-1\""},
        {"tap 10", "t.sim:1: tap: missing arguments (usage: tap X Y)"},
        {"frames 1 2", "t.sim:1: frames: too many arguments (usage: frames N)"},
        {"echo \"open", "t.sim:1: unterminated quote"},
        {"tap 10 10", "t.sim:1: tap: no app is running (launch first)"},
        {"kill", "t.sim:1: kill: no app is running"},
        {"background", "t.sim:1: background: no app is running (launch first)"},
        {"launch\nlaunch", "t.sim:2: launch: the app is already running (kill it first)"},
        {"launch\ntap 700 10", "t.sim:2: tap: (700, 10) is off the 640 × 1136 screen"},
        {"launch\ntap 10 y", "t.sim:2: tap: bad number \"y\""},
        {"launch\nrelease 1 1", "t.sim:2: release: no touch is down (press first)"},
        {"launch\nmove 1 1", "t.sim:2: move: no touch is down (press first)"},
        {"launch\npress 1 1\npress 2 2", "t.sim:3: press: a touch is already down (release it first)"},
        {"launch\npress 1 1\ntap 2 2", "t.sim:3: tap: a touch is already down (release it first)"},
        {"launch\nbackground\ntap 1 1", "t.sim:3: tap: the app is in the background (foreground first)"},
        {"launch\nbackground\nbackground", "t.sim:3: background: the app is already in the background"},
        {"launch\nforeground", "t.sim:2: foreground: the app is not in the background"},
        {"launch\nframes 1\ntree 9/9", "t.sim:3: tree: no node at \"9/9\" (nothing matches \"9\")"},
        {"launch\nframes 1\ntap-node TopScene/1002/55", "t.sim:3: tap-node: no node at \"TopScene/1002/55\" "
                                                        "(nothing matches \"TopScene/1002/55\")"},
        {"tap-node 1", "t.sim:1: tap-node: no app is running"},
        {"launch\nhost nonsense", "t.sim:2: host: unknown host event \"nonsense\""},
        {"host home-key", "t.sim:1: host: no app is running (launch first)"},
        {"launch\nframes 1\nhost app-finished\nframes 1\ntap 1 1", "t.sim:5: tap: the app has ended"},
        {"launch\nframes 1\nhost app-finished\nframes 1\nbackground",
         "t.sim:5: background: the app has ended"},
        {"launch\nframes 1\nexpect-scene GameScene",
         "t.sim:3: expect-scene: expected GameScene, but the running scene is Scene holding TopScene"},
        {"launch\nframes 1\nexpect-node TopScene/1002 opacity=7",
         "t.sim:3: expect-node: \"TopScene/1002\" has opacity=0, expected opacity=7"},
        {"launch\nframes 1\nexpect-node TopScene/1002 colour=1",
         "t.sim:3: expect-node: \"TopScene/1002\" (BackgroundLayer(Layer)) has no field \"colour\""},
        {"launch\nframes 1\nexpect-node TopScene/1002 visible",
         "t.sim:3: expect-node: bad check \"visible\""},
        {"launch\nframes 1\nexpect-node TopScene class=GameScene",
         "t.sim:3: expect-node: \"TopScene\" has class=TopScene(Layer), expected class=GameScene"},
        {"launch\nframes 1\nexpect-no-node TopScene/1002",
         "t.sim:3: expect-no-node: there is a node at \"TopScene/1002\": BackgroundLayer(Layer) tag=1002"},
        {"launch\nexpect-log nothing like this",
         "t.sim:2: expect-log: no log line since the last log contains "
         "\"nothing like this\""},
        {"launch\nexpect-no-log TopScene",
         "t.sim:2: expect-no-log: a log line contains \"TopScene\": TopScene CREATE"},
        {"launch\nexpect-call nothing",
         "t.sim:2: expect-call: no call since the last calls contains \"nothing\""},
        {"launch\nexpect-no-call play2d",
         "t.sim:2: expect-no-call: a call contains \"play2d\": audio play2d"},
        {"launch\nexpect-save A65SX999", "t.sim:2: expect-save: A65SX999 is not stored"},
        {"launch\nexpect-save A65SX001 false",
         "t.sim:2: expect-save: expected A65SX001 false, stored A65SX001 bool true"},
        {"launch\nexpect-no-save A65SX001",
         "t.sim:2: expect-no-save: expected no A65SX001, stored A65SX001 bool true"},
        {"screenshot", "t.sim:1: screenshot: missing arguments (usage: screenshot FILE)"},
        {"screenshot a.png", "t.sim:1: screenshot: there is no running scene to draw"},
    };
    for (const Case& c : cases) {
        // The echo goes on a line of its own after the failing one, and its text would show up in
        // the output if the run carried on. For the unterminated quote it also shows that an open
        // quote does not swallow the next line.
        ScriptRun run = runScript(std::string(c.script) + "\necho not reached\n");
        EXPECT_EQ(run.status, 1) << c.script;
        // Has to stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(run.transcript.empty()) << c.script;
        // rfind with position 0 compares only the start of the string, so a message in the table
        // may leave out the end of the line. Looking at the last transcript entry also proves that
        // nothing was recorded after the error.
        EXPECT_EQ(run.transcript.back().rfind(c.message, 0), 0u)
            << c.script << "\n  got: " << run.transcript.back();
        EXPECT_EQ(run.out.find("not reached"), std::string::npos) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.script;
    }
}

TEST_F(SimulatorTest, ChecksThatHoldPrintNothing) {
    // A check is silent when it holds, so the empty output below covers all of them at once.
    // class= accepts the node's own class or its base, which is why TopScene passes both class
    // checks. A65SX020 with "" asks for a key that is stored with an empty value, unlike A65SX999,
    // which must not be stored at all.
    ScriptRun run = runScript(std::string(kToTitleButtons) +
                              "expect-scene TopScene\n"
                              "expect-node TopScene visible=true class=TopScene class=Layer\n"
                              "expect-node TopScene/1005 class=Layer\n"
                              "expect-node TopScene/[0] class=BackgroundLayer\n"
                              "expect-node TopScene/1005/1013/1020 text=\"0\"\n"
                              "expect-no-node TopScene/1003\n"
                              "expect-save A65SX001 true\n"
                              "expect-save A65SX020 \"\"\n"
                              "expect-no-save A65SX999\n"
                              "expect-log TopScene CREATE\n"
                              "expect-call home.mp3\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(SimulatorTest, NodePathsTakeTagsIndexesNamesAndClasses) {
    // A step can be a tag (1002), a child index counted from 0 in brackets, or a name or class
    // (TopScene). Extra slashes at the front, in the middle or at the end are ignored, so the last
    // path finds the same node as TopScene/1005.
    ScriptRun run = runScript(std::string(kToTitleButtons) + "expect-node TopScene/1002\n"
                                                             "expect-node [0]/[1] class=BackgroundLayer\n"
                                                             "expect-node //TopScene//1005/\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

// Outside the SimulatorTest fixture, so it makes the demo pack check itself.
TEST(SimulatorOptionsTest, MissingFoldersAreNamedBeforeAnythingRuns) {
    struct Case {
        SimOptions options;
        const char* message;
    };
    // Each set of options has one bad path and leaves the others at their defaults, so the message
    // can only be about that path. /tmp stands for a store path that exists but is a folder.
    SimOptions content, save, saveFolder, shots;
    content.contentDir = "/nonexistent/pack";
    save.savePath = "/nonexistent/folder/save.db";
    saveFolder.savePath = "/tmp";
    shots.screenshotDir = "/nonexistent/shots";
    const Case cases[] = {
        {content, "content folder /nonexistent/pack does not exist"},
        {save, "the folder of the store file /nonexistent/folder/save.db does not exist"},
        {saveFolder, "the store file /tmp is a folder"},
        {shots, "screenshot folder /nonexistent/shots does not exist"},
    };
    // Three of the four cases use the default content folder. Without the demo pack, that could be
    // reported in place of the path under test.
    if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
    for (const Case& c : cases)
        EXPECT_EQ(Simulator::checkOptions(c.options), c.message);
}

// [SECTION] time ----------------------------------------------------------------------------

TEST_F(SimulatorTest, FramesWaitAndSleepMoveTheClockExactly) {
    // No app is launched here: the clock moves with frames, wait and sleep whether or not one is
    // running.
    std::ostringstream out, err;
    SimOptions options;
    options.clock = 2000000000;
    Simulator simulator(options, out, err);
    struct Step {
        const char* line;
        int64_t now;
    };
    // A second is 60 frames, and now() gives whole seconds while the fraction is carried along. 59
    // frames leave the clock at 2000000000 and one more makes 2000000001. Two waits of 0.5 add up
    // to one second. The sleep of 0.25 shows no change until 45 frames add the missing 0.75. The
    // last wait ends at 2147483649, above the 32-bit signed limit of 2147483647, so times have to
    // stay 64-bit on the whole way.
    const Step steps[] = {
        {"frames 59", 2000000000},  {"frames 1", 2000000001},  {"wait 10", 2000000011},
        {"wait 0.5", 2000000011},   {"wait 0.5", 2000000012},  {"sleep 3600", 2000003612},
        {"sleep 0.25", 2000003612}, {"frames 45", 2000003613}, {"wait 0", 2000003613},
        // The clock set by hand, back, to 0 and past 2038; frames go on from the second set.
        {"clock 1999990000", 1999990000}, {"frames 60", 1999990001}, {"clock 0", 0},
        {"wait 2", 2},              {"clock 2147483646", 2147483646}, {"wait 3", 2147483649},
    };
    // The steps share one simulator and each expected time builds on the one before, so a line
    // that fails ends the test instead of making every later time wrong.
    for (const Step& step : steps) {
        ASSERT_TRUE(simulator.runLine(step.line)) << step.line << ": " << simulator.lastError();
        EXPECT_EQ(simulator.now(), step.now) << step.line;
    }
}

TEST_F(SimulatorTest, BackgroundFramesKeepTheSceneStillButTimeGoesOn) {
    std::ostringstream out, err;
    Simulator simulator({}, out, err);
    ASSERT_TRUE(simulator.runLine("launch"));
    ASSERT_TRUE(simulator.runLine("frames 1"));
    ASSERT_TRUE(simulator.runLine("background"));
    EXPECT_EQ(simulator.state(), Simulator::AppState::BACKGROUND);
    // Taken after the single frame, so the clock already carries a sixtieth of a second. Thirty
    // whole seconds do not disturb that fraction, and the difference is exactly 30.
    const int64_t before = simulator.now();
    // Far longer than the splash, which the other scripts pass with a wait of 3.5. If background
    // frames advanced the scene, the title picture would be showing by now.
    ASSERT_TRUE(simulator.runLine("wait 30"));
    EXPECT_EQ(simulator.now(), before + 30);
    ASSERT_TRUE(simulator.runLine("foreground"));
    // The splash has not moved on: the title picture is still hidden behind it.
    EXPECT_TRUE(simulator.runLine("expect-node TopScene/1000 visible=false")) << simulator.lastError();
}

// [SECTION] process and store ---------------------------------------------------------------

TEST_F(SimulatorTest, KillForgetsEverySingletonAndEveryScene) {
    std::ostringstream out, err;
    Simulator simulator({}, out, err);
    ASSERT_TRUE(simulator.runLine("launch"));
    ASSERT_TRUE(simulator.runLine("frames 1"));
    ASSERT_TRUE(simulator.runLine("kill"));
    // Taken after one launch and kill, not before the first launch, so objects that are created
    // once and then kept for good are part of the baseline. The comparison at the end therefore
    // catches only what a further run adds.
    const int64_t baseline = ht::Ref::liveCount();
    // Zero means that no reset registered by a singleton is still waiting to be carried out after
    // the kill.
    EXPECT_EQ(ht::ProcessReset::pending(), 0);
    EXPECT_EQ(simulator.scene(), nullptr);
    EXPECT_EQ(simulator.state(), Simulator::AppState::NOT_RUNNING);
    // Play into the home scene and back out: nothing stays behind after the next kill.
    for (const char* line : {"launch", "wait 3.5", "tap 320 300", "wait 1", "tap-node TopScene/1005/1010",
                             "wait 4", "expect-scene GameScene", "kill"})
        ASSERT_TRUE(simulator.runLine(line)) << line << ": " << simulator.lastError();
    // The second run went further than the first, through the title and into GameScene, so this
    // also covers the singletons and nodes that only that part of the app creates.
    EXPECT_EQ(ht::ProcessReset::pending(), 0);
    EXPECT_EQ(ht::Ref::liveCount(), baseline);
}

TEST_F(SimulatorTest, SaveFileIsKeptAndSharedBetweenRuns) {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    char dir[] = "/tmp/honeytale-sim-test-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    SimOptions options;
    options.savePath = std::string(dir) + "/save.db";

    ScriptRun first = runScript(std::string(kToTitleButtons) +
                                    "tap-node TopScene/1005/1010\nwait 3\nexpect-save A65SX003 2\n",
                                options);
    // The second run reads what this one stored, so there is no point in going on if it failed.
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fileExists(options.savePath));

    // The check before launch shows that the value comes from the file, since no app has run yet
    // to write it. The one after launch shows that starting the app on an existing store leaves
    // the value alone.
    ScriptRun second = runScript("expect-save A65SX003 2\nlaunch\nexpect-save A65SX003 2\n", options);
    EXPECT_EQ(second.status, 0) << second.err;

    // The empty suffix is the store file itself and the others are the files SQLite may keep
    // beside it. All must go, because rmdir removes only an empty folder. Not every one will
    // exist, and a failed unlink is ignored.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((options.savePath + suffix).c_str());
    ::rmdir(dir);
}

TEST_F(SimulatorTest, TemporaryStoreIsGoneAfterTheRun) {
    // Declared outside the block because the path is still needed after the simulator, and the
    // store with it, has gone.
    std::string path;
    {
        std::ostringstream out, err;
        Simulator simulator({}, out, err);
        path = simulator.storePath();
        ASSERT_TRUE(simulator.runLine("launch"));
        EXPECT_TRUE(fileExists(path));
    }
    EXPECT_FALSE(fileExists(path));
    // Runs do not share state unless asked to: the next run starts with an empty store.
    ScriptRun next = runScript("expect-no-save A65SX001\n");
    EXPECT_EQ(next.status, 0) << next.err;
}

// [SECTION] determinism -----------------------------------------------------------------------

TEST_F(SimulatorTest, SameSeedSameRunOtherSeedOtherItems) {
    // Ends by printing the node tree, the store and the calls, so the comparison covers where
    // items were placed, what was saved and what the app asked of its surroundings.
    const std::string script = std::string(kToTitleButtons) +
                               "tap-node TopScene/1005/1010\nwait 4\ntree GameScene/1001\n"
                               "tap-node GameScene/1001/1000\nwait 3\ntree\nsave\ncalls\n";
    ScriptRun a = runScript(script);
    ScriptRun b = runScript(script);
    ASSERT_EQ(a.status, 0) << a.err;
    // Compared as whole text. Anything in the output that varies between runs, such as a temporary
    // path or the real time, would break this even if the game itself played the same.
    EXPECT_EQ(a.out, b.out);

    // Only the seed differs from the first two runs, so a different output can come from nothing
    // else.
    SimOptions other;
    other.seed = 12345;
    ScriptRun c = runScript(script, other);
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_NE(a.out, c.out) << "item positions should follow the seed";
}

// [SECTION] screenshots ---------------------------------------------------------------------

TEST_F(SimulatorTest, HostAnswersWithoutADialogAreErrors) {
    if (!ht::sim::SimHost::available()) GTEST_SKIP() << "this build has no desktop host";
    // The answer is well formed, but one frame after launch there is no review dialog to receive
    // it.
    ScriptRun run = runScript("launch\nframes 1\nhost review-answer 2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("t.sim:3: host: no review dialog is open"), std::string::npos) << run.err;
    // No dialog is open here either, yet the bad number is what gets reported: the argument is
    // read before the dialog is looked for.
    run = runScript("launch\nframes 1\nhost review-answer two\n");
    EXPECT_NE(run.err.find("t.sim:3: host: review-answer: bad number \"two\""), std::string::npos) << run.err;
}

TEST_F(SimulatorTest, KillGivesAFreshHost) {
    if (!ht::sim::SimHost::available()) GTEST_SKIP() << "this build has no desktop host";
    // Going to the background is what schedules notification 6000. The second launch stays in the
    // foreground, so finding the notification there would mean the old host had survived the kill.
    // The ads line shows that the new host was set up again from the start.
    ScriptRun run =
        runScript("launch\nframes 1\nbackground\nexpect-host notification 6000\nkill\n"
                  "launch\nframes 1\nexpect-no-host notification 6000\nexpect-host ads initialised\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST_F(SimulatorTest, ScreenshotsGoToTheFolderUnlessThePathIsAbsolute) {
    char dir[] = "/tmp/honeytale-sim-shots-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string folder = dir;
    SimOptions options;
    options.screenshotDir = folder;
    // The first name is relative and is placed under screenshotDir. The second is already absolute
    // and is used as it stands. Both end up in the same folder, so one loop can check them.
    ScriptRun run =
        runScript("launch\nframes 1\nscreenshot splash.png\nscreenshot " + folder + "/abs.png\n", options);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each picture must load at the full 640 × 1136 screen size. The loop also deletes it, which
    // leaves the folder empty for the rmdir at the end.
    for (const char* name : {"splash.png", "abs.png"}) {
        std::string error;
        ht::Image image = ht::Image::load(folder + "/" + name, &error);
        EXPECT_EQ(image.getWidth(), 640) << name << ": " << error;
        EXPECT_EQ(image.getHeight(), 1136) << name;
        ::unlink((folder + "/" + name).c_str());
    }
    // A folder that is not there is an error of that line.
    run = runScript("launch\nframes 1\nscreenshot missing/x.png\n", options);
    // The subfolder is not created on demand, and the failure ends the run like any other script
    // error.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("t.sim:3: screenshot: "), std::string::npos) << run.err;
    ::rmdir(dir);
}
