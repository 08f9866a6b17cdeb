#pragma once
// Captions set in the pack's font (VL Gothic) through SDL_ttf, drawn onto canvases.

#include "Canvas.h"

#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace packgen {

enum class Align { Left, Center, Right };

/// How a caption is drawn: size in pixels, fill, optional outline and drop shadow.
struct TextStyle {
    int size = 24;
    RGBA color{0, 0, 0, 1};
    int outline = 0;
    RGBA outlineColor{0, 0, 0, 1};
    float shadowX = 0, shadowY = 0;
    RGBA shadowColor{0, 0, 0, 0};
    Align align = Align::Center;
};

class Text {
  public:
    /// Opens nothing yet; fonts are opened per size on first use.
    explicit Text(std::string fontPath);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    /// Draws `text` (lines split at "\n") with the first line's top at `top`; `x` is the left edge,
    /// centre or right edge by the style's alignment. Returns the total height drawn.
    float draw(Canvas& canvas, const std::string& text, float x, float top, const TextStyle& style);
    /// As draw, but vertically centred on `cy`.
    float drawCentered(Canvas& canvas, const std::string& text, float x, float cy, const TextStyle& style);
    /// Width of one line in pixels.
    int lineWidth(const std::string& line, int size);
    int lineHeight(int size);
    /// False when the font file could not be opened (captions are then skipped).
    bool ok();

  private:
    TTF_Font* font(int size, int outline);
    void blit(Canvas& canvas, const std::string& line, float x, float y, int size, int outline,
              const RGBA& c);

    std::string _path;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;
};

} // namespace packgen
