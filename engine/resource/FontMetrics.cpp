#include "engine/resource/FontMetrics.h"

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/SdlLibraries.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

namespace ht {

// [SECTION] Font cache
namespace {

using FontKey = std::pair<std::string, int>; // file, outline

// One open font per file and outline, set to the size asked for: each open face of a large font
// holds its own tables (about a quarter of a megabyte here), and a scene uses half a dozen sizes.
struct OpenFont {
    TTF_Font* font = nullptr; // null: could not be opened (logged once)
    int size = 0;
};

struct FontCache {
    std::map<FontKey, OpenFont> fonts;
    std::set<std::string> reported;
    // The font found last.
    bool lastValid = false;
    std::string lastFile;
    int lastSize = 0, lastOutline = 0;
    TTF_Font* lastFont = nullptr;
    uint64_t measurements = 0;
    // Widths measured lately, by font file, pixel size and text.
    static constexpr size_t kKeptWidths = 2048;
    std::unordered_map<std::string, float> widths;

    ~FontCache() { clear(); }
    void clear() {
        for (auto& [key, open] : fonts)
            if (open.font) TTF_CloseFont(open.font);
        fonts.clear();
        reported.clear();
        lastValid = false;
        lastFont = nullptr;
        widths.clear();
    }
    void remember(const std::string& file, int size, int outline, TTF_Font* font) {
        lastValid = true;
        lastFile = file;
        lastSize = size;
        lastOutline = outline;
        lastFont = font;
    }
};

FontCache& cache() {
    static FontCache c;
    return c;
}

int pixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}

TTF_Font* fontFor(const std::string& file, float fontSize, int outline = 0) {
    auto& c = cache();
    const int size = pixelSize(fontSize);
    outline = std::max(0, outline);
    // Labels ask for the same font many times in a row: that one is kept without building a key.
    if (c.lastValid && c.lastSize == size && c.lastOutline == outline && c.lastFile == file)
        return c.lastFont;
    FontKey key(file, outline);
    auto it = c.fonts.find(key);
    if (it != c.fonts.end()) {
        OpenFont& open = it->second;
        if (open.font && open.size != size) {
            if (TTF_SetFontSize(open.font, size) == 0) {
                open.size = size;
            } else {
                log("font: cannot set %s to %d pixels (%s)", file.c_str(), size, TTF_GetError());
                c.lastValid = false;
                return nullptr;
            }
        }
        c.remember(file, size, outline, open.font);
        return open.font;
    }
    TTF_Font* font = nullptr;
    std::string why;
    auto full = FileUtils::getInstance()->fullPathOfFile(file, &why);
    if (!full) {
    } else if (!SdlLibraries::ttf()) {
        why = "SDL_ttf is not available";
    } else {
        font = TTF_OpenFont(full->c_str(), size);
        if (!font)
            why = TTF_GetError();
        else if (outline > 0)
            TTF_SetFontOutline(font, outline);
    }
    if (!font && c.reported.insert(file).second)
        log("font: cannot open %s (%s); text is measured by estimate", file.c_str(), why.c_str());
    c.fonts.emplace(key, OpenFont{font, size});
    c.remember(file, size, outline, font);
    return font;
}

// [SECTION] UTF-8 and the fallback estimate

size_t charLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

uint32_t codepointAt(const std::string& s, size_t i, size_t n) {
    auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) & 0x3Fu : 0u; };
    unsigned char lead = static_cast<unsigned char>(s[i]);
    switch (n) {
    case 1:
        return lead;
    case 2:
        return ((lead & 0x1Fu) << 6) | b(1);
    case 3:
        return ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2);
    default:
        return ((lead & 0x07u) << 18) | (b(1) << 12) | (b(2) << 6) | b(3);
    }
}

// Characters of the CJK blocks and full-width forms: a line may break on either side of them.
bool isWide(uint32_t cp) {
    return cp >= 0x2E80 && cp != 0xFEFF;
}

// Closing marks that never start a line (Japanese punctuation and small closing brackets).
bool isNoLineStart(uint32_t cp) {
    static const uint32_t marks[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x300D, 0x300F, 0xFF09,
                                     0xFF01, 0xFF1F, 0x30FC, 0x3009, 0x300B, 0x3011, 0x30FB};
    return std::find(std::begin(marks), std::end(marks), cp) != std::end(marks);
}

