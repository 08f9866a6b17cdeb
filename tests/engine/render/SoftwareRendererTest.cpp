// The software renderer on engine scenes built here: the show-all view, draw order, visibility and
// opacity, sprites from files and frames (trimmed, rotated, flipped, mirrored), tints, nine-slice
// sprites, progress bars, labels, buttons, clipping scroll views, screenshots.

#include "RenderTestSupport.h"

#include "engine/action/FadeOut.h"
#include "engine/render/TextCache.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/ScrollView.h"

#include <fstream>
#include <functional>

using ht::Color3B;
using ht::Color4B;
using httest::kHeight;
using httest::kWidth;
using httest::near;

namespace {

// Black is also what a pixel holds where nothing was drawn, so these tests use it to prove
// absence. Flat opaque fills are compared exactly; blended colours go through near() or a range
// because rounding may shift them by a step.
const Color4B kBlack(0, 0, 0, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);

// Adds nothing to its base, but gives these tests their own suite and LabelRenderTest a parent to
// derive from.
class SoftwareRendererTest : public httest::RenderTest {};

// --- the view -----------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, FitsTheDesignIntoTheOutputWithBlackMargins) {
    // Without a size the layer fills the whole design, so white marks the viewport and black the
    // margins around it.
    scene()->addChild(ht::LayerColor::create(Color4B(255, 255, 255, 255)));
    struct Case {
        int width, height;
        // The scale is the smaller of width / 640 and height / 1136, and the leftover is split
        // evenly. For 800 x 1136 that is min(1.25, 1) = 1, leaving (800 - 640) / 2 = 80 pixels on
        // the left and right.
        ht::Rect viewport; // pixels, y down
    } cases[] = {
        {640, 1136, ht::Rect(0, 0, 640, 1136)},
        {800, 1136, ht::Rect(80, 0, 640, 1136)},  // wider: margins left and right
        {640, 1336, ht::Rect(0, 100, 640, 1136)}, // taller: margins above and below
        {320, 568, ht::Rect(0, 0, 320, 568)},     // half the size
        {1000, 1136, ht::Rect(180, 0, 640, 1136)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ht::SoftwareRenderer renderer(c.width, c.height);
        const ht::Image& image = renderer.render(scene());
        ASSERT_EQ(image.getWidth(), c.width);
        ASSERT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(renderer.getViewport(), c.viewport);
        // The maximum edges are exclusive: with a viewport from 80 to 720, pixel 719 is the last
        // one inside and 720 the first of the right margin.
        const int x0 = static_cast<int>(c.viewport.getMinX()), x1 = static_cast<int>(c.viewport.getMaxX());
        const int y0 = static_cast<int>(c.viewport.getMinY()), y1 = static_cast<int>(c.viewport.getMaxY());
        EXPECT_EQ(image.getPixel(x0, y0), kWhite);
        EXPECT_EQ(image.getPixel(x1 - 1, y1 - 1), kWhite);
        EXPECT_EQ(image.getPixel((x0 + x1) / 2, (y0 + y1) / 2), kWhite);
        // The guard also keeps the reads inside the image: without side margins x0 is 0, and x0 -
        // 1 would be column -1.
        if (x0 > 0) {
            EXPECT_EQ(image.getPixel(x0 - 1, c.height / 2), kBlack);
            EXPECT_EQ(image.getPixel(x1, c.height / 2), kBlack);
            EXPECT_EQ(image.getPixel(0, 0), kBlack);
        }
        if (y0 > 0) {
            EXPECT_EQ(image.getPixel(c.width / 2, y0 - 1), kBlack);
            EXPECT_EQ(image.getPixel(c.width / 2, y1), kBlack);
        }
    }
}

TEST_F(SoftwareRendererTest, NothingReachesTheMarginsEvenFromNodesOutsideTheDesign) {
    // Shifted by the 80-pixel margin, this box would span pixels -120 to 1080, the full width of
    // the output. Black at 79 and 720 therefore comes from clipping to the viewport and not from
    // the box ending there.
    scene()->addChild(box(Color3B::RED, -200, 500, 1200, 100));
    ht::SoftwareRenderer renderer(800, 1136);
    const ht::Image& image = renderer.render(scene());
    // Design y runs up and pixel y runs down, so the middle of the box at design y 550 is pixel
    // row 586.
    EXPECT_EQ(image.getPixel(79, 1136 - 550), kBlack);
    EXPECT_EQ(image.getPixel(80, 1136 - 550), kRed);
    EXPECT_EQ(image.getPixel(719, 1136 - 550), kRed);
    EXPECT_EQ(image.getPixel(720, 1136 - 550), kBlack);
}

TEST_F(SoftwareRendererTest, DesignPointsAndPixelsConvertBothWays) {
    ht::SoftwareRenderer renderer(800, 1136);
    // At scale 1 with an 80-pixel side margin, x becomes 80 + x and y becomes 1136 - y, which puts
    // the design origin at the bottom of the picture.
    EXPECT_EQ(renderer.designToPixel(ht::Vec2(0, 0)), ht::Vec2(80, 1136));
    EXPECT_EQ(renderer.designToPixel(ht::Vec2(640, 1136)), ht::Vec2(720, 0));
    EXPECT_EQ(renderer.pixelToDesign(ht::Vec2(400, 568)), ht::Vec2(320, 568));
    ht::SoftwareRenderer half(320, 768); // half scale, 100 pixels of margin above and below
    // min(320 / 640, 768 / 1136) is 0.5, so the design takes 568 rows below a 100-pixel margin and
    // its origin lands on row 668. Going back, row 100 gives (668 - 100) / 0.5 = 1136.
    EXPECT_EQ(half.designToPixel(ht::Vec2(0, 0)), ht::Vec2(0, 668));
    EXPECT_EQ(half.pixelToDesign(ht::Vec2(160, 100)), ht::Vec2(320, 1136));
}

// --- the walk -----------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, DrawsByZOrderThenInsertionOrderAndNegativeZUnderTheParent) {
    // Same place, three ways of being on top.
    struct Case {
        const char* name;
        int firstZ, secondZ;
        Color4B expected; // first is red, second is green
    } cases[] = {
        {"equal z: the later one on top", 0, 0, kGreen},
        {"higher z on top although added first", 1, 0, kRed},
        {"negative z below", 0, -1, kRed},
    };
    // The boxes coincide exactly, so one pixel in their middle tells which of them was drawn last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene is shared by the cases; boxes left over from an earlier one would take part in
        // the next one's drawing order.
        scene()->removeAllChildren();
        scene()->addChild(box(Color3B::RED, 100, 100, 50, 50), c.firstZ);
        scene()->addChild(box(Color3B(0, 255, 0), 100, 100, 50, 50), c.secondZ);
        ht::SoftwareRenderer renderer;
        EXPECT_EQ(at(renderer.render(scene()), 125, 125), c.expected);
    }

    // A child of negative z is drawn before its parent, one of positive z after it.
    scene()->removeAllChildren();
    ht::Sprite* parent = box(Color3B::RED, 100, 100, 50, 50);
    // Child positions count from the parent's bottom-left corner, so blue takes the lower half (y
    // 100 to 125) and green the upper (125 to 150). If the negative z were ignored, blue would
    // cover the parent and the sample at y 110 would not be red.
    parent->addChild(box(Color3B(0, 0, 255), 0, 0, 50, 25), -1);
    parent->addChild(box(Color3B(0, 255, 0), 0, 25, 50, 25), 1);
    scene()->addChild(parent);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    EXPECT_EQ(at(image, 125, 110), kRed);
    EXPECT_EQ(at(image, 125, 140), kGreen);
}

