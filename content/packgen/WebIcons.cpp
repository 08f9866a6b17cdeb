/*
 * Renders the app icon at several sizes and saves the results into one directory as PNG files and
 * an ICO. The plain icons and the maskable one go straight from a Canvas to disk, while the ICO is
 * assembled in memory from PNG bytes and written at the end. A failure is reported on stderr and
 * remembered, but the remaining icons are still attempted, so one call can name several files that
 * failed.
 */
#include "WebIcons.h"

#include "Icon.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace packgen {

namespace {

/// A maskable icon: launchers cut any shape out of it, keeping at least the central circle of
/// 80% of its width, so the tile fills the square and the bee keeps within that circle.
Canvas maskableIcon(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    c.verticalGradient(hex("#ffd65a"), hex("#f29a1f"));
    // For size 512 the inner icon is 378 pixels wide, placed 67 pixels from each side; its
    // half-width of 189 stays below the circle's radius of 204.8.
    const int inner = static_cast<int>(s * 0.74f);
    c.draw(appIcon(inner), (s - static_cast<float>(inner)) / 2, (s - static_cast<float>(inner)) / 2);
    return c;
}

// Canvas writes PNGs only to a path, so the bytes go through the file `scratch`, which is removed
// after reading. An empty result means failure.
std::vector<unsigned char> pngBytes(const Canvas& canvas, const std::string& scratch) {
    if (!canvas.savePng(scratch)) return {};
    std::ifstream in(scratch, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(scratch.c_str());
    return bytes;
}

// ICO numbers are little-endian: 0x1234 is stored as 34 12.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

/// An ICO file whose images are PNGs (every browser reads those).
bool writeIco(const std::string& path, const std::vector<int>& sizes) {
    std::vector<std::vector<unsigned char>> images;
    for (int size : sizes) {
        images.push_back(pngBytes(appIcon(size), path + ".part.png"));
        if (images.back().empty()) return false;
    }
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1); // an icon
    put16(out, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per image: at 38 for two
    // images.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The size field is a single byte, in which 0 means 256.
        out.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i]));
        out.push_back(0); // no palette
        out.push_back(0);
        put16(out, 1);  // colour planes
        put16(out, 32); // bits per pixel
        put32(out, static_cast<uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Must keep the order of the entries above, whose offsets were summed in that order.
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace

bool writeWebIcons(const std::string& dir) {
    bool ok = true;
    for (int size : {192, 512}) {
        const std::string path = dir + "/icon-" + std::to_string(size) + ".png";
        if (!appIcon(size).savePng(path)) {
            std::fprintf(stderr, "packgen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    if (!maskableIcon(512).savePng(dir + "/icon-maskable-512.png")) {
        std::fprintf(stderr, "packgen: cannot write %s/icon-maskable-512.png\n", dir.c_str());
        ok = false;
    }
    if (!writeIco(dir + "/favicon.ico", {32, 16})) {
        std::fprintf(stderr, "packgen: cannot write %s/favicon.ico\n", dir.c_str());
        ok = false;
    }
    return ok;
}

} // namespace packgen
