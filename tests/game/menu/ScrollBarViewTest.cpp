// The scroll bar: placement by type, sizing to the visible share, positions along the track,
// clamping past the ends, resizing when the content grows, hiding when it fits, and the fade
// half a second after the last scroll.

#include "tests/support/GameHarness.h"

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "game/menu/ScrollBarView.h"

#include <gtest/gtest.h>

namespace {

/// A scroll view of `view` points over a container of `content` points, in a parent layer of a
/// running scene, and its scroll bar.
class ScrollBarTest : public ::testing::Test {
  protected:
    // Can be called several times in one test. Each call makes a new scene and points the members
    // at its nodes, so pointers kept from an earlier build must not be used afterwards.
    void build(ht::Size view, ht::Size content,
               ScrollBarView::BarType type = ScrollBarView::kBarTypeVerticalInside,
               ht::Vec2 at = ht::Vec2(0, 120)) {
        scene = ht::Scene::create();
        parent = ht::Layer::create();
        scene->addChild(parent);
        auto* container = ht::Node::create();
        container->setContentSize(content);
        scroll = ht::ScrollView::create(view, container);
        const bool vertical =
            type == ScrollBarView::kBarTypeVerticalInside || type == ScrollBarView::kBarTypeVerticalOutside;
        scroll->setDirection(vertical ? ht::ScrollView::Direction::VERTICAL
                                      : ht::ScrollView::Direction::HORIZONTAL);
        scroll->setPosition(at);
        parent->addChild(scroll);
        // A vertical list starts showing its first (top) rows.
        if (vertical) scroll->setContentOffset(ht::Vec2(0, view.height - content.height));
        // Made last because the bar goes into the scroll view's parent and takes its first
        // position from the current offset. With 700 over 1400 the offset is -700, which starts
        // the bar at the top of its track without a refresh.
        bar = create_func<ScrollBarView>::create(scroll, type);
        ASSERT_NE(bar, nullptr);
        // Only the first build finds no running scene. Later ones replace the scene and run a
        // frame so that the change takes effect.
        if (ht::Director::getInstance()->getRunningScene() == nullptr) {
            game.runScene(scene);
        } else {
            ht::Director::getInstance()->replaceScene(scene);
            game.runFrames(1);
        }
    }
    /// Moves the content (past the ends too) and tells the bar, as the owner's delegate does.
    void scrollTo(float offset) {
        const bool vertical = bar->isVertical();
        // setContentOffset takes offsets beyond the content's ends as they are, which the clamping
        // test depends on.
        scroll->setContentOffset(vertical ? ht::Vec2(0, offset) : ht::Vec2(offset, 0));
        // The bar does not follow the scroll view by itself; it changes only when refresh is
        // called.
        bar->refresh();
    }
    float barY() const { return bar->getBar()->getPositionY(); }
    float barHeight() const { return bar->getBar()->getContentSize().height; }
    int barOpacity() const { return bar->getBar()->getOpacity(); }

    // The harness comes first so that the game exists before any node is made. The pointers below
    // are borrowed from the scene graph and are not deleted here.
    GameHarness game;
    ht::Scene* scene = nullptr;
    ht::Layer* parent = nullptr;
    ht::ScrollView* scroll = nullptr;
    ScrollBarView* bar = nullptr;
};

TEST_F(ScrollBarTest, ContentTwiceTheViewGivesHalfABarThatRunsTheWholeTrack) {
    build(ht::Size(614, 700), ht::Size(614, 1400));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getViewLength(), 700);
    EXPECT_FLOAT_EQ(bar->getContentLength(), 1400);
    // The length is view × view / content: 700 × 700 / 1400 = 350.
    EXPECT_FLOAT_EQ(bar->getBarLength(), 350);
    EXPECT_EQ(bar->getBar()->getContentSize(), ht::Size(10, 350));
    EXPECT_FLOAT_EQ(barY(), 350); // the first rows: the top of the track (350 … 700)

    struct Step {
        float offset, y;
    };
    // The position is -offset × view / content, so -350 gives 350 × 0.5 = 175. The furthest
    // offset, -700, gives 350, which is the track of 700 less the bar's own 350.
    const Step steps[] = {{0, 0}, {-350, 175}, {-700, 350}, {-100, 50}};
    for (const Step& s : steps) {
        scrollTo(s.offset);
        EXPECT_FLOAT_EQ(barY(), s.y) << "offset " << s.offset;
    }
}

