/*
 * Checks a text label's measured size, line layout, alignment, effects and description. Expected
 * sizes are mostly computed, not stored: they come from FontMetrics called with the same font,
 * size and wrap width, or from a second label without the effect. The table-driven cases cover the
 * mix of fixed and measured dimensions, while the single tests change a label step by step and
 * read it in between.
 */
#include "engine/scene/Label.h"
#include "engine/resource/FontMetrics.h"

#include "WidgetTestScene.h"

namespace ht::test {
namespace {

class LabelTest : public WidgetTestScene {
  protected:
    // Labels and FontMetrics calls share this font, since an expected size measured in another one
    // would not match.
    static constexpr const char* kFont = "fonts/arial.ttf";
};

// A dimension of 0 means that axis is measured from the text, and an outline of 0 leaves the
// effect off.
struct SizeCase {
    const char* what;
    const char* text;
    Size dimensions;
    int outline;
};

class LabelSizeTest : public LabelTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LabelSizeTest, ContentSizeIsTheDimensionsWhereGivenElseTheText) {
    const SizeCase& c = GetParam();
    auto* label = Label::createWithSystemFont(c.text, kFont, 24, c.dimensions);
    if (c.outline > 0) label->enableOutline(Color4B::BLACK, c.outline);

    // Only the fixed width is passed on, because it decides the wrapping; a fixed height replaces
    // the measured one below.
    Size text = FontMetrics::measure(kFont, 24, c.text, c.dimensions.width);
    float grow = 2.0f * static_cast<float>(c.outline);
    // Each axis is chosen separately, and the outline counts only where the axis is measured:
    // Size(520, 0) with outline 5 expects width 520 and the text height plus 10.
    Size expected(c.dimensions.width > 0 ? c.dimensions.width : text.width + grow,
                  c.dimensions.height > 0 ? c.dimensions.height : text.height + grow);
    EXPECT_FLOAT_EQ(label->getContentSize().width, expected.width) << c.what;
    EXPECT_FLOAT_EQ(label->getContentSize().height, expected.height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelSizeTest,
                         ::testing::Values(SizeCase{"measured", "Loading", Size::ZERO, 0},
                                           SizeCase{"measured with an outline", "12:05", Size::ZERO, 4},
                                           SizeCase{"fixed width wraps, height measured",
                                                    "one two three four five six seven", Size(80, 0), 0},
                                           SizeCase{"fixed width and outline: width stays", "one two three",
                                                    Size(520, 0), 5},
                                           SizeCase{"both fixed", "anything at all", Size(300, 120), 3},
                                           SizeCase{"two lines", "first\nsecond", Size::ZERO, 0}));

TEST_F(LabelTest, OutlineAddsTwiceItsSizeToEachMeasuredSide) {
    auto* plain = Label::createWithSystemFont("62:05", kFont, 24);
    auto* outlined = Label::createWithSystemFont("62:05", kFont, 24);
    outlined->enableOutline(Color4B(0, 0, 0, 220), 4);
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 8);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 8);
    EXPECT_EQ(outlined->getOutlineSize(), 4);
    EXPECT_EQ(outlined->getOutlineColor(), Color4B(0, 0, 0, 220));
    outlined->disableEffect();
    EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());
}

TEST_F(LabelTest, EmptyTextHasNoSizeAndNoLines) {
    auto* label = Label::createWithSystemFont("", kFont, 32);
    // An outline of 4 would add 8 to each side, so a size of zero shows that empty text is exempt.
    label->enableOutline(Color4B::BLACK, 4);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_TRUE(label->getLines().empty());
    label->setString("a");
    EXPECT_GT(label->getContentSize().width, 8);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
}

