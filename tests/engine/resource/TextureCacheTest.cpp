/*
 * Exercises the path of a picture from file to pixels: the header gives the size when a texture is
 * added, and decoding follows when the pixels are read or ahead of time on a worker. Most tests
 * write small pictures into a temporary directory, point the shared FileUtils at it and load them
 * through the TextureCache singleton. The cache, its decode settings and the autorelease pool are
 * shared between tests, so they have to be emptied or set back. The remaining tests cover freeing
 * and rereading pixels, and refusing damaged or oversized pictures from their headers.
 */
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/ImageWriter.h"
#include "engine/resource/Texture2D.h"
#include "engine/resource/TextureDecodeQueue.h"
#include "engine/resource/TextureDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Starts each test with an empty cache and leaves none of its textures behind. Clearing the cache
// alone is not enough, since the autorelease pool can still hold references to textures handed out
// during the test.
class TextureCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { ht::TextureCache::getInstance()->removeAll(); }
    void TearDown() override {
        ht::TextureCache::getInstance()->removeAll();
        ht::AutoreleasePool::getInstance()->clear(); // the frame loop's drain
    }
    static ht::TextureCache* cache() { return ht::TextureCache::getInstance(); }
};

// Address of the four RGBA bytes of one pixel, with rows stored one after another from the top. In
// a picture 64 wide, pixel (5, 3) begins at byte (3 * 64 + 5) * 4 = 788. Calling getPixels()
// decodes a pending texture, and the pointer leads into the texture's own buffer, so it must not
// be used once those pixels are freed. There is no range check.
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
    // 5 * 4 = 20 and 3 * 8 = 24, unchanged by premultiplying because alpha is 255. With the rows
    // upside down, row 3 would hold row 28 of the picture and green would be 224.
    EXPECT_EQ(p[0], 20);
    EXPECT_EQ(p[1], 24);
    EXPECT_EQ(p[2], 100);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(pixel(t, 0, 0)[3], 0);
    // A second request for the same path returns the same object and adds no entry.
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
    // This has to come before pixel(), which reads the pixels and thereby decodes them.
    EXPECT_TRUE(t->isDecodePending()) << "decoded only when its pixels are read";
    const uint8_t* p = pixel(t, 4, 4);
    // JPEG is lossy, hence the tolerance of 8. Alpha is compared exactly, because the format
    // stores none and the decoder fills in 255.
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
    // Failed loads leave no entry behind in the cache.
    EXPECT_EQ(cache()->size(), 0u);
}

TEST_F(TextureCacheTest, PngWriterRoundTripsAndRejectsAWrongBufferSize) {
    TempDir dir;
    // Four RGBA pixels with straight alpha, as the writer takes them. The last one, 10, 20, 30 at
    // alpha 40, reads back as 2, 3, 5: 10 * 40 / 255 = 1.57, 20 * 40 / 255 = 3.14 and 30 * 40 /
    // 255 = 4.71, each rounded to the nearest. Alpha 0 turns the blue pixel black.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("two.png"), 2, 2, rgba));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::Texture2D* t = cache()->addImage("two.png");
    ASSERT_NE(t, nullptr);
    // Textures keep their pixels premultiplied by alpha.
    const std::vector<uint8_t> premultiplied = {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 2, 3, 5, 40};
    EXPECT_EQ(std::vector<uint8_t>(t->getPixels().begin(), t->getPixels().end()), premultiplied);
    EXPECT_FALSE(t->isOpaque());
    ht::LogCapture log;
    // The buffer holds 2 x 2 x 4 = 16 bytes, while 3 x 2 pixels need 24. The size is compared
    // before anything is read from the buffer as a picture.
    EXPECT_FALSE(ht::ImageWriter::savePng(dir.file("bad.png"), 3, 2, rgba));
    EXPECT_TRUE(log.contains("3 x 2 pixels need 24 bytes, got 16"));
}

