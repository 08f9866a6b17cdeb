/*
 * Checks UTF-8 encoding and decoding and UTF-16 encoding against hand-written tables. The encoders
 * append to a string; the decoder reads at an index, moves it past the sequence on success, and
 * leaves both index and code point untouched on failure. One table serves the round trip, and a
 * second one holds byte sequences the decoder must refuse.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Each boundary of the encoded length, the highest code point and a surrogate.
struct Encoded {
    char32_t cp;
    std::string bytes;
};
// The NUL entry uses the count constructor because a literal "\0" would convert to an empty
// string.
const Encoded kEncoded[] = {
    {0x00, std::string(1, '\0')},
    {0x41, "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0x3042, "\xE3\x81\x82"},
    {0xFFFD, "\xEF\xBF\xBD"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x1F36F, "\xF0\x9F\x8D\xAF"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    {0xD800, "\xED\xA0\x80"},
};

TEST(Utf8, EncodesEachLengthAndDecodesItBack) {
    for (const auto& c : kEncoded) {
        // The leading "x" proves that encoding appends, and it makes decoding start at index 1
        // instead of 0.
        std::string out = "x";
        ht::appendUtf8(out, c.cp);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<unsigned>(c.cp);
        // A surrogate is encoded to three bytes but refused by the decoder, so it has no way back.
        if (c.cp >= 0xD800 && c.cp <= 0xDFFF) continue;
        size_t i = 1;
        char32_t cp = 0;
        EXPECT_TRUE(ht::decodeUtf8(out, i, cp)) << std::hex << static_cast<unsigned>(c.cp);
        EXPECT_EQ(cp, c.cp);
        EXPECT_EQ(i, out.size());
    }
}

TEST(Utf8, RefusesIllFormedSequencesAndLeavesTheIndex) {
    const std::string bad[] = {
        "\x80",                 // stray continuation byte
        "\xF8\x88\x80\x80\x80", // five-byte lead
        "\xFF",                 // never a lead
        "\xC3",                 // cut off
        "\xE3\x81",             // cut off
        "\xC3(",                // broken tail
        "\xF0\x9F\x8D(",        // broken tail at the last byte
        "\xC0\x80",             // overlong NUL
        "\xE0\x9F\xBF",         // overlong U+07FF
        "\xF0\x8F\xBF\xBF",     // overlong U+FFFF
        "\xED\xA0\x80",         // surrogate
        "\xF4\x90\x80\x80",     // above U+10FFFF
    };
    for (const auto& b : bad) {
        const std::string s = "a" + b;
        size_t i = 1;
        // 0x2A is a marker: if a refused sequence wrote to the output, the last check would see it
        // change.
        char32_t cp = 0x2A;
        EXPECT_FALSE(ht::decodeUtf8(s, i, cp)) << testing::PrintToString(b);
        EXPECT_EQ(i, 1u);
        EXPECT_EQ(cp, 0x2Au);
    }
    // An index equal to the length leaves nothing to read, which counts as a failure.
    size_t end = 1;
    char32_t cp = 0;
    EXPECT_FALSE(ht::decodeUtf8("a", end, cp));
}

TEST(Utf8, Utf16UsesAPairOnlyAboveTheBasicPlane) {
    // A pair carries the code point minus 0x10000 in two halves of ten bits. 0x10000 leaves 0,
    // giving D800 DC00; 0x10FFFF leaves 0xFFFFF, giving DBFF DFFF.
    const struct {
        char32_t cp;
        std::u16string units;
    } cases[] = {
        {0x41, u"A"},
        {0xFFFF, std::u16string(1, 0xFFFF)},
        {0x10000, std::u16string{char16_t(0xD800), char16_t(0xDC00)}},
        {0x10FFFF, std::u16string{char16_t(0xDBFF), char16_t(0xDFFF)}},
    };
    for (const auto& c : cases) {
        std::u16string out;
        ht::appendUtf16(out, c.cp);
        EXPECT_EQ(out, c.units) << std::hex << static_cast<unsigned>(c.cp);
    }
}

} // namespace
