/*
 * Turns a text, a font and an optional box into lines with known widths, and sets the node's
 * content size from them. Setters that can change the layout store their value and call
 * updateContent, which rebuilds the lines, widths, line height and text size together. Alignment
 * is left out of that pass: getLineOrigin works out each line's place on request from the stored
 * lines and the current content size. A new layout-affecting property therefore has to call
 * updateContent, or getLineOrigin works from stale measurements.
 */
#include "engine/scene/Label.h"

#include "engine/resource/FontMetrics.h"

#include <algorithm>
#include <cmath>

namespace ht {

namespace {

// The function-local static is built on first use, so a label constructed during static
// initialisation still finds a valid font name.
std::string& defaultFont() {
    static std::string font = "fonts/arial.ttf";
    return font;
}

const char* alignmentName(TextHAlignment a) {
    switch (a) {
    case TextHAlignment::LEFT:
        return "left";
    case TextHAlignment::CENTER:
        return "center";
    case TextHAlignment::RIGHT:
        return "right";
    }
    return "?";
}

} // namespace

void Label::setDefaultSystemFont(const std::string& fontFile) {
    defaultFont() = fontFile;
}

const std::string& Label::getDefaultSystemFont() {
    return defaultFont();
}

// Copies the default font name, so a later setDefaultSystemFont leaves this label alone. No layout
// runs here; _lineHeight stays 0 until updateContent is first called.
Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment)
    : _fontName(defaultFont()), _hAlignment(hAlignment), _vAlignment(vAlignment) {
    // Text is placed about its centre by default, as sprites are.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Label::init() {
    return Node::init();
}

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label(hAlignment, vAlignment);
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    // Fields first, then one layout.
    label->_text = text;
    label->_fontName = font;
    label->_fontSize = fontSize;
    // Negative sides become 0, which means "measured": (-5, 40) gives a free width and a fixed
    // height of 40.
    label->_dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    label->updateContent();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    updateContent();
}

void Label::setSystemFontName(const std::string& fontName) {
    if (fontName == _fontName) return;
    _fontName = fontName;
    updateContent();
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == _fontSize) return;
    _fontSize = fontSize;
    updateContent();
}

// Clamps before comparing, so passing (-1, 0) to a label whose dimensions are zero counts as no
// change and skips the layout.
void Label::setDimensions(float width, float height) {
    Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    if (dimensions == _dimensions) return;
    _dimensions = dimensions;
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

// No updateContent here, because neither the line breaks nor the content size depend on alignment.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    _hAlignment = hAlignment;
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    _vAlignment = vAlignment;
}

// The colour is stored before the early return, so recolouring an outline of the same size works
// without a new layout.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _outlineColor = outlineColor;
    int size = std::max(0, outlineSize);
    if (size == _outlineSize) return;
    _outlineSize = size;
    updateContent();
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlurRadius = std::max(0, blurRadius);
}

void Label::disableEffect() {
    disableEffect(LabelEffect::ALL);
}

// NORMAL and GLOW match neither test and change nothing. The layout is redone only when an outline
// was really there, since a shadow takes no room.
void Label::disableEffect(LabelEffect effect) {
    if (effect == LabelEffect::SHADOW || effect == LabelEffect::ALL) _shadowEnabled = false;
    if ((effect == LabelEffect::OUTLINE || effect == LabelEffect::ALL) && _outlineSize != 0) {
        _outlineSize = 0;
        updateContent();
    }
}

void Label::updateContent() {
    _lines.clear();
    _lineWidths.clear();
    _lineHeight = FontMetrics::lineHeight(_fontName, _fontSize);
    if (!_text.empty()) {
        _lines = FontMetrics::layoutLines(_fontName, _fontSize, _text, _dimensions.width);
        _lineWidths.reserve(_lines.size());
        float widest = 0;
        for (const auto& line : _lines) {
            float w = FontMetrics::lineWidth(_fontName, _fontSize, line);
            _lineWidths.push_back(w);
            widest = std::max(widest, w);
        }
        _textSize = Size(widest, _lineHeight * static_cast<float>(_lines.size()));
    } else {
        _textSize = Size::ZERO;
    }

    // A side given by the dimensions is fixed; a measured side makes room for the outline.
    float grow = _text.empty() ? 0.0f : 2.0f * static_cast<float>(_outlineSize);
    Size size(_dimensions.width > 0 ? _dimensions.width : _textSize.width + grow,
              _dimensions.height > 0 ? _dimensions.height : _textSize.height + grow);
    setContentSize(size);
}

Vec2 Label::getLineOrigin(size_t index) const {
    if (index >= _lines.size()) return Vec2::ZERO;
    const Size& box = getContentSize();
    float inset = static_cast<float>(_outlineSize);
    float innerWidth = box.width - 2 * inset;
    float innerHeight = box.height - 2 * inset;

    float x = inset;
    float w = _lineWidths[index];
    switch (_hAlignment) {
    case TextHAlignment::LEFT:
        break;
    case TextHAlignment::CENTER:
        x += (innerWidth - w) / 2;
        break;
    case TextHAlignment::RIGHT:
        x += innerWidth - w;
        break;
    }

    // The block of lines, placed in the box; line 0 is the top one.
    float blockTop = inset + innerHeight; // TOP
    switch (_vAlignment) {
    case TextVAlignment::TOP:
        break;
    case TextVAlignment::CENTER:
        blockTop = inset + (innerHeight + _textSize.height) / 2;
        break;
    case TextVAlignment::BOTTOM:
        blockTop = inset + _textSize.height;
        break;
    }
    float y = blockTop - _lineHeight * static_cast<float>(index + 1);
    return Vec2(x, y);
}

// Replaces the class name written by Node::describe, and adds the optional properties only when
// they differ from their defaults.
void Label::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Label";
    out.addText("text", _text);
    out.add("fontSize", _fontSize);
    if (_dimensions != Size::ZERO) out.addPair("dimensions", _dimensions.width, _dimensions.height);
    if (_hAlignment != TextHAlignment::LEFT) out.add("align", std::string(alignmentName(_hAlignment)));
    if (_outlineSize > 0) out.add("outline", _outlineSize);
    if (_shadowEnabled) out.add("shadow", true);
}

} // namespace ht
