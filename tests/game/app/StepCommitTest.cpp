// A game step that saves several keys is one durable commit: a process killed at any of the
// step's saves (a child process that ends at once, as a kill does) leaves none of them on disk,
// and the step run to its end leaves all of them.

#include "engine/storage/UserDefault.h"
#include "game/app/GameEvents.h"
#include "game/app/GameManager.h"
#include "game/data/ResoucesManager.h"
#include "game/data/SaveKeys.h"
#include "game/data/StorageManager.h"
#include "game/home/GameScene.h"
#include "game/home/ItemSprite.h"
#include "tests/game/home/HomeSupport.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kKilledExit = 200;

/// Runs `step` in a child process that ends abruptly at its k-th save (k = 0: never) and returns
/// the child's count of saves (kKilledExit when it was killed). The parent's store is closed
/// first, so that parent and child never share an open database.
int runInChild(const std::function<void()>& step, int k) {
    ht::UserDefault::getInstance()->close();
    const pid_t pid = ::fork();
    if (pid == 0) {
        int saves = 0;
        StorageManager::getInstance()->setWriteObserver([&saves, k](const std::string&) {
            if (++saves == k) ::_exit(kKilledExit);
        });
        step();
        ::_exit(saves < kKilledExit ? saves : kKilledExit - 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The stored lines ("KEY TYPE VALUE") of some keys, read from the disk afresh.
std::vector<std::string> stored(const std::vector<std::string>& keys) {
    ht::UserDefault::getInstance()->close();
    std::vector<std::string> lines;
    for (const std::string& line : GameHarness::saveLines()) {
        for (const std::string& key : keys) {
            if (line.compare(0, key.size() + 1, key + " ") == 0) lines.push_back(line);
        }
    }
    ht::UserDefault::getInstance()->close();
    return lines;
}

/// The store's files (the database and whatever journal sits beside it), to put back later.
class StoreCopy {
  public:
    explicit StoreCopy(std::string path) : _path(std::move(path)) {
        ht::UserDefault::getInstance()->close();
        for (const char* suffix : kSuffixes) {
            std::ifstream in(_path + suffix, std::ios::binary);
            if (in) _files[suffix] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    void restore() const {
        ht::UserDefault::getInstance()->close();
        for (const char* suffix : kSuffixes)
            std::remove((_path + suffix).c_str());
        for (const auto& [suffix, bytes] : _files) {
            std::ofstream out(_path + suffix, std::ios::binary);
            out << bytes;
        }
    }

  private:
    static constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};
    std::string _path;
    std::map<std::string, std::string> _files;
};

struct Step {
    const char* name;
    std::function<void(GameHarness&)> before; // in the parent: up to the step
    std::function<void(GameHarness&)> run;    // in the child: the step
    std::vector<std::string> keys;            // what the step saves
};

GameHarnessOptions onDisk() {
    GameHarnessOptions options;
    options.fileStore = true;
    return options;
}

TEST(StepCommit, AKillAtAnySaveOfAStepLeavesAllOrNothing) {
    if (!GameHarness::demoContentAvailable()) GTEST_SKIP() << "demo pack not built";
    const Step steps[] = {
        {"the first launch's set-up",
         [](GameHarness&) {},
         [](GameHarness& game) { game.launch(); },
         {kKeySaveInit, kKeySceneNumber, kKeyExp, "A65SX007_0", "A65SX011_3", "A65SX014_5", kKeyFlagLastMap}},
        {"a chapter change",
         [](GameHarness& game) {
             game.launch();
             auto* res = ResoucesManager::getInstance();
             res->setSceneNumber(3);
             res->setSceneIndex(7);
             res->setExp(60);
             enterHome(game, 2);
         },
         [](GameHarness& game) {
             if (auto* scene = runningGameScene(game)) scene->sceneChange2(4);
         },
         {kKeySceneNumber, kKeySceneIndex, kKeyExp, "A65SX011_3", "A65SX013_4"}},
        {"an item's collection",
         [](GameHarness& game) {
             game.launch();
             auto* res = ResoucesManager::getInstance();
             res->setSceneNumber(7);
             res->setSceneIndex(3);
             res->setExp(20);
             GameScene* scene = enterHome(game, 2);
             ASSERT_NE(scene, nullptr);
             game.sleep(60);
             game.runSeconds(1);
         },
         [](GameHarness& game) {
             // The item of slot 4 is drawn last: a tap at its centre is its own.
             GameScene* scene = runningGameScene(game);
             ht::Node* items = scene != nullptr ? scene->getChildByTag(GameScene::kTagItems) : nullptr;
             ht::Node* item = items != nullptr ? items->getChildByTag(1004) : nullptr;
             if (item == nullptr) ::_exit(kKilledExit + 1);
             const ht::Vec2 p = GameHarness::worldCentre(item);
             game.tap(p.x, p.y);
         },
         {kKeyExp, kKeyItemCount, "A65SX007_4", kKeySceneIndex}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        GameHarness game(onDisk());
        step.before(game);
        const auto before = stored(step.keys);
        const StoreCopy copy(game.storePath());

        // Run to its end once (in a child too, so that the parent can run it again): its saves.
        const int saves = runInChild([&] { step.run(game); }, 0);
        ASSERT_GT(saves, 1) << "the step saves several keys";
        ASSERT_LT(saves, kKilledExit);
        const auto after = stored(step.keys);
        ASSERT_NE(after, before) << "the step changes what it saves";
        // The disk as it was before the step, for each kill.
        copy.restore();
        ASSERT_EQ(stored(step.keys), before);

        for (int k : {1, 2, saves / 2, saves - 1, saves}) {
            SCOPED_TRACE("killed at save " + std::to_string(k) + " of " + std::to_string(saves));
            ASSERT_EQ(runInChild([&] { step.run(game); }, k), kKilledExit);
            EXPECT_EQ(stored(step.keys), before) << "none of the step's saves is kept";
            copy.restore();
        }
    }
}

} // namespace
