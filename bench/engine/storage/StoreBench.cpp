// Durable writes (one commit and sync each), transactions of several keys (one commit for all),
// the old write followed by a checkpoint (side by side, for the ratio), and cached reads.

#include "bench/engine/storage/StoreBenchSupport.h"
#include "engine/storage/StoreTransaction.h"
#include "engine/storage/UserDefault.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using storebench::gameKey;
using storebench::ScratchStore;
using storebench::timeEach;

// 200 writes, each on disk when it returns; median and 99th percentile per write.
void BM_StoreDurableWrite(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey("warm", 1); // opening is not a write
    timeEach(
        state, [&](int i) { store->setIntegerForKey(gameKey(i).c_str(), i); }, "median_us", "p99_us");
    state.counters["durable"] = store->isDurable() ? 1 : 0;
}
BENCHMARK(BM_StoreDurableWrite)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The same write followed by a checkpoint of the log (what every game save did before): the
// checkpoint syncs the log and the file again and adds nothing to durability.
void BM_StoreDurableWriteAndCheckpoint(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey("warm", 1);
    timeEach(
        state,
        [&](int i) {
            store->setIntegerForKey(gameKey(i).c_str(), i);
            store->flush();
        },
        "median_us", "p99_us");
}
BENCHMARK(BM_StoreDurableWriteAndCheckpoint)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A chapter change: four keys in one transaction, one durable commit; per transaction.
void BM_StoreTransactionOfFourKeys(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey("warm", 1);
    timeEach(state, [&](int i) {
        ht::StoreTransaction step;
        store->setIntegerForKey("A65SX002", i % 20);
        store->setIntegerForKey("A65SX004", 0);
        store->setIntegerForKey("A65SX005", 0);
        store->setBoolForKey(("A65SX013_" + std::to_string(i % 20)).c_str(), true);
    });
}
BENCHMARK(BM_StoreTransactionOfFourKeys)->Iterations(200)->Unit(benchmark::kMicrosecond);

// The disk's own floor, side by side with the store: one 4 KB write and one fdatasync, in a
// file grown beforehand (overwriting, as a log file reused after a checkpoint) or growing at
// each write (appending, as a new log file does). A durable commit cannot be cheaper.
void BM_DiskSyncAlone(benchmark::State& state) {
    const bool append = state.range(0) != 0;
    ScratchStore scratch;
    const std::string path = scratch.dir + "/sync.bin";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    std::vector<char> page(4096, 'x');
    if (!append) {
        for (int i = 0; i < 256; ++i)
            (void)!::write(fd, page.data(), page.size());
        ::fsync(fd);
    }
    timeEach(state, [&](int i) {
        const off_t at = append ? static_cast<off_t>(i) * 4096 : static_cast<off_t>(i % 256) * 4096;
        (void)!::pwrite(fd, page.data(), page.size(), at);
        ::fdatasync(fd);
    });
    ::close(fd);
    state.SetLabel(append ? "appending" : "overwriting");
}
BENCHMARK(BM_DiskSyncAlone)->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMicrosecond);

// 10,000 reads of four keys, as the home scene does every frame.
void BM_StoreRead(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    const char* keys[] = {"A65SX008", "A65SX009", "A65SX010", "A65SX011"};
    for (int k = 0; k < 4; ++k)
        store->setIntegerForKey(keys[k], k * 1000);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getIntegerForKey(keys[i & 3]));
        ++i;
    }
}
BENCHMARK(BM_StoreRead)->Iterations(10000)->Unit(benchmark::kNanosecond);

} // namespace
