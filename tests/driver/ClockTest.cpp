// The phone's clock as players move it, through the driver: set back at launch or while the game
// is away, set to 0, set on; and play across 2038-01-19 03:14:07 UTC.

#include "Simulator.h"

#include "engine/storage/UserDefault.h"
#include "game/data/ResoucesManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

constexpr int64_t kStart = 1767225600; // 2026-01-01
constexpr int64_t kDay = 86400;
constexpr int64_t k2038 = 2147483648; // the first second a 32-bit time cannot hold

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
        char dir[] = "/tmp/honeytale-clock-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        _dir = dir;
    }
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm", "-journal", ".lock"})
            ::unlink((_dir + "/save.db" + suffix).c_str());
        ::rmdir(_dir.c_str());
    }
    SimOptions options(int64_t clock) const {
        SimOptions o;
        o.clock = clock;
        o.savePath = _dir + "/save.db";
        return o;
    }
    static void run(Simulator& sim, const std::string& lines) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            ASSERT_TRUE(sim.runLine(line)) << line << ": " << sim.lastError();
    }
    // From a launch to the home scene (a fresh game or a saved one).
    static constexpr const char* kToHome = "launch\nwait 3.5\ntap 320 300\nwait 1\ntap-node "
                                           "TopScene/1005/1010\nwait 4\nexpect-scene GameScene\n";
    std::string _dir;
};

struct Timer {
    const char* name;
    int64_t (ResoucesManager::*get)();
    void (ResoucesManager::*set)(int64_t);
    int (ResoucesManager::*wait)();
};
const Timer kTimers[] = {
    {"item recovery", &ResoucesManager::getRecoveryTime, &ResoucesManager::setRecoveryTime,
     &ResoucesManager::getRecoveySec},
    {"tweet", &ResoucesManager::getRecoveryTwTime, &ResoucesManager::setRecoveryTwTime,
     &ResoucesManager::getTweetSec},
    {"video", &ResoucesManager::getRecoveryMovieTime, &ResoucesManager::setRecoveryMovieTime,
     &ResoucesManager::getMovieSec},
};

} // namespace

TEST_F(ClockTest, AClockSetBackBringsEveryReadyTimeToNowPlusItsWaitAndPlayGoesOn) {
    const struct {
        const char* what;
        const char* move; // what the player does; CLOCK stands for the new time
        int64_t clock;
        bool back;
    } cases[] = {
        {"a day back, then the game is launched", "kill\nclock CLOCK\n", kStart - kDay, true},
        {"set to 0, then the game is launched", "kill\nclock CLOCK\n", 0, true},
        {"a day back while the game is away", "background\nclock CLOCK\nforeground\n", kStart - kDay, true},
        {"a day on, then the game is launched", "kill\nclock CLOCK\n", kStart + kDay, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        ASSERT_EQ(::mkdir(_dir.c_str(), 0700), 0);
        std::ostringstream out, err;
        Simulator sim(options(kStart), out, err);
        run(sim, kToHome);
        // Every timer running, as the game's handlers set them.
        ResoucesManager* rm = ResoucesManager::getInstance();
        const int64_t then = sim.now();
        for (const Timer& t : kTimers)
            (rm->*t.set)(then + (rm->*t.wait)());
        const int slots = rm->getItemMax();
        ASSERT_GT(slots, 0);
        for (int slot = 0; slot < slots; ++slot)
            rm->setItemResultTime(slot, then + rm->getItemTime());
        run(sim, "log\n");

        std::string move = c.move;
        move.replace(move.find("CLOCK"), 5, std::to_string(c.clock));
        run(sim, move);
        const bool relaunched = move.rfind("kill", 0) == 0;
        if (relaunched) run(sim, "launch\n");
        const int64_t now = sim.now();
        rm = ResoucesManager::getInstance();
        for (const Timer& t : kTimers) {
            SCOPED_TRACE(t.name);
            const int64_t wait = (rm->*t.wait)();
            EXPECT_EQ((rm->*t.get)(), c.back ? now + wait : then + wait);
        }
        for (int slot = 0; slot < slots; ++slot)
            EXPECT_EQ(rm->getItemResultTime(slot), (c.back ? now : then) + rm->getItemTime())
                << "slot " << slot;
        const std::string logged = "clock: the saved timers were up to";
        EXPECT_EQ(sim.runLine("expect-log " + logged), c.back) << sim.lastError();

        // Play goes on: the item recovery is ready again within its wait.
        if (relaunched) run(sim, "wait 3.5\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 4\n");
        const char* ready = "expect-node GameScene/1000/1005 frame=\"honey_x1.png\"";
        run(sim, "frames 1\n");
        if (c.back) {
            EXPECT_FALSE(sim.runLine(ready)) << "still running";
        }
        run(sim, "wait " + std::to_string(rm->getRecoveySec() + 1) + "\n");
        EXPECT_TRUE(sim.runLine(ready)) << sim.lastError();
    }
}

TEST_F(ClockTest, TheGamePlaysAcross2038) {
    std::ostringstream out, err;
    Simulator sim(options(k2038 - 20), out, err);
    run(sim, kToHome);
    ResoucesManager* rm = ResoucesManager::getInstance();
    ASSERT_LT(sim.now(), k2038);
    // A time saved before the date by a build that kept 32-bit times, and a timer falling due after it.
    ht::UserDefault::getInstance()->setIntegerForKey("A65SX007_1", static_cast<int>(k2038 - 1));
    rm->setRecoveryTime(k2038 + 5);
    // Past the date, but before those times.
    run(sim, "wait " + std::to_string(k2038 + 2 - sim.now()) + "\n");
    EXPECT_GE(sim.now(), k2038);
    EXPECT_EQ(rm->getItemResultTime(1), k2038 - 1) << "read as it is";
    EXPECT_FALSE(sim.runLine("expect-node GameScene/1000/1005 frame=\"honey_x1.png\"")) << "not ready yet";
    run(sim, "wait 6\nexpect-node GameScene/1000/1005 frame=\"honey_x1.png\"\n");
    // A time beyond the date is stored whole, and kept across a relaunch.
    const std::string later = std::to_string(sim.now() + 100);
    rm->setRecoveryTime(sim.now() + 100);
    run(sim, "expect-save A65SX008 " + later + "\nkill\nlaunch\nexpect-save A65SX008 " + later + "\n");
}