float estimateWidth(float fontSize, const std::string& line) {
    float width = 0;
    for (size_t i = 0; i < line.size();) {
        unsigned char lead = static_cast<unsigned char>(line[i]);
        width += lead >= 0xE0 ? fontSize : fontSize * 0.55f;
        i += charLength(lead);
    }
    return width;
}

float widthOf(const std::string& file, float fontSize, const std::string& line) {
    if (line.empty()) return 0;
    // Typing text and countdowns lay the same lines out frame after frame: widths are kept.
    auto& c = cache();
    std::string key;
    key.reserve(file.size() + line.size() + 8);
    key.append(file).push_back('\0');
    key.append(std::to_string(pixelSize(fontSize))).push_back('\0');
    key.append(line);
    if (auto it = c.widths.find(key); it != c.widths.end()) return it->second;
    ++c.measurements;
    float width = -1;
    if (TTF_Font* font = fontFor(file, fontSize)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0) width = static_cast<float>(w);
    }
    if (width < 0) width = estimateWidth(fontSize, line);
    if (c.widths.size() >= FontCache::kKeptWidths) c.widths.clear();
    c.widths.emplace(std::move(key), width);
    return width;
}

/// How many whole characters of `text` fit in `maxWidth`: a first guess, which the wrapping checks.
size_t guessFitting(const std::string& file, float fontSize, const std::string& text, float maxWidth) {
    if (TTF_Font* font = fontFor(file, fontSize)) {
        int extent = 0, count = 0;
        ++cache().measurements;
        if (TTF_MeasureUTF8(font, text.c_str(), static_cast<int>(std::floor(maxWidth)), &extent, &count) == 0)
            return static_cast<size_t>(std::max(0, count));
    }
    size_t count = 0;
    float width = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        width += lead >= 0xE0 ? fontSize : fontSize * 0.55f;
        if (width > maxWidth) break;
        i += charLength(lead);
    }
    return count;
}

// [SECTION] Wrapping

std::string trimSpaces(const std::string& s, bool front, bool back) {
    size_t b = 0, e = s.size();
    if (front)
        while (b < e && s[b] == ' ')
            ++b;
    if (back)
        while (e > b && s[e - 1] == ' ')
            --e;
    return s.substr(b, e - b);
}

// The last byte index of `line` at which a new line may start (0 when there is none).
size_t lastBreak(const std::string& line) {
    size_t best = 0;
    uint32_t previous = 0;
    for (size_t i = 0; i < line.size();) {
        size_t n = charLength(static_cast<unsigned char>(line[i]));
        uint32_t cp = codepointAt(line, i, n);
        if (i > 0 && !isNoLineStart(cp) && (isWide(cp) || isWide(previous) || previous == ' ') && cp != ' ')
            best = i;
        previous = cp;
        i += n;
    }
    return best;
}

/// Measures for the wrapping, in one font.
struct Measurer {
    const std::string& file;
    float fontSize;
    float width(const std::string& s) const { return widthOf(file, fontSize, s); }
    size_t guess(const std::string& s, float maxWidth) const {
        return guessFitting(file, fontSize, s, maxWidth);
    }
};

