// The SDL backend drawing into a surface (SDL's software renderer, no display needed): the same
// scenes come out as the software renderer draws them.

#include "RenderTestSupport.h"

#include "engine/director/TransitionCrossFade.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ScrollView.h"

#include <SDL.h>

#include <chrono>
#include <thread>

using ht::Color3B;
using ht::Color4B;

namespace {

// Fixture holding an SDL software renderer over an in-memory surface, and the backend under test
// built on top of it. Tests add nodes to the inherited scene, call draw() and compare the returned
// image, either by raw column and row or through atDesign().
class SdlRendererTest : public httest::RenderTest {
  protected:
    void SetUp() override {
        httest::RenderTest::SetUp();
        // 800 pixels is wider than the 640-point design at the same height, so the scale is 1 and
        // (800 − 640) / 2 = 80 columns are left over on each side. The offset in atDesign()
        // depends on this size.
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 800, 1136, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(_surface, nullptr) << SDL_GetError();
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        ASSERT_NE(_sdl, nullptr) << SDL_GetError();
        _renderer = std::make_unique<ht::SdlRenderer>(_sdl);
    }
    void TearDown() override {
        // Teardown runs in reverse order of creation: the backend was built on _sdl, and _sdl
        // draws into _surface. GoogleTest calls TearDown even after a failed ASSERT in SetUp, so
        // either pointer may still be null here.
        _renderer.reset();
        if (_sdl) SDL_DestroyRenderer(_sdl);
        if (_surface) SDL_FreeSurface(_surface);
        httest::RenderTest::TearDown();
    }

