#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Texture2D;

// A rectangle of a texture. rect is in texture pixels; when rotated the region
// is stored turned 90 degrees clockwise in the texture (width and height of
// rect are those of the unrotated frame). offset moves the trimmed rect's
// centre from the centre of the original size (y up). offset and the original
// size are design units: the pixels divided by the texture's content scale.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;
    ~SpriteFrame() override;
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
