// Forms of the settings, UTF-8 decoding, problem lines and the graph writer.

#include "GameFacts.h"
#include "FlowGraphOutput.h"
#include "GlyphCoverage.h"
#include "Problem.h"

#include "game/data/StoryShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using htcontent::GameFacts;
using htcontent::SettingForm;

namespace {

// Checks the forms from a table of cases. Valid values stand beside near misses: one character
// short or too long, an uppercase digit, a letter just past f, or a missing underscore.
TEST(GameFacts, SettingForms) {
    struct Case {
        SettingForm form;
        const char* value;
        bool ok;
    };
    const Case cases[] = {
        {SettingForm::Hex40, "0123456789abcdef0123456789abcdef01234567", true},
        {SettingForm::Hex40, "0123456789ABCDEF0123456789abcdef01234567", false},
        {SettingForm::Hex40, "0123456789abcdef0123456789abcdef0123456", false},
        {SettingForm::Digits6, "012345", true},
        {SettingForm::Digits6, "12345", false},
        {SettingForm::Digits6, "12345a", false},
        {SettingForm::Digits5, "00001", true},
        {SettingForm::Digits5, "000001", false},
        {SettingForm::FrameId, "_0123456789", true},
        {SettingForm::FrameId, "_012345678g", false},
        {SettingForm::FrameId, "00123456789", false},
        {SettingForm::Hex24, "0123456789abcdef01234567", true},
        {SettingForm::Hex24, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameFacts::matches(c.form, c.value), c.ok) << c.value;
}

TEST(GameFacts, EveryUiFrameIsNamedOnce) {
    std::set<std::string> names;
    // insert() reports false in second when the name is already in the set, which is how a
    // repeated frame is caught and named.
    for (const auto& f : GameFacts::uiFrames())
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_TRUE(names.count("honey_x0.png") && names.count("honey_x1.png"));
}

TEST(GameFacts, MapRowsHoldChaptersZeroToThirtyOnce) {
    std::vector<int> all;
    // Entries can carry a mark above the chapter number, so the mask removes it before comparing.
    for (const auto& r : StoryShape::defaultMapRows())
        for (int e : r)
            all.push_back(e & StoryShape::kChapterMask);
    // The size must be right before the loop indexes the vector. 31 entries that equal their own
    // positions also prove that no chapter is repeated and that the rows run in ascending order.
    ASSERT_EQ(all.size(), 31u);
    for (int i = 0; i <= 30; ++i)
        EXPECT_EQ(all[static_cast<size_t>(i)], i);
}

TEST(GlyphCoverage, DecodesUtf8AndRejectsMalformedText) {
    struct Case {
        std::string text;
        bool ok;
        size_t count;
    };
    // count is how many characters are in the output when decoding stops, so text before a fault
    // is kept: "a" followed by a cut character gives 1. C0 AF would spell U+002F in two bytes
    // where one is enough, and ED A0 80 would give U+D800, which UTF-8 does not allow.
    const Case cases[] = {
        {"abc", true, 3},
        {"あいう", true, 3},
        {"\xF0\x9F\x90\x9D", true, 1}, // one four-byte character
        {"a\xE3\x81", false, 1},       // cut inside a character
        {"\xC0\xAF", false, 0},        // overlong form
        {"\xED\xA0\x80", false, 0},    // a surrogate
        {"\xFF", false, 0},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> out;
        EXPECT_EQ(htcontent::GlyphCoverage::decodeUtf8(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out.size(), c.count) << c.text;
    }
}

TEST(Problem, LineLeavesOutEmptyParts) {
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ((htcontent::Problem{"lists/a.plist", "stage_1 row 2", "disp2", "missing"}).str(),
              "lists/a.plist: stage_1 row 2: \"disp2\": missing");
    EXPECT_EQ((htcontent::Problem{"fonts/arial.ttf", "", "", "missing"}).str(), "fonts/arial.ttf: missing");
}

TEST(FlowGraphOutput, FormatFollowsTheFileName) {
    EXPECT_EQ(htcontent::FlowGraphOutput::formatFor("a.svg"), "svg");
    // The extension is matched without regard to case; an extension that is not a picture format,
    // or none at all, gives an empty format.
    EXPECT_EQ(htcontent::FlowGraphOutput::formatFor("a.PNG"), "png");
    EXPECT_EQ(htcontent::FlowGraphOutput::formatFor("a.dot"), "");
    EXPECT_EQ(htcontent::FlowGraphOutput::formatFor("flow"), "");
}

TEST(FlowGraphOutput, WritesDotTextAsIs) {
    std::filesystem::path out = std::filesystem::temp_directory_path() / "honeytale-content-flow-test.dot";
    // write() returns an error text, so an empty string means success.
    ASSERT_EQ(htcontent::FlowGraphOutput::write("digraph g { a -> b; }\n", out.string()), "");
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "digraph g { a -> b; }\n");
    std::filesystem::remove(out);
}

TEST(FlowGraphOutput, RendersSvgWhenGraphvizIsThere) {
    // The space in the file name is part of the test: the path has to reach the renderer in one
    // piece.
    std::filesystem::path out = std::filesystem::temp_directory_path() / "honeytale-content-flow test.svg";
    std::string error = htcontent::FlowGraphOutput::write("digraph g { a -> b; }\n", out.string());
    // Only the error about Graphviz not being installed skips the test; any other error fails at
    // the next line.
    if (error.find("not installed") != std::string::npos) GTEST_SKIP() << error;
    ASSERT_EQ(error, "");
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("<svg"), std::string::npos);
    std::filesystem::remove(out);
}

} // namespace
