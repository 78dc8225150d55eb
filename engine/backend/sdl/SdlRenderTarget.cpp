#include "engine/backend/sdl/SdlRenderTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/RenderDevice.h"
#include "engine/render/Texture2D.h"

namespace eng {

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "SDL_Vertex layout changed");

namespace {
SDL_BlendMode toSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::ADDITIVE: return SDL_BLENDMODE_ADD;
        case BlendMode::NONE: return SDL_BLENDMODE_NONE;
        default: return SDL_BLENDMODE_BLEND;
    }
}
// A backdrop that changes (a background sliding in) is drawn straight at
// most this often rather than redrawn into its texture every frame.
constexpr long kFramesBetweenBackdrops = 30;
}  // namespace

bool SdlRenderTarget::BackdropKey::operator==(const BackdropKey& o) const {
    if (picture != o.picture || width != o.width || height != o.height) return false;
    for (int i = 0; i < 4; ++i) {
        const NativeVertex &a = corners[i], &b = o.corners[i];
        if (a.x != b.x || a.y != b.y || a.u != b.u || a.v != b.v || a.r != b.r || a.g != b.g || a.b != b.b ||
            a.a != b.a)
            return false;
    }
    return true;
}

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, bool keepBackdrop) : renderer_(renderer) {
    buffer_.reserve(4096 * 4);
    SDL_RendererInfo info;
    const bool known = SDL_GetRendererInfo(renderer_, &info) == 0;
    software_ = known && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    keepBackdrop_ = keepBackdrop && known && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    renderdevice::install(renderer_);
}

SdlRenderTarget::~SdlRenderTarget() {
    forgetBackdrop();
    renderdevice::uninstall(renderer_);
}

void SdlRenderTarget::forgetBackdrop() {
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    backdrop_ = nullptr;
    backdropKey_ = {};
    backdropDrawnAt_ = frame_ - kFramesBetweenBackdrops;
}

void SdlRenderTarget::beginFrame(const Color4B& clearColor) {
    ++frame_;
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    if (designSize_.width > 0 && designSize_.height > 0)
        viewport_ = viewportFor(Size(float(outputWidth_), float(outputHeight_)), designSize_, policy_);
    // Cleared with the first draw, unless that draw covers every pixel anyway.
    clearPending_ = true;
    clearColor_ = clearColor;
}

void SdlRenderTarget::clearNow() {
    clearPending_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(renderer_);
}

// A frame that drew nothing is still cleared.
void SdlRenderTarget::endFrame() {
    if (clearPending_) clearNow();
}

// One quad drawn without blending whose rectangle holds the whole output:
// it writes every pixel, whatever its picture.
bool SdlRenderTarget::coversOutput(BlendMode blend, int vertexCount) const {
    if (blend != BlendMode::NONE || vertexCount != 4 || outputWidth_ <= 0 || outputHeight_ <= 0) return false;
    const NativeVertex* v = buffer_.data();  // bottom-left, bottom-right, top-left, top-right
    const bool upright = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[2].x && v[1].x == v[3].x;
    if (!upright) return false;
    const float left = std::fmin(v[0].x, v[1].x), right = std::fmax(v[0].x, v[1].x);
    const float top = std::fmin(v[0].y, v[2].y), bottom = std::fmax(v[0].y, v[2].y);
    return left <= 0 && top <= 0 && right >= float(outputWidth_) && bottom >= float(outputHeight_);
}

// Copies the kept backdrop, drawing it into its texture first when it is new;
// false when it cannot (no target textures), and the quad is drawn straight.
bool SdlRenderTarget::drawBackdrop(SDL_Texture* picture, const int* indices) {
    BackdropKey key;
    key.picture = picture;
    key.width = outputWidth_;
    key.height = outputHeight_;
    std::copy(buffer_.begin(), buffer_.begin() + 4, key.corners);
    if (!(key == backdropKey_)) {
        if (frame_ - backdropDrawnAt_ < kFramesBetweenBackdrops) return false;
        int w = 0, h = 0;
        if (backdrop_ && (SDL_QueryTexture(backdrop_, nullptr, nullptr, &w, &h) != 0 || w != outputWidth_ ||
                          h != outputHeight_)) {
            SDL_DestroyTexture(backdrop_);
            backdrop_ = nullptr;
        }
        if (!backdrop_) {
            backdrop_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outputWidth_,
                                          outputHeight_);
            if (!backdrop_) {
                keepBackdrop_ = false;
                return false;
            }
            SDL_SetTextureBlendMode(backdrop_, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(backdrop_, SDL_ScaleModeNearest);
        }
        if (SDL_SetRenderTarget(renderer_, backdrop_) != 0) {
            keepBackdrop_ = false;
            return false;
        }
        SDL_RenderGeometry(renderer_, picture, reinterpret_cast<const SDL_Vertex*>(buffer_.data()), 4, indices, 6);
        SDL_SetRenderTarget(renderer_, nullptr);
        backdropKey_ = key;
        backdropDrawnAt_ = frame_;
    }
    return SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr) == 0;
}

void SdlRenderTarget::drawGeometry(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    SDL_Texture* native = nullptr;
    if (texture) {
        native = texture->getNativeTextureForDrawing();
        if (!native) return;  // no pixels to show; keep the frame going
    }
    buffer_.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        buffer_[i] = {viewport_.offsetX + v.x * viewport_.scaleX,
                      viewport_.offsetY + (designSize_.height - v.y) * viewport_.scaleY, v.r, v.g, v.b, v.a, v.u, v.v};
    }
    if (software_ && native) keepTurnedQuadsOffTheCopyPath(vertexCount);
    if (native) SDL_SetTextureBlendMode(native, toSdl(blend));
    if (clearPending_) {
        clearPending_ = false;
        if (!coversOutput(blend, vertexCount)) clearNow();
        else if (native && keepBackdrop_ && drawBackdrop(native, indices)) return;
    }
    if (!native) SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    SDL_RenderGeometry(renderer_, native, reinterpret_cast<const SDL_Vertex*>(buffer_.data()), vertexCount, indices,
                       indexCount);
}

// SDL's software renderer turns two triangles that form an upright rectangle
// into a plain (possibly flipped) copy, and loses a texture region that is
// turned 90 degrees (our rotated sheet frames). Moving one corner of such a
// quad by a hundredth of a pixel keeps it on the exact triangle path.
void SdlRenderTarget::keepTurnedQuadsOffTheCopyPath(int vertexCount) {
    for (int q = 0; q + 3 < vertexCount; q += 4) {
        NativeVertex* v = &buffer_[size_t(q)];
        float du = v[1].u - v[0].u, dv = v[1].v - v[0].v;
        if (std::fabs(du) < std::fabs(dv)) v[3].x += 0.01f;
    }
}

}  // namespace eng