// Characters are added to a line while the line, without its trailing spaces, still fits; the
// first that does not breaks it. Each line is found with a few measures (a guess of how much
// fits, checked on both sides) instead of one per added character, so the cost of wrapping is
// linear in the text's length.
void wrapParagraph(const std::string& paragraph, float maxWidth, const Measurer& measure,
                   std::vector<std::string>& out) {
    std::vector<size_t> starts; // byte offset of every character, then the end
    for (size_t i = 0; i < paragraph.size(); i += charLength(static_cast<unsigned char>(paragraph[i])))
        starts.push_back(i);
    const size_t count = starts.size();
    starts.push_back(paragraph.size());
    auto chars = [&](size_t from, size_t n) {
        return paragraph.substr(starts[from], starts[from + n] - starts[from]);
    };

    std::string line;
    size_t next = 0; // the next character to place
    // True when the line with the next k characters, trailing spaces dropped, fits.
    auto fits = [&](size_t k) {
        return measure.width(trimSpaces(line + chars(next, k), false, true)) <= maxWidth;
    };
    while (next < count) {
        if (line.empty()) { // a line takes its first character whatever its width
            line = chars(next++, 1);
            continue;
        }
        // The most characters that fit, found from a guess over a window of the text ahead.
        const size_t left = count - next;
        size_t window = std::min(
            left, std::max<size_t>(
                      16, static_cast<size_t>(maxWidth / std::max(1.0f, measure.fontSize * 0.2f)) + 4));
        size_t k = 0;
        while (true) {
            const std::string ahead = line + chars(next, window);
            size_t lineChars = 0;
            for (size_t i = 0; i < line.size(); i += charLength(static_cast<unsigned char>(line[i])))
                ++lineChars;
            const size_t guessed = measure.guess(ahead, maxWidth);
            k = guessed > lineChars ? std::min(window, guessed - lineChars) : 0;
            if (k < window || window == left) break;
            window = std::min(left, window * 2); // all of the window fits: look further
        }
        // Check the guess: k fits and k + 1 does not.
        if (k > 0 && !fits(k)) {
            while (k > 0 && !fits(k))
                --k;
        } else {
            while (k < left && fits(k + 1))
                ++k;
        }
        line += chars(next, k);
        next += k;
        if (next >= count) break;

        const std::string ch = chars(next++, 1);
        std::string candidate = line + ch;
        if (ch == " ") { // a space that overflows ends the line and is dropped
            out.push_back(trimSpaces(line, false, true));
            line.clear();
            continue;
        }
        size_t at = lastBreak(candidate);
        if (at == 0 || at >= candidate.size()) at = candidate.size() - ch.size();
        if (at == 0) { // one character wider than the box: it gets a line of its own
            out.push_back(candidate);
            line.clear();
            continue;
        }
        out.push_back(trimSpaces(candidate.substr(0, at), false, true));
        line = trimSpaces(candidate.substr(at), true, false);
    }
    out.push_back(trimSpaces(line, false, true));
}

} // namespace

// [SECTION] Public operations

std::vector<std::string> FontMetrics::layoutLines(const std::string& fontFile, float fontSize,
                                                  const std::string& text, float maxWidth) {
    std::vector<std::string> lines;
    const Measurer width{fontFile, fontSize};
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string paragraph =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (maxWidth > 0)
            wrapParagraph(paragraph, maxWidth, width, lines);
        else
            lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

float FontMetrics::lineWidth(const std::string& fontFile, float fontSize, const std::string& line) {
    return widthOf(fontFile, fontSize, line);
}

float FontMetrics::lineHeight(const std::string& fontFile, float fontSize) {
    if (TTF_Font* font = fontFor(fontFile, fontSize)) return static_cast<float>(TTF_FontLineSkip(font));
    return fontSize * 1.2f;
}

Size FontMetrics::measure(const std::string& fontFile, float fontSize, const std::string& text,
                          float maxWidth) {
    auto lines = layoutLines(fontFile, fontSize, text, maxWidth);
    float width = 0;
    for (const auto& line : lines)
        width = std::max(width, lineWidth(fontFile, fontSize, line));
    return Size(width, lineHeight(fontFile, fontSize) * static_cast<float>(lines.size()));
}

TextBitmap FontMetrics::renderLine(const std::string& fontFile, float fontSize, const std::string& line,
                                   const Color4B& color, int outlineWidth) {
    TextBitmap bitmap;
    TTF_Font* font = fontFor(fontFile, fontSize, outlineWidth);
    if (!font) return bitmap;
    if (line.empty()) {
        bitmap.height = TTF_FontHeight(font);
        return bitmap;
    }
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!drawn) {
        log("font: cannot draw a line in %s: %s", fontFile.c_str(), TTF_GetError());
        return bitmap;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return bitmap;
    bitmap.width = rgba->w;
    bitmap.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    bitmap.rgba.resize(rowBytes * static_cast<size_t>(rgba->h));
    if (SDL_LockSurface(rgba) == 0) {
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(bitmap.rgba.data() + static_cast<size_t>(y) * rowBytes,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                        rowBytes);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return bitmap;
}

bool FontMetrics::isFontAvailable(const std::string& fontFile, float fontSize) {
    return fontFor(fontFile, fontSize) != nullptr;
}

void FontMetrics::reset() {
    cache().clear();
}

void FontMetrics::forgetWidths() {
    cache().widths.clear();
}

uint64_t FontMetrics::getMeasurementCount() {
    return cache().measurements;
}

} // namespace ht
