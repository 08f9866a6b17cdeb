// Shrinking pictures by the area each output pixel covers, fed in strips of any height.

#include "engine/render/PictureScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

/// The picture shrunk, fed `strip` source rows at a time; every output row must come exactly
/// once and in order.
std::vector<uint8_t> shrink(const std::vector<uint8_t>& rgba, int w, int h, int ow, int oh, int strip) {
    ht::PictureScaler scaler(w, h, ow, oh);
    std::vector<uint8_t> out;
    int next = 0;
    for (int y = 0; y < h; y += strip) {
        const int n = std::min(strip, h - y);
        scaler.feed(rgba.data() + static_cast<size_t>(y) * w * 4, n,
                    [&](const uint8_t* rows, int at, int count) {
                        EXPECT_EQ(at, next) << "output rows out of order";
                        next = at + count;
                        out.insert(out.end(), rows, rows + static_cast<size_t>(count) * ow * 4);
                    });
    }
    EXPECT_EQ(next, oh) << "every output row, once";
    return out;
}

/// One grey channel per pixel, copied to all four.
std::vector<uint8_t> grey(const std::vector<int>& values) {
    std::vector<uint8_t> rgba;
    for (int v : values)
        rgba.insert(rgba.end(), 4, static_cast<uint8_t>(v));
    return rgba;
}

TEST(PictureScalerTest, EachOutputPixelIsTheAverageOfTheAreaItCovers) {
    struct Case {
        const char* name;
        int w, h, ow, oh;
        std::vector<int> source, expected;
    } cases[] = {
        {"halved: 2 x 2 blocks", 4, 2, 2, 1, {0, 100, 200, 250, 50, 150, 0, 250}, {75, 175}},
        {"three to two across: a pixel split between two", 3, 1, 2, 1, {0, 90, 180}, {30, 150}},
        {"three to two down", 1, 3, 1, 2, {0, 90, 180}, {30, 150}},
        {"to one pixel", 3, 2, 1, 1, {10, 20, 30, 40, 50, 60}, {35}},
        {"same size: unchanged", 2, 2, 2, 2, {1, 2, 254, 255}, {1, 2, 254, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> out = shrink(grey(c.source), c.w, c.h, c.ow, c.oh, 1);
        EXPECT_EQ(out, grey(c.expected)) << c.name;
    }
}

TEST(PictureScalerTest, AnEvenColourStaysExactAtAnyRatioAndStripHeight) {
    // The shares of an output pixel add up to exactly one: no ratio darkens or brightens a flat
    // area, and a strip's height changes nothing.
    const int sizes[][4] = {{2044, 70, 1437, 49}, {640, 97, 450, 68}, {7, 301, 3, 211}, {5, 5, 4, 4}};
    for (const auto& s : sizes) {
        for (int value : {1, 128, 255}) {
            const std::vector<uint8_t> flat(static_cast<size_t>(s[0]) * s[1] * 4,
                                            static_cast<uint8_t>(value));
            const std::vector<uint8_t> out = shrink(flat, s[0], s[1], s[2], s[3], 64);
            ASSERT_EQ(out.size(), static_cast<size_t>(s[2]) * s[3] * 4);
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ(out[i], value)
                    << s[0] << "x" << s[1] << " to " << s[2] << "x" << s[3] << " at byte " << i;
        }
    }
    std::vector<uint8_t> ramp(37 * 53 * 4);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<uint8_t>((i * 7) % 256);
    const std::vector<uint8_t> whole = shrink(ramp, 37, 53, 26, 20, 53);
    for (int strip : {1, 3, 16})
        EXPECT_EQ(shrink(ramp, 37, 53, 26, 20, strip), whole) << "strips of " << strip;
}

TEST(PictureScalerTest, OutputSizesFollowTheScaleAndNeverGrow) {
    EXPECT_EQ(ht::PictureScaler::scaledLength(2044, 450.0f / 640), 1437);
    EXPECT_EQ(ht::PictureScaler::scaledLength(640, 0.5f), 320);
    EXPECT_EQ(ht::PictureScaler::scaledLength(3, 0.01f), 1) << "at least one pixel";
    EXPECT_EQ(ht::PictureScaler::scaledLength(640, 1.5f), 640) << "never enlarged";
    EXPECT_EQ(ht::PictureScaler::scaledLength(0, 0.5f), 0);
}

} // namespace
