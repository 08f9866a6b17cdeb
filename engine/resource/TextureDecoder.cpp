/*
 * Turns picture files into premultiplied RGBA8 pixels, and reads picture sizes from file headers
 * without decoding. With libspng built in, decode loads the file into memory and gives PNG data to
 * decodePng; other data, and PNG in a build without libspng, goes by path to decodeWithSdl. That
 * path calls declaredSize first, so an oversized header is refused before SDL_image allocates
 * pixels. Both paths end in premultiplyInto or an equivalent RGB copy, which also settles the
 * opaque flag. The size queries share small header parsers that read from the current file
 * position, so callers rewind between attempts.
 */
#include "engine/resource/TextureDecoder.h"

#include "engine/resource/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>

#ifndef HONEYTALE_HAVE_SPNG
#define HONEYTALE_HAVE_SPNG 0 // a build that does not look for libspng
#endif
#if HONEYTALE_HAVE_SPNG
#include <spng.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace ht {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more never shifts
// into a signed int's sign bit. Bytes 00 00 01 00 give 256.
uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

#if HONEYTALE_HAVE_SPNG
// Measures the file by seeking to its end, then reads it in one call; a short read counts as
// failure. An empty file succeeds with no bytes, so isPng turns it down and decode passes it on to
// the SDL path, where declaredSize reports the error.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
    out.resize(static_cast<size_t>(size));
    return size == 0 || std::fread(out.data(), 1, out.size(), file.get()) == out.size();
}

