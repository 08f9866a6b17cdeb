/*
 * Estimates text layout from character widths alone, without consulting any font file. Wrapping
 * and line width use the same per-character width, so a line measures the same as it did when it
 * was broken. Measuring lays the text out first, then takes the widest line and the line count.
 */
#include "engine/resource/FontMetrics.h"

namespace ht {

// Placeholder until the font loader lands: fixed-width estimate, one em per wide character.
namespace {
float charWidth(unsigned char lead, float size) { return lead >= 0xE0 ? size : size * 0.55f; }
int charLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }
} // namespace

std::vector<std::string> FontMetrics::layoutLines(const std::string&, float fontSize, const std::string& text,
                                                  float maxWidth) {
    // Starts with one line, so lines.back() is valid from the first character and empty text still
    // measures one line high.
    std::vector<std::string> lines(1);
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t n = static_cast<size_t>(charLength(lead));
        if (lead == '\n') {
            lines.emplace_back();
            width = 0;
            ++i;
            continue;
        }
        float w = charWidth(lead, fontSize);
        // A character wider than maxWidth still goes on an empty line, so no blank line is made
        // for it. At size 20 and maxWidth 30, "abc" breaks before the c, since 11 + 11 + 11 is 33.
        if (maxWidth > 0 && width + w > maxWidth && !lines.back().empty()) {
            lines.emplace_back();
            width = 0;
        }
        lines.back().append(text, i, n);
        width += w;
        i += n;
    }
    return lines;
}

float FontMetrics::lineWidth(const std::string&, float fontSize, const std::string& line) {
    float width = 0;
    for (size_t i = 0; i < line.size();) {
        unsigned char lead = static_cast<unsigned char>(line[i]);
        width += charWidth(lead, fontSize);
        i += static_cast<size_t>(charLength(lead));
    }
    return width;
}

float FontMetrics::lineHeight(const std::string&, float fontSize) { return fontSize * 1.2f; }

Size FontMetrics::measure(const std::string& fontFile, float fontSize, const std::string& text, float maxWidth) {
    auto lines = layoutLines(fontFile, fontSize, text, maxWidth);
    float width = 0;
    for (const auto& line : lines) width = std::max(width, lineWidth(fontFile, fontSize, line));
    return Size(width, lineHeight(fontFile, fontSize) * static_cast<float>(lines.size()));
}

} // namespace ht
