// Laying text out in the demo pack's font: one line of n characters wrapped in two by a box half
// its width, and a paragraph of n characters wrapped to the text box's width. Both should cost
// time linear in n (the reported complexity and the time per character at each length show it).

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

const std::string kPack = std::string(HONEYTALE_BINARY_DIR) + "/content/demo";

void BM_WrapParagraph(benchmark::State& state) {
    if (!std::filesystem::exists(kPack + "/fonts/arial.ttf")) {
        state.SkipWithError(("the demo pack is not built: " + kPack).c_str());
        return;
    }
    ht::Log::setEchoToStderr(false);
    ht::FileUtils::getInstance()->setAssetRoot(kPack);
    const std::string words[] = {"ミツバは", "花畑を",       "飛んで、", "蜜を",
                                 "集めて",   "帰りました。", "Honey ",   "bees "};
    std::string text;
    int characters = 0;
    for (int i = 0; characters < state.range(0); ++i) {
        const std::string& w = words[i % 8];
        text += w;
        for (unsigned char c : w)
            characters += (c & 0xC0) != 0x80;
    }
    size_t lines = ht::FontMetrics::layoutLines("fonts/arial.ttf", 32, text, 576).size();
    for (auto _ : state) {
        // No width known from an earlier layout; the font itself stays open and warm.
        ht::FontMetrics::forgetWidths();
        lines = ht::FontMetrics::layoutLines("fonts/arial.ttf", 32, text, 576).size();
    }
    state.SetComplexityN(characters);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["us_per_char"] =
        benchmark::Counter(static_cast<double>(characters) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_WrapLine(benchmark::State& state) {
    if (!std::filesystem::exists(kPack + "/fonts/arial.ttf")) {
        state.SkipWithError(("the demo pack is not built: " + kPack).c_str());
        return;
    }
    ht::Log::setEchoToStderr(false);
    ht::FileUtils::getInstance()->setAssetRoot(kPack);
    const std::string pattern = "ミツバは花畑を飛んで蜜を集めて帰りました";
    std::string text;
    for (int i = 0; i < state.range(0); ++i)
        text += pattern.substr(static_cast<size_t>(i % 20) * 3, 3);
    const float box = ht::FontMetrics::lineWidth("fonts/arial.ttf", 32, text) / 2 + 16;
    size_t lines = 0;
    for (auto _ : state) {
        ht::FontMetrics::forgetWidths();
        lines = ht::FontMetrics::layoutLines("fonts/arial.ttf", 32, text, box).size();
    }
    state.SetComplexityN(state.range(0));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_WrapLine)->RangeMultiplier(4)->Range(16, 1024)->Complexity()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_WrapParagraph)->RangeMultiplier(4)->Range(64, 4096)->Complexity()->Unit(benchmark::kMicrosecond);

} // namespace
