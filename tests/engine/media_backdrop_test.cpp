// The render target clears a frame only where its first draw would not cover
// every pixel, and a window's target keeps a still background in a texture of
// the output's size. Neither may ever change a pixel: every frame is drawn by
// a target that keeps the backdrop and by one that does not, on SDL's own
// renderer, and both must match each other and what the frame should show.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Viewport.h"
#include "tests/engine/media_support.h"

using eng::BlendMode;
using eng::Color4B;
using eng::Size;
using eng::Vertex;

namespace {

const Color4B kClear{10, 20, 30, 255};
const Color4B kStale{200, 100, 50, 255};  // on the surface before each frame

struct Draw {
    eng::Texture2D* texture;
    BlendMode blend;
    float left, bottom, right, top;  // design units
    Color4B tint = mediatest::kWhite;
    float turn = 0;  // moves the top corners sideways: a quad that is not upright
};

// A surface with SDL's software renderer and two targets on it, one that
// keeps the backdrop and one that does not. Each frame is drawn by both, each
// time over a surface filled with a colour no frame uses, so that a pixel
// left undrawn shows.
class Backdrop : public ::testing::Test {
protected:
    void open(int width, int height, eng::ResolutionPolicy policy = eng::ResolutionPolicy::EXACT_FIT) {
        close();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        for (bool keep : {true, false}) {
            auto target = std::make_unique<eng::SdlRenderTarget>(renderer_, keep);
            target->setDesignSize(Size(64, 64));
            target->setResolutionPolicy(policy);
            drawers_.push_back(std::make_unique<eng::Renderer>(target.get()));
            targets_.push_back(std::move(target));
        }
    }
    void close() {
        drawers_.clear();
        targets_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }
    void TearDown() override {
        close();
        eng::AutoreleasePool::getInstance().clear();
    }
    // Textures rebuild themselves on first use once a renderer is there.
    static eng::RefPtr<eng::Texture2D> plainTexture(Color4B colour) {
        mediatest::Picture p(4, 4, colour);
        eng::Image* image = eng::Image::create();
        image->initWithRawData(p.rgba.data(), 4, 4);
        return eng::RefPtr<eng::Texture2D>(eng::Texture2D::createWithImage(image));
    }
    std::vector<uint8_t> drawOn(eng::Renderer& drawer, const std::vector<Draw>& draws) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, kStale.r, kStale.g, kStale.b, kStale.a));
        drawer.beginFrame(kClear);
        for (const Draw& d : draws) {
            const Color4B& c = d.tint;
            Vertex q[4] = {{d.left, d.bottom, c.r, c.g, c.b, c.a, 0, 1},
                           {d.right, d.bottom, c.r, c.g, c.b, c.a, 1, 1},
                           {d.left + d.turn, d.top, c.r, c.g, c.b, c.a, 0, 0},
                           {d.right + d.turn, d.top, c.r, c.g, c.b, c.a, 1, 0}};
            drawer.addQuad(d.texture, d.blend, q);
        }
        drawer.endFrame();
        SDL_RenderFlush(renderer_);
        const auto* p = static_cast<const uint8_t*>(surface_->pixels);
        return std::vector<uint8_t>(p, p + size_t(surface_->pitch) * surface_->h);
    }
    // Draws the frame with and without the kept backdrop; the pixel at (x, y),
    // rows from the top.
    Color4B frame(const std::vector<Draw>& draws, int x, int y) {
        const std::vector<uint8_t> plain = drawOn(*drawers_[1], draws);
        const std::vector<uint8_t> kept = drawOn(*drawers_[0], draws);
        EXPECT_TRUE(kept == plain) << "the kept backdrop changed the picture";
        const uint8_t* p = &kept[size_t(y) * surface_->pitch + size_t(x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    eng::SdlRenderTarget& keptTarget() { return *targets_[0]; }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<std::unique_ptr<eng::SdlRenderTarget>> targets_;
    std::vector<std::unique_ptr<eng::Renderer>> drawers_;
};

TEST_F(Backdrop, WhatTheFirstDrawLeavesUncoveredIsTheClearColour) {
    eng::RefPtr<eng::Texture2D> green = plainTexture(mediatest::kGreen);
    const struct {
        const char* what;
        int width, height;
        eng::ResolutionPolicy policy;
        std::vector<Draw> draws;
        int x, y;  // a pixel the clear colour must reach
    } cases[] = {
        {"an empty frame", 64, 64, eng::ResolutionPolicy::EXACT_FIT, {}, 32, 32},
        {"a first draw over half the frame", 64, 64, eng::ResolutionPolicy::EXACT_FIT,
         {{green.get(), BlendMode::NONE, 0, 0, 32, 64}}, 48, 32},
        {"a first draw that is not upright", 64, 64, eng::ResolutionPolicy::EXACT_FIT,
         {{green.get(), BlendMode::NONE, 0, 0, 64, 64, mediatest::kWhite, 20}}, 2, 2},
        {"bars beside the design area", 128, 64, eng::ResolutionPolicy::SHOW_ALL,
         {{green.get(), BlendMode::NONE, 0, 0, 64, 64}}, 8, 32},
        {"a first solid draw over half the frame", 64, 64, eng::ResolutionPolicy::EXACT_FIT,
         {{nullptr, BlendMode::NONE, 0, 0, 64, 20, mediatest::kGreen}}, 32, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.width, c.height, c.policy);
        frame({{green.get(), BlendMode::NONE, -100, -100, 164, 164}}, 0, 0);  // a kept backdrop first
        EXPECT_EQ(frame(c.draws, c.x, c.y), kClear);
    }
    // Blended over the whole frame, the picture mixes with the clear colour.
    eng::RefPtr<eng::Texture2D> halfGreen = plainTexture({0, 255, 0, 128});
    open(64, 64);
    const Color4B mixed = frame({{halfGreen.get(), BlendMode::ALPHA, 0, 0, 64, 64}}, 32, 32);
    EXPECT_NEAR(mixed.r, kClear.r / 2, 2);
    EXPECT_NEAR(mixed.g, (255 + kClear.g) / 2, 2);
}

TEST_F(Backdrop, AKeptBackgroundFollowsEveryChangeOfTheBackground) {
    eng::RefPtr<eng::Texture2D> green = plainTexture(mediatest::kGreen);
    eng::RefPtr<eng::Texture2D> blue = plainTexture(mediatest::kBlue);
    eng::RefPtr<eng::Texture2D> red = plainTexture(mediatest::kRed);
    open(64, 64);
    auto background = [&](eng::Texture2D* t, Color4B tint = mediatest::kWhite) {
        return Draw{t, BlendMode::NONE, 0, 0, 64, 64, tint};
    };
    auto sprite = [&](float x) { return Draw{red.get(), BlendMode::ALPHA, x, 20, x + 8, 28}; };
    const Color4B darkGreen{0, 128, 0, 255};
    const struct {
        const char* what;
        int frames;
        std::vector<Draw> draws;
        Color4B atBackground, atSprite;  // at pixels (4, 4) and (36, 40)
    } steps[] = {
        {"a background and a sprite", 1, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"the same again", 3, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"the sprite gone", 1, {background(green.get())}, mediatest::kGreen, mediatest::kGreen},
        {"another picture at once", 1, {background(blue.get()), sprite(32)}, mediatest::kBlue, mediatest::kRed},
        {"tinted", 1, {background(green.get(), {128, 128, 128, 255}), sprite(0)}, darkGreen, darkGreen},
        {"another picture for a while", 40, {background(blue.get())}, mediatest::kBlue, mediatest::kBlue},
        {"the first picture again", 1, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"over part of the frame only", 1, {{green.get(), BlendMode::NONE, 0, 0, 64, 40}}, kClear,
         mediatest::kGreen},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i + 1 < s.frames; ++i) frame(s.draws, 0, 0);
        EXPECT_EQ(frame(s.draws, 4, 4), s.atBackground);
        EXPECT_EQ(frame(s.draws, 36, 40), s.atSprite);
    }
    // A reset device loses the kept texture: the next frame makes it again.
    keptTarget().forgetBackdrop();
    EXPECT_EQ(frame({background(blue.get())}, 4, 4), mediatest::kBlue);
}

}  // namespace
