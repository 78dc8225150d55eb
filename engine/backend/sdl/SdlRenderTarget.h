#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Viewport.h"

struct SDL_Renderer;

namespace eng {

// Draws batched geometry on an SDL renderer, mapping design units (y up) onto
// the renderer's whole output (y down). Shared by the window and the headless
// backend. Owns nothing but its buffers; installs the renderer as the device
// textures are made on for as long as it lives.
class SdlRenderTarget : public RenderTarget {
public:
    explicit SdlRenderTarget(SDL_Renderer* renderer);
    ~SdlRenderTarget() override;
    void beginFrame(const Color4B& clearColor) override;
    void drawGeometry(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void endFrame() override {}
    void setDesignSize(const Size& designSize) override { designSize_ = designSize; }
    void setResolutionPolicy(ResolutionPolicy policy) override { policy_ = policy; }

private:
    struct NativeVertex {  // laid out as SDL_Vertex
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    void keepTurnedQuadsOffTheCopyPath(int vertexCount);
    SDL_Renderer* renderer_;
    bool software_ = false;
    Size designSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    Viewport viewport_{1, 1, 0, 0};  // the Director maps touches through the same viewport
    std::vector<NativeVertex> buffer_;
};

}  // namespace eng
