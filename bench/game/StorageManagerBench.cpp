// The game's save path: StorageManager's saves on a store file, one at a time (each durable when
// it returns) and grouped in a Batch (one durable commit for the step). Counters p50_us, p99_us.

#include "bench/engine/storage/StoreBenchSupport.h"
#include "game/data/StorageManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using storebench::gameKey;
using storebench::ScratchStore;
using storebench::timeEach;

// One save, as a tap or a timer does it; per save.
void BM_StorageManagerSave(benchmark::State& state) {
    ScratchStore scratch;
    auto* storage = StorageManager::getInstance();
    storage->saveInt("warm", 1); // opening is not a save
    timeEach(state, [&](int i) { storage->saveInt(gameKey(i).c_str(), 1767225600 + i); });
    state.counters["durable"] = ht::UserDefault::getInstance()->isDurable() ? 1 : 0;
}
BENCHMARK(BM_StorageManagerSave)->Iterations(300)->Unit(benchmark::kMicrosecond);

// A chapter change in one Batch: chapter, row, experience and the started flag; per Batch.
void BM_StorageManagerBatchOfFour(benchmark::State& state) {
    ScratchStore scratch;
    auto* storage = StorageManager::getInstance();
    storage->saveInt("warm", 1);
    timeEach(state, [&](int i) {
        StorageManager::Batch step;
        storage->saveInt("A65SX002", i % 20);
        storage->saveInt("A65SX004", 0);
        storage->saveInt("A65SX005", 0);
        storage->saveBool(("A65SX013_" + std::to_string(i % 20)).c_str(), true);
    });
}
BENCHMARK(BM_StorageManagerBatchOfFour)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