TEST_F(SoftwareRendererTest, InvisibleNodesHideTheirSubtree) {
    ht::Sprite* parent = box(Color3B::RED, 100, 100, 50, 50);
    // The child spans x 160 to 210, clear of the parent's 100 to 150, so the sample at 185 depends
    // on the child alone.
    parent->addChild(box(Color3B(0, 255, 0), 60, 0, 50, 50));
    scene()->addChild(parent);
    parent->setVisible(false);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    EXPECT_EQ(at(image, 125, 125), kBlack);
    EXPECT_EQ(at(image, 185, 125), kBlack);
    // The count covers visited nodes: the walk stops at the hidden parent and counts neither it
    // nor its child.
    EXPECT_EQ(renderer.getStats().nodes, 1) << "only the scene";
}

TEST_F(SoftwareRendererTest, OpacityBlendsAndCascadesOnlyWhenAsked) {
    ht::Sprite* parent = box(Color3B::WHITE, 100, 100, 50, 50);
    // Placed beside the parent without overlap, so each sample shows one node's opacity and not a
    // blend of both.
    ht::Sprite* child = box(Color3B::WHITE, 60, 0, 50, 50);
    parent->addChild(child);
    scene()->addChild(parent);
    // White at opacity 128 over black gives 255 * 128 / 255 = 128; the tolerance of 1 allows for
    // rounding.
    parent->setOpacity(128);
    ht::SoftwareRenderer renderer;
    {
        // Each picture is read inside its own block, before the same renderer draws again, so no
        // check relies on an earlier result outliving the next render.
        const ht::Image& image = renderer.render(scene());
        EXPECT_TRUE(near(at(image, 125, 125), Color4B(128, 128, 128, 255), 1)) << at(image, 125, 125);
        EXPECT_EQ(at(image, 185, 125), kWhite) << "no cascade: the child keeps its own opacity";
    }
    // The child's own opacity stays 255; with cascading on it is multiplied by the parent's 128,
    // so the child now looks just like the parent.
    parent->setCascadeOpacityEnabled(true);
    {
        const ht::Image& image = renderer.render(scene());
        EXPECT_TRUE(near(at(image, 185, 125), Color4B(128, 128, 128, 255), 1)) << at(image, 185, 125);
    }
    // Cascading is still on here, which is why the child vanishes together with the parent.
    parent->setOpacity(0);
    {
        const ht::Image& image = renderer.render(scene());
        EXPECT_EQ(at(image, 125, 125), kBlack);
        EXPECT_EQ(at(image, 185, 125), kBlack);
    }
}

