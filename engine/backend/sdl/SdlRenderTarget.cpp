#include "engine/backend/sdl/SdlRenderTarget.h"

#include <SDL.h>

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
}  // namespace

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer) : renderer_(renderer) {
    buffer_.reserve(4096 * 4);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    renderdevice::install(renderer_);
}

SdlRenderTarget::~SdlRenderTarget() { renderdevice::uninstall(renderer_); }

void SdlRenderTarget::beginFrame(const Color4B& clearColor) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (designSize_.width > 0 && designSize_.height > 0)
        viewport_ = viewportFor(Size(float(w), float(h)), designSize_, policy_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderTarget::drawGeometry(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    SDL_Texture* native = nullptr;
    if (texture) {
        native = texture->getNativeTextureForDrawing();
        if (!native) return;  // no pixels to show; keep the frame going
        SDL_SetTextureBlendMode(native, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    }
    buffer_.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        buffer_[i] = {viewport_.offsetX + v.x * viewport_.scaleX,
                      viewport_.offsetY + (designSize_.height - v.y) * viewport_.scaleY, v.r, v.g, v.b, v.a, v.u, v.v};
    }
    if (software_ && native) keepTurnedQuadsOffTheCopyPath(vertexCount);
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
