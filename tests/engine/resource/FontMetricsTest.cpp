/*
 * Checks text measuring, line breaking and rasterising against a real font and against the
 * estimate used when a font cannot be opened. FontMetrics is reached through static calls and
 * keeps open fonts and measured widths between them, so the fixture resets it before and after
 * each test and points the asset root at a temporary pack. Layout is checked first with
 * hand-written lines, then against a slow reference wrapper that adds one character at a time. The
 * last test counts measurements to keep the fast layout's cost in proportion to the text's length.
 */
#include "engine/resource/FontMetrics.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "support/TempDir.h"
#include "tests/support/PackLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
// A pack whose "fonts/arial.ttf" is a system font with Latin and Japanese glyphs.
class FontMetricsTest : public ::testing::Test {
  protected:
    // The reset follows the change of asset root, so a font opened from an earlier pack under the
    // same name is not reused. Skipping here leaves out the test body, but TearDown still runs.
    void SetUp() override {
        std::filesystem::create_directories(_dir.file("fonts"));
        packlink::linkFile(kSystemFont, _dir.file("fonts/arial.ttf"));
        ht::FileUtils::getInstance()->setAssetRoot(_dir.path());
        ht::FontMetrics::reset();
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
    float wide = ht::FontMetrics::lineWidth(kFont, 24, "WWWW");
    float narrow = ht::FontMetrics::lineWidth(kFont, 24, "iiii");
    EXPECT_GT(wide, narrow) << "a proportional font, not the fixed estimate";
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineWidth(kFont, 24, ""), 0);
    // Three full-width characters at size 24 take about 3 × 24 = 72; the margin is there because
    // the font is proportional.
    EXPECT_NEAR(ht::FontMetrics::lineWidth(kFont, 24, "あいう"), 72, 6);
    EXPECT_NEAR(ht::FontMetrics::lineWidth(kFont, 48, "あいう"),
                2 * ht::FontMetrics::lineWidth(kFont, 24, "あいう"), 4);
    float height = ht::FontMetrics::lineHeight(kFont, 24);
    EXPECT_GE(height, 24);
    EXPECT_LE(height, 40);
    // A maximum width of 0 means no wrapping, so the line break in the text makes the two lines
    // and the wider one sets the width.
    ht::Size size = ht::FontMetrics::measure(kFont, 24, "ab\nあいうえ", 0);
    EXPECT_FLOAT_EQ(size.height, 2 * height);
    EXPECT_FLOAT_EQ(size.width, ht::FontMetrics::lineWidth(kFont, 24, "あいうえ"));
}

TEST_F(FontMetricsTest, WrapsJapaneseBetweenCharactersAndLatinAtSpaces) {
    // Widths are given in units of one measured character, which keeps the cases independent of
    // the font's exact advances. The extra 0.2 in 3.2 leaves room for three characters of slightly
    // different width, but not for a fourth.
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
        // Where a word must be split, the exact places depend on the font. The test asks instead
        // that every line fits and that the lines joined give the text back, with nothing lost and
        // no hyphen added.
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
    // Only well-covered pixels are examined, and their red must be 255 whatever their alpha.
    // Colour multiplied by coverage would give about 129 at alpha 129 and fail.
    for (size_t i = 0; i < plain.rgba.size(); i += 4)
        if (plain.rgba[i + 3] > 128) {
            ++inked;
            EXPECT_EQ(plain.rgba[i], 255);
            EXPECT_EQ(plain.rgba[i + 1], 0);
        }
    EXPECT_GT(inked, 20);
    ht::TextBitmap outline = ht::FontMetrics::renderLine(kFont, 24, "Hi あ", ht::Color4B(0, 0, 0, 255), 2);
    // An outline of 2 adds 2 pixels on each of two opposite sides, hence 4 in width and in height.
    EXPECT_EQ(outline.width, plain.width + 4);
    EXPECT_EQ(outline.height, plain.height + 4);
    ht::TextBitmap empty = ht::FontMetrics::renderLine(kFont, 24, "", ht::Color4B::WHITE);
    // Empty text has no width but keeps a height, so a blank line can still take up its space.
    EXPECT_EQ(empty.width, 0);
    EXPECT_GT(empty.height, 0);
}

