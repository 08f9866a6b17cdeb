/*
 * Holds a picture as one tightly packed block of RGBA bytes and moves it to and from image files.
 * Sizes and pixel data are checked on construction, and input that does not fit leaves an empty
 * image, so pixel access only has to test coordinates against the stored size. Construction and
 * copying draw a fresh serial from a shared counter, while writing pixels leaves the serial alone.
 * Loading goes through SDL surfaces, which are converted to this byte layout and copied row by
 * row.
 */
#include "engine/render/Image.h"

#include "engine/resource/ImageWriter.h"
#include "engine/resource/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace ht {

uint64_t Image::nextSerial() {
    // Incremented before it is returned, so the first serial is 1 and 0 is not handed out.
    static uint64_t serial = 0;
    return ++serial;
}

Image::Image() : _serial(nextSerial()) {}

Image::Image(int width, int height, const Color4B& fill) : _serial(nextSerial()) {
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
    // The casts come before the multiplication, since int would overflow for large pictures: 40000
    // × 40000 × 4 is 6.4 billion.
    _rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    this->fill(fill);
}

Image::Image(int width, int height, std::vector<uint8_t> rgba) : _serial(nextSerial()) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    _width = width;
    _height = height;
    _rgba = std::move(rgba);
}

Image::Image(const Image& other)
    : _width(other._width), _height(other._height), _rgba(other._rgba), _serial(nextSerial()) {}

// Assignment replaces the pixels, so the old serial would make renderers reuse stale cached data.
// Assigning an image to itself changes nothing and keeps its serial.
Image& Image::operator=(const Image& other) {
    if (this != &other) {
        _width = other._width;
        _height = other._height;
        _rgba = other._rgba;
        _serial = nextSerial();
    }
    return *this;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B(0, 0, 0, 0);
    // With a width of 10, the pixel at (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
    const uint8_t* p =
        _rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& color) {
    // Writes outside the image are dropped, so drawing code may run over the edges.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p =
        _rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::fill(const Color4B& color) {
    const uint8_t px[4] = {color.r, color.g, color.b, color.a};
    for (size_t i = 0; i < _rgba.size(); i += 4)
        std::memcpy(_rgba.data() + i, px, 4);
}

std::string Image::savePng(const std::string& path) const {
    if (isEmpty()) return "cannot write " + path + ": the image is empty";
    if (!ImageWriter::savePng(path, _width, _height, _rgba)) return "cannot write " + path;
    return "";
}

Image Image::load(const std::string& path, std::string* error) {
    SdlLibraries::image();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot read " + path + ": " + IMG_GetError();
        return Image();
    }
    // RGBA32 means the bytes R, G, B, A in memory order on either endianness, which is the layout
    // getPixel and setPixel use.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert " + path + ": " + SDL_GetError();
        return Image();
    }
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
    if (SDL_LockSurface(rgba) == 0) {
        // Copied by row because a surface's pitch can exceed width × 4 through padding, while
        // _rgba has no gaps between rows.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(pixels.data() + static_cast<size_t>(y) * rowBytes,
                        static_cast<const uint8_t*>(rgba->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        rowBytes);
        SDL_UnlockSurface(rgba);
    }
    // The size is read from the surface here, so the surface may be freed only afterwards.
    Image image(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    if (error) error->clear();
    return image;
}

} // namespace ht