namespace {
/// A w × h picture whose pixel (x, y) is (x, y, 7, alpha), written as a PNG.
std::vector<uint8_t> gradient(int w, int h, uint8_t alpha) {
    // Only fills the buffer; callers pass it to a writer. Colours are straight, not premultiplied.
    // The casts wrap at 256, so in a picture 300 wide the pixel at x = 260 has red 4.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, alpha});
    return rgba;
}

// Returns a copy, which remains valid after the texture is released or removed from the cache.
// Reading the pixels decodes a pending texture first.
std::vector<uint8_t> pixelsOf(const ht::Texture2D* t) {
    return std::vector<uint8_t>(t->getPixels().begin(), t->getPixels().end());
}
} // namespace

TEST_F(TextureCacheTest, AsyncDecodeKnowsTheSizeAtOnceAndGivesTheSamePixelsAsTheCallingThread) {
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("a.png"), 300, 200, gradient(300, 200, 255)));
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("b.png"), 64, 500, gradient(64, 500, 90)));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    // Both settings must give the same sizes and pixels; only the time and place of the decoding
    // differ.
    for (bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "decoded ahead on the workers" : "decoded when first read");
        cache()->setDecodeAhead(ahead);
        // With decoding ahead, both are queued before either is read: they decode side by side.
        ht::Texture2D* a = cache()->addImageAsync("a.png");
        ht::Texture2D* b = cache()->addImageAsync("b.png");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->getPixelsWide(), 300);
        EXPECT_EQ(a->getPixelsHigh(), 200);
        EXPECT_EQ(b->getPixelsHigh(), 500);
        // Expected in both modes, even if a worker has already finished: a decode counts as
        // pending until its pixels are asked for.
        EXPECT_TRUE(b->isDecodePending());
        // Both ways of adding share one entry per path, so this returns the texture that is still
        // pending.
        EXPECT_EQ(cache()->addImage("a.png"), a);
        // The copies are taken before the cache and the pool are emptied, since a and b must not
        // be used after that.
        const std::vector<uint8_t> asyncA = pixelsOf(a), asyncB = pixelsOf(b);
        EXPECT_TRUE(a->isOpaque());
        EXPECT_FALSE(b->isOpaque());
        cache()->removeAll();
        ht::AutoreleasePool::getInstance()->clear();
        // Loaded afresh through addImage to compare with the pixels of the asynchronous path.
        EXPECT_EQ(pixelsOf(cache()->addImage("a.png")), asyncA);
        EXPECT_EQ(pixelsOf(cache()->addImage("b.png")), asyncB);
        // Pixel (20, 10) has red 20 at alpha 90. Adding 127 before dividing rounds to the nearest:
        // (1800 + 127) / 255 = 7.
        EXPECT_EQ(asyncB[(10 * 64 + 20) * 4 + 0], (20 * 90 + 127) / 255); // premultiplied
        cache()->removeAll();
        ht::AutoreleasePool::getInstance()->clear();
    }
    // The setting belongs to the singleton and would otherwise carry over into later tests.
    cache()->setDecodeAhead(false);
}

