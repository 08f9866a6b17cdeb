// The save file between processes, through the driver: a second process on an open save, and
// the write-ahead log copied into the file at each scene change.

#include "Simulator.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

using ht::sim::SimOptions;
using ht::sim::Simulator;

namespace {

class SaveFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!Simulator::checkOptions(SimOptions{}).empty()) GTEST_SKIP() << "the demo pack is not built";
        char dir[] = "/tmp/honeytale-savefile-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        _dir = dir;
        _options.savePath = _dir + "/save.db";
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    static void run(Simulator& sim, const std::string& lines) {
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);)
            ASSERT_TRUE(sim.runLine(line)) << line << ": " << sim.lastError();
    }
    // An int stored in a file as the file alone holds it (no log replayed), or -1.
    static long long storedInFile(const std::string& file, const char* key) {
        sqlite3* db = nullptr;
        long long value = -1;
        if (sqlite3_open_v2(("file:" + file + "?immutable=1").c_str(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) ==
                SQLITE_OK) {
                sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
                if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return value;
    }
    // Runs the driver as a process of its own on the same save; its standard error and output.
    std::string secondProcess(const std::string& script) const {
        const std::string file = _dir + "/second.sim";
        FILE* f = std::fopen(file.c_str(), "w");
        std::fputs(script.c_str(), f);
        std::fclose(f);
        const std::string command =
            std::string(HONEYTALE_SIM_APP) + " --save " + _options.savePath + " " + file + " 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
        return out;
    }
    std::string _dir;
    SimOptions _options;
    static constexpr const char* kToHome = "launch\nwait 3.5\ntap 320 300\nwait 1\ntap-node "
                                           "TopScene/1005/1010\nwait 4\nexpect-scene GameScene\n";
};

} // namespace

TEST_F(SaveFileTest, ASecondProcessPlaysTheSaveWithoutSavingAndSaysSo) {
    std::ostringstream out, err;
    Simulator first(_options, out, err);
    run(first, kToHome);
    run(first, "expect-save A65SX003 2\n");
    // The second process reads the same progress, plays, and says that it does not save.
    const std::string second =
        secondProcess("launch\nexpect-save A65SX003 2\nwarp 1 0\nwait 2\nexpect-save A65SX002 1\nlog\n");
    EXPECT_NE(second.find("is open in another Honeytale process: this run plays without saving"),
              std::string::npos)
        << second;
    EXPECT_NE(second.find("store: " + _options.savePath +
                          " is open in another Honeytale process; this one reads "
                          "the saved game and plays without saving"),
              std::string::npos)
        << second;
    // Nothing of it reached the save: the first process's progress is all there is.
    run(first, "expect-save A65SX002 0\nkill\nlaunch\nexpect-save A65SX002 0\n");
    // Once the first has gone, a process owns the save again.
    run(first, "kill\n");
    const std::string third = secondProcess("launch\nlog\n");
    EXPECT_EQ(third.find("another Honeytale process"), std::string::npos) << third;
}

TEST_F(SaveFileTest, EachSceneChangeCopiesTheLogIntoTheFile) {
    std::ostringstream out, err;
    Simulator sim(_options, out, err);
    run(sim, kToHome);
    // The file alone, without its log, holds the step into the home scene.
    const std::string copy = _dir + "/alone.db";
    std::filesystem::copy_file(_options.savePath, copy);
    EXPECT_EQ(storedInFile(copy, "A65SX003"), 2);
}