TEST_F(FontMetricsTest, SizesUsedInTurnMeasureAndDrawAsEachSizeAlone) {
    // One open font serves every size of a file: switching back and forth must not leave a size
    // measured or drawn at another's.
    struct Seen {
        // Everything a size can influence: advance width, line height and the drawn pixels,
        // compared exactly.
        float width, height;
        std::vector<uint8_t> pixels;
        bool operator==(const Seen& o) const {
            return width == o.width && height == o.height && pixels == o.pixels;
        }
    };
    auto see = [&](float size) {
        // Without this, a remembered width could be returned and the test would not notice a font
        // left at the wrong size. Unlike reset(), it is used between sizes within one sequence.
        ht::FontMetrics::forgetWidths();
        return Seen{ht::FontMetrics::lineWidth(kFont, size, "Bee あいう"),
                    ht::FontMetrics::lineHeight(kFont, size),
                    ht::FontMetrics::renderLine(kFont, size, "Bee あいう", ht::Color4B::WHITE).rgba};
    };
    const float sizes[] = {16, 24, 48};
    std::vector<Seen> alone;
    for (float size : sizes) {
        ht::FontMetrics::reset();
        alone.push_back(see(size));
    }
    ht::FontMetrics::reset();
    // The order 24, 16, 48, 24, 48, 16, 16, 24 makes every switch from one size to another once in
    // each direction, and also repeats a size.
    for (int i : {1, 0, 2, 1, 2, 0, 0, 1})
        EXPECT_TRUE(see(sizes[i]) == alone[static_cast<size_t>(i)])
            << "size " << sizes[i] << " after another";
}

TEST_F(FontMetricsTest, UnusableFontIsLoggedOnceAndMeasuredByEstimate) {
    ht::LogCapture log;
    EXPECT_FALSE(ht::FontMetrics::isFontAvailable("fonts/none.ttf", 20));
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineWidth("fonts/none.ttf", 20, "あい"), 40);
    EXPECT_FLOAT_EQ(ht::FontMetrics::lineHeight("fonts/none.ttf", 20), 24);
    EXPECT_EQ(ht::FontMetrics::layoutLines("fonts/none.ttf", 20, "あいう", 45).size(), 2u);
    EXPECT_TRUE(ht::FontMetrics::renderLine("fonts/none.ttf", 20, "x", ht::Color4B::WHITE).rgba.empty());
    // Five calls have used the missing font by now, yet the failure is logged once.
    EXPECT_EQ(log.count("cannot open fonts/none.ttf"), 1);
}

namespace {
/// Wrapping as its rule reads: characters added one at a time while the line (trailing spaces
/// dropped) fits, the line broken at its last break opportunity by the first that does not.
std::vector<std::string> wrapByCharacter(const char* font, float size, const std::string& text,
                                         float maxWidth) {
    // Number of bytes in a UTF-8 character, told from its first byte, so the text is never cut
    // inside a character.
    auto length = [](unsigned char lead) -> size_t {
        return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    };
    auto trimEnd = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    // First bytes from 0xE3 up start at U+3000, which covers kana, kanji and full-width forms.
    // Lines may break on either side of these without a space.
    auto wide = [&](const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]) >= 0xE3; };
    // Returns the byte offset of the last place a new line may start, or 0 if there is none. A
    // break is allowed before a wide character, or after a wide one or a space, but not before a
    // space or closing mark. For "あいう。" it returns 6, so "う" moves down together with its full
    // stop.
    auto lastBreak = [&](const std::string& s) {
        size_t best = 0;
        bool previousWideOrSpace = false;
        for (size_t i = 0; i < s.size(); i += length(static_cast<unsigned char>(s[i]))) {
            bool closing = false;
            for (const char* mark :
                 {"、", "。", "，", "．", "」", "』", "）", "！", "？", "ー", "〉", "》", "】", "・"})
                closing = closing || s.compare(i, 3, mark) == 0;
            if (i > 0 && s[i] != ' ' && !closing && (wide(s, i) || previousWideOrSpace)) best = i;
            previousWideOrSpace = wide(s, i) || s[i] == ' ';
        }
        return best;
    };
    std::vector<std::string> out;
    std::string line;
    for (size_t i = 0; i < text.size();) {
        const std::string ch = text.substr(i, length(static_cast<unsigned char>(text[i])));
        i += ch.size();
        const std::string candidate = line + ch;
        // The first character of a line is accepted whatever its width; otherwise a character
        // wider than maxWidth would produce an empty line.
        if (line.empty() || ht::FontMetrics::lineWidth(font, size, trimEnd(candidate)) <= maxWidth) {
            line = candidate;
            continue;
        }
        // The character that did not fit is part of the search, because the break may fall
        // directly before it. With no opportunity at all, the word is split at that point.
        size_t at = lastBreak(candidate);
        if (at == 0) at = candidate.size() - ch.size();
        out.push_back(trimEnd(candidate.substr(0, at)));
        // What follows the break starts the next line, without its leading spaces. When "one two
        // thr" overflows, the break is at 8: "one two" is finished and "thr" carries on.
        line = candidate.substr(at);
        while (!line.empty() && line.front() == ' ')
            line.erase(0, 1);
    }
    // The remainder is added even if it is empty, so empty text gives one empty line.
    out.push_back(trimEnd(line));
    return out;
}
} // namespace