TEST_F(TextureCacheTest, APictureDamagedAfterItsHeaderIsLoggedWhenItsPixelsAreRead) {
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("whole.png"), 100, 100, gradient(100, 100, 255)));
    std::string bytes;
    {
        std::ifstream in(dir.file("whole.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A good header, then the picture data cut short.
    std::ofstream(dir.file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir.file("junk.png")) << "this is not a picture";
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::LogCapture log;
    using Add = ht::Texture2D* (ht::TextureCache::*)(const std::string&);
    // Pointers to member functions let the same checks run for the synchronous and the
    // asynchronous call.
    for (Add add : {&ht::TextureCache::addImage, &ht::TextureCache::addImageAsync}) {
        // Without this the second round would be given the texture cached by the first. Clearing
        // the log likewise makes each round produce its own message.
        cache()->removeAll();
        log.clear();
        ht::Texture2D* cut = (cache()->*add)("cut.png");
        // The header is intact, so the texture exists and knows its size. The damage shows only
        // when the pixels are read.
        ASSERT_NE(cut, nullptr);
        EXPECT_EQ(cut->getPixelsWide(), 100);
        EXPECT_TRUE(cut->isDecodePending());
        // This read triggers the decode, which fails and gives no pixels. Afterwards the texture
        // is no longer pending, so the two pending checks around it depend on this order.
        EXPECT_TRUE(cut->getPixels().empty());
        EXPECT_FALSE(cut->isDecodePending());
        EXPECT_TRUE(log.contains("cannot decode cut.png"));
    }
    // Here the header itself is unreadable, so even the asynchronous call returns null at once.
    EXPECT_EQ(cache()->addImageAsync("junk.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot decode junk.png"));
    EXPECT_EQ(cache()->addImageAsync("none.png"), nullptr);
    EXPECT_TRUE(log.contains("cannot load none.png: no such file"));
}

TEST_F(TextureCacheTest, MovingPixelsHandsEveryRowOverOnceInStripsAndThenFreesThem) {
    // Large enough for a mapping of its own, whose pages go back to the system strip by strip.
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("sheet.png"), 256, 300, gradient(256, 300, 200)));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::Texture2D* sheet = cache()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    // Copied first, as the move below frees the texture's own pixels.
    const std::vector<uint8_t> decoded = pixelsOf(sheet);
    std::vector<uint8_t> copied;
    std::vector<std::pair<int, int>> strips;
    // The callback receives the address of the strip, its first row and its number of rows. It has
    // to copy the bytes before returning, because the strip may be freed right after. A full strip
    // is 64 * 256 * 4 = 65536 bytes.
    EXPECT_TRUE(sheet->movePixels(64, [&](const uint8_t* rows, int y, int n) {
        strips.emplace_back(y, n);
        copied.insert(copied.end(), rows, rows + static_cast<size_t>(n) * 256 * 4);
    }));
    // 300 rows in strips of 64 make four full ones, 256 rows, and a last strip of 44.
    EXPECT_EQ(strips, (std::vector<std::pair<int, int>>{{0, 64}, {64, 64}, {128, 64}, {192, 64}, {256, 44}}));
    EXPECT_TRUE(copied == decoded) << "a strip was freed before it was copied";
    EXPECT_TRUE(sheet->isReleased());
    // Checked before pixelsOf() below, which would bring the pixels back into memory.
    EXPECT_EQ(sheet->getPixelBytes(), 0u);
    // With nothing in memory the move returns false and never calls the callback. It does not
    // reread the file for this.
    EXPECT_FALSE(sheet->movePixels(64, [](const uint8_t*, int, int) { ADD_FAILURE() << "nothing to move"; }));
    EXPECT_TRUE(pixelsOf(sheet) == decoded) << "read from the file again";

    // Pixels that came from no file cannot be read again: they stay.
    ht::PixelBuffer made(4 * 4, 9);
    ht::Texture2D* memory = ht::Texture2D::create("made", 2, 2, std::move(made));
    // A texture with no file behind it refuses the move and keeps all 2 x 2 x 4 = 16 bytes, since
    // freeing them would lose the picture for good.
    EXPECT_FALSE(memory->movePixels(1, [](const uint8_t*, int, int) { ADD_FAILURE() << "not moved"; }));
    EXPECT_EQ(memory->getPixelBytes(), 16u);
}

