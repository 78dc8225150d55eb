#include "engine/backend/sdl/SdlRenderTarget.h"

#include <SDL.h>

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
    renderdevice::install(renderer_);
}

SdlRenderTarget::~SdlRenderTarget() { renderdevice::uninstall(renderer_); }

void SdlRenderTarget::beginFrame(const Color4B& clearColor) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (designSize_.width > 0 && designSize_.height > 0) {
        scaleX_ = float(w) / designSize_.width;
        scaleY_ = float(h) / designSize_.height;
    }
    pixelHeight_ = float(h);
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
        buffer_[i] = {v.x * scaleX_, pixelHeight_ - v.y * scaleY_, v.r, v.g, v.b, v.a, v.u, v.v};
    }
    SDL_RenderGeometry(renderer_, native, reinterpret_cast<const SDL_Vertex*>(buffer_.data()), vertexCount, indices,
                       indexCount);
}

}  // namespace eng
