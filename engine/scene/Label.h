#pragma once
// A text label set in a system (TrueType) font, with dimensions, alignment, outline and shadow.

#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace ht {

/// Horizontal placement of each line inside the label.
enum class TextHAlignment { LEFT, CENTER, RIGHT };
/// Vertical placement of the block of lines inside the label.
enum class TextVAlignment { TOP, CENTER, BOTTOM };
/// Text effects that disableEffect can switch off.
enum class LabelEffect { NORMAL, OUTLINE, SHADOW, GLOW, ALL };

/// The content size is the dimensions where they are given (a width or height above 0) and the
/// measured text elsewhere; a width above 0 also wraps the text at that width. An outline grows the
/// measured sides by twice its size. The laid-out lines are kept for the renderer (getLines and
/// getLineOrigin).
class Label : public Node {
  public:
    /// A label with `text` in the font file `font` (an asset path such as "fonts/arial.ttf") at
    /// `fontSize` points; dimensions of zero mean "as large as the text".
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    /// The same as createWithSystemFont (every font here is a TrueType file).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// An empty label in the default font.
    static Label* create();

    /// A usable empty label in the default font (subclasses construct through this, then set the
    /// font, size, dimensions and text).
    explicit Label(TextHAlignment hAlignment = TextHAlignment::LEFT,
                   TextVAlignment vAlignment = TextVAlignment::TOP);
    bool init() override;

    /// The font used by labels that are given none (button titles): "fonts/arial.ttf" at first.
    static void setDefaultSystemFont(const std::string& fontFile);
    static const std::string& getDefaultSystemFont();
    /// The font size of labels that are given none, in points (button titles): 14.
    static constexpr float kDefaultFontSize = 14;

    // --- text and font --------------------------------------------------------------------
    /// The text shown (UTF-8; "\n" breaks lines).
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    /// The font file (asset path).
    virtual void setSystemFontName(const std::string& fontName);
    const std::string& getSystemFontName() const { return _fontName; }
    /// The font size in points.
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _fontSize; }

    // --- box and alignment ----------------------------------------------------------------
    /// Fixed width and height in points; 0 leaves that side to the text, a width above 0 wraps.
    void setDimensions(float width, float height);
    void setDimensions(const Size& dimensions) { setDimensions(dimensions.width, dimensions.height); }
    const Size& getDimensions() const { return _dimensions; }
    /// The fixed width alone (0: no wrapping).
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    float getWidth() const { return _dimensions.width; }
    /// The fixed height alone (0: the text's height).
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    float getHeight() const { return _dimensions.height; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    /// Kept for callers that ask for breaks between any two characters; the font layout already
    /// breaks Japanese text anywhere and Latin text at spaces.
    void setLineBreakWithoutSpace(bool breakWithoutSpace) { _lineBreakWithoutSpace = breakWithoutSpace; }
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpace; }

    // --- colour and effects ---------------------------------------------------------------
    /// The colour of the glyphs (multiplied with the node colour and opacity when drawn).
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    /// An outline of `outlineSize` points around the glyphs (a size of 0 or less switches it off).
    void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    /// The outline width in points (0 when off).
    int getOutlineSize() const { return _outlineSize; }
    /// A copy of the text drawn under it, shifted by `offset` points and blurred by `blurRadius`.
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK, const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlurRadius; }
    /// Switches off every effect.
    void disableEffect();
    /// Switches off one effect (ALL: every one).
    void disableEffect(LabelEffect effect);

    // --- layout for the renderer ----------------------------------------------------------
    /// The lines as laid out (after "\n" breaks and wrapping); empty for an empty text.
    const std::vector<std::string>& getLines() const { return _lines; }
    /// Width of each line in points.
    const std::vector<float>& getLineWidths() const { return _lineWidths; }
    /// Height of one line in points (the font's line spacing).
    float getLineHeight() const { return _lineHeight; }
    /// Bottom-left corner of line `index`'s glyph box in the label's own space (alignment and
    /// outline applied); Vec2::ZERO for an index out of range.
    Vec2 getLineOrigin(size_t index) const;
    /// Size of the laid-out text without outline or dimensions.
    const Size& getTextSize() const { return _textSize; }

    void describe(NodeDescription& out) const override;

  protected:
    /// Lays the text out again and sets the content size.
    void updateContent();

  private:
    // Private so that subclasses (the typing label keeps a text of its own) go through the setters.
    std::string _text;
    std::string _fontName;
    float _fontSize = kDefaultFontSize;
    Size _dimensions;
    TextHAlignment _hAlignment;
    TextVAlignment _vAlignment;
    bool _lineBreakWithoutSpace = false;

    Color4B _textColor = Color4B::WHITE;
    Color4B _outlineColor = Color4B::BLACK;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;

    std::vector<std::string> _lines;
    std::vector<float> _lineWidths;
    float _lineHeight = 0;
    Size _textSize;
};

} // namespace ht
