#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

// A textured quad. Content size is the frame's original (untrimmed) size; the
// trimmed rectangle is placed by the frame's offset. Holds its frame and texture.
class Sprite : public Node {
public:
    static Sprite* create();                                // empty: no texture
    static Sprite* create(const std::string& fileName);     // a picture file
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture2D* getTexture() const { return texture_; }
    // Is the displayed frame this one (same object)?
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame_ == frame; }
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }
    void setBlendMode(BlendMode mode) {
        if (mode != blend_) markSceneChanged();
        blend_ = mode;
    }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    Sprite() = default;
    ~Sprite() override;
    SpriteFrame* frame_ = nullptr;   // retained
    Texture2D* texture_ = nullptr;   // retained
    Rect textureRect_;               // in texture pixels
    bool rotated_ = false;
    Vec2 offset_;                    // of the trimmed rect's centre from the original centre
    Size trimmedSize_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::ALPHA;
};

}  // namespace eng