bool isPng(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= sizeof kPngSignature &&
           std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

DecodedPicture decodePng(const std::string& path, const std::vector<uint8_t>& bytes,
                         const std::atomic<bool>* cancel) {
    DecodedPicture out;
    // The context is freed on every return path by the unique_ptr.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), &spng_ctx_free);
    if (!ctx) {
        out.error = "out of memory";
        return out;
    }
    // The limits must be in place before the header is read: libspng then rejects an oversized
    // picture in spng_get_ihdr, before out.rgba is sized.
    spng_set_image_limits(ctx.get(), TextureDecoder::kMaxSide, TextureDecoder::kMaxSide);
    // Caps one chunk at 16 MiB and the chunk cache at 64 MiB, so metadata cannot use up memory
    // however small the picture is.
    spng_set_chunk_limits(ctx.get(), 16u << 20, 64u << 20);
    // libspng reads from this buffer without copying it, so bytes must outlive ctx.
    spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
    spng_ihdr header{};
    int rc = spng_get_ihdr(ctx.get(), &header);
    size_t size = 0;
    if (rc == 0) rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size);
    if (rc != 0) {
        out.error = spng_strerror(rc);
        return out;
    }
    const size_t rowBytes = static_cast<size_t>(header.width) * 4;
    out.rgba.resize(size);
    if (header.interlace_method != SPNG_INTERLACE_NONE) {
        // Passes fill rows piecemeal: decode the whole picture, then premultiply it.
        rc = spng_decode_image(ctx.get(), out.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        if (rc != 0) {
            // The half-filled buffer is dropped, so a failed decode never hands out partial
            // pixels.
            out.rgba = PixelBuffer();
            out.error = spng_strerror(rc);
            return out;
        }
        out.opaque = TextureDecoder::premultiplyInPlace(out.rgba.data(), size / 4);
    } else {
        // A null buffer with the progressive flag only starts the decode; the rows are then
        // fetched one at a time by spng_decode_row.
        rc = spng_decode_image(ctx.get(), nullptr, 0, SPNG_FMT_RGBA8,
                               SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        bool opaque = true;
        for (uint32_t y = 0; rc == 0 && y < header.height; ++y) {
            // The flag is polled once per row, so a cancel waits for one row at most. A relaxed
            // load is enough because no other data is read on the strength of the flag.
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                out.rgba = PixelBuffer();
                out.cancelled = true;
                out.error = "cancelled";
                return out;
            }
            uint8_t* row = out.rgba.data() + static_cast<size_t>(y) * rowBytes;
            rc = spng_decode_row(ctx.get(), row, rowBytes);
            // libspng reports SPNG_EOI together with the last row, so that row holds valid pixels
            // and needs premultiplying too.
            if (rc == 0 || rc == SPNG_EOI) {
                // The row is still in the cache: premultiply it now.
                opaque = TextureDecoder::premultiplyInPlace(row, header.width) && opaque;
                if (rc == SPNG_EOI) {
                    // The end of the image is success only on the last row. In a picture 100 rows
                    // high, SPNG_EOI at y = 99 becomes 0, while at y = 50 it stays an error and
                    // the pixels are dropped below.
                    rc = y + 1 == header.height ? 0 : SPNG_EOI;
                    break;
                }
            }
        }
        if (rc != 0) {
            out.rgba = PixelBuffer();
            out.error = spng_strerror(rc);
            return out;
        }
        out.opaque = opaque;
    }
    out.width = static_cast<int>(header.width);
    out.height = static_cast<int>(header.height);
    (void)path;
    return out;
}
#endif

DecodedPicture decodeWithSdl(const std::string& path) {
    DecodedPicture out;
    // The size limit holds before the decoder allocates anything: a small file can declare
    // gigabytes of pixels.
    int64_t declaredWidth = 0, declaredHeight = 0;
    // On failure declaredSize has already put the reason into out.error, so the result can be
    // returned as it is.
    if (!TextureDecoder::declaredSize(path, declaredWidth, declaredHeight, out.error)) return out;
    // A BMP can declare a negative width, and other formats a zero side, so the lower bound is
    // tested as well as kMaxSide.
    if (declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > TextureDecoder::kMaxSide ||
        declaredHeight > TextureDecoder::kMaxSide) {
        out.error = "it declares " + std::to_string(declaredWidth) + " x " + std::to_string(declaredHeight) +
                    " pixels; pictures are at most " + std::to_string(TextureDecoder::kMaxSide) +
                    " pixels a side (not decoded)";
        return out;
    }
    SdlLibraries::image();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        out.error = IMG_GetError();
        return out;
    }
    // The decoded surface is measured again, as its size comes from the decoder and not from the
    // header parsing above.
    if (loaded->w > TextureDecoder::kMaxSide || loaded->h > TextureDecoder::kMaxSide) {
        SDL_FreeSurface(loaded);
        out.error = "larger than " + std::to_string(TextureDecoder::kMaxSide) + " pixels a side";
        return out;
    }
    // JPEG pictures come as RGB: widened straight into the texture's pixels, without an RGBA
    // surface in between.
    if (loaded->format->format == SDL_PIXELFORMAT_RGB24 && SDL_LockSurface(loaded) == 0) {
        const size_t w = static_cast<size_t>(loaded->w), h = static_cast<size_t>(loaded->h);
        out.rgba.resize(w * h * 4);
        // Source rows are stepped by pitch, which may include padding, while the output is tightly
        // packed at w * 4 bytes a row.
        for (size_t y = 0; y < h; ++y) {
            const uint8_t* in =
                static_cast<const uint8_t*>(loaded->pixels) + y * static_cast<size_t>(loaded->pitch);
            uint8_t* row = out.rgba.data() + y * w * 4;
            for (size_t x = 0; x < w; ++x) {
                row[x * 4 + 0] = in[x * 3 + 0];
                row[x * 4 + 1] = in[x * 3 + 1];
                row[x * 4 + 2] = in[x * 3 + 2];
                row[x * 4 + 3] = 255;
            }
        }
        SDL_UnlockSurface(loaded);
        out.width = loaded->w;
        out.height = loaded->h;
        out.opaque = true;
        SDL_FreeSurface(loaded);
        return out;
    }
    // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in memory order on any endianness, which
    // is the layout premultiplyInto reads.
    SDL_Surface* rgba = loaded->format->format == SDL_PIXELFORMAT_RGBA32
                            ? loaded
                            : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // This also frees the source when the conversion failed, since null differs from loaded;
    // without a conversion both pointers are the same surface, which is freed once at the end.
    if (rgba != loaded) SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = std::string("cannot convert to RGBA: ") + SDL_GetError();
        return out;
    }
    const size_t w = static_cast<size_t>(rgba->w), h = static_cast<size_t>(rgba->h);
    out.rgba.resize(w * h * 4);
    bool opaque = true;
    if (SDL_LockSurface(rgba) == 0) {
        // The premultiply call stands left of && so that it runs for every row; the other way
        // round, rows after the first translucent one would be skipped and left unfilled.
        for (size_t y = 0; y < h; ++y)
            opaque =
                TextureDecoder::premultiplyInto(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                                out.rgba.data() + y * w * 4, w) &&
                opaque;
        SDL_UnlockSurface(rgba);
    } else {
        std::memset(out.rgba.data(), 0, out.rgba.size());
        opaque = false;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.opaque = opaque;
    SDL_FreeSurface(rgba);
    return out;
}

} // namespace

bool TextureDecoder::premultiplyInPlace(uint8_t* p, size_t pixels) {
    return premultiplyInto(p, p, pixels);
}

// Computes colour * alpha / 255 rounded to the nearest integer: colour 200 with alpha 128 gives
// (25600 + 127) / 255 = 100. Passing the same pointer for in and out works because alpha is read
// before anything is written and each colour byte is read before its own slot is overwritten.
bool TextureDecoder::premultiplyInto(const uint8_t* in, uint8_t* out, size_t pixels) {
    unsigned all = 255;
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned a = in[i + 3];
        // The AND stays at 255 only while every alpha is 255; a single 254 clears a bit for good.
        // Zero pixels count as opaque.
        all &= a;
        out[i + 0] = static_cast<uint8_t>((in[i + 0] * a + 127) / 255);
        out[i + 1] = static_cast<uint8_t>((in[i + 1] * a + 127) / 255);
        out[i + 2] = static_cast<uint8_t>((in[i + 2] * a + 127) / 255);
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return all == 255;
}