TEST_F(SoftwareRendererTest, AFadedOutNodeIsInvisible) {
    ht::Sprite* sprite = box(Color3B::WHITE, 100, 100, 50, 50);
    scene()->addChild(sprite);
    sprite->runAction(ht::FadeOut::create(0.5f));
    ht::SoftwareRenderer renderer;
    frames(15);
    // The colour is copied out before more frames run. The accepted range around 128 is wide so
    // that the test does not depend on the exact step the fade has reached.
    const Color4B halfway = at(renderer.render(scene()), 125, 125);
    EXPECT_GT(halfway.r, 60);
    EXPECT_LT(halfway.r, 200);
    // These frames carry the action past its half second, so the opacity is exactly 0 and no
    // longer needs a range.
    frames(20);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 0);
    EXPECT_EQ(at(renderer.render(scene()), 125, 125), kBlack);
}

TEST_F(SoftwareRendererTest, ColoursMultiplyThePicture) {
    ht::Sprite* sprite = ht::Sprite::create("white.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(200, 200);
    // Each channel is picture * tint / 255. The picture is white, so the result is the tint
    // itself, and 128 stays 128 give or take rounding.
    sprite->setColor(Color3B(255, 128, 0));
    scene()->addChild(sprite);
    ht::SoftwareRenderer renderer;
    EXPECT_TRUE(near(at(renderer.render(scene()), 200, 200), Color4B(255, 128, 0, 255), 1));
}

TEST_F(SoftwareRendererTest, LayerColorFillsItsSizeWithItsColourAndOpacity) {
    ht::LayerColor* layer = ht::LayerColor::create(Color4B(0, 0, 255, 255), 100, 50);
    layer->setPosition(10, 20);
    layer->setOpacity(255);
    scene()->addChild(layer);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    // The layer covers x 10 to 110 and y 20 to 70. Samples at .5 hit pixel centres: 10.5 and 109.5
    // are the first and last columns inside, 110.5 is the first outside, and 70.5 is the first row
    // above.
    EXPECT_EQ(at(image, 10.5f, 20.5f), kBlue);
    EXPECT_EQ(at(image, 109.5f, 69.5f), kBlue);
    EXPECT_EQ(at(image, 110.5f, 50), kBlack);
    EXPECT_EQ(at(image, 50, 70.5f), kBlack);
}

// --- pictures -----------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, SpritesFromFilesAndFramesShowThePictureTheRightWayRound) {
    struct Case {
        const char* name;
        // Chooses the source: true looks the name up as a sprite frame, false loads it as a
        // picture file.
        bool frame;
        bool flipX;
        float scaleX;
        // The picture is 4 points wide. Scale -1 mirrors it about the anchor at 300, so it spans
        // 296 to 300. The trimmed frame starts 3 points into its sprite, at 303, and has 1 empty
        // point on its right; flipping turns that point into the left offset, giving 301.
        float expectedX; // where the picture's bottom-left corner lands (y is 200)
        // True where either the flip or the negative scale is set. No case sets both, which would
        // turn the picture back.
        bool mirrored;
    } cases[] = {
        {"pic.png", false, false, 1, 300, false},
        {"plain.png", true, false, 1, 300, false},
        {"turned.png", true, false, 1, 300, false},
        {"trimmed.png", true, false, 1, 303, false},
        {"pic.png", false, true, 1, 300, true},
        {"turned.png", true, true, 1, 300, true},
        {"pic.png", false, false, -1, 296, true},
        {"turned.png", true, false, -1, 296, true},
        // Flipped, a trimmed picture moves to the mirrored place inside its sprite.
        {"trimmed.png", true, true, 1, 301, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.flipX ? " flipped" : "") + (c.scaleX < 0 ? " scale -1" : ""));
        scene()->removeAllChildren();
        ht::Sprite* sprite =
            c.frame ? ht::Sprite::createWithSpriteFrameName(c.name) : ht::Sprite::create(c.name);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setPosition(300, 200);
        // A flip mirrors inside the sprite's own box and leaves its corner at 300, whereas the
        // negative scale below mirrors about the anchor and moves the picture to the left of it.
        sprite->setFlippedX(c.flipX);
        sprite->setScaleX(c.scaleX);
        scene()->addChild(sprite);
        ht::SoftwareRenderer renderer;
        const ht::Image& image = renderer.render(scene());
        // The sweep that follows reads x 292.5 to 307.5 and y 197.5 to 206.5. That takes in the
        // picture at both extremes, starting at 296 or ending at 307, with a rim around it where a
        // neighbouring part of the sheet could bleed in.
        expectPicture(image, c.expectedX, 200, c.mirrored);
        // Nothing of the sheet around the frame shows (the sheet's background is magenta).
        for (int dx = -6; dx < 10; ++dx)
            for (int dy = -3; dy < 7; ++dy)
                EXPECT_NE(at(image, 298.5f + dx, 200.5f + dy), Color4B(255, 0, 255, 255));
    }
}

