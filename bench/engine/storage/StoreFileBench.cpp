// The store file's life: opening a save of a played game (lock, checks, reading every value),
// and a write that finds the file locked by another program (held, not waited for).

#include "bench/engine/storage/StoreBenchSupport.h"
#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>

namespace {

using storebench::gameKey;
using storebench::ScratchStore;
using storebench::timeEach;

// A save of 300 keys (more than the demo's), closed and opened again: the launch's first read.
void BM_StoreOpen(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    for (int i = 0; i < 300; ++i)
        store->setIntegerForKey(gameKey(i).c_str(), i);
    timeEach(
        state,
        [&](int) {
            store->close();
            benchmark::DoNotOptimize(store->getIntegerForKey("A65SX002"));
        },
        "median_us", "p99_us");
    state.counters["durable"] = store->isDurable() ? 1 : 0;
}
BENCHMARK(BM_StoreOpen)->Iterations(100)->Unit(benchmark::kMicrosecond);

// Another program holds the write lock: each write is held in memory at once (it used to wait
// 250 ms for the lock first).
void BM_StoreWriteWhileLocked(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey("warm", 1);
    sqlite3* other = nullptr;
    sqlite3_open((scratch.dir + "/save.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES('other', 'int', 1)", nullptr,
                 nullptr, nullptr);
    ht::LogCapture quiet;
    timeEach(
        state, [&](int i) { store->setIntegerForKey(gameKey(i).c_str(), i); }, "median_us", "p99_us");
    state.counters["held"] = static_cast<double>(store->pendingCount());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_StoreWriteWhileLocked)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