bool TextureDecoder::decodesPngOnAnyThread() {
    return HONEYTALE_HAVE_SPNG != 0;
}

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File openPicture(const std::string& fullPath) {
    return File(std::fopen(fullPath.c_str(), "rb"), &std::fclose);
}

// The size from a PNG's header, read from the file's start.
bool pngSizeIn(FILE* file, int& width, int& height) {
    // Covers the 8-byte signature, the chunk length and type (4 bytes each), then width at 16 and
    // height at 20, both big-endian.
    uint8_t head[24];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) return false;
    if (std::memcmp(head, kPngSignature, sizeof kPngSignature) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(TextureDecoder::kMaxSide) ||
        h > static_cast<uint32_t>(TextureDecoder::kMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

namespace {

uint32_t littleEndian16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t littleEndian24(const uint8_t* p) {
    return littleEndian16(p) | (uint32_t{p[2]} << 16);
}
uint32_t littleEndian32(const uint8_t* p) {
    return littleEndian24(p) | (uint32_t{p[3]} << 24);
}

// The JPEG frame header's size, limit unchecked (the file positioned at its start).
bool jpegDeclared(FILE* file, int64_t& width, int64_t& height) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, file) != 2 || b[0] != 0xFF || b[1] != 0xD8) return false;
    // The cap on segments bounds the walk through a damaged file.
    for (int segments = 0; segments < 256; ++segments) {
        int c = std::fgetc(file);
        // Extra 0xFF bytes before a marker are fill and are skipped.
        while (c == 0xFF)
            c = std::fgetc(file);
        if (c == EOF) return false;
        const int marker = c;
        // These markers stand alone, with no length field after them, so the walk goes straight to
        // the next one.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        uint8_t len[2];
        if (std::fread(len, 1, 2, file) != 2) return false;
        // The length counts its own two bytes, so less than 2 is invalid. Bytes 00 10 mean 16, and
        // the seek at the loop's end skips the remaining 14.
        const int length = (len[0] << 8) | len[1];
        if (length < 2) return false;
        // Frame headers use C0 to CF except C4, C8 and CC, which mark other segments. Their
        // payload starts with one precision byte, then height before width.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            uint8_t sof[5];
            if (length < 7 || std::fread(sof, 1, 5, file) != 5) return false;
            height = (sof[1] << 8) | sof[2];
            width = (sof[3] << 8) | sof[4];
            return true;
        }
        // After the end of image or the start of a scan there is no frame header left to find by
        // skipping segments.
        if (marker == 0xD9 || marker == 0xDA) return false;
        if (std::fseek(file, length - 2, SEEK_CUR) != 0) return false;
    }
    return false;
}

