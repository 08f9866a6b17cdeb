/*
 * Opens a font through SDL_ttf and answers whether it has a glyph for a code point, starting the
 * library only if nobody has yet.
 */
#include "GlyphCoverage.h"

#include "engine/base/Utf8.h"

#include <SDL_ttf.h>

namespace htcontent {

GlyphCoverage::GlyphCoverage(const std::string& fontPath) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            _error = TTF_GetError();
            return;
        }
        // Remembered so that the destructor calls TTF_Quit only for a start made here, after
        // closing the font.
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

// Appends to out without clearing it first.
bool GlyphCoverage::decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        if (!ht::decodeUtf8(text, i, cp)) return false;
        out.push_back(cp);
    }
    return true;
}

} // namespace htcontent
