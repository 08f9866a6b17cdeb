/*
 * Turns a line of text into a white picture whose alpha holds the glyph coverage, and keeps it
 * between frames. A lookup either finds the stored picture or has the line drawn through
 * FontMetrics, blurred if asked, and stored; each lookup stamps the entry with the current frame
 * number. Ending a frame advances that number and drops stale entries, so it has to be called once
 * per frame for ages to mean frames.
 */
#include "engine/render/TextCache.h"

#include "engine/resource/FontMetrics.h"

#include <algorithm>
#include <vector>

namespace ht {

namespace {

/// One pass of a box blur of radius r over the alpha channel, along rows (or columns).
void boxBlur(std::vector<uint8_t>& alpha, int width, int height, int r, bool alongRows) {
    // Results go to a second buffer because the running sum still has to subtract unblurred values
    // from behind the current pixel.
    std::vector<uint8_t> out(alpha.size());
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uint8_t& {
            return alongRows ? alpha[static_cast<size_t>(l) * width + i]
                             : alpha[static_cast<size_t>(i) * width + l];
        };
        auto put = [&](int i, uint8_t v) {
            if (alongRows)
                out[static_cast<size_t>(l) * width + i] = v;
            else
                out[static_cast<size_t>(i) * width + l] = v;
        };
        int sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0;
        // The sum slides by one pixel per step, so the cost doesn't grow with r. Pixels beyond the
        // ends count as 0 while the divisor stays the full window: with r = 1, a row 90 0 0
        // becomes 30 30 0.
        for (int i = 0; i < length; ++i) {
            put(i, static_cast<uint8_t>(sum / window));
            const int leaving = i - r;
            const int entering = i + r + 1;
            if (leaving >= 0) sum -= at(leaving);
            if (entering < length) sum += at(entering);
        }
    }
    alpha.swap(out);
}

std::unique_ptr<Image> rasterise(const std::string& fontFile, int pixelSize, const std::string& text,
                                 int outlinePixels, int blurPixels) {
    if (text.empty()) return nullptr;
    TextBitmap bitmap =
        FontMetrics::renderLine(fontFile, static_cast<float>(pixelSize), text, Color4B::WHITE, outlinePixels);
    if (bitmap.width <= 0 || bitmap.height <= 0) return nullptr;
    if (blurPixels <= 0) return std::make_unique<Image>(bitmap.width, bitmap.height, std::move(bitmap.rgba));

    // A soft shadow: the coverage spread over a margin, two box passes each way.
    const int w = bitmap.width + 2 * blurPixels;
    const int h = bitmap.height + 2 * blurPixels;
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            alpha[static_cast<size_t>(y + blurPixels) * w + (x + blurPixels)] =
                bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4 + 3];
    // Two passes of radius r spread coverage by 2r pixels: blurPixels 6 gives r = 3 and a reach of
    // 6, which just fills the margin.
    const int r = std::max(1, blurPixels / 2);
    for (int pass = 0; pass < 2; ++pass) {
        boxBlur(alpha, w, h, r, true);
        boxBlur(alpha, w, h, r, false);
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        rgba[i * 4 + 3] = alpha[i];
    return std::make_unique<Image>(w, h, std::move(rgba));
}

} // namespace

const Image* TextCache::line(const std::string& fontFile, int pixelSize, const std::string& text,
                             int outlinePixels, int blurPixels) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    Key key(fontFile, pixelSize, std::max(0, outlinePixels), std::max(0, blurPixels), text);
    auto it = _lines.find(key);
    // A null picture is stored as well, so a line that can't be drawn isn't tried again on every
    // frame.
    if (it == _lines.end()) {
        Entry entry;
        entry.image =
            rasterise(fontFile, pixelSize, text, std::max(0, outlinePixels), std::max(0, blurPixels));
        it = _lines.emplace(std::move(key), std::move(entry)).first;
    }
    it->second.lastUsed = _frame;
    // The cache keeps ownership; the pointer holds until endFrame or clear drops the entry.
    return it->second.image.get();
}

void TextCache::endFrame() {
    ++_frame;
    for (auto it = _lines.begin(); it != _lines.end();) {
        // A line last used at frame 10 survives while _frame is at most 130 and goes when it
        // reaches 131.
        if (_frame - it->second.lastUsed > kKeepFrames)
            it = _lines.erase(it);
        else
            ++it;
    }
}

void TextCache::clear() {
    _lines.clear();
}

} // namespace ht