TEST_F(TextureCacheTest, FreedPixelsAreReadAgainOnAWorkerWhileThePictureStillDraws) {
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("sheet.png"), 64, 48, gradient(64, 48, 200)));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    ht::Texture2D* sheet = cache()->addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    const std::vector<uint8_t> decoded = pixelsOf(sheet);
    // Returns true only when it starts a reread, so it refuses while the pixels are still there.
    EXPECT_FALSE(cache()->decodeAgainAhead(sheet)) << "its pixels are in memory";
    ASSERT_TRUE(sheet->releasePixels());
    EXPECT_FALSE(sheet->arePixelsAtHand());
    // Decoding away from the calling thread depends on the platform's decoder and on the build.
    // Without it the call must refuse, and the worker checks below do not apply.
    if (!ht::TextureDecoder::decodesPngOnAnyThread() || !HONEYTALE_DECODE_THREADS) {
        EXPECT_FALSE(cache()->decodeAgainAhead(sheet)) << "no worker: read where it is wanted";
        return;
    }
    ASSERT_TRUE(cache()->decodeAgainAhead(sheet));
    // The first request is still outstanding, so a second one for the same texture is turned down.
    EXPECT_FALSE(cache()->decodeAgainAhead(sheet)) << "one read at a time";
    // Still a picture to draw, without waiting for the worker.
    EXPECT_TRUE(sheet->isDrawable());
    EXPECT_TRUE(sheet->isDecodePending());
    // Polls for up to 5000 rounds of at least 1 ms, about five seconds, and stops as soon as the
    // pixels arrive. arePixelsAtHand() is used because getPixels() would fetch them itself and
    // hide a worker that never delivers.
    for (int i = 0; i < 5000 && !sheet->arePixelsAtHand(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(sheet->arePixelsAtHand());
    EXPECT_TRUE(pixelsOf(sheet) == decoded);
    EXPECT_FALSE(sheet->isReleased());

    // Only a texture of this cache, read from a file.
    ht::Texture2D* memory = ht::Texture2D::create("made", 2, 2, ht::PixelBuffer(16, 9));
    // The texture was made from bytes in memory, so there is no file to read again.
    EXPECT_FALSE(cache()->decodeAgainAhead(memory));
}

TEST_F(TextureCacheTest, RemoveUnusedTexturesKeepsOnlyTheHeldOnes) {
    TempDir dir;
    for (const char* name : {"held.png", "free.png", "pending.png"})
        ASSERT_TRUE(ht::ImageWriter::savePng(dir.file(name), 40, 40, gradient(40, 40, 255)));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    // The RefPtr holds a reference of its own, which is what marks this texture as used.
    ht::RefPtr<ht::Texture2D> held(cache()->addImage("held.png"));
    cache()->addImage("free.png");
    cache()->addImageAsync("pending.png"); // dropped while it may still decode
    // The pool's references would count as users too. Once they are dropped, the cache alone holds
    // free.png and pending.png, and those are the 2 removed.
    ht::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(cache()->removeUnusedTextures(), 2u);
    EXPECT_EQ(cache()->size(), 1u);
    EXPECT_EQ(cache()->getTextureForKey("held.png"), held.get());
    // Removing the others must leave the held texture able to give its pixels: 40 x 40 x 4 bytes.
    EXPECT_EQ(held->getPixels().size(), 40u * 40u * 4u);
}

TEST_F(TextureCacheTest, HeadersGiveTheSizeAndDamagedOrForeignOnesAreRefused) {
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("p.png"), 30, 20, gradient(30, 20, 255)));
    ASSERT_TRUE(ht::ImageWriter::saveJpeg(dir.file("j.jpg"), 33, 17, gradient(33, 17, 255)));
    auto bytesOf = [&](const std::string& name) {
        std::ifstream in(dir.file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Read back as raw bytes, so the cases below can cut or alter real files.
    const std::string png = bytesOf("p.png"), jpeg = bytesOf("j.jpg");
    std::string huge = png;
    // A PNG starts with an 8-byte signature, a 4-byte chunk length and the 4 letters IHDR, so byte
    // 16 is the highest byte of the big-endian width. Width 30 becomes 0x7F00001E, or 2130706462.
    huge[16] = '\x7f'; // width 2^30 and more: refused, nothing allocated
    const struct Case {
        const char* name;
        std::string bytes;
        // isPng selects the function to call, whatever the file is named. The last case hands PNG
        // bytes to jpegSize, which must go by the content and refuse them. Cutting the PNG at 20
        // bytes leaves the width but not the height.
        bool isPng, ok;
        int width, height;
    } cases[] = {
        {"whole.png", png, true, true, 30, 20},
        {"whole.jpg", jpeg, false, true, 33, 17},
        {"cut-header.png", png.substr(0, 20), true, false, 0, 0},
        {"cut-header.jpg", jpeg.substr(0, 40), false, false, 0, 0},
        {"only-start.jpg", "\xFF\xD8", false, false, 0, 0},
        {"huge.png", huge, true, false, 0, 0},
        {"text.png", "not a picture at all, just some text", true, false, 0, 0},
        {"png-as.jpg", png, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file(c.name), std::ios::binary) << c.bytes;
        int w = 0, h = 0;
        const bool ok = c.isPng ? ht::TextureDecoder::pngSize(dir.file(c.name), w, h)
                                : ht::TextureDecoder::jpegSize(dir.file(c.name), w, h);
        EXPECT_EQ(ok, c.ok);
        // The sizes are compared only on success; after a refusal the test makes no demand on w
        // and h.
        if (c.ok) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
    }
}

// A few bytes can declare gigabytes of pixels: the declared size of every format is read before
// decoding, and a picture over the limit is refused without being decoded.
TEST_F(TextureCacheTest, PicturesDeclaringMoreThanTheLimitAreRefusedBeforeAnyDecoding) {
    TempDir dir;
    ASSERT_TRUE(ht::ImageWriter::saveJpeg(dir.file("small.jpg"), 16, 16, gradient(16, 16, 255)));
    std::string jpeg;
    {
        std::ifstream in(dir.file("small.jpg"), std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), {});
    }
    // FF C0 marks the baseline frame header of a JPEG. After the marker come a 2-byte length and a
    // 1-byte precision, so the 2-byte height and width begin 5 bytes from here.
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // Little-endian 16 bits: 30000 is 0x7530 and gives the bytes 30 75. The high byte is not
    // masked, so the value has to fit 16 bits.
    auto le16 = [](int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    // Works for negative values as well: -30000 is 0xFFFF8AD0 and gives D0 8A FF FF, which the BMP
    // below needs for its height.
    auto le32 = [&](int v) { return le16(v & 0xFFFF) + le16(v >> 16); };
    // Big-endian 32 bits, for QOI: 30000 gives 00 00 75 30.
    auto be32 = [](int v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
                           static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
    };
    std::string bombJpeg = jpeg;
    bombJpeg.replace(sof + 5, 4, std::string{'\x75', '\x30', '\x75', '\x30'}); // 30000 x 30000
    // The logical screen is 30000 x 30000 while its one frame is 1 x 1. Strings with zero bytes
    // are built with an explicit length, as a plain literal would end at the first zero.
    const std::string gifScreen = std::string("GIF89a") + le16(30000) + le16(30000) +
                                  std::string("\0\0\0", 3) + "\x2C" + std::string(4, '\0') + le16(1) +
                                  le16(1) + std::string("\0\x02\0\x3B", 4);
    // The reverse case: a 1 x 1 screen with a 30000 x 30000 frame behind a graphic control
    // extension. Checking the screen size alone would let it through.
    const std::string gifFrame = std::string("GIF89a") + le16(1) + le16(1) + std::string("\0\0\0", 3) +
                                 "\x21\xF9" + std::string("\x04\0\0\0\0\0", 6) + "\x2C" +
                                 std::string(4, '\0') + le16(30000) + le16(30000) +
                                 std::string("\0\x02\0\x3B", 4);
    // A negative height in a BMP means that the rows run from top to bottom, so the limit has to
    // apply to its magnitude.
    const std::string bmp = std::string("BM") + le32(54) + le32(0) + le32(54) + le32(40) + le32(30000) +
                            le32(-30000) + le16(1) + le16(24) + std::string(24, '\0');
    // The extended WebP header stores width and height minus one in 24 little-endian bits: 0x752F
    // is 29999, which stands for 30000.
    const std::string webp = std::string("RIFF") + le32(22) + "WEBPVP8X" + le32(10) + std::string(4, '\0') +
                             std::string{'\x2F', '\x75', '\0', '\x2F', '\x75', '\0'} + std::string(4, '\0');
    const std::string qoi = std::string("qoif") + be32(30000) + be32(30000) + std::string("\x04\0", 2) +
                            std::string("\0\0\0\0\0\0\0\x01", 8);
    const std::string declares = "it declares 30000 x 30000 pixels; pictures are at most 8192 pixels a side";
    const struct {
        const char* name;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"bomb.jpg", bombJpeg, declares},
        {"screen.gif", gifScreen, declares},
        {"frame.gif", gifFrame, declares},
        {"bomb.bmp", bmp, declares},
        {"bomb.webp", webp, declares},
        {"bomb.qoi", qoi, declares},
        {"bomb.ppm", "P6\n30000 30000\n255\n", "not a PNG, JPEG, GIF, BMP, WebP or QOI picture"},
        {"cut.gif", gifScreen.substr(0, 15), "its GIF header is cut short"},
    };
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file(c.name), std::ios::binary) << c.bytes;
        // The decoder is called directly first, to see its reason and that no pixels came back.
        // The same file then goes through the cache, which must return null and log that reason.
        const ht::DecodedPicture decoded = ht::TextureDecoder::decode(dir.file(c.name));
        EXPECT_NE(decoded.error.find(c.refusal), std::string::npos) << decoded.error;
        EXPECT_EQ(decoded.rgba.size(), 0u);
        // The game logs it and goes on without the picture.
        ht::LogCapture log;
        EXPECT_EQ(cache()->addImage(c.name), nullptr);
        EXPECT_TRUE(log.contains(std::string("texture: cannot decode ") + c.name + ": " + c.refusal))
            << (log.lines().empty() ? "(no log)" : log.lines().front());
    }
    // A picture within the limit still decodes.
    EXPECT_EQ(ht::TextureDecoder::decode(dir.file("small.jpg")).error, "");
}

