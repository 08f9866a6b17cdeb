#pragma once
// Writes RGBA8 pixels to PNG or JPEG files (screenshots, tools, tests).

#include <cstdint>
#include <string>
#include <vector>

namespace ht {

class ImageWriter {
public:
    /// Writes width × height RGBA8 pixels (row 0 at the top) as a PNG at a file-system path;
    /// false (with a log line) when the size does not match or the file cannot be written.
    static bool savePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    /// The same as a JPEG of the given quality (1 to 100); alpha is dropped.
    static bool saveJpeg(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         int quality = 90);
};

} // namespace ht
