#include "engine/render/Sprite.h"

#include <utility>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

// Frame rectangles are in texture pixels.
Rect wholeTexture(const Texture2D* texture) {
    // A texture that is still decoding already knows its size, so this works before its pixels
    // arrive.
    return Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

}  // namespace

// Every factory returns a sprite: when the picture or frame is missing it is
// an empty one that draws nothing (the lookup logged the name), so a missing
// file never takes the game down.

Sprite* Sprite::create() {
    auto* s = new Sprite();
    s->init();
    // The caller does not own the result: unless something retains the sprite, it goes when the
    // autorelease pool is cleared at the end of the frame.
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& fileName) {
    auto* s = new Sprite();
    s->init();
    s->initWithFile(fileName);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    s->init();
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame) s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    s->init();
    if (!frame) log("Sprite: no sprite frame given");
    if (frame) s->initWithSpriteFrame(frame);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    s->init();
    if (!texture) log("Sprite: no texture given");
    if (texture) s->initWithTexture(texture, wholeTexture(texture));
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    s->init();
    if (!texture) log("Sprite: no texture given");
    if (texture) s->initWithTexture(texture, rect);
    s->autorelease();
    return s;
}

Sprite::~Sprite() {
    if (frame_) frame_->release();
    if (texture_) texture_->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(fileName);
    if (!texture) return false;  // the cache logged the name
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // Every way of making a sprite centres it on its position, also for
    // subclasses that skip init().
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (!texture) return false;
    // Wrapping the texture in a frame lets this path share the state handling of setSpriteFrame(),
    // including a subclass's override of it.
    setSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Only the pointer is compared, so a frame object altered in place is not picked up by setting
    // it again.
    if (frame == frame_) return;
    markSceneChanged();
    if (frame) frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    Texture2D* texture = frame ? frame->getTexture() : nullptr;
    // Two frames cut from one atlas share their texture, so texture may equal texture_ here.
    // Retaining before releasing keeps the count from touching zero in between.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    if (!frame) {
        textureRect_ = Rect();
        rotated_ = false;
        offset_ = Vec2::ZERO;
        trimmedSize_ = Size::ZERO;
        setContentSize(Size::ZERO);
        return;
    }
    textureRect_ = frame->getRect();
    rotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    // The rectangle is in texture pixels; the sprite measures in design units.
    const float scale = texture ? texture->getContentScale() : 1;
    // With a content scale of 2, a 200 x 100 pixel rectangle measures 100 x 50 units. The scale is
    // read only here, so a later change of the texture's scale has no effect on this size until
    // another frame is set.
    trimmedSize_ = Size(frame->getRect().size.width / scale, frame->getRect().size.height / scale);
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown name leaves the current picture in place, whereas a null frame empties the
    // sprite.
    if (frame) setSpriteFrame(frame);
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ != flipped) markSceneChanged();
    flippedX_ = flipped;
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ != flipped) markSceneChanged();
    flippedY_ = flipped;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    if (!texture_ || trimmedSize_.width <= 0 || trimmedSize_.height <= 0) return;
    const Size& original = getContentSize();
    // Where the trimmed rectangle sits inside the original frame (y up).
    float x0 = (original.width - trimmedSize_.width) / 2 + offset_.x;
    float y0 = (original.height - trimmedSize_.height) / 2 + offset_.y;
    if (flippedX_) x0 = original.width - x0 - trimmedSize_.width;
    if (flippedY_) y0 = original.height - y0 - trimmedSize_.height;
    float x1 = x0 + trimmedSize_.width, y1 = y0 + trimmedSize_.height;

    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    const Rect& r = textureRect_;
    // Texture coordinates for the corners bl, br, tl, tr.
    float u[4], v[4];
    if (!rotated_) {
        float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        u[0] = left;  v[0] = bottom;
        u[1] = right; v[1] = bottom;
        u[2] = left;  v[2] = top;
        u[3] = right; v[3] = top;
    } else {
        // Stored turned clockwise: the frame's left edge runs along the
        // region's top edge.
        float left = r.origin.x / tw, right = (r.origin.x + r.size.height) / tw;
        float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        u[0] = left;  v[0] = top;
        u[1] = left;  v[1] = bottom;
        u[2] = right; v[2] = top;
        u[3] = right; v[3] = bottom;
    }
    if (flippedX_) {
        std::swap(u[0], u[1]); std::swap(v[0], v[1]);
        std::swap(u[2], u[3]); std::swap(v[2], v[3]);
    }
    if (flippedY_) {
        std::swap(u[0], u[2]); std::swap(v[0], v[2]);
        std::swap(u[1], u[3]); std::swap(v[1], v[3]);
    }

    Color3B color = getDisplayedColor();
    uint8_t alpha = getDisplayedOpacity();
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = worldTransform.apply(corners[i]);
        quad[i] = {p.x, p.y, color.r, color.g, color.b, alpha, u[i], v[i]};
    }
    // Blending an opaque picture drawn at full opacity changes nothing.
    const BlendMode blend = blend_ == BlendMode::ALPHA && alpha == 255 && texture_->isOpaque() ? BlendMode::NONE : blend_;
    // Blended (or added) at opacity 0 it changes no pixel: pictures faded out
    // and left in the scene, such as a lamp's flash over the whole screen,
    // then cost nothing.
    if (alpha == 0 && blend != BlendMode::NONE) return;
    renderer.addQuad(texture_, blend, quad);
}

}  // namespace eng