TEST_F(FontMetricsTest, WrappingFindsTheSameLinesAsAddingOneCharacterAtATime) {
    const std::string texts[] = {
        "女王さま「ミツバ、よく聞いて。大樹の光が消えかけているの。」そう言って女王は遠くを見つめた。",
        "The quick brown fox jumps over the lazy dog, and then it jumps back again over the dog.",
        "Honey 蜂蜜 and flowers 花 in the meadow, わたしの友だち all day long   with spaces.",
        "Supercalifragilisticexpialidocious words must break inside themselves when too wide.",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiWWWWWWWWWWWWWWWWWWWWWWiiiiiiiiiiiiii",
    };
    // The missing font runs the same comparison on estimated widths, so both ways of measuring
    // must lead to the same breaks.
    for (const char* font : {kFont, "fonts/none.ttf"}) {
        ht::LogCapture quiet;
        for (const std::string& text : texts)
            for (float width : {40.0f, 97.0f, 160.0f, 333.0f, 576.0f}) {
                SCOPED_TRACE(std::string(font) + " at " + std::to_string(width) + ": " + text);
                EXPECT_EQ(ht::FontMetrics::layoutLines(font, 24, text, width),
                          wrapByCharacter(font, 24, text, width));
            }
    }
}

TEST_F(FontMetricsTest, WrappingMeasuresEachLineAFewTimesNotOncePerCharacter) {
    // Ten times the text, ten times the measures (not a hundred times).
    std::string sentence = "ミツバは花畑を飛んで、蜜を集めて帰りました。";
    auto measuresFor = [&](int repeats) {
        std::string text;
        for (int i = 0; i < repeats; ++i)
            text += sentence;
        // The counter is shared and keeps growing, so the cost of one layout is the difference
        // around the call.
        const uint64_t before = ht::FontMetrics::getMeasurementCount();
        const auto lines = ht::FontMetrics::layoutLines(kFont, 24, text, 300);
        // One sentence is about 22 × 24 = 528 wide, so at 300 it cannot fit on one line. This
        // makes sure real wrapping is being counted.
        EXPECT_GT(lines.size(), static_cast<size_t>(repeats));
        return static_cast<double>(ht::FontMetrics::getMeasurementCount() - before);
    };
    const double few = measuresFor(4), many = measuresFor(40);
    // Cost in proportion to length gives a ratio near 10, and 12 leaves some slack; measuring from
    // the start of the text each time would give about 100.
    EXPECT_LT(many / few, 12.0);
    // The sentence has 22 characters, so 40 repeats make 880, and the layout must manage with
    // fewer than 440 measurements.
    const size_t characters = 40 * 22;
    EXPECT_LT(many, characters / 2.0) << "fewer measures than characters";
}
