#pragma once
// A nine-slice sprite: corners keep their size, edges and centre stretch to the content size.

#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace ht {

/// The picture is a rectangle of an image file or a sprite frame. Cap insets are the centre
/// rectangle in the picture's pixels, x right and y DOWN from the picture's top-left corner;
/// Rect::ZERO means a third of each side. The content size starts as the picture's size; a
/// smaller size than the caps shrinks the caps in proportion.
class Scale9Sprite : public Node {
  public:
    /// One piece to draw: `source` in picture pixels (x right, y down from the picture's top-left),
    /// `dest` in the node's own points (origin bottom-left).
    struct Slice {
        Rect source;
        Rect dest;
    };

    /// An empty nine-slice sprite (no picture).
    static Scale9Sprite* create();
    /// The whole image file at an asset path; when no such file exists, a cached frame of that name.
    static Scale9Sprite* create(const std::string& file);
    /// A rectangle of an image file (image pixels, y down from the top; Rect::ZERO: the whole image).
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    /// The whole image file (or frame) with cap insets.
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    /// A frame of the SpriteFrameCache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    /// Loads the picture; a missing file or frame is logged and leaves an untextured sprite of the
    /// rectangle's size (false is never returned for content errors, so callers keep working).
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    /// Shows another frame, keeping the content size.
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    /// The frame drawn from, or null for an image file.
    SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    /// Name of the frame or file the picture came from.
    const std::string& getPictureName() const { return _pictureName; }
    /// The image drawn from (the file, or the frame's sheet), or null when untextured.
    Texture2D* getTexture() const;
    /// Asset path of the image drawn from ("" when untextured).
    const std::string& getTextureFile() const { return _textureFile; }
    /// For an image file: the picture's rectangle in image pixels (y down). For a frame: the frame's rect.
    const Rect& getTextureRect() const { return _textureRect; }
    /// Size of the picture in pixels (as displayed, also for a rotated frame).
    const Size& getOriginalSize() const { return _originalSize; }

    /// The centre rectangle (see the class comment).
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    float getInsetLeft() const { return _capInsets.origin.x; }
    float getInsetTop() const { return _capInsets.origin.y; }
    float getInsetRight() const { return _originalSize.width - _capInsets.getMaxX(); }
    float getInsetBottom() const { return _originalSize.height - _capInsets.getMaxY(); }

    /// Stretches the centre to the size (points).
    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }

    /// The pieces to draw for the current size, empty ones left out (at most nine).
    std::vector<Slice> getSlices() const;

    void describe(NodeDescription& out) const override;

  protected:
    Scale9Sprite() = default;

    /// Cap insets made valid for the picture (ZERO -> thirds; clipped to the picture).
    Rect normalizeInsets(const Rect& capInsets) const;

    RefPtr<SpriteFrame> _spriteFrame;
    mutable RefPtr<Texture2D> _texture;
    std::string _textureFile;
    std::string _pictureName;
    Rect _textureRect;
    Size _originalSize;
    Rect _capInsets;
};

} // namespace ht
