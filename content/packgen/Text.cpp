/*
 * Captions are split into lines, measured, and copied pixel by pixel from SDL_ttf surfaces onto a
 * canvas. Measuring and drawing both fetch their fonts from one cache keyed by size and outline,
 * which fills on demand and is emptied by the destructor. When a font cannot be opened, drawing
 * does nothing but the layout figures still come back.
 */
#include "Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <sstream>
#include <vector>

namespace packgen {

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    // Empty text counts as one blank line, so it still has a height. A trailing newline adds no
    // line.
    if (lines.empty()) lines.push_back("");
    return lines;
}

} // namespace

Text::Text(std::string fontPath) : _path(std::move(fontPath)) {
    if (!TTF_WasInit()) TTF_Init();
}

// The cache owns the fonts. SDL_ttf must still be running here, so call TTF_Quit only after this
// object is gone.
Text::~Text() {
    for (auto& [key, f] : _fonts) {
        if (f) TTF_CloseFont(f);
    }
}

TTF_Font* Text::font(int size, int outline) {
    auto key = std::make_pair(size, outline);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(_path.c_str(), size);
    if (!f) {
        std::fprintf(stderr, "packgen: cannot open font %s: %s\n", _path.c_str(), TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failed open is stored as null too, so it is reported once per key and not retried.
    _fonts[key] = f;
    return f;
}

bool Text::ok() {
    return font(24, 0) != nullptr;
}

int Text::lineWidth(const std::string& line, int size) {
    TTF_Font* f = font(size, 0);
    int w = 0, h = 0;
    // Measured without the outline, so adding one does not shift the aligned text.
    if (f && !line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    return w;
}

int Text::lineHeight(int size) {
    TTF_Font* f = font(size, 0);
    return f ? TTF_FontLineSkip(f) : size;
}

void Text::blit(Canvas& canvas, const std::string& line, float x, float y, int size, int outline,
                const RGBA& c) {
    TTF_Font* f = font(size, outline);
    if (!f || line.empty()) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return;
    // RGBA32 fixes the byte order in memory on any platform, which makes byte 3 of each pixel the
    // alpha read below.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    SDL_LockSurface(s);
    const unsigned char* px = static_cast<const unsigned char*>(s->pixels);
    // An outlined glyph surface grows by the outline on each side; stepping back by that amount
    // keeps it centred behind the fill.
    int ox = static_cast<int>(x) - outline, oy = static_cast<int>(y) - outline;
    for (int j = 0; j < s->h; ++j) {
        for (int i = 0; i < s->w; ++i) {
            // Rows are pitch bytes apart, which may exceed width times 4. The text was rendered
            // white, so only its alpha matters and the colour comes from c.
            float cov = px[j * s->pitch + i * 4 + 3] / 255.0f;
            if (cov > 0) canvas.blend(ox + i, oy + j, c, cov);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

float Text::draw(Canvas& canvas, const std::string& text, float x, float top, const TextStyle& st) {
    std::vector<std::string> lines = splitLines(text);
    float lh = static_cast<float>(lineHeight(st.size));
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = static_cast<float>(lineWidth(lines[i], st.size));
        float lx = st.align == Align::Left ? x : (st.align == Align::Center ? x - w / 2 : x - w);
        float ly = top + lh * static_cast<float>(i);
        // Paint order matters: shadow, then outline, then fill, each covering the one before.
        if (st.shadowColor.a > 0)
            blit(canvas, lines[i], lx + st.shadowX, ly + st.shadowY, st.size, 0, st.shadowColor);
        if (st.outline > 0) blit(canvas, lines[i], lx, ly, st.size, st.outline, st.outlineColor);
        blit(canvas, lines[i], lx, ly, st.size, 0, st.color);
    }
    return lh * static_cast<float>(lines.size());
}

float Text::drawCentered(Canvas& canvas, const std::string& text, float x, float cy, const TextStyle& st) {
    float lh = static_cast<float>(lineHeight(st.size));
    // Uses the same split and line height as draw, so the two agree. Two lines of 30 around cy =
    // 190 start at 160.
    float total = lh * static_cast<float>(splitLines(text).size());
    return draw(canvas, text, x, cy - total / 2, st);
}

} // namespace packgen