    /// One frame of the scene as the SDL backend draws it (800 × 1136, 80 pixels of margin a side).
    ht::Image draw(ht::Scene* scene) {
        _renderer->beginFrame();
        _renderer->drawScene(scene);
        // The pixels are read while the frame is still open, because SDL does not promise what a
        // render target holds once it has been presented.
        ht::Image image = _renderer->readPixels();
        _renderer->endFrame();
        return image;
    }
    /// The pixel at a design point.
    static Color4B atDesign(const ht::Image& image, float x, float y) {
        // Design y runs upwards and image rows run downwards, so the row is counted from the top:
        // (250, 250) becomes column 330, row 886. This holds for an 800 × 1136 image at scale 1;
        // tests with another output size or design size work out their own pixels.
        return image.getPixel(80 + static_cast<int>(std::floor(x)),
                              static_cast<int>(std::floor(httest::kHeight - y)));
    }

    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<ht::SdlRenderer> _renderer;
};

TEST_F(SdlRendererTest, DrawsTheOutputSizeWithTheDesignLetterboxed) {
    scene()->addChild(ht::LayerColor::create(Color4B(255, 255, 255, 255)));
    const ht::Image image = draw(scene());
    ASSERT_EQ(image.getWidth(), 800);
    ASSERT_EQ(image.getHeight(), 1136);
    EXPECT_EQ(_renderer->getViewport(), ht::Rect(80, 0, 640, 1136));
    // Columns 79 and 80, and 719 and 720, lie on either side of the viewport's edges (80 + 640 =
    // 720), so a shift by a single pixel fails.
    EXPECT_EQ(image.getPixel(79, 500), Color4B(0, 0, 0, 255));
    EXPECT_EQ(image.getPixel(80, 500), Color4B(255, 255, 255, 255));
    EXPECT_EQ(image.getPixel(719, 500), Color4B(255, 255, 255, 255));
    EXPECT_EQ(image.getPixel(720, 500), Color4B(0, 0, 0, 255));
}

TEST_F(SdlRendererTest, PicturesFramesTintsAndOpacityMatchTheSoftwareRenderer) {
    struct Case {
        const char* name;
        bool frame;
    } cases[] = {{"pic.png", false}, {"turned.png", true}, {"trimmed.png", true}};
    float x = 100;
    // The pictures stand side by side at x = 100, 120 and 140; the spot checks at the end of the
    // test rely on these positions.
    for (const Case& c : cases) {
        ht::Sprite* sprite =
            c.frame ? ht::Sprite::createWithSpriteFrameName(c.name) : ht::Sprite::create(c.name);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setPosition(x, 200);
        scene()->addChild(sprite);
        x += 20;
    }
    ht::Sprite* half = box(Color3B(255, 128, 0), 300, 300, 40, 40);
    half->setOpacity(128);
    scene()->addChild(half);

    const ht::Image sdl = draw(scene());
    // The reference has the same output size as the SDL surface, so one column and row address the
    // same spot in both images.
    ht::SoftwareRenderer software(800, 1136);
    const ht::Image& expected = software.render(scene());
    // SDL's own rasteriser may put an edge a pixel away from ours; colours and orientation agree.
    int compared = 0;
    // The area covers design x 90 to 349 and y 190 to 349, which takes in the background around
    // the nodes as well as the nodes themselves.
    for (int y = 190; y < 350; ++y)
        for (int px = 170; px < 430; ++px) {
            const int row = httest::kHeight - 1 - y;
            const Color4B a = sdl.getPixel(px, row);
            // A pixel passes when one of the nine reference pixels around it is within 3 per
            // channel. The search stops at the first match, and the ASSERT ends the test at the
            // first pixel without one instead of reporting thousands.
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = httest::near(a, expected.getPixel(px + dx, row + dy), 3);
            ASSERT_TRUE(matched) << "pixel " << px << "," << y << ": " << a << " vs "
                                 << expected.getPixel(px, row);
            ++compared;
        }
    EXPECT_GT(compared, 1000);
    // And the pictures are there at all.
    EXPECT_TRUE(httest::near(atDesign(sdl, 101.5f, 201.5f), httest::pictureColor(1, 1), 3));
    // The turned frame starts at x = 120, so 121.5 is the middle of its second column. It must
    // show the same colour as the unturned picture at 101.5, which fails if the frame is drawn
    // without being rotated back.
    EXPECT_TRUE(httest::near(atDesign(sdl, 121.5f, 201.5f), httest::pictureColor(1, 1), 3)) << "turned";
    // 144.5 is the sprite's x of 140, plus the 3 trimmed columns, plus 1.5 to the middle of the
    // second remaining column. A frame drawn without its trim offset would show another column
    // here.
    EXPECT_TRUE(httest::near(atDesign(sdl, 144.5f, 201.5f), httest::pictureColor(1, 1), 3))
        << "trimmed: 3 in";
}

TEST_F(SdlRendererTest, ClipsScrollViewsAndDrawsTransitionsThroughLayers) {
    ht::ScrollView* view = ht::ScrollView::create(ht::Size(100, 100));
    view->setPosition(200, 200);
    // The box is larger than the 100 × 100 view on every side, so black just outside the view, at
    // x = 199 and 301, can come only from clipping.
    view->addChild(box(Color3B::RED, -50, -50, 300, 300));
    scene()->addChild(view);
    const ht::Image clipped = draw(scene());
    EXPECT_EQ(atDesign(clipped, 250, 250), Color4B(255, 0, 0, 255));
    EXPECT_EQ(atDesign(clipped, 199, 250), Color4B(0, 0, 0, 255));
    EXPECT_EQ(atDesign(clipped, 301, 250), Color4B(0, 0, 0, 255));

    ht::Scene* next = ht::Scene::create();
    next->addChild(ht::LayerColor::create(Color4B(0, 255, 0, 255)));
    auto* cross = ht::TransitionCrossFade::create(2.0f, next);
    ht::Director::getInstance()->replaceScene(cross);
    frames(61);
    // The checks below need both scenes on screen, so the cross-fade must still be the running
    // scene.
    ASSERT_EQ(ht::Director::getInstance()->getRunningScene(), cross);
    const ht::Image mixed = draw(cross);
    const Color4B mid = atDesign(mixed, 250, 250);
    // The expected colour comes from the transition's own opacity, so the test does not depend on
    // the exact step reached. An opacity of 128 asks for green near 128 from the new scene and red
    // near 127 from the old one.
    const int in = cross->getInSceneOpacity();
    EXPECT_NEAR(mid.g, in, 3) << mid;
    EXPECT_NEAR(mid.r, 255 - in, 3) << mid;
    EXPECT_EQ(atDesign(mixed, 100, 100).r, 0) << "outside the view the old scene is black";
}

TEST_F(SdlRendererTest, TextInASmallWindowHasTheWidthAndLinesItWasLaidOutWith) {
    // A monospaced font's advances round to whole pixels: at 13 pixels a line is 7% wider than
    // its layout at 20 points scaled by 0.625.
    const char* mono = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
    // Both fonts are needed: the monospaced file, and the pack's arial.ttf that the other cases
    // use.
    if (!std::filesystem::exists(mono) || !ht::FontMetrics::isFontAvailable("fonts/arial.ttf", 20))
        GTEST_SKIP() << "fonts-vlgothic is not installed";
    packlink::linkFile(mono, root() + "/fonts/mono.ttf");
    const std::string title = "1 content error (tap to hide; F5 reads the pack again)";
    const std::string page = "The quick brown fox jumps over the lazy dog";
    // Each case is one label: some wrap, one is a single line, and each text is tried with fonts
    // whose advances round differently.
    struct Case {
        const char* font;
        std::string text;
        float x;
        float wrapWidth; // 0: one line
    } cases[] = {
        {"fonts/mono.ttf", title, 24, 592},
        {"fonts/arial.ttf", title, 24, 592},
        {"fonts/mono.ttf", page, 300, 0}, // runs past the right edge
        {"fonts/mono.ttf", page + " " + page + " " + page, 24, 400},
        {"fonts/arial.ttf", page + " " + page + " " + page, 24, 300},
    };
    // 400 / 640 and 710 / 1136 are both exactly 0.625, so there is no letterbox and a design
    // coordinate times kScale is an output pixel.
    constexpr float kScale = 0.625f; // 400 × 710 for the 640 × 1136 design
    std::vector<ht::Label*> labels;
    float top = 1112;
    for (const Case& c : cases) {
        ht::Label* label = ht::Label::createWithSystemFont(c.text, c.font, 20, ht::Size(c.wrapWidth, 0),
                                                           ht::TextHAlignment::LEFT);
        // Anchoring at the top left makes the position the label's top edge. Each label then
        // starts 40 points (25 output pixels) below the one before, which keeps the inked rows of
        // different labels apart.
        label->setAnchorPoint(ht::Vec2(0, 1));
        label->setPosition(c.x, top);
        scene()->addChild(label);
        labels.push_back(label);
        top -= label->getContentSize().height + 40;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 710, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    ht::Image drawn[2];
    {
        // The inner scope destroys the backend before SDL_DestroyRenderer is called on the
        // renderer it was built with. The images are kept outside the scope because they are
        // examined afterwards.
        ht::SdlRenderer renderer(sdl);
        renderer.beginFrame();
        renderer.drawScene(scene());
        drawn[0] = renderer.readPixels();
        renderer.endFrame();
        ht::SoftwareRenderer software(400, 710);
        drawn[1] = software.render(scene());
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    const char* backends[] = {"SDL", "software"};
    for (int b = 0; b < 2; ++b) {
        const ht::Image& image = drawn[b];
        ASSERT_EQ(image.getWidth(), 400);
        for (size_t n = 0; n < labels.size(); ++n) {
            const ht::Label* label = labels[n];
            for (size_t i = 0; i < label->getLines().size(); ++i) {
                const ht::Vec2 origin = label->convertToWorldSpace(label->getLineOrigin(i));
                // The rightmost inked pixel of the middle of the line (neighbours' glyphs reach its edges).
                const float lineTop = httest::kHeight - origin.y - label->getLineHeight();
                // The rows from 30% to 70% of the line's height are searched. With a line height
                // of 24 points, 15 pixels, that is the stretch from 4.5 to 10.5 pixels below the
                // line's top.
                const int y0 = static_cast<int>((lineTop + label->getLineHeight() * 0.3f) * kScale);
                const int y1 = static_cast<int>((lineTop + label->getLineHeight() * 0.7f) * kScale);
                // −1 stands for no ink found, which the ASSERT_GE below turns into a failure
                // naming the backend, case and line.
                int right = -1;
                for (int y = std::max(0, y0); y < std::min(710, y1); ++y)
                    for (int x = 0; x < 400; ++x)
                        if (image.getPixel(x, y).r > 60) right = std::max(right, x);
                // The layout's right end of the line in output pixels, which the drawn ink is held
                // against.
                const float end = (origin.x + label->getLineWidths()[i]) * kScale;
                const std::string what = std::string(backends[b]) + " renderer, case " + std::to_string(n) +
                                         ", line \"" + label->getLines()[i] + "\"";
                ASSERT_GE(right, 0) << what << " is not drawn";
                // A line that runs past the output has no visible end to compare, so its ink need
                // only come within the last three columns.
                if (end >= 400) {
                    EXPECT_GE(right, 397) << what << " reaches the edge";
                } else {
                    // One pixel of excess is allowed for rounding. A line of 300 pixels drawn 7%
                    // too wide would end 21 pixels late and fail.
                    EXPECT_LE(right, end + 1) << what << " is wider than laid out";
                    // The lower limit is looser because the last glyph has blank space at its side
                    // and may have little ink in the searched rows.
                    EXPECT_GE(right, end - 8) << what << " is narrower than laid out";
                }
            }
        }
    }
}

TEST_F(SdlRendererTest, APictureForASmallerOutputIsATextureOfItsSizeAndIsMadeAgainWhenTheOutputGrows) {
    // A 64 x 64 checkerboard of single pixels, drawn at its design size.
    ht::Image checker(64, 64);
    // With black and white alternating at every pixel, averaging gives grey near 127 while an
    // unshrunk copy keeps 0 and 255, so brightness alone shows how the picture was resampled.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 255));
    ASSERT_EQ(checker.savePng(root() + "/checker.png"), "");
    ht::Sprite* sprite = ht::Sprite::create("checker.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(100, 100);
    scene()->addChild(sprite);
    const size_t picture = 64 * 64 * 4;

    // The output stays at 800 × 1136 and the design size changes instead: 1600 × 2272 gives a
    // scale of 0.5, 800 × 1136 a scale of 1. Both steps use the same backend, so the second one
    // starts with the shrunken texture already cached.
    struct Step {
        const char* what;
        ht::Size design; // of the 800 x 1136 output: its pixels per point
        size_t bytes;
        int darkest, lightest; // of the picture's output pixels
    } steps[] = {
        {"half the design's size: a quarter of the texels, each the grey of the four it covers",
         ht::Size(1600, 2272), picture / 4, 120, 135},
        {"the output grows to the design's size: made again, every pixel of it", ht::Size(800, 1136), picture,
         0, 255},
    };
    for (const Step& step : steps) {
        _renderer->setDesignSize(step.design);
        ht::Image image = draw(scene());
        // A picture made again is read again on a worker; until then it is drawn as it was.
        for (int frame = 0; frame < 5000 && _renderer->getCachedTextureBytes() != step.bytes; ++frame) {
            // (132, 132) is the centre of the 64-point sprite at (100, 100). The old grey texture
            // reads about 127 there, whereas a picture that vanished during the reload would leave
            // black.
            ASSERT_GT(image
                          .getPixel(static_cast<int>(_renderer->designToPixel(ht::Vec2(132, 132)).x),
                                    static_cast<int>(_renderer->designToPixel(ht::Vec2(132, 132)).y))
                          .r,
                      60)
                << "drawn while it is read again";
            // Each round waits at least a millisecond, and the loop gives up after 5000, so a
            // reload that does not finish shows up as a wrong byte count below and not as a hang.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            image = draw(scene());
        }
        EXPECT_EQ(_renderer->getCachedTextureBytes(), step.bytes) << step.what;
        const float scale = _renderer->getScale();
        // The picture's top left corner: y = 164 is its top in design space, and image rows count
        // downwards from there.
        const ht::Vec2 corner = _renderer->designToPixel(ht::Vec2(100, 100 + 64));
        int darkest = 255, lightest = 0;
        // Two pixels are left out on every side, so edges blended with the background do not
        // count. At scale 0.5 this examines offsets 2 to 29 of 32.
        for (int y = 2; y < static_cast<int>(64 * scale) - 2; ++y)
            for (int x = 2; x < static_cast<int>(64 * scale) - 2; ++x) {
                const int r =
                    image.getPixel(static_cast<int>(corner.x) + x, static_cast<int>(corner.y) + y).r;
                darkest = std::min(darkest, r);
                lightest = std::max(lightest, r);
            }
        EXPECT_GE(darkest, step.darkest) << step.what;
        EXPECT_LE(lightest, step.lightest) << step.what;
        // Together the four checks hold both extremes within 10 of their targets. The shrunken
        // picture needs its darkest pixel in 120 to 130 and its lightest in 125 to 135; at full
        // size plain grey fails, since 0 to 10 and 245 to 255 are required.
        EXPECT_LE(darkest, step.darkest + 10) << step.what;
        EXPECT_GE(lightest, step.lightest - 10) << step.what;
    }

    // Zoomed in well past the scale it was shrunk for, a picture is made again with all its
    // pixels; stretched one way only (as a nine-slice's middle is), it is not.
    {
        // A separate backend starts with no textures of its own, so its byte count is not affected
        // by what _renderer has cached.
        ht::SdlRenderer zoomed(_sdl);
        zoomed.setDesignSize(ht::Size(1600, 2272));
        const struct {
            float x, y;
            size_t bytes;
        } zooms[] = {{1, 1, picture / 4}, {4, 1, picture / 4}, {1, 4, picture / 4}, {4, 4, picture}};
        for (const auto& zoom : zooms) {
            sprite->setScaleX(zoom.x);
            sprite->setScaleY(zoom.y);
            // The first round always draws. Three zooms in a row expect the same 4096 bytes, so
            // testing the count alone would skip the loop and leave the new zoom undrawn.
            for (int frame = 0; frame == 0 || (frame < 5000 && zoomed.getCachedTextureBytes() != zoom.bytes);
                 ++frame) {
                if (frame) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                zoomed.beginFrame();
                zoomed.drawScene(scene());
                zoomed.endFrame();
            }
            EXPECT_EQ(zoomed.getCachedTextureBytes(), zoom.bytes) << "zoomed " << zoom.x << " x " << zoom.y;
            if (zoom.bytes != picture) {
                // The byte count would still look right while a reload was under way, so this also
                // checks that none was started.
                EXPECT_FALSE(sprite->getTexture()->isDecodePending())
                    << "not read again: " << zoom.x << " x " << zoom.y;
            }
        }
        // Back to the plain size, so the nearest-texel check below measures the sampling mode and
        // not the zoom.
        sprite->setScale(1);
    }

    // Sampled to the nearest texel, a picture keeps all of its pixels at any output size.
    ht::SdlRenderer nearest(_sdl);
    // The same scale of 0.5 that cut the smooth picture to 4096 bytes; with smoothing off before
    // the first draw, all 16384 must remain.
    nearest.setDesignSize(ht::Size(1600, 2272));
    nearest.setSmoothSampling(false);
    nearest.beginFrame();
    nearest.drawScene(scene());
    nearest.endFrame();
    EXPECT_EQ(nearest.getCachedTextureBytes(), picture);
}

} // namespace
