// Property-list load of a message table the size of a full game: 31 chapters × 200 rows × 11 keys.

#include "engine/base/Log.h"
#include "engine/resource/PlistReader.h"
#include "engine/resource/PlistWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

// Measures what reading one large generated property list costs, in time and in peak resident
// memory. The list is built and written on the first call in a process; later calls return the
// same path, so both benchmarks load identical content. Each fetches the path before its loop,
// which keeps generation out of the measurement.
const std::string& messageListPath() {
    static const std::string path = [] {
        std::string dir = std::string(HONEYTALE_BINARY_DIR) + "/bench-data";
        std::filesystem::create_directories(dir);
        std::string file = dir + "/db_message_parameter.plist";
        ht::ValueMap stages;
        char key[32];
        for (int stage = 0; stage < 31; ++stage) {
            ht::ValueVector rows;
            for (int row = 0; row < 200; ++row) {
                ht::ValueMap r;
                r["disp"] = ht::Value(row % 4);
                r["exp"] = ht::Value(row * 10);
                r["bg"] = ht::Value("bg_" + std::to_string(stage) + "_" + std::to_string(row / 20));
                r["name"] = ht::Value("はなこ");
                // The ampersand and angle brackets have to be escaped in an XML list, so every row
                // also exercises the reader's unescaping.
                r["text"] = ht::Value("第" + std::to_string(stage) + "章の" + std::to_string(row) +
                                      "行目です。森の奥で小さな花が咲きました & <きれい>。");
                r["chara"] = ht::Value(row % 3);
                r["face"] = ht::Value("face_" + std::to_string(row % 5));
                r["se"] = ht::Value(row % 7 == 0 ? "se4.mp3" : "");
                // Rows 0, 50, 100 and 150 get 0 to 3; the rest get -1.
                r["pic"] = ht::Value(row % 50 == 0 ? row / 50 : -1);
                r["select1"] = ht::Value(row % 25 == 0 ? "はい" : "");
                r["select2"] = ht::Value(row % 25 == 0 ? "いいえ" : "");
                rows.emplace_back(std::move(r));
            }
            std::snprintf(key, sizeof key, "stage_%d", stage);
            stages[key] = ht::Value(std::move(rows));
        }
        ht::ValueMap root{{"message", ht::Value(std::move(stages))}};
        ht::PlistWriter::writeToPath(root, file);
        return file;
    }();
    return path;
}

// The field must include its colon: the match is by prefix, and the number is parsed from one
// character past it. "VmRSS:" on a line reading "VmRSS:", a tab, then "5120 kB" gives 5120, as
// stol skips blanks and stops at the unit. Gives -1 if no line matches.
long procStatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

void BM_PlistLoadMessages(benchmark::State& state) {
    const std::string& path = messageListPath();
    auto bytes = std::filesystem::file_size(path);
    size_t rows = 0;
    for (auto _ : state) {
        ht::ValueMap map = ht::PlistReader::readMapFromPath(path);
        // Restarted for each load, so the check after the loop sees one load's count, 6200, and
        // not a running total.
        rows = 0;
        for (const auto& [key, stage] : map["message"].asValueMap()) rows += stage.asValueVector().size();
        benchmark::DoNotOptimize(map);
    }
    if (rows != 31 * 200) state.SkipWithError("the generated list did not read back whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024.0;
    state.SetLabel(path);
}
BENCHMARK(BM_PlistLoadMessages)->Unit(benchmark::kMillisecond);

// Peak resident memory of one load above the resident size before it (Linux: VmHWM reset
// through /proc/self/clear_refs).
void BM_PlistLoadPeakMemory(benchmark::State& state) {
    const std::string& path = messageListPath();
    long before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Hand freed heap back first, or earlier runs' pages hide this load's peak.
        ::malloc_trim(0);
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        // Read after the trim and the reset, so that both figures start from the same level.
        before = procStatusKb("VmRSS:");
        state.ResumeTiming();
        ht::ValueMap map = ht::PlistReader::readMapFromPath(path);
        benchmark::DoNotOptimize(map);
        // The high-water mark also covers memory the reader has already released, not just the
        // finished map.
        peak = procStatusKb("VmHWM:");
    }
    state.counters["peak_over_start_MB"] = static_cast<double>(peak - before) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
// One iteration, because the counter keeps only the last load's figures.
BENCHMARK(BM_PlistLoadPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
