// The SDL backend's redraws: a frame that shows what the screen shows is not presented, and a
// frame redrawn only around what changed comes out as the same frame drawn whole.

#include "RenderTestSupport.h"

#include "engine/render/SdlRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ScrollView.h"

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>

using ht::Color3B;
using ht::Color4B;

namespace {

/// An SDL software renderer drawing into a surface of its own.
struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<ht::SdlRenderer> renderer;

    Screen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 568, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface) sdl = SDL_CreateSoftwareRenderer(surface);
        if (sdl) renderer = std::make_unique<ht::SdlRenderer>(sdl);
    }
    ~Screen() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    void frame(ht::Scene* scene) {
        renderer->beginFrame();
        renderer->drawScene(scene);
        renderer->endFrame();
    }
    /// What the window shows: the surface's pixels.
    ht::Image shown() const {
        std::vector<uint8_t> rgba(static_cast<size_t>(surface->w) * surface->h * 4);
        for (int y = 0; y < surface->h; ++y)
            std::memcpy(rgba.data() + static_cast<size_t>(y) * surface->w * 4,
                        static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        return ht::Image(surface->w, surface->h, std::move(rgba));
    }
};

class SdlRendererRedrawTest : public httest::RenderTest {};

TEST_F(SdlRendererRedrawTest, AFrameLikeTheOneShownIsNotPresented) {
    Screen screen;
    ASSERT_TRUE(screen.renderer) << SDL_GetError();
    ht::Sprite* sprite = box(Color3B::RED, 100, 100, 50, 50);
    scene()->addChild(sprite);
    screen.frame(scene());
    EXPECT_TRUE(screen.renderer->isFramePresented());
    screen.frame(scene());
    EXPECT_FALSE(screen.renderer->isFramePresented());
    // Set again to what it is: nothing to show.
    sprite->setPosition(100, 100);
    sprite->setColor(Color3B::RED);
    screen.frame(scene());
    EXPECT_FALSE(screen.renderer->isFramePresented());
    sprite->setPosition(101, 100);
    screen.frame(scene());
    EXPECT_TRUE(screen.renderer->isFramePresented());
    screen.renderer->redrawAll();
    screen.frame(scene());
    EXPECT_TRUE(screen.renderer->isFramePresented()) << "asked to redraw (the window was uncovered)";
    EXPECT_EQ(screen.renderer->getPresentedFrames(), 3u);
    EXPECT_EQ(screen.renderer->getSkippedFrames(), 2u);
}

