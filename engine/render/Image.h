#pragma once
// An RGBA8 picture in memory: what the software renderer draws into, and the text it draws.

#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ht {

/// Pixels with straight (not premultiplied) alpha, row 0 at the top, 4 bytes a pixel.
/// Renderers cache what they make of an image by its serial number, so an image's pixels must
/// not change after it has been drawn from (drawing into one is fine).
class Image {
  public:
    /// An empty (0 × 0) image.
    Image();
    /// An image of `width` × `height` pixels filled with `fill`.
    Image(int width, int height, const Color4B& fill = Color4B(0, 0, 0, 0));
    /// Takes width × height × 4 bytes of pixels (an empty image when the size does not match).
    Image(int width, int height, std::vector<uint8_t> rgba);
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept = default;
    Image& operator=(Image&& other) noexcept = default;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    /// The pixels, getWidth() × getHeight() × 4 bytes.
    const std::vector<uint8_t>& getPixels() const { return _rgba; }
    std::vector<uint8_t>& getPixels() { return _rgba; }
    /// The pixel at column x, row y (row 0 at the top); transparent black outside the image.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
    /// Fills every pixel.
    void fill(const Color4B& color);
    /// A number no other image shares (a copy gets a new one).
    uint64_t getSerial() const { return _serial; }

    /// Writes the image as a PNG at a file-system path; "" or what went wrong.
    std::string savePng(const std::string& path) const;
    /// Reads a PNG (or any picture SDL_image knows) from a file-system path; an empty image and
    /// `error` set when it cannot be read.
    static Image load(const std::string& path, std::string* error = nullptr);

  private:
    static uint64_t nextSerial();

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _rgba;
    uint64_t _serial;
};

} // namespace ht
