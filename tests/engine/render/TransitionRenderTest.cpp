// The five transitions as drawn: each frame follows the transition's own progress getters.

#include "RenderTestSupport.h"

#include "engine/director/TransitionCrossFade.h"
#include "engine/director/TransitionFade.h"
#include "engine/director/TransitionFadeTR.h"
#include "engine/director/TransitionPageTurn.h"
#include "engine/scene/LayerColor.h"

#include <functional>

using ht::Color4B;

namespace {

// The old scene is pure red and the new one pure green. They share no channel, so a pixel's red
// and green tell how much of each scene it holds.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

/// The running red scene is replaced by a green one through a transition.
class TransitionRenderTest : public httest::RenderTest {
  protected:
    // The base has to run first, as it provides the scene that is painted red here. The new scene
    // is only prepared; each test decides how it comes in.
    void SetUp() override {
        httest::RenderTest::SetUp();
        scene()->addChild(ht::LayerColor::create(kRed));
        _next = ht::Scene::create();
        _next->addChild(ht::LayerColor::create(kGreen));
    }

    ht::Scene* next() const { return _next; }

    /// Starts the transition and returns it once it is the running scene.
    template <typename T> T* start(T* transition) {
        // The replacement takes effect with the next frame, hence the single frame before the
        // check. Returning the concrete type lets tests use the getters of their own transition.
        ht::Director::getInstance()->replaceScene(transition);
        frames(1);
        EXPECT_EQ(ht::Director::getInstance()->getRunningScene(), transition);
        return transition;
    }

    /// Runs frames until the running transition has reached `progress`.
    static void runTo(ht::TransitionScene* transition, float progress) {
        // The limit of 1000 frames keeps a stalled transition from hanging the test. Progress
        // moves in frame steps and may overshoot, so tests compute their expectations from the
        // transition's getters and not from the value asked for.
        for (int i = 0; i < 1000 && transition->getProgress() < progress; ++i)
            frames(1);
    }

    // Blends `over` onto `under` with alpha from 0 to 255, where adding 127 rounds to the nearest
    // value. Green over red at 64 gives red (255 * 191 + 127) / 255 = 191 and green 64. The result
    // is opaque.
    static Color4B mix(const Color4B& under, const Color4B& over, int alpha) {
        auto channel = [&](int u, int o) {
            return static_cast<uint8_t>((o * alpha + u * (255 - alpha) + 127) / 255);
        };
        return Color4B(channel(under.r, over.r), channel(under.g, over.g), channel(under.b, over.b), 255);
    }

    // Returns a copy, so a test can keep a picture while later frames are drawn with the same
    // renderer.
    ht::Image renderNow() { return _renderer.render(ht::Director::getInstance()->getRunningScene()); }

  private:
    ht::Scene* _next = nullptr;
    ht::SoftwareRenderer _renderer;
};

TEST_F(TransitionRenderTest, NoneShowsTheNewSceneAtOnce) {
    ht::Director::getInstance()->replaceScene(next());
    frames(1);
    EXPECT_EQ(at(renderNow(), 320, 568), kGreen);
}

TEST_F(TransitionRenderTest, FadeGoesThroughBlack) {
    auto* fade = start(ht::TransitionFade::create(0.5f, next()));
    for (float p : {0.2f, 0.45f, 0.55f, 0.8f}) {
        runTo(fade, p);
        SCOPED_TRACE(fade->getProgress());
        // Black lies over whichever scene is showing: at overlay opacity 51, red 255 becomes 204.
        const Color4B expected =
            mix(fade->isShowingInScene() ? kGreen : kRed, Color4B(0, 0, 0, 255), fade->getOverlayOpacity());
        EXPECT_TRUE(httest::near(at(renderNow(), 320, 568), expected, 2)) << at(renderNow(), 320, 568);
    }
    // Black in the middle.
    runTo(fade, 0.5f);
    if (fade->getOverlayOpacity() == 255) {
        EXPECT_EQ(at(renderNow(), 100, 100), Color4B(0, 0, 0, 255));
    }
    // Enough frames to finish, after which the director runs the new scene itself and the
    // transition is no longer used.
    frames(40);
    EXPECT_EQ(ht::Director::getInstance()->getRunningScene(), next());
    EXPECT_EQ(at(renderNow(), 320, 568), kGreen);
}

TEST_F(TransitionRenderTest, TiledFadeUncoversTheNewSceneFromTheBottomLeft) {
    auto* tiles = start(ht::TransitionFadeTR::create(2.0f, next()));
    const int columns = tiles->getGridColumns(), rows = tiles->getGridRows();
    EXPECT_EQ(columns, 12);
    runTo(tiles, 0.5f);
    const ht::Image image = renderNow();
    // Every tile is the old scene's red over the new scene's green as far as it has faded.
    int mixed = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Samples the middle of the tile, away from its edges; column 0 of 12 gives 0.5 * 640
            // / 12, about 26.7. Row 0 is at the bottom.
            const float x = (column + 0.5f) * httest::kWidth / columns;
            const float y = (row + 0.5f) * httest::kHeight / rows;
            const float fade = tiles->getTileFade(column, row);
            if (fade > 0 && fade < 1) ++mixed;
            // The fade tells how far the old scene has gone, so its opacity is the remainder: a
            // fade of 0.25 leaves 191.
            const auto opacity = static_cast<int>(std::lround(255 * (1 - fade)));
            EXPECT_TRUE(httest::near(at(image, x, y), mix(kGreen, kRed, opacity), 2))
                << "tile " << column << "," << row << " fade " << fade << ": " << at(image, x, y);
        }
    // Without this, the loop could pass on tiles that are fully old or fully new and never test
    // the blending.
    EXPECT_GT(mixed, 0) << "some tiles are half faded";
    EXPECT_EQ(at(image, 5, 5), kGreen) << "the bottom-left corner has gone";
    EXPECT_EQ(at(image, 635, 1130), kRed) << "the top-right corner not yet";
}