TEST_F(SoftwareRendererTest, ScaledPicturesAreSmoothUnlessAskedForNearest) {
    ht::Sprite* sprite = ht::Sprite::create("half.png"); // transparent left half, white right half
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(100, 100);
    // The picture is 8 pixels wide, so one source pixel becomes 8 points and the halves meet at
    // 100 + 4 * 8 = 132.
    sprite->setScale(8);
    scene()->addChild(sprite);
    ht::SoftwareRenderer renderer;
    // The edge between the halves is at x = 132; smooth sampling ramps over a source pixel.
    const ht::Image& smooth = renderer.render(scene());
    // The ramp runs between the centres of the two source pixels at the edge, from 128 to 136. The
    // sample is (130.5 - 128) / 8, about 0.31, of the way up, which is roughly 80 over black and
    // well inside the accepted range.
    const Color4B edge = at(smooth, 130.5f, 120);
    EXPECT_GT(edge.r, 20);
    EXPECT_LT(edge.r, 235);
    // If the samples were mixed without weighting by alpha, the colour stored in transparent
    // pixels could leak into the edge.
    EXPECT_EQ(edge.r, edge.g) << "no colour fringe from the transparent pixels";
    EXPECT_EQ(at(smooth, 110, 120), kBlack);
    EXPECT_EQ(at(smooth, 150, 120), kWhite);
    renderer.setSmoothSampling(false);
    const ht::Image& nearest = renderer.render(scene());
    // Nearest sampling takes one source column: 30.5 / 8 falls in column 3, the last transparent
    // one, and 32.5 / 8 in column 4, the first white one.
    EXPECT_EQ(at(nearest, 130.5f, 120), kBlack);
    EXPECT_EQ(at(nearest, 132.5f, 120), kWhite);
}

TEST_F(SoftwareRendererTest, NineSliceKeepsItsCornersAndStretchesTheRest) {
    // The 4 × 3 picture with 1-pixel caps: corners stay 1 point, the 2 × 1 centre stretches.
    ht::Scale9Sprite* nine = ht::Scale9Sprite::create("pic.png", ht::Rect::ZERO, ht::Rect(1, 1, 2, 1));
    ASSERT_NE(nine, nullptr);
    // With 1-point caps the middle of the picture has 38 x 28 points to fill, from 101 to 139
    // across and 101 to 129 up.
    nine->setContentSize(ht::Size(40, 30));
    nine->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
    nine->setPosition(100, 100);
    scene()->addChild(nine);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    using httest::pictureColor;
    // pictureColor() takes a column and a row counted from the top, while the sample's y runs up,
    // so row 0 is found at y 129.5 and row 2 at y 100.5.
    EXPECT_EQ(at(image, 100.5f, 129.5f), pictureColor(0, 0)); // top-left corner
    EXPECT_EQ(at(image, 139.5f, 129.5f), pictureColor(3, 0)); // top-right
    EXPECT_EQ(at(image, 100.5f, 100.5f), pictureColor(0, 2)); // bottom-left
    EXPECT_EQ(at(image, 139.5f, 100.5f), pictureColor(3, 2)); // bottom-right
    EXPECT_EQ(at(image, 100.5f, 115), pictureColor(0, 1));    // left edge, stretched up
    // Columns 1 and 2 share the 38 points equally, 101 to 120 and 120 to 139. The samples at 110
    // and 130 keep away from the seam at 120, where smooth sampling mixes the two.
    EXPECT_EQ(at(image, 110, 129.5f), pictureColor(1, 0));    // top edge: the centre's first column
    EXPECT_EQ(at(image, 130, 129.5f), pictureColor(2, 0));
    EXPECT_EQ(at(image, 105, 115), pictureColor(1, 1)); // centre, no blur from the caps
    EXPECT_EQ(at(image, 135, 115), pictureColor(2, 1));
    EXPECT_EQ(at(image, 140.5f, 115), kBlack);
}

