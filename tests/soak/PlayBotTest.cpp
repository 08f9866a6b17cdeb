// The play bot's short run: a few seeds over the demo pack, every invariant checked after every
// step; over the seeds every ending is reached. tools/soak.sh runs the long version. The bot taps
// anywhere a player could; what it found is kept as tests in BotFindingsTest.cpp.

#include "tests/soak/PlayBot.h"
#include "tests/soak/StoryModel.h"

#include "Simulator.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"
#include "game/data/SaveKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

bool packBuilt() {
    return ht::sim::Simulator::checkOptions(ht::sim::SimOptions{}).empty();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

soak::BotOptions shortRun(uint64_t seed, double playedMinutes) {
    soak::BotOptions options;
    options.seed = seed;
    options.playedSeconds = playedMinutes * 60;
    // Each real kill replays the run so far in a driver process: a few are enough here.
    options.maxRealKills = 2;
    return options;
}

TEST(PlayBot, SeedsPlayTheDemoPackToEveryEndingWithNoInvariantBroken) {
    if (!packBuilt()) GTEST_SKIP() << "the demo pack is not built";
    const soak::StoryModel model(ht::sim::Simulator::defaultContentDir());
    ASSERT_EQ(model.error(), "");
    ASSERT_EQ(model.endingCount(), 4);

    std::set<int> endings;
    int64_t kills = 0, backgrounds = 0, sleeps = 0, leakChecks = 0, realKills = 0;
    // One seed a ending: each steers for its own and stops once it has seen it (an hour of
    // play at most), so the run stays short while every ending is reached and every way there
    // played with the disruptions on.
    for (int ending = 1; ending <= model.endingCount(); ++ending) {
        soak::BotOptions options = shortRun(static_cast<uint64_t>(ending), 60);
        options.preferredEnding = ending;
        options.stopAtPreferredEnding = true;
        const soak::BotReport report = soak::PlayBot(options).run();
        EXPECT_EQ(report.invariantFailures, 0) << joined(soak::describeReport(report));
        EXPECT_EQ(report.botErrors, 0) << joined(soak::describeReport(report));
        EXPECT_EQ(report.endings.count(ending), 1u) << joined(soak::describeReport(report));
        EXPECT_GT(report.invariantChecks, 0);
        endings.insert(report.endings.begin(), report.endings.end());
        kills += report.kills;
        realKills += report.realKills;
        backgrounds += report.backgrounds;
        sleeps += report.sleeps;
        leakChecks += report.leakChecks;
    }
    EXPECT_EQ(endings, (std::set<int>{1, 2, 3, 4}));
    // The run did what it is for: kills, trips to the background, sleeps and leak checks.
    EXPECT_GT(kills, 0);
    EXPECT_GT(realKills, 0) << "no step was cut short by a real kill";
    EXPECT_GT(backgrounds, 0);
    EXPECT_GT(sleeps, 0);
    EXPECT_GT(leakChecks, 0);
}

TEST(PlayBot, ASeedPlaysTheSameWayEveryTime) {
    if (!packBuilt()) GTEST_SKIP() << "the demo pack is not built";
    const soak::BotReport a = soak::PlayBot(shortRun(11, 4)).run();
    const soak::BotReport b = soak::PlayBot(shortRun(11, 4)).run();
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.simulatedSeconds, b.simulatedSeconds);
}

// The checks themselves: progress broken on purpose in the middle of a run must be reported.
struct Sabotage {
    const char* name;
    std::function<void()> act;
    const char* expected;   // part of the failure message
    bool everyStep = false; // from step 400 on, else at step 400 only
};

class PlayBotChecks : public ::testing::TestWithParam<int> {};

const std::vector<Sabotage>& sabotages() {
    static const std::vector<Sabotage> list = {
        {"row index past the end",
         [] { ht::UserDefault::getInstance()->setIntegerForKey(kKeySceneIndex, 500); },
         "passes the script's end"},
        {"experience above the maximum",
         [] { ht::UserDefault::getInstance()->setIntegerForKey(kKeyExp, 9999); }, "is outside 0"},
        {"furthest row going back",
         [] {
             ht::UserDefault::getInstance()->setIntegerForKey(
                 saveKeyWithIndex(kKeySceneClearIndex, 0).c_str(), 0);
         },
         "went back"},
        {"a jump to a chapter the script does not lead to",
         [] {
             ht::UserDefault* store = ht::UserDefault::getInstance();
             store->setIntegerForKey(kKeySceneNumber, store->getIntegerForKey(kKeySceneNumber) + 7);
             store->setIntegerForKey(kKeySceneIndex, 0);
             store->setIntegerForKey(kKeyExp, 0);
         },
         "which its script does not lead to"},
        {"the saved next step not on screen",
         [] { ht::UserDefault::getInstance()->setIntegerForKey(kKeyNextScene, 3); },
         "the saved next step is 3", true},
        {"an engine object leaked at every step",
         [] {
             static std::vector<ht::RefPtr<ht::Node>> leaked;
             leaked.emplace_back(ht::Node::create());
         },
         "more engine objects are alive at the title menu", true},
    };
    return list;
}

TEST_P(PlayBotChecks, BrokenProgressIsReported) {
    if (!packBuilt()) GTEST_SKIP() << "the demo pack is not built";
    const Sabotage& sabotage = sabotages()[static_cast<size_t>(GetParam())];
    // The leak check needs a half hour that comes back to a settled title menu more than once
    // after step 400 (it compares two such visits): the first seed of a few that does.
    soak::BotReport report;
    for (uint64_t seed : {4, 2, 6, 3, 8}) {
        soak::BotOptions options = shortRun(seed, 30);
        options.killChance = 0; // the sabotage lands in a running process, on a settled screen
        options.backgroundChance = 0;
        options.sleepChance = 0;
        options.realWorld = false;
        options.realKillChance = 0;
        options.secondProcessChance = 0;
        options.stopAtFirstFailure = true;
        // Late enough for the opening chapter to be done (its furthest row is then past 0).
        options.afterStep = [&sabotage](int64_t step) {
            if (step == 400 || (sabotage.everyStep && step > 400)) sabotage.act();
        };
        report = soak::PlayBot(options).run();
        if (report.invariantFailures > 0) break;
    }
    ASSERT_GT(report.invariantFailures, 0) << sabotage.name << "\n" << joined(soak::describeReport(report));
    EXPECT_NE(report.failures[0].find(sabotage.expected), std::string::npos)
        << sabotage.name << ": " << report.failures[0];
    if (!sabotage.everyStep) {
        EXPECT_NE(report.failures[0].find("step 400 "), std::string::npos) << report.failures[0];
    }
}

INSTANTIATE_TEST_SUITE_P(Sabotage, PlayBotChecks, ::testing::Range(0, 6));

} // namespace
