#pragma once
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

// Draws batched geometry on an SDL renderer, mapping design units (y up) onto
// the renderer's whole output (y down). Shared by the window and the headless
// backend. Owns nothing but its buffers; installs the renderer as the device
// textures are made on for as long as it lives.
class SdlRenderTarget : public RenderTarget {
public:
    // keepBackdrop: keep a still background drawn in a texture of the
    // output's size (a window, drawing every frame; not worth its memory
    // for a surface drawn now and then).
    explicit SdlRenderTarget(SDL_Renderer* renderer, bool keepBackdrop = false);
    ~SdlRenderTarget() override;
    void beginFrame(const Color4B& clearColor) override;
    void drawGeometry(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void endFrame() override;
    void setDesignSize(const Size& designSize) override { designSize_ = designSize; }
    void setResolutionPolicy(ResolutionPolicy policy) override { policy_ = policy; }
    // After a device or target reset the kept backdrop is made afresh.
    void forgetBackdrop();
    // Pixels are made by SDL's own software renderer.
    bool drawsInSoftware() const { return software_; }

private:
    struct NativeVertex {  // laid out as SDL_Vertex
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    // A frame's first draw, when it is one opaque picture over the whole
    // output (a screen's background), is drawn once into a texture of the
    // output's size and then copied one texel to one pixel each frame: the
    // same pixels, for a fraction of the work of scaling and filtering the
    // picture anew, where pixels are made in software (SDL's own renderer,
    // or a GL that rasterises on the processor).
    struct BackdropKey {
        SDL_Texture* picture = nullptr;
        int width = 0, height = 0;
        NativeVertex corners[4] = {};
        bool operator==(const BackdropKey& o) const;
    };
    void clearNow();
    bool coversOutput(BlendMode blend, int vertexCount) const;
    bool drawBackdrop(SDL_Texture* picture, const int* indices);
    void keepTurnedQuadsOffTheCopyPath(int vertexCount);
    SDL_Renderer* renderer_;
    bool software_ = false;
    bool keepBackdrop_ = false;
    bool clearPending_ = false;
    Color4B clearColor_;
    int outputWidth_ = 0, outputHeight_ = 0;
    SDL_Texture* backdrop_ = nullptr;
    BackdropKey backdropKey_;
    long frame_ = 0, backdropDrawnAt_ = -1000;
    Size designSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    Viewport viewport_{1, 1, 0, 0};  // the Director maps touches through the same viewport
    std::vector<NativeVertex> buffer_;
};

}  // namespace eng