TEST_F(SoftwareRendererTest, ProgressBarShowsItsShareFromTheMidpoint) {
    ht::Sprite* picture = ht::Sprite::create("white.png");
    ASSERT_NE(picture, nullptr);
    ht::ProgressTimer* bar = ht::ProgressTimer::create(picture);
    bar->setType(ht::ProgressTimer::Type::BAR);
    // A midpoint x of 0 pins the left edge, and the change rate of (1, 0) lets the width follow
    // the percentage while the height stays full.
    bar->setMidpoint(ht::Vec2(0, 0.5f));
    bar->setBarChangeRate(ht::Vec2(1, 0));
    bar->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
    bar->setPosition(100, 100);
    bar->setScale(10); // 80 × 80 points
    scene()->addChild(bar);
    ht::SoftwareRenderer renderer;
    struct Case {
        float percent;
        float lastLitX; // the bar ends at 100 + 80 * percent / 100
    } cases[] = {{0, 100}, {25, 120}, {50, 140}, {100, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->setPercentage(c.percent);
        const ht::Image& image = renderer.render(scene());
        // At 0% there is nothing lit to look for, since 99.5 lies outside the bar. The check after
        // this one still proves that its first column is dark.
        if (c.percent > 0) {
            EXPECT_EQ(at(image, c.lastLitX - 0.5f, 140), kWhite);
        }
        EXPECT_EQ(at(image, c.lastLitX + 0.5f, 140), kBlack);
    }

    // A dial at 25% lights the top-right quarter only.
    bar->setType(ht::ProgressTimer::Type::RADIAL);
    // The dial turns about the midpoint, which therefore moves from the left edge to the centre,
    // (140, 140) on screen. The samples lie 20 points from it on both axes, one well inside each
    // quarter.
    bar->setMidpoint(ht::Vec2(0.5f, 0.5f));
    bar->setPercentage(25);
    const ht::Image& image = renderer.render(scene());
    EXPECT_EQ(at(image, 160, 160), kWhite);
    EXPECT_EQ(at(image, 120, 160), kBlack);
    EXPECT_EQ(at(image, 160, 120), kBlack);
    EXPECT_EQ(at(image, 120, 120), kBlack);
}

TEST_F(SoftwareRendererTest, ButtonsShowTheirDisabledLook) {
    ht::Button* button = ht::Button::create("white.png");
    ASSERT_NE(button, nullptr);
    button->setPosition(ht::Vec2(200, 200));
    button->setScale(4);
    scene()->addChild(button);
    ht::SoftwareRenderer renderer;
    EXPECT_EQ(at(renderer.render(scene()), 200, 200), kWhite);
    // The button was given a single picture, so its disabled look has to be made from that one.
    // The range leaves the exact shade open but demands something darker than white that is still
    // visible.
    button->setEnabled(false);
    const Color4B grey = at(renderer.render(scene()), 200, 200);
    EXPECT_LT(grey.r, 200);
    EXPECT_GT(grey.r, 50);
    EXPECT_EQ(grey.r, grey.g);
}

// --- text ---------------------------------------------------------------------------------

class LabelRenderTest : public SoftwareRendererTest {
  protected:
    // The base runs first so that the fixture is complete even when the test is skipped, because
    // tear-down still follows. A skip here keeps the test body from running without a usable font.
    void SetUp() override {
        SoftwareRendererTest::SetUp();
        if (!ht::FontMetrics::isFontAvailable("fonts/arial.ttf", 20))
            GTEST_SKIP() << "fonts-vlgothic is not installed";
    }

    /// Pixels in a design rectangle that are not black, and their brightest red and green.
    struct Ink {
        int count = 0;
        // Each maximum is taken separately and may come from different pixels: one red and one
        // green pixel together give 255 in both maxR and maxG. With no ink they stay 0.
        int maxR = 0, maxG = 0, maxB = 0;
    };
    // Reads one sample per design point at its pixel centre. The rectangle's edges are cut to
    // whole numbers and the upper ones are exclusive, so x from 100.7 to 105.2 reads columns 100
    // to 104. Black text would count as no ink.
    static Ink inkIn(const ht::Image& image, const ht::Rect& r) {
        Ink ink;
        for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y)
            for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
                const Color4B c = at(image, x + 0.5f, y + 0.5f);
                // Alpha is left out of the sum, because the background is opaque and would
                // otherwise count as ink.
                if (c.r + c.g + c.b == 0) continue;
                ++ink.count;
                ink.maxR = std::max<int>(ink.maxR, c.r);
                ink.maxG = std::max<int>(ink.maxG, c.g);
                ink.maxB = std::max<int>(ink.maxB, c.b);
            }
        return ink;
    }
};

