/*
 * Loads sprite sheet lists in several formats and checks the frames, the sheet image and the log
 * lines that come out of them. A list fills the frame cache, and its image goes into a separate
 * texture cache under its path from the asset root. Both caches are singletons, so the fixture
 * empties them around each test. Problems are graded: a missing list loads nothing, an unreadable
 * frame is dropped, and a missing image or a frame beyond the sheet is just reported.
 */
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SpriteFrameCache.h"
#include "engine/resource/Texture2D.h"

#include <gtest/gtest.h>

using ht::Rect;
using ht::Size;
using ht::Vec2;

namespace {
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ht::FileUtils::getInstance()->setAssetRoot(HONEYTALE_FIXTURES "/engine");
        // The checks on cache size need an empty start, whatever an earlier test left behind.
        cache()->removeAll();
        ht::TextureCache::getInstance()->removeAll();
    }
    void TearDown() override {
        cache()->removeAll();
        ht::TextureCache::getInstance()->removeAll();
        ht::AutoreleasePool::getInstance()->clear(); // the frame loop's drain
    }
    static ht::SpriteFrameCache* cache() { return ht::SpriteFrameCache::getInstance(); }
};
} // namespace

TEST_F(SpriteFrameCacheTest, ReadsEveryFormatWithTrimAndRotation) {
    struct Case {
        const char* list;
        const char* frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    } cases[] = {
        {"sheets/format2.plist", "a.png", Rect(0, 0, 16, 16), false, Vec2(0, 0), Size(16, 16)},
        {"sheets/format2.plist", "b.png", Rect(16, 0, 10, 20), true, Vec2(0, 0), Size(12, 24)},
        // No "offset": taken from the colour rect, measured from the centre with y up.
        {"sheets/format2.plist", "c.png", Rect(36, 0, 28, 26), false, Vec2(2, -2), Size(32, 32)},
        {"sheets/format1.plist", "d.png", Rect(0, 16, 8, 8), false, Vec2(1.5f, -0.5f), Size(10, 10)},
        {"sheets/format3.plist", "e.png", Rect(40, 26, 6, 4), true, Vec2(-1, 2), Size(8, 8)},
        {"sheets/format3.plist", "e_alias.png", Rect(40, 26, 6, 4), true, Vec2(-1, 2), Size(8, 8)},
        {"sheets/format0.plist", "f.png", Rect(2, 3, 5, 6), false, Vec2(0.5f, -1), Size(7, 8)},
        // No size in the list: the untrimmed size is the rect's.
        {"sheets/nometa.plist", "g.png", Rect(0, 0, 4, 4), false, Vec2(0, 0), Size(4, 4)},
    };
    ht::LogCapture log;
    for (const auto& c : cases) {
        // Several rows name the same list. Adding it again returns true as well, so each row can
        // stand alone.
        EXPECT_TRUE(cache()->addSpriteFramesWithFile(c.list)) << c.list;
        ht::SpriteFrame* frame = cache()->getSpriteFrameByName(c.frame);
        // An ASSERT, since the lines below use the pointer.
        ASSERT_NE(frame, nullptr) << c.frame;
        EXPECT_EQ(frame->getRect(), c.rect) << c.frame;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.frame;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.frame;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.frame;
    }
    // Pointers are compared: both names must lead to one shared frame, not to two equal copies.
    EXPECT_EQ(cache()->getSpriteFrameByName("e_other.png"), cache()->getSpriteFrameByName("e.png"));
    // The path includes the folder of the list, because the image is looked for beside it.
    EXPECT_EQ(cache()->getSpriteFrameByName("a.png")->getTextureFile(), "sheets/sheet.png");
    // format 3 names a template file and the real one; the real one is used.
    EXPECT_EQ(cache()->getSpriteFrameByName("e.png")->getTextureFile(), "sheets/sheet.png");
    // Without metadata the image is the list's name with .png.
    EXPECT_EQ(cache()->getSpriteFrameByName("g.png")->getTextureFile(), "sheets/nometa.png");
}

TEST_F(SpriteFrameCacheTest, LoadsTheSheetImageBesideTheListOnce) {
    ht::LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/format2.plist"));
    ht::Texture2D* sheet = ht::TextureCache::getInstance()->getTextureForKey("sheets/sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getPixelsWide(), 64);
    // The count is taken from the first load, so the check below finds added or lost frames
    // without fixing their number.
    size_t frames = cache()->size();
    EXPECT_TRUE(cache()->isPlistLoaded("sheets/format2.plist"));
    // The first load logs the bad frames in this list. Without clearing, the check for an empty
    // log below would fail.
    log.clear();
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheets/format2.plist"));
    EXPECT_EQ(cache()->size(), frames);
    EXPECT_TRUE(log.lines().empty()) << "a list loaded once is not read again";
}

TEST_F(SpriteFrameCacheTest, ReportsBadFramesByListAndNameAndKeepsTheRest) {
    ht::LogCapture log;
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheets/format2.plist"));
    // Two grades of fault in one list: a frame whose rectangle can't be read is left out, while
    // one that reaches beyond the sheet is kept and reported. Neither makes the load return false.
    EXPECT_EQ(cache()->getSpriteFrameByName("broken.png"), nullptr);
    EXPECT_TRUE(log.contains("sheets/format2.plist: frame \"broken.png\": key \"frame\" has the unreadable value"));
    EXPECT_NE(cache()->getSpriteFrameByName("outside.png"), nullptr);
    EXPECT_TRUE(log.contains("frame \"outside.png\" lies outside the 64x32 sheet"));
}

TEST_F(SpriteFrameCacheTest, MissingListIsReportedAndLoadsNothing) {
    ht::LogCapture log;
    EXPECT_FALSE(cache()->addSpriteFramesWithFile("sheets/none.plist"));
    EXPECT_EQ(cache()->size(), 0u);
    // A failed list must not count as loaded, or a later request for it would be taken as already
    // done.
    EXPECT_FALSE(cache()->isPlistLoaded("sheets/none.plist"));
    EXPECT_EQ(log.count("sheets/none.plist"), 1);
}

TEST_F(SpriteFrameCacheTest, MissingSheetImageIsReportedButFramesStayUsableForLayout) {
    ht::LogCapture log;
    // The result is about the list, not its image, so it is true here. Rectangles and sizes come
    // from the list and are enough for layout.
    EXPECT_TRUE(cache()->addSpriteFramesWithFile("sheets/nometa.plist"));
    EXPECT_TRUE(log.contains("sheet image sheets/nometa.png could not be loaded"));
    EXPECT_NE(cache()->getSpriteFrameByName("g.png"), nullptr);
}
