#pragma once
// Lines of label text rasterised once and kept while they are drawn.

#include "engine/render/Image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace ht {

/// Lines are drawn white with the glyph coverage in alpha, so one picture serves every colour.
/// A line unused for kKeepFrames frames is dropped at endFrame (typing text makes many lines).
class TextCache {
  public:
    /// Frames a line is kept after its last use.
    static constexpr uint64_t kKeepFrames = 120;

    /// The line of text set in `fontFile` at `pixelSize` pixels: plain (outlinePixels 0) or the
    /// outline layer (glyphs grown by outlinePixels), blurred by blurPixels with that many
    /// pixels of margin added on each side. Null when there is nothing to draw (an empty line,
    /// an unusable font).
    const Image* line(const std::string& fontFile, int pixelSize, const std::string& text,
                      int outlinePixels = 0, int blurPixels = 0);
    /// Ends a frame: drops lines not used for kKeepFrames frames.
    void endFrame();
    /// Drops every line.
    void clear();
    /// Number of lines kept.
    size_t size() const { return _lines.size(); }

  private:
    using Key = std::tuple<std::string, int, int, int, std::string>;
    struct Entry {
        std::unique_ptr<Image> image; // null: nothing to draw
        uint64_t lastUsed = 0;
    };

    std::map<Key, Entry> _lines;
    uint64_t _frame = 0;
};

} // namespace ht