TEST_F(LabelRenderTest, TextIsDrawnInsideTheLabelInItsColour) {
    ht::Label* label = ht::Label::createWithSystemFont("Honey あいう", "fonts/arial.ttf", 32);
    label->setPosition(320, 568);
    label->setTextColor(Color4B(255, 255, 0, 255));
    scene()->addChild(label);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    // The label sits directly in the scene, so its bounding box can be used as a rectangle in
    // design points.
    const ht::Rect box = label->getBoundingBox();
    const Ink inside = inkIn(image, box);
    // Glyph shapes depend on the installed font, so the number of inked pixels only gets a loose
    // lower limit.
    EXPECT_GT(inside.count, 100);
    EXPECT_EQ(inside.maxR, 255);
    EXPECT_EQ(inside.maxG, 255);
    EXPECT_EQ(inside.maxB, 0);
    // Descenders deeper than the font's own descent ("y") may reach a little below the box.
    EXPECT_EQ(inkIn(image, ht::Rect(0, 0, 640, box.getMinY() - 6)).count, 0);
    EXPECT_EQ(inkIn(image, ht::Rect(0, box.getMaxY() + 1, 640, 300)).count, 0);
    // The string has no line break and so counts as a single line.
    EXPECT_EQ(renderer.getStats().textLines, 1);

    // Node colour and opacity tint the text too.
    label->setColor(Color3B(255, 0, 0));
    // The yellow text colour times the red node colour leaves (255, 0, 0), and opacity 128 over
    // black brings that to about 128. Green drops to 0, which shows that the two colours are
    // multiplied and neither replaces the other.
    label->setOpacity(128);
    const Ink tinted = inkIn(renderer.render(scene()), box);
    EXPECT_LE(tinted.maxR, 129);
    EXPECT_GE(tinted.maxR, 126);
    EXPECT_EQ(tinted.maxG, 0);
}

TEST_F(LabelRenderTest, OutlineAndShadowDrawAroundAndBelowTheText) {
    ht::Label* plain = ht::Label::createWithSystemFont("88", "fonts/arial.ttf", 40);
    plain->setPosition(160, 568);
    scene()->addChild(plain);
    ht::Label* outlined = ht::Label::createWithSystemFont("88", "fonts/arial.ttf", 40);
    // Same text, font and size as the plain label, so any extra ink comes from the outline.
    outlined->setPosition(480, 568);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 4);
    scene()->addChild(outlined);
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.render(scene());
    const Ink plainInk = inkIn(image, plain->getBoundingBox());
    const Ink outlinedInk = inkIn(image, outlined->getBoundingBox());
    EXPECT_GT(outlinedInk.count, plainInk.count + 100) << "the outline covers more";
    EXPECT_EQ(outlinedInk.maxB, 255);
    EXPECT_EQ(plainInk.maxB, 255) << "white text";
    EXPECT_EQ(plainInk.maxR, 255);

    // A green shadow 10 points to the right and 10 down of a text that is not drawn itself.
    scene()->removeAllChildren();
    ht::Label* shadowed = ht::Label::createWithSystemFont("88", "fonts/arial.ttf", 40);
    shadowed->setPosition(320, 568);
    // Alpha 0 hides the letters, while the shadow keeps its own full alpha. The red value makes
    // letters drawn by mistake show up in maxR.
    shadowed->setTextColor(Color4B(255, 0, 0, 0));
    // The offset is in design points with y up, so -10 moves the shadow down; a blur of 0 keeps
    // its full green.
    shadowed->enableShadow(Color4B(0, 255, 0, 255), ht::Size(10, -10), 0);
    scene()->addChild(shadowed);
    const ht::Image& shadowImage = renderer.render(scene());
    const ht::Rect box = shadowed->getBoundingBox();
    // The label's box moved by the shadow's offset, which is where the ink has to be.
    const Ink shifted =
        inkIn(shadowImage, ht::Rect(box.getMinX() + 10, box.getMinY() - 10, box.size.width, box.size.height));
    EXPECT_GT(shifted.count, 50);
    EXPECT_EQ(shifted.maxG, 255);
    EXPECT_EQ(shifted.maxR, 0);
    // This strip runs from 20 points left of the box to 5 points inside it. A shadow moved 10
    // points to the right leaves it empty, while one moved to the left would not.
    EXPECT_EQ(inkIn(shadowImage, ht::Rect(box.getMinX() - 20, box.getMinY(), 25, box.size.height)).count, 0);
}

