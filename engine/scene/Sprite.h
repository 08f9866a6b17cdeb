#pragma once
// A picture: a whole image file, a sprite-sheet frame, or an untextured coloured rectangle.

#include "engine/resource/SpriteFrame.h"
#include "engine/resource/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>

namespace ht {

class Sprite : public Node {
public:
    /// An untextured sprite (drawn as a rectangle of its colour); size it with setTextureRect.
    static Sprite* create();
    /// The image at an asset path, sized from the image; null (logged) when it cannot be loaded.
    static Sprite* create(const std::string& file);
    /// A rectangle of the image at an asset path.
    static Sprite* create(const std::string& file, const Rect& rect);
    /// A frame of the sprite-frame cache, sized to the frame's untrimmed size; null (logged)
    /// when no loaded sheet has it.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    /// A frame; null when the frame is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);

    /// Shows a cached frame by name; keeps the current frame (logged) when it is missing.
    virtual void setSpriteFrame(const std::string& frameName);
    /// Shows a frame and takes its untrimmed size as the content size.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// The frame shown, or null for a file or untextured sprite.
    SpriteFrame* getSpriteFrame() const { return _spriteFrame.get(); }
    /// Name the frame was looked up by, or "" when set from a frame object or a file.
    const std::string& getSpriteFrameName() const { return _spriteFrameName; }
    /// True when the frame shown is the one given.
    bool isFrameDisplayed(SpriteFrame* frame) const { return _spriteFrame.get() == frame; }

    /// Shows a whole image file (asset path) and takes its size.
    virtual void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    /// The image drawn from: the file's texture, or the frame's sheet (loaded on first use); null
    /// for an untextured sprite.
    Texture2D* getTexture() const;
    /// Asset path of the image drawn from ("" when untextured).
    const std::string& getTextureFile() const { return _textureFile; }
    /// The part of the image drawn, in image pixels (the frame's rectangle for a frame).
    virtual void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    /// The frame is stored turned in its sheet.
    bool isTextureRectRotated() const { return _rectRotated; }
    /// Where the trimmed picture sits inside the content: its bottom-left corner, in points.
    Vec2 getOffsetPosition() const;

    virtual void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    virtual void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

    void describe(NodeDescription& out) const override;

protected:
    Sprite();

    RefPtr<SpriteFrame> _spriteFrame;
    std::string _spriteFrameName;
    mutable RefPtr<Texture2D> _texture;
    std::string _textureFile;
    Rect _rect;
    bool _rectRotated = false;
    bool _flippedX = false;
    bool _flippedY = false;

private:
    friend class Animate; // shows frames with the names the animation was built from

    mutable bool _textureMissing = false; // logged once; not looked up again
};

} // namespace ht