TEST_F(TextureCacheTest, HeldDecodesAheadWaitUntilStartedAndAPictureDrawnBeforeIsDecodedThere) {
    TempDir dir;
    for (const char* name : {"sheet.png", "drawn.png", "dropped.png"})
        ASSERT_TRUE(ht::ImageWriter::savePng(dir.file(name), 30, 20, gradient(30, 20, 255)));
    ht::FileUtils::getInstance()->setAssetRoot(dir.path());
    cache()->setDecodeAhead(true);
    // While held, asynchronous pictures are only queued: the size is read from the header, and
    // decoding waits for startHeldDecodes().
    cache()->setDecodeAheadHeld(true);
    ht::RefPtr<ht::Texture2D> sheet(cache()->addImageAsync("sheet.png"));
    ht::RefPtr<ht::Texture2D> drawn(cache()->addImageAsync("drawn.png"));
    cache()->addImageAsync("dropped.png");
    ASSERT_TRUE(sheet && drawn);
    EXPECT_EQ(sheet->getPixelsWide(), 30) << "the size is known while held";
    // Nothing is read while held: the file as it is when the decodes start is the one decoded.
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("sheet.png"), 30, 20, gradient(30, 20, 40)));
    // Reading the pixels of a waiting picture decodes it on the spot and takes it out of the
    // queue, so it is not decoded a second time later.
    EXPECT_EQ(drawn->getPixels().size(), 30u * 20u * 4u) << "drawn while held: decoded where it is drawn";
    // Drops the pool's references, so dropped.png is held by the cache alone and can be removed.
    // Its waiting decode goes with it.
    ht::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(cache()->removeUnusedTextures(), 1u); // dropped.png
    // Three pictures were queued; one was decoded when drawn and one was removed, which leaves 1.
    EXPECT_EQ(cache()->startHeldDecodes(), 1u) << "only the sheet still waits";
    // The first version of the file had alpha 255 and the second has alpha 40, so a result that is
    // not opaque proves that the file was read after the start.
    EXPECT_FALSE(sheet->isOpaque()) << "the file written while the decode was held";
    // No longer held: a later sheet decodes ahead at once, with nothing left to start.
    ASSERT_NE(cache()->addImageAsync("dropped.png"), nullptr);
    EXPECT_EQ(cache()->startHeldDecodes(), 0u);
    cache()->setDecodeAhead(false);
}