TEST_F(LabelRenderTest, TextLinesAreKeptWhileUsedAndDroppedAfterwards) {
    // The cache keeps an entry for each line of text, so this one label accounts for two.
    ht::Label* label = ht::Label::createWithSystemFont("one\ntwo", "fonts/arial.ttf", 20);
    label->setPosition(320, 568);
    scene()->addChild(label);
    ht::SoftwareRenderer renderer;
    renderer.renderFrame(scene());
    EXPECT_EQ(renderer.getTextCache().size(), 2u);
    for (int i = 0; i < 5; ++i)
        renderer.renderFrame(scene());
    EXPECT_EQ(renderer.getTextCache().size(), 2u) << "drawn again from the cache";
    // From here on nothing draws the old two lines, while the new one is used in every frame.
    label->setString("three");
    // Both bounds are included, so this draws kKeepFrames + 2 frames, enough for the old lines to
    // pass the limit. The new line is drawn each time and so survives as the single entry.
    for (uint64_t i = 0; i <= ht::TextCache::kKeepFrames + 1; ++i)
        renderer.renderFrame(scene());
    EXPECT_EQ(renderer.getTextCache().size(), 1u);
}

// --- clipping -----------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, ScrollViewsClipTheirContentToTheView) {
    ht::ScrollView* view = ht::ScrollView::create(ht::Size(100, 100));
    view->setPosition(200, 200);
    // On screen this box covers 150 to 450 on both axes while the view covers 200 to 300, so
    // without clipping every sample below would be red.
    view->addChild(box(Color3B::RED, -50, -50, 300, 300)); // much bigger than the view
    scene()->addChild(view);
    ht::SoftwareRenderer renderer;
    {
        const ht::Image& image = renderer.render(scene());
        EXPECT_EQ(at(image, 200.5f, 200.5f), kRed);
        EXPECT_EQ(at(image, 299.5f, 299.5f), kRed);
        EXPECT_EQ(at(image, 199.5f, 250), kBlack);
        EXPECT_EQ(at(image, 250, 300.5f), kBlack);
        EXPECT_EQ(at(image, 300.5f, 250), kBlack);
    }
    // The same point just left of the view turns red, which proves that the clipping hid it and
    // not the extent of the content.
    view->setClippingToBounds(false);
    EXPECT_EQ(at(renderer.render(scene()), 199.5f, 250), kRed);
}

// --- screenshots --------------------------------------------------------------------------

TEST_F(SoftwareRendererTest, ScreenshotIsAPngOfTheDesignSize) {
    // A box in the bottom-left corner also gives away a picture saved upside down.
    scene()->addChild(box(Color3B::RED, 0, 0, 10, 10));
    ht::SoftwareRenderer renderer;
    const std::string path = root() + "/shot.png";
    // The call returns an error text that is empty on success. It is given no scene, so finding
    // the box in the file shows that it drew the running one.
    ASSERT_EQ(renderer.saveScreenshot(path), "");
    std::ifstream in(path, std::ios::binary);
    // Filled with zeros so that a short or failed read compares unequal to the signature instead
    // of using undefined bytes.
    char signature[8] = {};
    in.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string error;
    const ht::Image loaded = ht::Image::load(path, &error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(loaded.getWidth(), httest::kWidth);
    EXPECT_EQ(loaded.getHeight(), httest::kHeight);
    EXPECT_EQ(at(loaded, 5, 5), kRed);
    EXPECT_EQ(at(loaded, 15, 5), kBlack);
    // Nothing was drawn at this pixel, so its alpha is that of the background.
    EXPECT_EQ(loaded.getPixel(600, 20).a, 255) << "opaque";

    // A missing folder is reported through the returned text and not created.
    EXPECT_NE(renderer.saveScreenshot(root() + "/no/such/folder/shot.png"), "");
}

TEST_F(SoftwareRendererTest, WithoutARunningSceneTheFrameIsBlack) {
    // Takes away the running scene that the fixture set up; the renderer must then still deliver a
    // full-size picture.
    ht::Director::getInstance()->reset();
    ht::SoftwareRenderer renderer;
    const ht::Image& image = renderer.renderRunningScene();
    ASSERT_EQ(image.getWidth(), httest::kWidth);
    EXPECT_EQ(image.getPixel(320, 568), kBlack);
}

TEST_F(SoftwareRendererTest, AttachedToTheDirectorEveryFrameIsDrawn) {
    ht::SoftwareRenderer renderer;
    renderer.attachToDirector();
    scene()->addChild(box(Color3B::RED, 0, 0, 10, 10));
    // No render call is made here: the frame itself has to reach the renderer through the hook,
    // and getImage() gives the result.
    frames(1);
    EXPECT_EQ(at(renderer.getImage(), 5, 5), kRed);
    // Detaching empties the director's draw hook, so later frames no longer reach this local
    // renderer.
    renderer.detachFromDirector();
    EXPECT_FALSE(ht::Director::getInstance()->getDrawHook());
}

} // namespace

