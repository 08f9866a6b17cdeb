#pragma once
// An image button: normal, pressed and disabled pictures, an optional title, touch phases.

#include "engine/scene/Label.h"
#include "engine/scene/Widget.h"

#include <string>

namespace ht {

class Sprite;

/// The content size is the normal picture's (a frame's untrimmed size); a button without pictures
/// takes its title's size. The pictures are child sprites at z -2 and the title a child label at
/// z -1, centred, so children the game adds (z 0 and up) are drawn in front. Pressed: the pressed
/// picture when there is one (else the normal one, zoomed when the pressed action is on).
/// Disabled look: the disabled picture when there is one, else the normal one greyed.
class Button : public Widget {
  public:
    /// An empty button (no pictures, no title).
    static Button* create();
    /// A button with its pictures; empty names mean "none". PLIST: frame names in the
    /// SpriteFrameCache; LOCAL: asset files. A picture that cannot be found is logged and left out.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);

    bool init() override;
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disableImage, TextureResType texType = TextureResType::LOCAL);

    // --- pictures -------------------------------------------------------------------------
    /// Replaces all three pictures ("" removes one).
    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    /// Replaces the normal picture; the content size follows it.
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    /// Names the pictures were loaded from ("" when none).
    const std::string& getNormalFile() const { return _normalName; }
    const std::string& getPressedFile() const { return _pressedName; }
    const std::string& getDisabledFile() const { return _disabledName; }
    TextureResType getNormalTextureResType() const { return _normalType; }
    /// The picture sprites (null when not loaded).
    Sprite* getRendererNormal() const { return _normalRenderer; }
    Sprite* getRendererClicked() const { return _pressedRenderer; }
    Sprite* getRendererDisabled() const { return _disabledRenderer; }
    /// Size of the normal picture (zero without one).
    Size getNormalTextureSize() const;
    /// True when the normal picture is shown greyed (disabled look without a disabled picture).
    bool isNormalGreyed() const { return _normalGreyed; }

    // --- title ----------------------------------------------------------------------------
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    /// Title size in points.
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    /// Title font file (asset path).
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const;
    void setTitleAlignment(TextHAlignment hAlignment);
    void setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    /// The title label, created on first use (never null); outlines and shadows are set on it.
    Label* getTitleRenderer() const;
    /// Replaces the title label (null removes it).
    void setTitleLabel(Label* label);
    Label* getTitleLabel() const { return getTitleRenderer(); }

    // --- press feedback -------------------------------------------------------------------
    /// Zooms the picture and title by getZoomScale() while pressed when there is no pressed picture.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }
    /// Extra scale while pressed (0.1 = 110%).
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    /// A text-only button is hit on its title's current box (an outline set on the title later
    /// grows it).
    bool hitTest(const Vec2& worldPoint) const override;
    /// Keeps the pictures and title centred in the new size.
    void setContentSize(const Size& size) override;
    void describe(NodeDescription& out) const override;

  protected:
    Button() = default;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    /// A picture sprite for a name, or null (logged) when it cannot be found.
    Sprite* makeRenderer(const std::string& name, TextureResType texType) const;
    void replaceRenderer(Sprite*& slot, Sprite* renderer);
    /// Content size from the normal picture (or the title), children centred.
    void updateLayout();
    void setRendererScale(float scale);

    Sprite* _normalRenderer = nullptr;       // child
    Sprite* _pressedRenderer = nullptr;      // child
    Sprite* _disabledRenderer = nullptr;     // child
    mutable Label* _titleRenderer = nullptr; // child, created on first use
    std::string _normalName;
    std::string _pressedName;
    std::string _disabledName;
    TextureResType _normalType = TextureResType::LOCAL;
    TextureResType _pressedType = TextureResType::LOCAL;
    TextureResType _disabledType = TextureResType::LOCAL;
    bool _normalGreyed = false;
    bool _pressedActionEnabled = false;
    float _zoomScale = 0.1f;
    bool _inLayout = false;
};

} // namespace ht