TEST_F(LabelTest, WrappedLinesAreKeptForTheRenderer) {
    auto* label = Label::createWithSystemFont("one two three four five six", kFont, 20, Size(90, 0));
    auto expected = FontMetrics::layoutLines(kFont, 20, "one two three four five six", 90);
    EXPECT_EQ(label->getLines(), expected);
    // Guards the comparison above: had the text fitted in 90, equal results would say nothing
    // about wrapping.
    EXPECT_GT(label->getLines().size(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().height,
                    FontMetrics::lineHeight(kFont, 20) * static_cast<float>(expected.size()));
}

TEST_F(LabelTest, LineOriginsFollowTheAlignment) {
    auto* label = Label::createWithSystemFont("ab\nabcdef", kFont, 20, Size(200, 100), TextHAlignment::RIGHT,
                                              TextVAlignment::TOP);
    float lh = label->getLineHeight();
    ASSERT_EQ(label->getLines().size(), 2u);
    // Origins are measured upwards from the bottom of the 200 by 100 box, so the first line has
    // the larger y.
    Vec2 first = label->getLineOrigin(0);
    EXPECT_FLOAT_EQ(first.x, 200 - label->getLineWidths()[0]);
    EXPECT_FLOAT_EQ(first.y, 100 - lh);
    EXPECT_FLOAT_EQ(label->getLineOrigin(1).y, 100 - 2 * lh);

    label->setAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM);
    EXPECT_FLOAT_EQ(label->getLineOrigin(1).x, (200 - label->getLineWidths()[1]) / 2);
    EXPECT_FLOAT_EQ(label->getLineOrigin(1).y, 0);
    label->setVerticalAlignment(TextVAlignment::CENTER);
    // The two-line block is centred as a whole: with lh 20 its top is at (100 + 40) / 2 = 70 and
    // the first origin one line lower, at 50.
    EXPECT_FLOAT_EQ(label->getLineOrigin(0).y, (100 + 2 * lh) / 2 - lh);
    // An index past the last line is expected to yield zero.
    EXPECT_EQ(label->getLineOrigin(5), Vec2::ZERO);
}

TEST_F(LabelTest, SettersKeepTheirValues) {
    Label label(TextHAlignment::CENTER, TextVAlignment::BOTTOM);
    EXPECT_EQ(label.getString(), "");
    EXPECT_EQ(label.getSystemFontName(), Label::getDefaultSystemFont());
    label.setSystemFontName(kFont);
    label.setSystemFontSize(40);
    label.setDimensions(140, 0);
    label.setString("x");
    label.setTextColor(Color4B(255, 0, 0, 255));
    label.enableShadow(Color4B::BLACK, Size(2, -4), 4);
    EXPECT_EQ(label.getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(label.getVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_FLOAT_EQ(label.getSystemFontSize(), 40);
    EXPECT_EQ(label.getDimensions(), Size(140, 0));
    EXPECT_FLOAT_EQ(label.getContentSize().width, 140);
    EXPECT_EQ(label.getTextColor(), Color4B(255, 0, 0, 255));
    EXPECT_TRUE(label.isShadowEnabled());
    EXPECT_EQ(label.getShadowOffset(), Size(2, -4));
    EXPECT_EQ(label.getShadowBlurRadius(), 4);
    label.disableEffect(LabelEffect::SHADOW);
    EXPECT_FALSE(label.isShadowEnabled());
    // Width 0 turns measuring back on, and without an outline the content is as wide as the text.
    label.setWidth(0);
    EXPECT_FLOAT_EQ(label.getContentSize().width, label.getTextSize().width);
    EXPECT_EQ(label.getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, DescribeShowsTheText) {
    auto* label = Label::createWithSystemFont("ステージ\n\"1\"", kFont, 20);
    NodeDescription d;
    label->describe(d);
    EXPECT_EQ(d.className, "Label");
    // The value is quoted and its newline and inner quotes are escaped, so it stays on one line.
    EXPECT_EQ(d.get("text"), "\"ステージ\\n\\\"1\\\"\"");
}

} // namespace
} // namespace ht::test
