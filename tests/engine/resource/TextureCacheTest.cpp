#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/ImageWriter.h"
#include "engine/resource/Texture2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { ht::TextureCache::getInstance()->removeAll(); }
    void TearDown() override {
        ht::TextureCache::getInstance()->removeAll();
        ht::AutoreleasePool::getInstance()->clear(); // the frame loop's drain
    }
    static ht::TextureCache* cache() { return ht::TextureCache::getInstance(); }
};

const uint8_t* pixel(const ht::Texture2D* t, int x, int y) {
    return t->getPixels().data() + (static_cast<size_t>(y) * t->getPixelsWide() + x) * 4;
}
} // namespace

TEST_F(TextureCacheTest, DecodesPngToRgbaWithRowZeroAtTheTopAndCachesByPath) {
    ht::FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES "/engine");
    ht::Texture2D* t = cache()->addImage("sheets/sheet.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 64);
    EXPECT_EQ(t->getPixelsHigh(), 32);
    ASSERT_EQ(t->getPixels().size(), 64u * 32u * 4u);
    // The fixture's red is x*4, green y*8, blue 100; only (0,0) is transparent.
    const uint8_t* p = pixel(t, 5, 3);
    EXPECT_EQ(p[0], 20);
    EXPECT_EQ(p[1], 24);
    EXPECT_EQ(p[2], 100);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(pixel(t, 0, 0)[3], 0);
    EXPECT_EQ(cache()->addImage("sheets/sheet.png"), t);
    EXPECT_EQ(cache()->size(), 1u);
}

TEST_F(TextureCacheTest, DecodesJpeg) {
    TempDir dir;
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 40;
        rgba[i + 2] = 40;
        rgba[i + 3] = 255;
    }
    ASSERT_TRUE(ht::ImageWriter::saveJpeg(dir.file("red.jpg"), 8, 8, rgba));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::Texture2D* t = cache()->addImage("red.jpg");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 8);
    const uint8_t* p = pixel(t, 4, 4);
    EXPECT_NEAR(p[0], 200, 8);
    EXPECT_NEAR(p[1], 40, 8);
    EXPECT_EQ(p[3], 255);
}

TEST_F(TextureCacheTest, MissingOrUndecodableImageIsNullWithALogLine) {
    TempDir dir;
    std::ofstream(dir.file("junk.png")) << "this is not a picture";
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {{"none.png", "cannot load none.png: no such file"}, {"junk.png", "cannot decode junk.png"}};
    for (const auto& c : cases) {
        ht::LogCapture log;
        EXPECT_EQ(cache()->addImage(c.path), nullptr);
        EXPECT_TRUE(log.contains(c.expected)) << c.path;
    }
    EXPECT_EQ(cache()->size(), 0u);
}

TEST_F(TextureCacheTest, PngWriterRoundTripsAndRejectsAWrongBufferSize) {
    TempDir dir;
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("two.png"), 2, 2, rgba));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::Texture2D* t = cache()->addImage("two.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixels(), rgba);
    ht::LogCapture log;
    EXPECT_FALSE(ht::ImageWriter::savePng(dir.file("bad.png"), 3, 2, rgba));
    EXPECT_TRUE(log.contains("3 x 2 pixels need 24 bytes, got 16"));
}
