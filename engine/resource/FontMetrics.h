#pragma once
// Measuring, laying out and rasterising text set in a TrueType font (through SDL_ttf).

#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ht {

/// One line of text drawn into pixels.
struct TextBitmap {
    int width = 0;
    int height = 0;
    /// RGBA8, width × height × 4 bytes, row 0 at the top; colour as asked, coverage in alpha.
    std::vector<uint8_t> rgba;
};

/// Text metrics for labels. Fonts are asset paths (e.g. "fonts/arial.ttf") opened once per
/// file and outline, and set to each pixel size as it is asked for. When a font cannot be opened
/// the failure is logged once and the text is measured by a fixed-width estimate instead, so
/// layout still works.
class FontMetrics {
  public:
    /// Lines of `text` set in the font file at `fontSize` points, broken at "\n" and, when
    /// maxWidth > 0, wrapped to that width: at spaces in Latin text (the space is dropped),
    /// between any two characters of Japanese text, and inside a word only when it alone is
    /// too wide.
    static std::vector<std::string> layoutLines(const std::string& fontFile, float fontSize,
                                                const std::string& text, float maxWidth);
    /// Width of one line in points.
    static float lineWidth(const std::string& fontFile, float fontSize, const std::string& line);
    /// Height of one line in points (the font's line spacing).
    static float lineHeight(const std::string& fontFile, float fontSize);
    /// Size of the whole laid-out text.
    static Size measure(const std::string& fontFile, float fontSize, const std::string& text, float maxWidth);

    /// One line drawn anti-aliased in `color`. With outlineWidth > 0 (pixels) the glyphs are
    /// the outline font's (each stroke grown by that width), the layer a renderer draws under
    /// the plain text, shifted by -outlineWidth. Empty (0 × 0) when the font is unusable; an
    /// empty line gives a 0-wide bitmap of the line's height.
    static TextBitmap renderLine(const std::string& fontFile, float fontSize, const std::string& line,
                                 const Color4B& color, int outlineWidth = 0);
    /// True when the font opens (false means the estimate is in use for it).
    static bool isFontAvailable(const std::string& fontFile, float fontSize);
    /// Closes every opened font and forgets logged failures (a fresh process in the driver).
    static void reset();
    /// Forgets the line widths kept from earlier layouts (the fonts stay open).
    static void forgetWidths();
    /// Text measurements made so far (for tests and benchmarks of the layout's cost).
    static uint64_t getMeasurementCount();
};

} // namespace ht
