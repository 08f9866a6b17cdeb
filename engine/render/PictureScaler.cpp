#include "engine/render/PictureScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ht {

namespace {
// Four channels at once where the compiler can (plain loops otherwise).
typedef float Pixel __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));
typedef uint16_t Sums __attribute__((vector_size(8)));
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint8_t Bytes4 __attribute__((vector_size(4)));
typedef uint16_t Sums8 __attribute__((vector_size(16)));

/// sums[i] += bytes[i] × weight for i < n.
void addWeighted(uint16_t* __restrict sums, const uint8_t* __restrict bytes, size_t n, uint16_t weight) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Bytes8 b;
        Sums8 a;
        std::memcpy(&b, bytes + i, sizeof b);
        std::memcpy(&a, sums + i, sizeof a);
        a += __builtin_convertvector(b, Sums8) * weight;
        std::memcpy(sums + i, &a, sizeof a);
    }
    for (; i < n; ++i)
        sums[i] = static_cast<uint16_t>(sums[i] + bytes[i] * weight);
}
} // namespace

int PictureScaler::scaledLength(int length, float scale) {
    if (length <= 0) return 0;
    if (!(scale < 1.0f)) return length;
    return std::clamp(static_cast<int>(std::lround(static_cast<double>(length) * scale)), 1, length);
}

std::vector<uint32_t> PictureScaler::edges(int source, int output) {
    std::vector<uint32_t> at(static_cast<size_t>(source) + 1);
    const uint64_t units = static_cast<uint64_t>(output) * 256;
    for (int i = 0; i <= source; ++i)
        at[i] = static_cast<uint32_t>((static_cast<uint64_t>(i) * units + source / 2) / source);
    return at;
}

PictureScaler::PictureScaler(int sourceWidth, int sourceHeight, int width, int height)
    : _sourceWidth(std::max(1, sourceWidth)), _sourceHeight(std::max(1, sourceHeight)),
      _width(std::clamp(width, 1, _sourceWidth)), _height(std::clamp(height, 1, _sourceHeight)),
      _rowEdges(edges(_sourceHeight, _height)) {
    const std::vector<uint32_t> columns = edges(_sourceWidth, _width);
    _column.resize(_sourceWidth);
    _first.resize(_sourceWidth);
    _second.resize(_sourceWidth);
    // Both weights carry the 1/256 of the sums down too: the results come out in 0 … 255.
    constexpr float kUnit = 1.0f / (256.0f * 256.0f);
    for (int x = 0; x < _sourceWidth; ++x) {
        const uint32_t left = columns[x], right = columns[x + 1];
        const uint32_t column = left >> 8, split = (column + 1) << 8;
        _column[x] = column;
        _first[x] = static_cast<float>(std::min(right, split) - left) * kUnit;
        _second[x] = static_cast<float>(right > split ? right - split : 0) * kUnit;
    }
    for (auto& sums : _sums)
        sums.assign(static_cast<size_t>(_sourceWidth) * 4, 0);
}

void PictureScaler::feed(const uint8_t* rgba, int rows, const Emit& emit) {
    const size_t stride = static_cast<size_t>(_sourceWidth) * 4;
    for (int r = 0; r < rows && _sourceRow < _sourceHeight; ++r, ++_sourceRow) {
        const uint32_t top = _rowEdges[_sourceRow], bottom = _rowEdges[_sourceRow + 1];
        if (bottom == top) continue; // too thin to show at this size
        const int cell = static_cast<int>(top >> 8);
        while (cell > _outRow) // every source row of output row _outRow has been seen
            finishRow(emit);
        // Down: the source row shares itself between the one or two output rows it overlaps.
        const uint32_t split = static_cast<uint32_t>(cell + 1) << 8;
        const auto first = static_cast<uint16_t>(std::min(bottom, split) - top);
        const auto second = static_cast<uint16_t>(bottom > split ? bottom - split : 0);
        const uint8_t* src = rgba + static_cast<size_t>(r) * stride;
        addWeighted(_sums[0].data(), src, stride, first);
        if (second) addWeighted(_sums[1].data(), src, stride, second);
    }
    if (_sourceRow == _sourceHeight)
        while (_outRow < _height) // the rest are complete
            finishRow(emit);
}

void PictureScaler::finishRow(const Emit& emit) {
    const size_t outStride = static_cast<size_t>(_width) * 4;
    _out.resize(_out.size() + outStride);
    uint8_t* done = _out.data() + _out.size() - outStride;
    const auto put = [done](uint32_t column, Pixel p) {
        p += 0.5f;
        p = p > 255.0f ? Pixel{255.0f, 255.0f, 255.0f, 255.0f} : p;
        const Bytes4 b = __builtin_convertvector(__builtin_convertvector(p, Ints), Bytes4);
        std::memcpy(done + static_cast<size_t>(column) * 4, &b, sizeof b);
    };
    // Across: each source pixel shares itself between the one or two output pixels it overlaps
    // (columns only ever step on by one), summed in registers until its column is done.
    const uint16_t* sums = _sums[0].data();
    Pixel here{}, next{};
    uint32_t column = 0;
    for (int x = 0; x < _sourceWidth; ++x) {
        if (_column[x] != column) {
            put(column, here);
            here = next;
            next = Pixel{};
            column = _column[x];
        }
        Sums s;
        std::memcpy(&s, sums + static_cast<size_t>(x) * 4, sizeof s);
        const Pixel p = __builtin_convertvector(__builtin_convertvector(s, Ints), Pixel);
        here += p * _first[x];
        next += p * _second[x];
    }
    put(column, here);
    _sums[0].swap(_sums[1]);
    std::fill(_sums[1].begin(), _sums[1].end(), 0);
    ++_outRow;
    const int rows = static_cast<int>(_out.size() / outStride);
    if (rows < kEmitRows && _outRow < _height) return;
    emit(_out.data(), _outStart, rows);
    _outStart += rows;
    _out.clear();
}

} // namespace ht
