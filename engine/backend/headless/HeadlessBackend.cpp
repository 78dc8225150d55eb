/*
 * Draws into a memory surface with SDL's software renderer, so that frames can be made, read back
 * and saved without a window. The constructor builds the surface, the renderer and the render
 * target in that order, each resting on the one before; a failed step is logged and leaves the
 * later ones null. Callers draw through the render target and then read a pixel or save the
 * surface.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend(int width, int height) { create(width, height); }

    ~HeadlessBackend() override { destroy(); }

    // The surface is made once: the renderer's target must stay the same
    // object for the renderer that draws into it.
    void setFrameSize(int width, int height) override {
        if (width != width_ || height != height_)
            log("Headless: frame size stays %dx%d (asked for %dx%d)", width_, height_, width, height);
    }

    Size getFrameSize() const override { return Size(float(width_), float(height_)); }
    // No event can close this backend, so the answer is to carry on.
    bool pollEvents() override { return true; }
    RenderTarget* getRenderTarget() override { return target_.get(); }
    void present() override {
        if (renderer_) SDL_RenderPresent(renderer_);
    }
    bool isHeadless() const override { return true; }

    bool saveScreenshot(const std::string& path) override {
        if (!surface_) {
            log("Screenshot %s: no surface", path.c_str());
            return false;
        }
        // The software renderer may queue commands; make sure they reached the surface.
        SDL_RenderFlush(renderer_);
        if (IMG_SavePNG(surface_, path.c_str()) != 0) {
            log("Screenshot %s could not be written (%s)", path.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }

    bool readPixel(int x, int y, Color4B* out) override {
        if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return false;
        SDL_RenderFlush(renderer_);
        SDL_LockSurface(surface_);
        // Rows lie pitch bytes apart, which may be more than width * 4. With a pitch of 4544,
        // pixel (3, 2) starts at byte 2 * 4544 + 3 * 4 = 9100. RGBA32 means the bytes are in the
        // order r, g, b, a whatever the machine's byte order.
        const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch + size_t(x) * 4;
        *out = Color4B(p[0], p[1], p[2], p[3]);
        SDL_UnlockSurface(surface_);
        return true;
    }

private:
    void create(int width, int height) {
        width_ = width;
        height_ = height;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) {
            log("Headless: cannot create a %dx%d surface (%s)", width, height, SDL_GetError());
            return;
        }
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            log("Headless: cannot create the software renderer (%s)", SDL_GetError());
            return;
        }
        target_ = std::make_unique<SdlRenderTarget>(renderer_);
    }

    // Takes things down in the reverse order of create: the renderer draws into the surface, so it
    // has to go before it.
    void destroy() {
        target_.reset();  // drops the textures made on this renderer first
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }

    int width_ = 0, height_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderTarget> target_;
};

}  // namespace

std::unique_ptr<Backend> createHeadlessBackend(int width, int height) {
    return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace eng
