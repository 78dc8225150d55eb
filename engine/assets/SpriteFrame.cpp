/*
 * Builds autoreleased frames that each hold their own reference to a texture, taken in the full
 * createWithTexture and given back in the destructor.
 */
#include "engine/assets/SpriteFrame.h"

#include "engine/render/Texture2D.h"

namespace eng {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // Converts pixels to design units: a 200 x 100 rect at content scale 2 has an original size of
    // 100 x 50.
    const float scale = texture ? texture->getContentScale() : 1;
    return createWithTexture(texture, rect, false, Vec2::ZERO, Size(rect.size.width / scale, rect.size.height / scale));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    if (texture) texture->retain();
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

SpriteFrame* SpriteFrame::clone() const {
    // The stored size is already in design units, so the overload that divides by the scale must
    // not be used.
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
