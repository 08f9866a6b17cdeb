#pragma once
// Which characters a TrueType font can draw (through SDL_ttf).

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace htcontent {

class GlyphCoverage {
  public:
    /// Opens the font file; see isOpen().
    explicit GlyphCoverage(const std::string& fontPath);
    ~GlyphCoverage();
    GlyphCoverage(const GlyphCoverage&) = delete;
    GlyphCoverage& operator=(const GlyphCoverage&) = delete;

    bool isOpen() const { return _font != nullptr; }
    /// Why the font did not open.
    const std::string& error() const { return _error; }
    /// True when the font has a glyph for the code point.
    bool has(char32_t codePoint) const;

    /// The code points of UTF-8 text; false (with what was decoded so far) when the text is not
    /// well-formed UTF-8.
    static bool decodeUtf8(const std::string& text, std::vector<char32_t>& out);

  private:
    TTF_Font* _font = nullptr;
    bool _startedTtf = false;
    std::string _error;
};

} // namespace htcontent
