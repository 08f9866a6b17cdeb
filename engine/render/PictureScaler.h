#pragma once
// Shrinks an RGBA8 picture as its rows arrive, each output pixel the average of the source area
// it covers: a picture can go to a smaller texture strip by strip without a second full copy.

#include <cstdint>
#include <functional>
#include <vector>

namespace ht {

class PictureScaler {
  public:
    /// Finished output rows: `rows` rows of `width` × 4 bytes from output row `y`.
    using Emit = std::function<void(const uint8_t* rgba, int y, int rows)>;

    /// The output size of a picture drawn at `scale` (at most 1: pictures are never enlarged),
    /// never below one pixel.
    static int scaledLength(int length, float scale);

    /// From `sourceWidth` × `sourceHeight` to `width` × `height`; each output side at most its
    /// source side and at least 1. Averages the four channels alike, so premultiplied pixels
    /// come out premultiplied.
    PictureScaler(int sourceWidth, int sourceHeight, int width, int height);

    /// The next `rows` source rows (4 bytes a pixel, `sourceWidth` a row). Output rows go to
    /// `emit` as soon as every source row they cover has been seen, in order, once each.
    void feed(const uint8_t* rgba, int rows, const Emit& emit);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

  private:
    /// Where source pixel i starts in output units of 1/256, for i = 0 … n: the parts a source
    /// pixel gives the (at most two) output pixels it overlaps add up to 256 per output pixel.
    static std::vector<uint32_t> edges(int source, int output);
    /// Output row _outRow is summed down: shrunk across to _out, and _out to `emit` when it is
    /// full or the last.
    void finishRow(const Emit& emit);

    int _sourceWidth, _sourceHeight, _width, _height;
    std::vector<uint32_t> _rowEdges;
    // Across, source pixel x gives weight _first[x] to output pixel _column[x] and _second[x]
    // to the next (each a fraction, the two of an output pixel's sources adding up to 1).
    std::vector<uint32_t> _column;
    std::vector<float> _first, _second;
    // Down: the source rows summed into output rows y and y + 1, at full width, × 256 (a source
    // pixel's weight in a row is at most 256, and a row's weights add up to 256: 16 bits hold it).
    std::vector<uint16_t> _sums[2];
    std::vector<uint8_t> _out;           // finished output rows not yet emitted
    int _sourceRow = 0;                  // next source row
    int _outRow = 0;                     // output row _sums[0] holds
    int _outStart = 0;                   // output row of _out's first row
    static constexpr int kEmitRows = 32; // finished rows handed over together
};

} // namespace ht