TEST_F(SdlRendererRedrawTest, RedrawingAroundTheChangeGivesTheWholeFrame) {
    Screen partial, whole;
    ASSERT_TRUE(partial.renderer && whole.renderer) << SDL_GetError();
    whole.renderer->setPartialRedraw(false);

    scene()->addChild(ht::LayerColor::create(Color4B(30, 40, 50, 255)));
    ht::Sprite* picture = ht::Sprite::create("pic.png");
    ASSERT_NE(picture, nullptr);
    picture->setScale(20);
    picture->setPosition(200, 600);
    scene()->addChild(picture);
    // Mostly transparent and as big as the screen: only its opaque half counts as changed.
    ht::Sprite* half = ht::Sprite::create("half.png");
    ASSERT_NE(half, nullptr);
    half->setScale(40);
    half->setPosition(320, 300);
    scene()->addChild(half);
    ht::Sprite* red = box(Color3B::RED, 100, 100, 60, 60);
    scene()->addChild(red);
    ht::Sprite* green = box(Color3B(0, 200, 0), 130, 130, 60, 60);
    scene()->addChild(green);
    ht::ScrollView* view = ht::ScrollView::create(ht::Size(200, 200));
    view->setPosition(400, 800);
    ht::Sprite* inside = box(Color3B(0, 0, 220), -50, -50, 150, 150);
    view->addChild(inside);
    scene()->addChild(view);
    ht::Sprite* added = nullptr;

    struct Step {
        const char* what;
        std::function<void()> change;
        bool small; // the redraw stays well inside the screen
    } steps[] = {
        // A frame that changes most of the screen goes straight to the window; the next small
        // change then draws the kept picture whole once.
        {"first frame", [] {}, false},
        {"a box moves under another", [&] { red->setPosition(110, 95); }, false},
        {"a box fades", [&] { green->setOpacity(120); }, true},
        {"a picture turns", [&] { picture->setRotation(30); }, true},
        {"a transparent picture fades", [&] { half->setOpacity(128); }, false},
        {"a box goes behind another", [&] { green->setLocalZOrder(-1); }, false},
        {"a box is hidden", [&] { red->setVisible(false); }, true},
        {"a box is added",
         [&] {
             added = box(Color3B(250, 220, 0), 500, 100, 40, 40);
             scene()->addChild(added);
         },
         true},
        {"a box is removed", [&] { added->removeFromParent(); }, true},
        {"a clipped box scrolls", [&] { inside->setPosition(-80, -20); }, true},
        {"the clip moves", [&] { view->setPosition(380, 820); }, true},
        {"two far apart change",
         [&] {
             red->setVisible(true);
             inside->setColor(Color3B::WHITE);
         },
         false},
    };
    for (const Step& step : steps) {
        step.change();
        partial.frame(scene());
        whole.frame(scene());
        ASSERT_TRUE(partial.renderer->isFramePresented()) << step.what;
        const ht::Image a = partial.shown(), b = whole.shown();
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (!(a.getPixel(x, y) == b.getPixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << step.what;
        const ht::Rect redrawn = partial.renderer->getLastRedrawn();
        if (step.small) {
            EXPECT_LT(redrawn.size.width * redrawn.size.height, 320 * 568 / 4) << step.what;
        }
    }
}

} // namespace

namespace {

TEST_F(SdlRendererRedrawTest, APictureKeepsOneCopyOnceItIsATexture) {
    ht::Sprite* sprite = ht::Sprite::create("pic.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setScale(10);
    sprite->setPosition(100, 100);
    scene()->addChild(sprite);
    const ht::Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    {
        Screen screen;
        ASSERT_TRUE(screen.renderer) << SDL_GetError();
        screen.frame(scene());
        EXPECT_TRUE(texture->isReleased());
        EXPECT_EQ(texture->getPixelBytes(), 0u) << "the texture is the one copy";
        EXPECT_EQ(screen.renderer->getCachedTextureBytes(),
                  static_cast<size_t>(httest::kPictureW * httest::kPictureH * 4));
        // Pixel (1, 1) of the picture, 10 times as big, at half scale: output pixels 5..9 from the
        // picture's left, from the bottom (y up) 10..14 of its 15.
        const ht::Image image = screen.shown();
        EXPECT_TRUE(httest::near(image.getPixel(50 + 7, 568 - 50 - 15 + 7), httest::pictureColor(1, 1), 3));
    }
    // Another renderer (the one before is gone with its textures) reads the file again.
    Screen again;
    again.frame(scene());
    EXPECT_TRUE(
        httest::near(again.shown().getPixel(50 + 7, 568 - 50 - 15 + 7), httest::pictureColor(1, 1), 3));
    EXPECT_TRUE(texture->isReleased());
}

TEST_F(SdlRendererRedrawTest, AfterASceneChangeTheTexturesOfFreedPicturesGo) {
    Screen screen;
    ASSERT_TRUE(screen.renderer) << SDL_GetError();
    ht::Sprite* gone = ht::Sprite::create("pic.png");
    ht::Sprite* kept = ht::Sprite::create("white.png");
    ASSERT_TRUE(gone && kept);
    scene()->addChild(gone);
    scene()->addChild(kept);
    screen.frame(scene());
    EXPECT_EQ(screen.renderer->getCachedTextureCount(), 2u);
    // "white.png" stays held (by a node off screen); "pic.png" is freed with its sprite.
    kept->retain();
    kept->removeFromParent();
    gone->removeFromParent();
    frames(1);
    ht::TextureCache::getInstance()->removeUnusedTextures();
    screen.frame(scene());
    screen.renderer->releaseUnusedTextures();
    EXPECT_EQ(screen.renderer->getCachedTextureCount(), 1u) << "only the picture still held";
    kept->release();
}

} // namespace
