/*
 * Checks text measuring, line breaking and glyph drawing against a real font, and the estimate
 * used when a font can't be opened. The fixture links a system font into a temporary pack under
 * the name the tests ask for, and clears the font state before and after each test. Expected
 * values are mostly relations between measurements, such as twice the size giving twice the width,
 * so that they don't hang on exact glyph sizes.
 */
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"
#include "support/TempDir.h"
#include "tests/support/PackLink.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// A pack whose "fonts/arial.ttf" is a system font with Latin and Japanese glyphs.
class FontMetricsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_dir.file("fonts"));
        packlink::linkFile(kSystemFont, _dir.file("fonts/arial.ttf"));
        ht::FileUtils::getInstance()->setAssetRoot(_dir.path());
        ht::FontMetrics::reset();
        // A skip in SetUp keeps the test body from running but not TearDown. It covers the whole
        // fixture, including the estimate test, which doesn't use this font.
        if (!std::filesystem::exists(kSystemFont)) GTEST_SKIP() << "fonts-vlgothic is not installed";
    }
    void TearDown() override { ht::FontMetrics::reset(); }

    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";
    static constexpr const char* kFont = "fonts/arial.ttf";
    TempDir _dir;
};
} // namespace

TEST_F(FontMetricsTest, MeasuresWithTheFontsOwnMetrics) {
    ASSERT_TRUE(ht::FontMetrics::isFontAvailable(kFont, 24));
    // Both strings have four letters, so an estimate by character count would give them equal
    // widths.
    float wide = ht::FontMetrics::lineWidth(kFont, 24, "WWWW");
    float narrow = ht::FontMetrics::lineWidth(kFont, 24, "iiii");
    EXPECT_GT(wide, narrow) << "a proportional font, not the fixed estimate";
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineWidth(kFont, 24, ""), 0);
    // Three full-width characters at size 24 take about 3 * 24 = 72; the tolerance leaves room for
    // the font's own spacing.
    EXPECT_NEAR(ht::FontMetrics::lineWidth(kFont, 24, "あいう"), 72, 6);
    EXPECT_NEAR(ht::FontMetrics::lineWidth(kFont, 48, "あいう"), 2 * ht::FontMetrics::lineWidth(kFont, 24, "あいう"), 4);
    float height = ht::FontMetrics::lineHeight(kFont, 24);
    EXPECT_GE(height, 24);
    EXPECT_LE(height, 40);
    // The last argument, 0, sets no width limit, so the one line break in the text gives two lines
    // and the longer of them sets the width.
    ht::Size size = ht::FontMetrics::measure(kFont, 24, "ab\nあいうえ", 0);
    EXPECT_FLOAT_EQ(size.height, 2 * height);
    EXPECT_FLOAT_EQ(size.width, ht::FontMetrics::lineWidth(kFont, 24, "あいうえ"));
}

TEST_F(FontMetricsTest, WrapsJapaneseBetweenCharactersAndLatinAtSpaces) {
    // Limits are multiples of this measured width: 3.2 leaves room for three characters and some
    // slack, but not for a fourth.
    float em = ht::FontMetrics::lineWidth(kFont, 20, "あ");
    struct Case {
        const char* text;
        float width; // in multiples of one Japanese character
        std::vector<std::string> lines;
    } cases[] = {
        {"あいうえお", 3.2f, {"あいう", "えお"}},
        {"あいう\nえ", 3.2f, {"あいう", "え"}},
        {"あいう\n\nえ", 0, {"あいう", "", "え"}},
        {"", 3, {""}},
        // The ideographic full stop never starts a line.
        {"あいう。えお", 3.2f, {"あい", "う。え", "お"}},
        {"one two three", 5.5f, {"one two", "three"}},
        {"abcdefghijklmnop", 3.0f, {}}, // checked below: broken inside the word only because it must
        {"日本 text", 10, {"日本 text"}},
    };
    for (const auto& c : cases) {
        auto lines = ht::FontMetrics::layoutLines(kFont, 20, c.text, c.width * em);
        // An empty list marks the case whose break points depend on the font. It is checked by its
        // properties: more than one line, each within the limit, and no letter lost or added.
        if (c.lines.empty()) {
            ASSERT_GT(lines.size(), 1u) << c.text;
            std::string joined;
            for (const auto& l : lines) {
                EXPECT_LE(ht::FontMetrics::lineWidth(kFont, 20, l), c.width * em) << c.text;
                joined += l;
            }
            EXPECT_EQ(joined, c.text);
        } else {
            EXPECT_EQ(lines, c.lines) << c.text;
        }
    }
}

TEST_F(FontMetricsTest, RendersALineAndAWiderOutline) {
    ht::TextBitmap plain = ht::FontMetrics::renderLine(kFont, 24, "Hi あ", ht::Color4B(255, 0, 0, 255));
    ASSERT_GT(plain.width, 0);
    ASSERT_EQ(plain.rgba.size(), static_cast<size_t>(plain.width) * plain.height * 4);
    int inked = 0;
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        if (plain.rgba[i + 3] > 128) {
            ++inked;
            // Red stays at 255 even where alpha is, say, 150, so the colour is not multiplied by
            // the coverage.
            EXPECT_EQ(plain.rgba[i], 255);
            EXPECT_EQ(plain.rgba[i + 1], 0);
        }
    EXPECT_GT(inked, 20);
    ht::TextBitmap outline = ht::FontMetrics::renderLine(kFont, 24, "Hi あ", ht::Color4B(0, 0, 0, 255), 2);
    // An outline of 2 adds 2 pixels on each side, hence 4 in both directions.
    EXPECT_EQ(outline.width, plain.width + 4);
    EXPECT_EQ(outline.height, plain.height + 4);
    ht::TextBitmap empty = ht::FontMetrics::renderLine(kFont, 24, "", ht::Color4B::WHITE);
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
}

TEST_F(FontMetricsTest, UnusableFontIsLoggedOnceAndMeasuredByEstimate) {
    ht::LogCapture log;
    EXPECT_FALSE(ht::FontMetrics::isFontAvailable("fonts/none.ttf", 20));
    // The estimate counts a Japanese character as one full font size, 2 * 20 = 40, and a line as
    // 1.2 times the size, 24.
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineWidth("fonts/none.ttf", 20, "あい"), 40);
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineHeight("fonts/none.ttf", 20), 24);
    // Two characters take 40 of the 45 allowed; a third would make 60, so it goes to a second
    // line.
    EXPECT_EQ(ht::FontMetrics::layoutLines("fonts/none.ttf", 20, "あいう", 45).size(), 2u);
    EXPECT_TRUE(ht::FontMetrics::renderLine("fonts/none.ttf", 20, "x", ht::Color4B::WHITE).rgba.empty());
    // Five calls asked for this font, yet the failure is logged a single time.
    EXPECT_EQ(log.count("cannot open fonts/none.ttf"), 1);
}