TEST_F(SoftwareRendererTest, WhatAnOpaqueFullScreenNodeHidesIsNotDrawn) {
    struct Case {
        const char* name;
        // A factory and not a finished node, so that each cover is created when its case runs,
        // after the scene has been cleared.
        std::function<ht::Node*()> cover;
        bool hides;
    } cases[] = {
        {"an opaque box over the screen",
         [] { return box(Color3B(0, 0, 255), -5, -5, kWidth + 10, kHeight + 10); }, true},
        {"an opaque picture stretched over it",
         [] {
             ht::Sprite* s = ht::Sprite::create("pic.png");
             s->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
             // The 4 x 3 picture is scaled to exactly the screen's size, which shows that a cover
             // needs no overhang.
             s->setScale(kWidth / 4.0f, kHeight / 3.0f);
             return s;
         },
         true},
        {"a box that lets a little through",
         [] {
             ht::Sprite* s = box(Color3B(0, 0, 255), 0, 0, kWidth, kHeight);
             // One step below full opacity is enough to let the nodes underneath contribute, so
             // they have to be drawn.
             s->setOpacity(254);
             return s;
         },
         false},
        {"a box a point short", [] { return box(Color3B(0, 0, 255), 0, 1, kWidth, kHeight); }, false},
        {"a picture with transparent pixels",
         [] {
             ht::Sprite* s = ht::Sprite::create("half.png");
             s->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
             // The sprite's bounds fill the screen, but its left half is transparent, so size
             // alone must not decide.
             s->setScale(kWidth / 8.0f, kHeight / 8.0f);
             return s;
         },
         false},
        {"a turned box",
         [] {
             ht::Sprite* s = box(Color3B(0, 0, 255), 320, 568, 2000, 2000);
             s->setAnchorPoint(ht::Vec2::ANCHOR_MIDDLE);
             // Even turned, this box covers the screen: measured along its own axes, a screen
             // corner is at most about 652 points from the centre, and the box reaches 1000. The
             // expected result is still that nothing is skipped, so rotation alone rules a cover
             // out.
             s->setRotation(30);
             return s;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->removeAllChildren();
        // Grouping the boxes under one node lets a single setVisible() call remove them later, and
        // adds their parent to the covered count.
        ht::Node* under = ht::Node::create();
        under->addChild(box(Color3B::RED, 100, 100, 50, 50));
        under->addChild(box(Color3B::RED, 300, 300, 50, 50));
        scene()->addChild(under);
        ht::Node* cover = c.cover();
        scene()->addChild(cover);
        scene()->addChild(box(Color3B(0, 255, 0), 200, 200, 20, 20)); // above the cover: drawn
        ht::SoftwareRenderer renderer;
        // A copy, kept for comparison with a second render after the scene has changed.
        const ht::Image image = renderer.render(scene());
        EXPECT_EQ(renderer.getStats().covered, c.hides ? 4 : 0); // the scene, the boxes and their parent
        EXPECT_EQ(at(image, 210, 210), kGreen);
        // Leaving out what is hidden changes no pixel.
        under->setVisible(false);
        if (c.hides) {
            // Compares every pixel with a render in which the hidden nodes are switched off. This
            // is limited to covers that hide, since through some of the others the red boxes do
            // show. The temporary renderer lives until the comparison is done.
            EXPECT_EQ(image.getPixels(), ht::SoftwareRenderer().render(scene()).getPixels());
        }
    }
}
