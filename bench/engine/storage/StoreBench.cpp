// Durable writes (one commit and sync each) and cached reads of the key-value store.

#include "engine/storage/UserDefault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ScratchStore {
    std::string dir;
    ScratchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "honeytale-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data()) ? pattern : std::string("/tmp");
        ht::UserDefault::setStorePath(dir + "/save.db");
    }
    ~ScratchStore() {
        ht::UserDefault::setStorePath(ht::UserDefault::kInMemory);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// 200 writes, each on disk when it returns; median and 99th percentile per write.
void BM_StoreDurableWrite(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    store->setIntegerForKey("warm", 1); // opening is not a write
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        store->setIntegerForKey(("A65SX0" + std::to_string(10 + i % 17)).c_str(), i);
        auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++i;
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["durable"] = store->isDurable() ? 1 : 0;
}
BENCHMARK(BM_StoreDurableWrite)->Iterations(200)->Unit(benchmark::kMicrosecond);

// 10,000 reads of four keys, as the home scene does every frame.
void BM_StoreRead(benchmark::State& state) {
    ScratchStore scratch;
    auto* store = ht::UserDefault::getInstance();
    const char* keys[] = {"A65SX008", "A65SX009", "A65SX010", "A65SX011"};
    for (int k = 0; k < 4; ++k) store->setIntegerForKey(keys[k], k * 1000);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getIntegerForKey(keys[i & 3]));
        ++i;
    }
}
BENCHMARK(BM_StoreRead)->Iterations(10000)->Unit(benchmark::kNanosecond);

} // namespace
