#pragma once
// Shared set-up of the renderer tests: a clean director, a scratch asset root holding a small
// test picture and a sprite sheet made from it, and pixel lookups in design points.

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/FontMetrics.h"
#include "engine/resource/SpriteFrame.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/PackLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace ht {
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace ht

namespace httest {

/// The design screen of the game, in points.
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr float kFrame = 1.0f / 60;

/// Colours of the 4 × 3 test picture: every pixel differs.
inline ht::Color4B pictureColor(int u, int v) {
    return ht::Color4B(static_cast<uint8_t>(40 + 50 * u), static_cast<uint8_t>(40 + 60 * v), 200, 255);
}
constexpr int kPictureW = 4;
constexpr int kPictureH = 3;

inline bool near(const ht::Color4B& a, const ht::Color4B& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ht::Log::setEchoToStderr(false);
        ht::Director::getInstance()->reset();
        ht::FontMetrics::reset();
        char pattern[] = "/tmp/honeytale-render-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        _root = made;
        writePictures();
        ht::FileUtils::getInstance()->setAssetRoot(_root);
        addFrames();
        _scene = ht::Scene::create();
        ht::Director::getInstance()->runWithScene(_scene);
        frames(1);
    }

    void TearDown() override {
        ht::Director::getInstance()->reset();
        ht::FontMetrics::reset();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
        ht::Log::setEchoToStderr(true);
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            ht::Director::getInstance()->mainLoop(kFrame);
    }

    ht::Scene* scene() const { return _scene; }
    const std::string& root() const { return _root; }

    /// The pixel whose centre is nearest the design point (x, y), y up.
    static ht::Color4B at(const ht::Image& image, float x, float y) {
        return image.getPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(kHeight - y)));
    }

    /// A rectangle of one colour (an untextured sprite), anchored at its bottom-left corner.
    static ht::Sprite* box(const ht::Color3B& color, float x, float y, float w, float h) {
        ht::Sprite* sprite = ht::Sprite::create();
        sprite->setTextureRect(ht::Rect(0, 0, w, h));
        sprite->setColor(color);
        sprite->setAnchorPoint(ht::Vec2::ANCHOR_BOTTOM_LEFT);
        sprite->setPosition(x, y);
        return sprite;
    }

    /// Checks that the 4 × 3 picture shows with its top-left pixel at design point (x, y + 3)
    /// (its bottom-left corner at (x, y)), mirrored when asked.
    static void expectPicture(const ht::Image& image, float x, float y, bool mirrored = false) {
        for (int v = 0; v < kPictureH; ++v)
            for (int u = 0; u < kPictureW; ++u) {
                const int su = mirrored ? kPictureW - 1 - u : u;
                EXPECT_TRUE(near(at(image, x + u + 0.5f, y + kPictureH - v - 0.5f), pictureColor(su, v), 1))
                    << "pixel (" << u << ", " << v << ") is "
                    << at(image, x + u + 0.5f, y + kPictureH - v - 0.5f) << ", expected "
                    << pictureColor(su, v);
            }
    }

  private:
    void writePictures() {
        ht::Image picture(kPictureW, kPictureH);
        for (int v = 0; v < kPictureH; ++v)
            for (int u = 0; u < kPictureW; ++u)
                picture.setPixel(u, v, pictureColor(u, v));
        ASSERT_EQ(picture.savePng(_root + "/pic.png"), "");

        // The sheet: the picture as it is at (0, 0), and stored turned 90° clockwise at (8, 0):
        // displayed (u, v) is sheet (8 + H - 1 - v, u).
        ht::Image sheet(16, 8, ht::Color4B(255, 0, 255, 255));
        for (int v = 0; v < kPictureH; ++v)
            for (int u = 0; u < kPictureW; ++u) {
                sheet.setPixel(u, v, pictureColor(u, v));
                sheet.setPixel(8 + kPictureH - 1 - v, u, pictureColor(u, v));
            }
        ASSERT_EQ(sheet.savePng(_root + "/sheet.png"), "");

        // A white picture with a transparent left half, and a 3 × 3 nine-slice picture.
        ht::Image half(8, 8, ht::Color4B(255, 255, 255, 255));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x)
                half.setPixel(x, y, ht::Color4B(0, 0, 0, 0));
        ASSERT_EQ(half.savePng(_root + "/half.png"), "");
        ht::Image white(8, 8, ht::Color4B(255, 255, 255, 255));
        ASSERT_EQ(white.savePng(_root + "/white.png"), "");

        std::filesystem::create_directories(_root + "/fonts");
        if (std::filesystem::exists(kSystemFont))
            packlink::linkFile(kSystemFont, _root + "/fonts/arial.ttf");
    }

    static void addFrames() {
        auto* cache = ht::SpriteFrameCache::getInstance();
        cache->addSpriteFrame(
            ht::SpriteFrame::create("sheet.png", ht::Rect(0, 0, 4, 3), false, ht::Vec2(), ht::Size(4, 3)),
            "plain.png");
        cache->addSpriteFrame(
            ht::SpriteFrame::create("sheet.png", ht::Rect(8, 0, 4, 3), true, ht::Vec2(), ht::Size(4, 3)),
            "turned.png");
        // Trimmed out of an 8 × 6 original: it sits at (3, 0) in the sprite.
        cache->addSpriteFrame(ht::SpriteFrame::create("sheet.png", ht::Rect(8, 0, 4, 3), true,
                                                      ht::Vec2(1, -1.5f), ht::Size(8, 6)),
                              "trimmed.png");
    }

  protected:
    static constexpr const char* kSystemFont = "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf";

  private:
    std::string _root;
    ht::Scene* _scene = nullptr;
};

} // namespace httest
