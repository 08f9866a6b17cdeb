#pragma once
// What the store benchmarks share: a scratch store file and percentiles of timed writes.

#include "engine/storage/UserDefault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace storebench {

/// A store file in a folder of its own under the temp folder, removed afterwards. TMPDIR chooses
/// the disk (tmpfs makes syncs free, so the default /tmp must be a real disk to mean anything).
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

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

/// Times each iteration's `step` and reports its median and 99th percentile in microseconds
/// under the counter names given.
template <typename Step>
void timeEach(benchmark::State& state, Step step, const char* median = "p50_us", const char* p99 = "p99_us") {
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(i++);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters[median] = percentile(micros, 0.5);
    state.counters[p99] = percentile(micros, 0.99);
}

/// The key of write `i`: the game's keys in turn, so rows are replaced as they are in play.
inline std::string gameKey(int i) {
    return "A65SX0" + std::to_string(10 + i % 17);
}

} // namespace storebench
