#pragma once
// Measuring text set in a system font, for labels' content sizes.

#include "engine/base/Types.h"

#include <string>
#include <vector>

namespace ht {

class FontMetrics {
public:
    /// Lines of `text` set in the font file (an asset path such as "fonts/arial.ttf") at
    /// `fontSize` points, broken at "\n" and, when maxWidth > 0, wrapped to that width.
    static std::vector<std::string> layoutLines(const std::string& fontFile, float fontSize,
                                                const std::string& text, float maxWidth);
    /// Width of one line in points.
    static float lineWidth(const std::string& fontFile, float fontSize, const std::string& line);
    /// Height of one line in points.
    static float lineHeight(const std::string& fontFile, float fontSize);
    /// Size of the whole laid-out text.
    static Size measure(const std::string& fontFile, float fontSize, const std::string& text, float maxWidth);
};

} // namespace ht
