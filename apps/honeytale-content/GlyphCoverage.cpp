#include "GlyphCoverage.h"

#include <SDL_ttf.h>

namespace htcontent {

GlyphCoverage::GlyphCoverage(const std::string& fontPath) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            _error = TTF_GetError();
            return;
        }
        _startedTtf = true;
    }
    _font = TTF_OpenFont(fontPath.c_str(), 16);
    if (!_font) _error = TTF_GetError();
}

GlyphCoverage::~GlyphCoverage() {
    if (_font) TTF_CloseFont(_font);
    if (_startedTtf) TTF_Quit();
}

bool GlyphCoverage::has(char32_t codePoint) const {
    return _font && TTF_GlyphIsProvided32(_font, static_cast<Uint32>(codePoint)) != 0;
}

bool GlyphCoverage::decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > text.size()) return false;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return true;
}

} // namespace htcontent