TEST_F(ScrollBarTest, ItSitsBesideTheScrollViewInItsParent) {
    build(ht::Size(614, 700), ht::Size(614, 1400));
    EXPECT_EQ(bar->getParent(), parent);
    EXPECT_EQ(bar->getTag(), ScrollBarView::kTag);
    EXPECT_EQ(bar->getLocalZOrder(), ScrollBarView::kZOrder);
    EXPECT_EQ(bar->getAnchorPoint(), ht::Vec2::ZERO);
    // The layer itself has opacity 0, while the bar image inside carries its own opacity, which is
    // the one that fades.
    EXPECT_EQ(bar->getOpacity(), 0);
    EXPECT_EQ(bar->getBar()->getAnchorPoint(), ht::Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionX(), 1);
    EXPECT_EQ(bar->getBar()->getTextureFile(), "scrollbar_vertical.png");
}

TEST_F(ScrollBarTest, EachTypeHasItsPlace) {
    struct Case {
        ScrollBarView::BarType type;
        ht::Vec2 at;
        ht::Vec2 barAnchor;
        const char* image;
    };
    // Scroll view at (30, 40), 600 × 700 points.
    const Case cases[] = {
        {ScrollBarView::kBarTypeVerticalInside, ht::Vec2(620, 40), ht::Vec2(0.5f, 0),
         "scrollbar_vertical.png"},
        {ScrollBarView::kBarTypeVerticalOutside, ht::Vec2(630, 40), ht::Vec2(0.5f, 0),
         "scrollbar_vertical.png"},
        {ScrollBarView::kBarTypeHorizontalAbove, ht::Vec2(30, 51), ht::Vec2(0, 0.5f),
         "scrollbar_horizontal.png"},
        {ScrollBarView::kBarTypeHorizontalBelow, ht::Vec2(30, 29), ht::Vec2(0, 0.5f),
         "scrollbar_horizontal.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The content is twice the view in both directions, so the vertical and the horizontal
        // types all have something to scroll.
        build(ht::Size(600, 700), ht::Size(1200, 1400), c.type, ht::Vec2(30, 40));
        // The right edge is at 30 + 600 = 630: the outside bar stands on it and the inside one 10
        // points to its left. Both horizontal types are measured from the view's bottom edge at y
        // = 40, 11 points above it (51) or below it (29).
        EXPECT_EQ(bar->getPosition(), c.at);
        EXPECT_EQ(bar->getBar()->getAnchorPoint(), c.barAnchor);
        EXPECT_EQ(bar->getBar()->getTextureFile(), c.image);
        EXPECT_EQ(bar->getBarType(), c.type);
    }
}

TEST_F(ScrollBarTest, AHorizontalBarSizesAndMovesAlongTheWidth) {
    build(ht::Size(600, 700), ht::Size(1200, 700), ScrollBarView::kBarTypeHorizontalAbove);
    EXPECT_FLOAT_EQ(bar->getViewLength(), 600);
    EXPECT_FLOAT_EQ(bar->getBarLength(), 300);
    EXPECT_EQ(bar->getBar()->getContentSize(), ht::Size(300, 10));
    // A horizontal view keeps its initial offset of 0, which is its start, so the bar begins at
    // the left.
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionX(), 0);
    scrollTo(-600); // the far end
    // 600 × 600 / 1200 = 300, the width of 600 less the bar's 300. Half that offset gives 150.
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionX(), 300);
    scrollTo(-300);
    EXPECT_FLOAT_EQ(bar->getBar()->getPositionX(), 150);
}

TEST_F(ScrollBarTest, ContentThatFitsHidesTheBarWhateverTheOffset) {
    // 700 is an exact fit, which already counts as fitting; 500 leaves space over.
    for (float content : {700.0f, 500.0f}) {
        SCOPED_TRACE(content);
        build(ht::Size(614, 700), ht::Size(614, content));
        EXPECT_FALSE(bar->isVisible());
        for (float offset : {0.0f, -200.0f, 150.0f}) {
            scrollTo(offset);
            EXPECT_FALSE(bar->isVisible());
        }
    }
}

