/*
 * Builds a button from up to three picture sprites and a title label, all children of the widget.
 * Each picture load records the name, swaps the sprite through replaceRenderer, then runs
 * updateLayout and updateLook. updateLayout picks the content size and passes it to
 * setContentSize, which centres the children. The onPressStateChanged hooks choose the visible
 * picture, its tint and the scale. The title label is made on first need, so even some const
 * getters can add a child.
 */
#include "engine/scene/Button.h"

#include "engine/event/Touch.h"
#include "engine/scene/Sprite.h"

#include <algorithm>

namespace ht {

namespace {

// Pictures under the title, the title under whatever the game adds.
constexpr int kPictureZ = -2;
constexpr int kTitleZ = -1;

// A static string, so that getTitleText can return a reference that stays valid when there is no
// title.
const std::string kNoText;

} // namespace

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        // autorelease has not been called yet, so a button that failed to initialise is deleted
        // directly.
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    auto* button = new Button();
    if (!button->init(normalImage, selectedImage, disableImage, texType)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
                  const std::string& disableImage, TextureResType texType) {
    if (!init()) return false;
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

// --- pictures ---------------------------------------------------------------------------------

Sprite* Button::makeRenderer(const std::string& name, TextureResType texType) const {
    // A null result is a normal case: replaceRenderer then just empties the slot, which is how an
    // empty name removes a picture.
    if (name.empty()) return nullptr;
    // Both lookups log a missing frame or file themselves; the button then goes without it.
    return texType == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

// slot refers to one of the renderer members. The old sprite is removed from the children before
// the slot is overwritten; otherwise it would stay in the tree with no member pointing to it.
void Button::replaceRenderer(Sprite*& slot, Sprite* renderer) {
    if (slot) removeChild(slot, true);
    slot = renderer;
    if (renderer) {
        renderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addChild(renderer, kPictureZ);
    }
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType) {
    // The name is kept even when makeRenderer finds no picture, so getNormalFile and describe
    // still report what was asked for.
    _normalName = normal;
    _normalType = texType;
    replaceRenderer(_normalRenderer, makeRenderer(normal, texType));
    // The new sprite has no position or pressed-state look yet, so both are refreshed after the
    // swap.
    updateLayout();
    updateLook();
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType) {
    _pressedName = selected;
    _pressedType = texType;
    replaceRenderer(_pressedRenderer, makeRenderer(selected, texType));
    updateLayout();
    updateLook();
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType) {
    _disabledName = disabled;
    _disabledType = texType;
    replaceRenderer(_disabledRenderer, makeRenderer(disabled, texType));
    updateLayout();
    updateLook();
}

Size Button::getNormalTextureSize() const {
    return _normalRenderer ? _normalRenderer->getContentSize() : Size::ZERO;
}

// --- title ------------------------------------------------------------------------------------

Label* Button::getTitleRenderer() const {
    // Creates the label lazily from a const method, hence the mutable member and the const_cast
    // for addChild. The label is centred by hand here instead of through updateLayout, so a getter
    // does not change the button's size.
    if (!_titleRenderer) {
        auto* self = const_cast<Button*>(this);
        _titleRenderer =
            Label::createWithSystemFont("", Label::getDefaultSystemFont(), Label::kDefaultFontSize,
                                        Size::ZERO, TextHAlignment::CENTER, TextVAlignment::CENTER);
        _titleRenderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        const Size& size = getContentSize();
        _titleRenderer->setPosition(size.width / 2, size.height / 2);
        self->addChild(_titleRenderer, kTitleZ);
    }
    return _titleRenderer;
}

void Button::setTitleLabel(Label* label) {
    // Without this early return, setting the current label again would remove it from the button
    // and clean it up.
    if (label == _titleRenderer) return;
    if (_titleRenderer) removeChild(_titleRenderer, true);
    _titleRenderer = label;
    if (label) {
        // The label is detached from its old parent before it is added here, without cleanup
        // because it stays in use.
        if (label->getParent()) label->removeFromParentAndCleanup(false);
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addChild(label, kTitleZ);
    }
    updateLayout();
}

void Button::setTitleText(const std::string& text) {
    getTitleRenderer()->setString(text);
    updateLayout();
}

const std::string& Button::getTitleText() const {
    // Reads the member directly, so asking for the text does not create a label.
    return _titleRenderer ? _titleRenderer->getString() : kNoText;
}

void Button::setTitleColor(const Color3B& color) {
    getTitleRenderer()->setTextColor(Color4B(color, 255));
}

// The title's alpha is dropped here, and setTitleColor always writes it as 255.
Color3B Button::getTitleColor() const {
    const Color4B& c = getTitleRenderer()->getTextColor();
    return Color3B(c.r, c.g, c.b);
}

void Button::setTitleFontSize(float size) {
    getTitleRenderer()->setSystemFontSize(size);
    updateLayout();
}

float Button::getTitleFontSize() const {
    return getTitleRenderer()->getSystemFontSize();
}

void Button::setTitleFontName(const std::string& fontName) {
    getTitleRenderer()->setSystemFontName(fontName);
    updateLayout();
}

const std::string& Button::getTitleFontName() const {
    return getTitleRenderer()->getSystemFontName();
}

void Button::setTitleAlignment(TextHAlignment hAlignment) {
    getTitleRenderer()->setHorizontalAlignment(hAlignment);
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    getTitleRenderer()->setAlignment(hAlignment, vAlignment);
}

// --- layout and look --------------------------------------------------------------------------

void Button::updateLayout() {
    Size size;
    if (_normalRenderer)
        size = _normalRenderer->getContentSize();
    else if (_titleRenderer)
        size = _titleRenderer->getContentSize(); // a text-only button is as large as its title
    // This replaces a size set from outside: after setContentSize, a call such as setTitleText
    // goes back to the normal picture's size, or to the title's when there is no normal picture.
    setContentSize(size);
}

void Button::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Children are anchored at their middle, so half the size centres them: a 200 x 80 button puts
    // them at (100, 40).
    Vec2 centre(size.width / 2, size.height / 2);
    for (Node* child : {static_cast<Node*>(_normalRenderer), static_cast<Node*>(_pressedRenderer),
                        static_cast<Node*>(_disabledRenderer), static_cast<Node*>(_titleRenderer)})
        if (child) child->setPosition(centre);
}

void Button::setRendererScale(float scale) {
    // Scales the children and not the button itself, so the content size stays the same during a
    // press.
    for (Node* child : {static_cast<Node*>(_normalRenderer), static_cast<Node*>(_pressedRenderer),
                        static_cast<Node*>(_disabledRenderer), static_cast<Node*>(_titleRenderer)})
        if (child) child->setScale(scale);
}

void Button::setPressedActionEnabled(bool enabled) {
    _pressedActionEnabled = enabled;
    updateLook();
}

void Button::onPressStateChangedToNormal() {
    if (_normalRenderer) {
        _normalRenderer->setVisible(true);
        // White removes the grey tint that the disabled look may have left.
        _normalRenderer->setColor(Color3B::WHITE);
    }
    if (_pressedRenderer) _pressedRenderer->setVisible(false);
    if (_disabledRenderer) _disabledRenderer->setVisible(false);
    _normalGreyed = false;
    setRendererScale(1);
}

void Button::onPressStateChangedToPressed() {
    if (_normalRenderer) {
        // The normal picture stays visible during a press only when there is no pressed picture to
        // take its place.
        _normalRenderer->setVisible(_pressedRenderer == nullptr);
        _normalRenderer->setColor(Color3B::WHITE);
    }
    if (_pressedRenderer) _pressedRenderer->setVisible(true);
    if (_disabledRenderer) _disabledRenderer->setVisible(false);
    _normalGreyed = false;
    // With the default _zoomScale of 0.1 the children grow to 1.1 times their size while the
    // pressed action is on.
    setRendererScale(_pressedActionEnabled ? 1 + _zoomScale : 1);
}

void Button::onPressStateChangedToDisabled() {
    if (_pressedRenderer) _pressedRenderer->setVisible(false);
    if (_disabledRenderer) {
        _disabledRenderer->setVisible(true);
        if (_normalRenderer) _normalRenderer->setVisible(false);
        _normalGreyed = false;
    } else if (_normalRenderer) {
        _normalRenderer->setVisible(true);
        // With no disabled picture the normal one is tinted instead; the other two hooks set the
        // tint back to white and clear _normalGreyed.
        _normalRenderer->setColor(Color3B::GRAY);
        _normalGreyed = true;
    }
    setRendererScale(1);
}

bool Button::hitTest(const Vec2& worldPoint) const {
    // A button with a normal picture, or with no title at all, uses the widget's own test; the
    // rest handles a title without a normal picture.
    if (_normalRenderer || !_titleRenderer) return Widget::hitTest(worldPoint);
    if (isShrunkToNothing()) return false;
    Size own = getContentSize();
    Size title = _titleRenderer->getContentSize();
    // Takes the larger side of each, centred on the button. With a content size of 100 x 40 and a
    // title grown to 120 x 30, the box is 120 x 40 starting at x = -10, y = 0.
    Size box(std::max(own.width, title.width), std::max(own.height, title.height));
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect((own.width - box.width) / 2, (own.height - box.height) / 2, box.width, box.height)
        .containsPoint(p);
}

void Button::describe(NodeDescription& out) const {
    Node::describe(out);
    out.className = "Button";
    // The picture name and the title are listed only when not empty, the name under a key that
    // tells a sprite frame from a file.
    if (!_normalName.empty())
        out.addText(_normalType == TextureResType::PLIST ? "frame" : "file", _normalName);
    if (_titleRenderer && !_titleRenderer->getString().empty())
        out.addText("title", _titleRenderer->getString());
    out.add("enabled", _enabled);
}

} // namespace ht
