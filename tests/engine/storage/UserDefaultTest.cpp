#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using ht::UserDefault;

namespace {
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefault::setStorePath(_dir.file("save.db")); }
    void TearDown() override { UserDefault::setStorePath(UserDefault::kInMemory); }
    static UserDefault* store() { return UserDefault::getInstance(); }
    // What a new process would see: the same file, opened again.
    static void relaunch() { store()->close(); }
    TempDir _dir;
};
} // namespace

TEST_F(UserDefaultTest, NeverWrittenKeysReadAsTheTypesZero) {
    EXPECT_EQ(store()->getIntegerForKey("A65SX001"), 0);
    EXPECT_EQ(store()->getDoubleForKey("A65SX002"), 0.0);
    EXPECT_FALSE(store()->getBoolForKey("A65SX003"));
    EXPECT_EQ(store()->getStringForKey("A65SX004"), "");
    EXPECT_FALSE(store()->hasKey("A65SX001"));
    EXPECT_TRUE(store()->entries().empty());
}

TEST_F(UserDefaultTest, ValuesSurviveAReopenWithTheirTypes) {
    const std::string utf8 = "ゆめの森 — \"quoted\"\nline2\\";
    const std::string withNul("a\0b", 3);
    store()->setIntegerForKey("int_max", INT_MAX);
    store()->setIntegerForKey("int_min", INT_MIN);
    store()->setDoubleForKey("double", 0.1);
    store()->setDoubleForKey("big", 1e300);
    store()->setBoolForKey("flag", true);
    store()->setBoolForKey("off", false);
    store()->setStringForKey("text", utf8);
    store()->setStringForKey("nul", withNul);
    store()->setStringForKey("empty", "");
    store()->setIntegerForKey("replaced", 1);
    store()->setIntegerForKey("replaced", 2);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("int_max"), INT_MAX);
    EXPECT_EQ(store()->getIntegerForKey("int_min"), INT_MIN);
    EXPECT_EQ(store()->getDoubleForKey("double"), 0.1);
    EXPECT_EQ(store()->getDoubleForKey("big"), 1e300);
    EXPECT_TRUE(store()->getBoolForKey("flag"));
    EXPECT_FALSE(store()->getBoolForKey("off"));
    EXPECT_TRUE(store()->hasKey("off"));
    EXPECT_EQ(store()->getStringForKey("text"), utf8);
    EXPECT_EQ(store()->getStringForKey("nul"), withNul);
    EXPECT_TRUE(store()->hasKey("empty"));
    EXPECT_EQ(store()->getIntegerForKey("replaced"), 2);
}

TEST_F(UserDefaultTest, ListsEveryKeySortedAsKeyTypeValueLines) {
    store()->setStringForKey("b_text", "two\nlines \\ here");
    store()->setIntegerForKey("a_int", -3);
    store()->setDoubleForKey("c_double", 0.5);
    store()->setDoubleForKey("d_whole", 2.0);
    store()->setBoolForKey("e_bool", true);
    store()->setStringForKey("f_empty", "");
    relaunch();
    std::vector<std::string> lines;
    for (const auto& e : store()->entries()) lines.push_back(e.line());
    EXPECT_EQ(lines, (std::vector<std::string>{"a_int int -3", "b_text string two\\nlines \\\\ here",
                                               "c_double double 0.5", "d_whole double 2", "e_bool bool true",
                                               "f_empty string "}));
}

TEST_F(UserDefaultTest, KeysWithQuotesAndSqlAreStoredAsPlainText) {
    const char* key = "k'); DROP TABLE kv; --";
    store()->setStringForKey(key, "v' OR '1'='1");
    store()->setIntegerForKey("other", 5);
    relaunch();
    EXPECT_EQ(store()->getStringForKey(key), "v' OR '1'='1");
    EXPECT_EQ(store()->getIntegerForKey("other"), 5);
}

TEST_F(UserDefaultTest, DeletedKeyReadsAsZeroAfterReopen) {
    store()->setIntegerForKey("gone", 9);
    store()->deleteValueForKey("gone");
    store()->deleteValueForKey("never");
    relaunch();
    EXPECT_FALSE(store()->hasKey("gone"));
    EXPECT_EQ(store()->getIntegerForKey("gone"), 0);
}

