#pragma once
// Picture files to premultiplied RGBA8 pixels: PNG through libspng where the build has it
// (fast, and safe on any thread), everything else (and PNG without libspng) through SDL_image.

#include "engine/resource/PixelBuffer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ht {

/// What a decode gives: pixels premultiplied by their alpha, row 0 at the top.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;    ///< width × height × 4 bytes, premultiplied
    bool opaque = false; ///< every pixel's alpha is 255
    bool cancelled = false;
    std::string error; ///< what went wrong; empty on success
};

class TextureDecoder {
  public:
    /// Largest side accepted, in pixels (a damaged header must not ask for gigabytes).
    static constexpr int kMaxSide = 8192;

    /// Decodes the picture at a file-system path. When `cancel` turns true the decode stops
    /// early and the result is marked cancelled. A picture declaring more than kMaxSide pixels a
    /// side (or of a format whose size cannot be read first) is refused before any pixel is decoded.
    static DecodedPicture decode(const std::string& fullPath, const std::atomic<bool>* cancel = nullptr);
    /// The size a PNG file's header gives; false when the file is not a PNG or cannot be read.
    static bool pngSize(const std::string& fullPath, int& width, int& height);
    /// The size a JPEG file's frame header gives; false when the file is not a JPEG or cannot be read.
    static bool jpegSize(const std::string& fullPath, int& width, int& height);
    /// The size of a PNG or a JPEG from its header (the file opened once); false as the two above.
    static bool pictureSize(const std::string& fullPath, int& width, int& height);
    /// The size a picture file declares in its header, read before any decoding, for every format
    /// decode() takes (PNG, JPEG, GIF, BMP, WebP, QOI). False, with `error` saying why, for a file
    /// of another format or a header cut short; the size itself is not checked against kMaxSide.
    static bool declaredSize(const std::string& fullPath, int64_t& width, int64_t& height,
                             std::string& error);
    /// True when decode() handles PNG files without SDL, so that they may be decoded on worker threads.
    static bool decodesPngOnAnyThread();
    /// Premultiplies `pixels` RGBA8 pixels in place; true when every alpha is 255.
    static bool premultiplyInPlace(uint8_t* rgba, size_t pixels);
    /// Copies `pixels` straight RGBA8 pixels premultiplied; true when every alpha is 255.
    static bool premultiplyInto(const uint8_t* in, uint8_t* out, size_t pixels);
};

} // namespace ht