TEST_F(TransitionRenderTest, CrossFadeBlendsTheTwoScenes) {
    auto* cross = start(ht::TransitionCrossFade::create(2.0f, next()));
    for (float p : {0.25f, 0.5f, 0.75f}) {
        runTo(cross, p);
        SCOPED_TRACE(cross->getProgress());
        // The old scene stays fully opaque underneath and the new one is blended over it, so a
        // single opacity decides the mix.
        EXPECT_TRUE(httest::near(at(renderNow(), 320, 568), mix(kRed, kGreen, cross->getInSceneOpacity()), 2))
            << at(renderNow(), 320, 568);
    }
}

TEST_F(TransitionRenderTest, PageTurnBackwardsLaysTheNewPageDownOverTheOld) {
    auto* page = start(ht::TransitionPageTurn::create(2.0f, next(), true));
    // Backwards, the new scene is the page that moves: its turn starts near 1 and falls as the
    // page comes to lie flat.
    EXPECT_EQ(page->getTurningScene(), next());
    frames(1);
    // At first the new page is almost all turned away: the old scene shows.
    EXPECT_GT(page->getTurn(), 0.95f);
    const ht::Image early = renderNow();
    EXPECT_EQ(at(early, 320, 568), kRed);
    EXPECT_EQ(at(early, 5, 5), kRed);

    runTo(page, 0.5f);
    ASSERT_NEAR(page->getTurn(), 0.5f, 0.02f);
    const ht::Image half = renderNow();
    EXPECT_EQ(at(half, 635, 5), kRed) << "the corner being turned still uncovers the old page";
    EXPECT_EQ(at(half, 635, 1130), kGreen) << "the part lying flat";
    const Color4B back = at(half, 5, 1130);
    EXPECT_GT(back.r, 150) << "the page's light back " << back;
    // Neither scene contains any blue, so a high value here can only come from the back of the
    // page.
    EXPECT_GT(back.b, 150) << "the page's light back " << back;

    frames(80);
    EXPECT_EQ(ht::Director::getInstance()->getRunningScene(), next());
    // The bottom-right corner was still uncovered at the halfway point; green here shows that the
    // page has come down completely.
    EXPECT_EQ(at(renderNow(), 635, 5), kGreen);
}

TEST_F(TransitionRenderTest, PageTurnForwardsTurnsTheOldPageAway) {
    auto* page = start(ht::TransitionPageTurn::create(2.0f, next(), false));
    runTo(page, 0.5f);
    const ht::Image half = renderNow();
    // The same two points as in the backward turn, with the colours swapped, because now the old
    // scene is the page that lifts.
    EXPECT_EQ(at(half, 635, 5), kGreen) << "the new scene under the turned corner";
    EXPECT_EQ(at(half, 635, 1130), kRed) << "the old page still flat there";
}

TEST_F(TransitionRenderTest, TransitionsDrawTheirScenesIntoLayers) {
    // The test needs the statistics, and the fixture's own renderer is private.
    ht::SoftwareRenderer renderer;
    auto* cross = start(ht::TransitionCrossFade::create(2.0f, next()));
    runTo(cross, 0.5f);
    renderer.render(cross);
    // Two scenes are drawn but one layer is enough, as only the blended one needs it.
    EXPECT_EQ(renderer.getStats().layers, 1);
    ht::Director::getInstance()->replaceScene(ht::Scene::create());
    frames(2);
    renderer.render(ht::Director::getInstance()->getRunningScene());
    // The same renderer now draws a plain scene, so 0 also shows that the count starts afresh with
    // each render.
    EXPECT_EQ(renderer.getStats().layers, 0);
}

} // namespace