TEST_F(ScrollBarTest, ABarShorterThanTwentyKeepsItsSizeButPositionsUseItsLength) {
    build(ht::Size(614, 700), ht::Size(614, 28000));
    // 700 × 700 / 28000 = 17.5. Below 20 the image is not resized and keeps its height from
    // creation, while the positions still use 17.5.
    EXPECT_FLOAT_EQ(bar->getBarLength(), 17.5f);
    EXPECT_FLOAT_EQ(barHeight(), 20); // as created
    scrollTo(0);
    EXPECT_FLOAT_EQ(barY(), 0);
    scrollTo(-(28000 - 700));
    // 27300 × 700 / 28000 = 682.5, which is the track of 700 less the computed 17.5, not less the
    // 20 drawn.
    EXPECT_FLOAT_EQ(barY(), 682.5f);
}

TEST_F(ScrollBarTest, PullingPastEitherEndLeavesTheBarAtThatEnd) {
    build(ht::Size(614, 700), ht::Size(614, 1400));
    // Unclamped, 80 would put the bar at -40, and -900 would put it at 450. Both are held within 0
    // to 350.
    scrollTo(80); // beyond the last rows
    EXPECT_FLOAT_EQ(barY(), 0);
    scrollTo(-900); // beyond the first rows
    EXPECT_FLOAT_EQ(barY(), 350);
}

TEST_F(ScrollBarTest, GrowingContentResizesTheBarAtTheNextScrollAndTheViewIsNotReadAgain) {
    build(ht::Size(614, 700), ht::Size(614, 1400));
    scroll->setContentSize(ht::Size(614, 2800));
    EXPECT_FLOAT_EQ(barHeight(), 350); // not yet
    // The view length is taken once, when the bar is made, so this change has no effect on it.
    // Only the content is measured again on a refresh.
    scroll->setViewSize(ht::Size(614, 500));
    scrollTo(0);
    EXPECT_FLOAT_EQ(bar->getViewLength(), 700);
    EXPECT_FLOAT_EQ(bar->getScaledContentLength(), 2800);
    // 700 × 700 / 2800 = 175, still worked out with the first view length and not with 500.
    EXPECT_FLOAT_EQ(bar->getBarLength(), 175);
    EXPECT_FLOAT_EQ(barHeight(), 175);
}

TEST_F(ScrollBarTest, ItFadesHalfASecondAfterTheLastOfThreeQuickScrolls) {
    build(ht::Size(614, 700), ht::Size(614, 1400));
    // Unscrolled, the bar fades 0.5 s after it was made.
    game.runSeconds(0.45);
    EXPECT_EQ(barOpacity(), 255);
    // 0.9 s in total, past the 0.5 s wait and the 0.3 s fade.
    game.runSeconds(0.45);
    EXPECT_EQ(barOpacity(), 0);

    // The scrolls come at 0, 0.2 and 0.4 s, and each restarts the wait. Had the first wait kept
    // running, the fade would start 0.1 s after the third scroll and the check at 0.45 s would
    // fail.
    for (int i = 0; i < 3; ++i) {
        scrollTo(-100.0f * static_cast<float>(i + 1));
        EXPECT_EQ(barOpacity(), 255) << "shown at once by scroll " << i;
        // No time passes after the third scroll, so the waits below are counted from it.
        game.runSeconds(i < 2 ? 0.2 : 0.0);
        EXPECT_EQ(barOpacity(), 255);
    }
    game.runSeconds(0.45);
    EXPECT_EQ(barOpacity(), 255);
    game.runSeconds(0.2); // 0.15 s into the 0.3 s fade
    // Halfway through the fade the opacity is near 127. The wide bounds leave room for the frame
    // steps.
    EXPECT_GT(barOpacity(), 60);
    EXPECT_LT(barOpacity(), 200);
    game.runSeconds(0.2);
    EXPECT_EQ(barOpacity(), 0);
}

TEST_F(ScrollBarTest, EmptyContentLeavesTheBarAlone) {
    build(ht::Size(614, 700), ht::Size(614, 0));
    EXPECT_FALSE(bar->isVisible());
    scrollTo(0);
    // With a content height of 0 the share view / content has no value, so the bar keeps the size
    // it was created with and stays at 0.
    EXPECT_FLOAT_EQ(barHeight(), 20);
    EXPECT_FLOAT_EQ(barY(), 0);
}

} // namespace