// The size from a JPEG's first frame header within the limit, read from the file's start.
bool jpegSizeIn(FILE* file, int& width, int& height) {
    // The size goes into locals first, so the caller's width and height stay untouched on failure.
    int64_t w = 0, h = 0;
    if (!jpegDeclared(file, w, h) || w <= 0 || h <= 0 || w > TextureDecoder::kMaxSide ||
        h > TextureDecoder::kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

bool TextureDecoder::declaredSize(const std::string& fullPath, int64_t& width, int64_t& height,
                                  std::string& error) {
    File file = openPicture(fullPath);
    if (!file) {
        error = "cannot read the file";
        return false;
    }
    // One 32-byte read covers the fixed header fields used below, the longest being WebP's 30
    // bytes; got tells how many of them are real.
    uint8_t h[32] = {};
    const size_t got = std::fread(h, 1, sizeof h, file.get());
    auto cut = [&](const char* format) {
        error = std::string("its ") + format + " header is cut short";
        return false;
    };
    if (got >= 8 && std::memcmp(h, kPngSignature, 8) == 0) {
        if (got < 24 || std::memcmp(h + 12, "IHDR", 4) != 0) return cut("PNG");
        width = bigEndian32(h + 16);
        height = bigEndian32(h + 20);
        return true;
    }
    if (got >= 2 && h[0] == 0xFF && h[1] == 0xD8) {
        // jpegDeclared expects the file at its start, and the read above has moved it on.
        std::rewind(file.get());
        if (!jpegDeclared(file.get(), width, height)) return cut("JPEG");
        return true;
    }
    if (got >= 6 && (std::memcmp(h, "GIF87a", 6) == 0 || std::memcmp(h, "GIF89a", 6) == 0)) {
        if (got < 13) return cut("GIF");
        width = littleEndian16(h + 6);
        height = littleEndian16(h + 8);
        // The first frame may declare more than the screen: the larger sides count.
        long at = 13 + ((h[10] & 0x80) ? 3L * (2L << (h[10] & 7)) : 0);
        if (std::fseek(file.get(), at, SEEK_SET) != 0) return cut("GIF");
        for (int blocks = 0; blocks < 4096; ++blocks) {
            const int kind = std::fgetc(file.get());
            if (kind == 0x2C) {
                uint8_t d[8];
                if (std::fread(d, 1, 8, file.get()) != 8) return cut("GIF");
                width = std::max<int64_t>(width, littleEndian16(d + 4));
                height = std::max<int64_t>(height, littleEndian16(d + 6));
                return true;
            }
            // An extension block is a label byte followed by sub-blocks, each led by its length,
            // up to a zero length. At the end of the file fgetc gives EOF, which is negative and
            // ends the inner loop too; the next kind is then EOF and is reported as cut short.
            if (kind != 0x21 || std::fgetc(file.get()) == EOF) return cut("GIF");
            for (int n = std::fgetc(file.get()); n > 0; n = std::fgetc(file.get()))
                if (std::fseek(file.get(), n, SEEK_CUR) != 0) return cut("GIF");
        }
        return cut("GIF");
    }
    if (got >= 2 && h[0] == 'B' && h[1] == 'M') {
        if (got < 26) return cut("BMP");
        if (littleEndian32(h + 14) == 12) { // the oldest header: 16-bit sides
            width = littleEndian16(h + 18);
            height = littleEndian16(h + 20);
        } else {
            width = static_cast<int32_t>(littleEndian32(h + 18));
            height = static_cast<int32_t>(littleEndian32(h + 22));
            // The negation is done in 64 bits, so even the smallest 32-bit height has a positive
            // counterpart.
            if (height < 0) height = -height; // rows stored top-down
        }
        return true;
    }
    if (got >= 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WEBP", 4) == 0) {
        if (got < 30) return cut("WebP");
        if (std::memcmp(h + 12, "VP8X", 4) == 0) {
            // The canvas sides are stored as 24-bit values less one: a stored 255 means 256
            // pixels.
            width = int64_t{littleEndian24(h + 24)} + 1;
            height = int64_t{littleEndian24(h + 27)} + 1;
        } else if (std::memcmp(h + 12, "VP8L", 4) == 0) {
            // Both sides are packed into one word, less one each: the low 14 bits are the width,
            // the next 14 the height.
            const uint32_t bits = littleEndian32(h + 21);
            width = int64_t{bits & 0x3FFF} + 1;
            height = int64_t{(bits >> 14) & 0x3FFF} + 1;
        } else if (std::memcmp(h + 12, "VP8 ", 4) == 0) {
            // The top two bits of each field are a scaling hint and are masked off.
            width = littleEndian16(h + 26) & 0x3FFF;
            height = littleEndian16(h + 28) & 0x3FFF;
        } else {
            return cut("WebP");
        }
        return true;
    }
    if (got >= 12 && std::memcmp(h, "qoif", 4) == 0) {
        width = bigEndian32(h + 4);
        height = bigEndian32(h + 8);
        return true;
    }
    error = "not a PNG, JPEG, GIF, BMP, WebP or QOI picture (its size cannot be read before decoding it)";
    return false;
}

bool TextureDecoder::pngSize(const std::string& fullPath, int& width, int& height) {
    File file = openPicture(fullPath);
    return file && pngSizeIn(file.get(), width, height);
}

bool TextureDecoder::jpegSize(const std::string& fullPath, int& width, int& height) {
    File file = openPicture(fullPath);
    return file && jpegSizeIn(file.get(), width, height);
}

bool TextureDecoder::pictureSize(const std::string& fullPath, int& width, int& height) {
    File file = openPicture(fullPath);
    if (!file) return false;
    if (pngSizeIn(file.get(), width, height)) return true;
    // pngSizeIn has consumed the first bytes, so the JPEG attempt must start again from the
    // beginning.
    std::rewind(file.get());
    return jpegSizeIn(file.get(), width, height);
}

DecodedPicture TextureDecoder::decode(const std::string& fullPath, const std::atomic<bool>* cancel) {
#if HONEYTALE_HAVE_SPNG
    std::vector<uint8_t> bytes;
    if (!readWholeFile(fullPath, bytes)) {
        DecodedPicture out;
        out.error = "cannot read the file";
        return out;
    }
    if (isPng(bytes)) return decodePng(fullPath, bytes, cancel);
#else
    (void)cancel;
#endif
    // The SDL path opens the file again by its path; bytes read above serve only the PNG check and
    // decodePng.
    return decodeWithSdl(fullPath);
}

} // namespace ht
