// Shrinking a picture to a small window's size as it goes to its texture: the demo's largest
// sheet (2044 × 2134) to a 450 × 800 window's scale, and a 640 × 1136 background to it.

#include "engine/render/PictureScaler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Fills a picture with noise once, then on each timed pass builds a new scaler and feeds it the
// whole picture in strips, so the scaler's set-up counts in the measured time.
void shrink(benchmark::State& state, int width, int height, float scale) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 1;
    for (uint8_t& p : pixels) {
        // The fixed seed gives the same pixels on each run; the top byte is kept because the low
        // bits of such a generator repeat in short cycles.
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(seed >> 24);
    }
    const int w = ht::PictureScaler::scaledLength(width, scale),
              h = ht::PictureScaler::scaledLength(height, scale);
    uint64_t sum = 0;
    for (auto _ : state) {
        ht::PictureScaler scaler(width, height, w, h);
        for (int y = 0; y < height; y += 64) {
            // The last strip may be shorter: 2134 rows make 33 strips of 64 and one of 22.
            const int n = std::min(64, height - y);
            scaler.feed(pixels.data() + static_cast<size_t>(y) * width * 4, n,
                        [&](const uint8_t* rows, int, int) { sum += rows[0]; });
        }
    }
    benchmark::DoNotOptimize(sum);
    // Throughput counts source bytes, not the smaller output's.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}

void BM_ShrinkSheetToSmallWindow(benchmark::State& state) {
    shrink(state, 2044, 2134, 450.0f / 640);
}
BENCHMARK(BM_ShrinkSheetToSmallWindow)->Unit(benchmark::kMillisecond);

void BM_ShrinkBackgroundToSmallWindow(benchmark::State& state) {
    shrink(state, 640, 1136, 450.0f / 640);
}
BENCHMARK(BM_ShrinkBackgroundToSmallWindow)->Unit(benchmark::kMillisecond);

void BM_ShrinkBackgroundToHalf(benchmark::State& state) {
    // Two source pixels to one per side, against about 1.42 at 450 / 640.
    shrink(state, 640, 1136, 0.5f);
}
BENCHMARK(BM_ShrinkBackgroundToHalf)->Unit(benchmark::kMillisecond);

} // namespace
