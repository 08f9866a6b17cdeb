// Every kind of picture the texture decoder accepts decodes to its pixels with the SDL_image the
// engine is linked with (the native build's is built with only these formats). The files are
// written here byte by byte, small and exact, so a decoder left out of the build shows as the
// format that fails.
#include "engine/resource/ImageWriter.h"
#include "engine/resource/TextureDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Three by two opaque pixels, row by row from the top.
const std::vector<Rgb> kPixels = {{200, 30, 40},  {20, 180, 60}, {10, 40, 220},
                                  {250, 240, 10}, {0, 0, 0},     {255, 255, 255}};
constexpr int kWidth = 3, kHeight = 2;

std::string le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}
std::string le32(uint32_t v) {
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)};
}

// Bits packed from the least significant end, as GIF's LZW codes and WebP's lossless stream are.
class BitWriter {
  public:
    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (_used == 0) _bytes.push_back('\0');
            if ((value >> i) & 1) _bytes.back() = static_cast<char>(_bytes.back() | (1 << _used));
            _used = (_used + 1) % 8;
        }
    }
    const std::string& bytes() const { return _bytes; }

  private:
    std::string _bytes;
    int _used = 0;
};

std::string bmp() {
    const int rowBytes = (kWidth * 3 + 3) / 4 * 4;
    std::string rows;
    for (int y = kHeight - 1; y >= 0; --y) { // bottom row first
        std::string row;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb& p = kPixels[y * kWidth + x];
            row += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
        }
        rows += row + std::string(rowBytes - row.size(), '\0');
    }
    return "BM" + le32(54 + rows.size()) + le32(0) + le32(54) + le32(40) + le32(kWidth) + le32(kHeight) +
           le16(1) + le16(24) + le32(0) + le32(rows.size()) + le32(2835) + le32(2835) + le32(0) + le32(0) +
           rows;
}

std::string qoi() {
    std::string out = "qoif" + be32(kWidth) + be32(kHeight) + std::string("\x04\x00", 2);
    for (const Rgb& p : kPixels)
        out += {'\xFF', static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), '\xFF'};
    return out + std::string(7, '\0') + "\x01";
}

std::string gif() {
    // Colour i of the table is pixel i. LZW with 3-bit codes (4 colours: clear 4, end 5); a clear
    // every two pixels keeps the table from growing into 4-bit codes.
    std::string table;
    for (int i = 0; i < 8; ++i) {
        const Rgb p = i < 6 ? kPixels[i] : Rgb{0, 0, 0};
        table += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b)};
    }
    BitWriter codes;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (i % 2 == 0) codes.put(8, 4);
        codes.put(i, 4);
    }
    codes.put(9, 4);
    const std::string& data = codes.bytes();
    return "GIF89a" + le16(kWidth) + le16(kHeight) + "\xA2" + std::string("\0\0", 2) + table + "\x2C" +
           le16(0) + le16(0) + le16(kWidth) + le16(kHeight) + std::string("\0\x03", 2) +
           static_cast<char>(data.size()) + data + std::string("\0\x3B", 2);
}

// A lossless WebP of one colour: every prefix code has a single symbol, so no pixel takes a bit.
std::string webp(const Rgb& colour) {
    BitWriter bits;
    bits.put(0x2F, 8);
    bits.put(kWidth - 1, 14);
    bits.put(kHeight - 1, 14);
    bits.put(0, 1); // no alpha
    bits.put(0, 3); // version
    bits.put(0, 1); // no transform
    bits.put(0, 1); // no colour cache
    bits.put(0, 1); // no meta prefix codes
    for (uint8_t symbol : {colour.g, colour.r, colour.b, static_cast<uint8_t>(255)}) {
        bits.put(1, 1); // simple code
        bits.put(0, 1); // of one symbol
        bits.put(1, 1); // eight bits long
        bits.put(symbol, 8);
    }
    bits.put(0b0001, 4); // the distance code: simple, one symbol, one bit long, 0
    std::string chunk = bits.bytes();
    const size_t size = chunk.size();
    if (chunk.size() % 2) chunk += '\0';
    return "RIFF" + le32(4 + 8 + chunk.size()) + "WEBPVP8L" + le32(size) + chunk;
}

// Each format on its own: one left out of the build does not hide the others.
void expectPixels(const ht::DecodedPicture& decoded, const std::vector<Rgb>& pixels, int tolerance) {
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.width, kWidth);
    ASSERT_EQ(decoded.height, kHeight);
    ASSERT_EQ(decoded.rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(decoded.opaque);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const Rgb& want = pixels[i];
        const uint8_t* got = &decoded.rgba[i * 4];
        EXPECT_LE(std::abs(got[0] - want.r), tolerance) << "red of pixel " << i;
        EXPECT_LE(std::abs(got[1] - want.g), tolerance) << "green of pixel " << i;
        EXPECT_LE(std::abs(got[2] - want.b), tolerance) << "blue of pixel " << i;
        EXPECT_EQ(got[3], 255) << "alpha of pixel " << i;
    }
}

std::vector<uint8_t> rgba(const std::vector<Rgb>& pixels) {
    std::vector<uint8_t> out;
    for (const Rgb& p : pixels)
        out.insert(out.end(), {p.r, p.g, p.b, 255});
    return out;
}

} // namespace

TEST(PictureFormats, EachAcceptedFormatDecodesToItsPixels) {
    TempDir dir;
    const Rgb solid{90, 160, 210};
    ASSERT_TRUE(ht::ImageWriter::savePng(dir.file("p.png"), kWidth, kHeight, rgba(kPixels)));
    ASSERT_TRUE(ht::ImageWriter::saveJpeg(dir.file("j.jpg"), kWidth, kHeight,
                                          rgba(std::vector<Rgb>(kWidth * kHeight, solid)), 100));
    const struct {
        const char* name;
        std::string bytes; // written here; empty: saved above
        std::vector<Rgb> pixels;
        int tolerance; // JPEG is lossy
    } cases[] = {
        {"p.png", "", kPixels, 0},    {"j.jpg", "", std::vector<Rgb>(kWidth * kHeight, solid), 4},
        {"b.bmp", bmp(), kPixels, 0}, {"q.qoi", qoi(), kPixels, 0},
        {"g.gif", gif(), kPixels, 0}, {"w.webp", webp(solid), std::vector<Rgb>(kWidth * kHeight, solid), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty()) std::ofstream(dir.file(c.name), std::ios::binary) << c.bytes;
        expectPixels(ht::TextureDecoder::decode(dir.file(c.name)), c.pixels, c.tolerance);
    }
}
