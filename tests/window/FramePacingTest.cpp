// The window's count of late frames with a clock the test moves: a picture is late when it is
// shown more than two steps' time after the first step it shows was due.

#include "FramePacing.h"
#include "FrameClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ht::window::FrameClock;
using ht::window::FramePacing;
using Phase = FramePacing::Phase;

constexpr double kStep = 1.0 / 60;

/// A loop as the window runs it: wait, steps, draw, present, with the time each takes.
struct Loop {
    double now = 0;
    FrameClock clock{[this] { return now; }};
    FramePacing pacing{[this] { return now; }};

    /// One frame woken `wait` after the last; drawing and presenting take `work`; the picture
    /// differs from the one on screen when `changed`.
    void frame(double wait, double work, bool changed) {
        now += wait;
        pacing.begin(Phase::LOGIC);
        const int steps = clock.takeSteps(static_cast<float>(kStep));
        for (int i = 0; i < steps; ++i)
            pacing.stepRun(clock.getFirstDue());
        if (steps > 0) {
            pacing.begin(Phase::DRAW);
            now += work;
            pacing.drawn(changed);
        }
        pacing.begin(Phase::WAIT);
        pacing.endFrame();
    }
    /// Frames woken when each step is due, for `seconds`.
    void play(double seconds, double work, bool changed) {
        for (double t = 0; t < seconds; t += kStep)
            frame(clock.untilNextStep(static_cast<float>(kStep)) + 0.0005, work, changed);
    }
};

TEST(FramePacingTest, OnTimeFramesAreNotLateAndAStalledOneIs) {
    constexpr int kAll = -1;
    struct Case {
        const char* what;
        double work;  // drawing and presenting each frame
        double stall; // more wait before one frame
        bool changed; // the pictures differ from the screen's
        int late;     // frames late (kAll: every one presented)
    } cases[] = {
        {"drawn at once", 0.002, 0, true, 0},
        {"waiting a refresh to show", 0.016, 0, true, 0},
        {"a stall of 50 ms in a moving scene", 0.002, 0.050, true, 1},
        {"a stall of 200 ms in a moving scene", 0.002, 0.200, true, 1},
        {"a stall while nothing moves", 0.002, 0.200, false, 0},
        {"every frame over two steps' time to draw", 0.035, 0, true, kAll},
    };
    for (const Case& c : cases) {
        Loop loop;
        loop.play(1.0, c.work, c.changed);
        loop.frame(c.stall + kStep, c.work, c.changed);
        loop.play(1.0, c.work, c.changed);
        // (The first picture is not judged.)
        const uint64_t late =
            c.late == kAll ? loop.pacing.getPresentedFrames() - 1 : static_cast<uint64_t>(c.late);
        EXPECT_EQ(loop.pacing.getLateFrames(), late) << c.what;
        if (c.stall > 0 && c.changed) {
            EXPECT_NEAR(loop.pacing.getWorstLateness(), c.stall + c.work, 0.004) << c.what;
        }
    }
}

TEST(FramePacingTest, AStepShownByAnUnchangedPictureIsNotWaitingAnyMore) {
    Loop loop;
    loop.frame(0, 0.001, true);
    // Steps run whose picture is the one on screen, then a long wait, then a step that moves.
    loop.frame(kStep, 0.001, false);
    loop.frame(0.5, 0.001, false);
    loop.frame(kStep, 0.001, true);
    EXPECT_EQ(loop.pacing.getLateFrames(), 0u);
    EXPECT_EQ(loop.pacing.getPresentedFrames(), 2u);
    EXPECT_LT(loop.pacing.getWorstLateness(), kStep);
}

TEST(FramePacingTest, ClockGivesTheDueTimeOfTheFirstStepTaken) {
    double now = 10;
    FrameClock clock([&now] { return now; });
    clock.takeSteps(static_cast<float>(kStep));
    EXPECT_DOUBLE_EQ(clock.getFirstDue(), 10);
    now += 3.5 * kStep;
    EXPECT_EQ(clock.takeSteps(static_cast<float>(kStep)), 3);
    EXPECT_NEAR(clock.getFirstDue(), 10 + kStep, 1e-6);
    // After a stall the dropped time still counts: the step was due before it.
    now += 2.0;
    clock.takeSteps(static_cast<float>(kStep));
    EXPECT_NEAR(clock.getFirstDue(), 10 + 4 * kStep, 1e-6);
    // Restarted: one step from now is the next due, the time before is not caught up.
    now += 0.3;
    clock.restartSteps();
    EXPECT_NEAR(clock.untilNextStep(static_cast<float>(kStep)), kStep, 1e-6);
    now += kStep * 1.001;
    EXPECT_EQ(clock.takeSteps(static_cast<float>(kStep)), 1);
    EXPECT_NEAR(clock.getFirstDue(), now, 1e-4);
}

TEST(FramePacingTest, ASlowFirstPictureIsNotLateAndItsTimeIsNotCaughtUp) {
    for (const bool restart : {false, true}) {
        Loop loop;
        loop.frame(0, 0.140, true); // the first picture: shaders, the first textures
        if (restart) loop.clock.restartSteps();
        loop.frame(kStep + 0.001, 0.002, true);
        EXPECT_EQ(loop.pacing.getPresentedFrames(), 2u);
        // Without the restart the second picture jumps the eight steps the first one's drawing
        // took, and is late by as much.
        EXPECT_EQ(loop.pacing.getLateFrames(), restart ? 0u : 1u) << restart;
        loop.frame(kStep, 0.002, true);
        EXPECT_EQ(loop.pacing.getLateFrames(), restart ? 0u : 1u) << restart;
    }
}

TEST(FramePacingTest, TheLogHasThePresentedAndTheLongFramesWithTheirPhases) {
    const std::string path = ::testing::TempDir() + "/pacing.log";
    Loop loop;
    ASSERT_EQ(loop.pacing.openLog(path, [] { return std::string("uploads 0"); }), "");
    loop.frame(0, 0.001, true);           // shown
    loop.frame(kStep, 0.001, false);      // neither shown nor long: not in the log
    loop.frame(0.1 + kStep, 0.02, false); // long work
    loop.frame(kStep, 0.001, true);       // shown
    EXPECT_NE(FramePacing([] { return 0.0; }).openLog("/nonexistent-folder/pacing.log"), "");
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("# ", 0), 0u);
    long long began = 0, shown = 0;
    double late = 0, wait = 0, input = 0, logic = 0, draw = 0, present = 0;
    int steps = 0;
    char extra[32] = {};
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "%lld %lld %lf %d %lf %lf %lf %lf %lf %31[^\n]", &began, &shown,
                          &late, &steps, &wait, &input, &logic, &draw, &present, extra),
              10);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(steps, 7);
    EXPECT_NEAR(draw, 20, 0.01);
    EXPECT_STREQ(extra, "uploads 0");
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "%lld %lld %lf %d", &began, &shown, &late, &steps), 4);
    EXPECT_GT(shown, began);
    std::remove(path.c_str());
}

} // namespace