TEST_F(UserDefaultTest, OpensInWalModeWithFullSyncAndCreatesMissingFolders) {
    UserDefault::setStorePath(_dir.file("deep/er/save.db"));
    store()->setIntegerForKey("x", 1);
    EXPECT_TRUE(store()->isDurable());
    EXPECT_TRUE(std::filesystem::exists(_dir.file("deep/er/save.db")));
    EXPECT_TRUE(std::filesystem::exists(_dir.file("deep/er/save.db-wal"))) << "write-ahead log in use";
}

TEST_F(UserDefaultTest, GarbageFileIsMovedAsideWithoutOverwritingAnOlderOne) {
    const std::string path = _dir.file("save.db");
    auto garbage = [&](const char* text) {
        store()->close();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text << std::string(4096, 'x');
    };
    garbage("first garbage");
    {
        ht::LogCapture log;
        EXPECT_EQ(store()->getIntegerForKey("k"), 0);
        EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "" : log.lines().front());
        EXPECT_TRUE(log.contains("save.db.damaged-1"));
    }
    store()->setIntegerForKey("k", 4);
    garbage("second garbage");
    {
        ht::LogCapture log;
        EXPECT_EQ(store()->getIntegerForKey("k"), 0);
        EXPECT_TRUE(log.contains("save.db.damaged-2"));
    }
    std::ifstream first(path + ".damaged-1");
    std::string head(13, '\0');
    first.read(head.data(), 13);
    EXPECT_EQ(head, "first garbage");
    // The fresh store works and is durable.
    store()->setIntegerForKey("k", 7);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 7);
    EXPECT_TRUE(store()->isDurable());
}

TEST_F(UserDefaultTest, StoreThatCannotBeCreatedFallsBackToMemoryWithALogLine) {
    std::ofstream(_dir.file("file")) << "x";
    UserDefault::setStorePath(_dir.file("file/save.db")); // a folder that is a file
    ht::LogCapture log;
    store()->setIntegerForKey("k", 3);
    EXPECT_EQ(store()->getIntegerForKey("k"), 3);
    EXPECT_FALSE(store()->isDurable());
    EXPECT_TRUE(log.contains("using a store in memory"));
}

TEST_F(UserDefaultTest, InMemoryStoreForgetsOnClose) {
    UserDefault::setStorePath(UserDefault::kInMemory);
    store()->setIntegerForKey("k", 3);
    EXPECT_EQ(store()->getIntegerForKey("k"), 3);
    relaunch();
    EXPECT_EQ(store()->getIntegerForKey("k"), 0);
}

TEST_F(UserDefaultTest, AValueWrittenJustBeforeAKillIsReadBack) {
    store()->close(); // the child opens its own connection
    const std::string text = "最後の書き込み";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        UserDefault* s = UserDefault::getInstance();
        s->setIntegerForKey("A65SX001", 12345);
        s->setStringForKey("A65SX002", text);
        ::raise(SIGKILL); // no destructors, no close, no checkpoint
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(store()->getIntegerForKey("A65SX001"), 12345);
    EXPECT_EQ(store()->getStringForKey("A65SX002"), text);
}

TEST(UserDefaultPath, DefaultIsTheUsersDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(UserDefault::defaultStorePath(), "/data/home/honeytale/save.db");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(UserDefault::defaultStorePath(), std::string(std::getenv("HOME")) + "/.local/share/honeytale/save.db");
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

TEST_F(UserDefaultTest, StoreWithADamagedPageIsMovedAside) {
    for (int i = 0; i < 400; ++i)
        store()->setStringForKey(("key_" + std::to_string(i)).c_str(), std::string(40, 'a' + i % 26));
    store()->close();
    const std::string path = _dir.file("save.db");
    ASSERT_GT(std::filesystem::file_size(path), 3 * 4096u);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 8); // inside the second page, past its header byte
        std::string junk(2000, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    ht::LogCapture log;
    store()->getIntegerForKey("key_1");
    EXPECT_TRUE(log.contains("is damaged")) << (log.lines().empty() ? "(no log)" : log.lines().front());
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    store()->setIntegerForKey("k", 1);
    EXPECT_TRUE(store()->isDurable());
}
