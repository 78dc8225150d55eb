// The render target clears a frame only where its first draw would not cover
// every pixel, and keeps a still background in a texture of the output's
// size. Neither may ever show a stale pixel.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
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
const Color4B kStale{200, 100, 50, 255};  // what the frame before left

eng::RefPtr<eng::Texture2D> plainTexture(Color4B colour) {
    mediatest::Picture p(4, 4, colour);
    eng::Image* image = eng::Image::create();
    image->initWithRawData(p.rgba.data(), 4, 4);
    return eng::RefPtr<eng::Texture2D>(eng::Texture2D::createWithImage(image));
}

struct Draw {
    eng::Texture2D* texture;
    BlendMode blend;
    float left, bottom, right, top;  // design units
    Color4B tint = mediatest::kWhite;
    float turn = 0;  // moves the top corners sideways: a quad that is not upright
};

class Backdrop : public ::testing::Test {
protected:
    void open(int width, int height, eng::ResolutionPolicy policy = eng::ResolutionPolicy::EXACT_FIT) {
        backend_ = eng::createHeadlessBackend(width, height);
        backend_->getRenderTarget()->setDesignSize(Size(64, 64));
        backend_->getRenderTarget()->setResolutionPolicy(policy);
        renderer_ = std::make_unique<eng::Renderer>(backend_->getRenderTarget());
    }
    void frame(const std::vector<Draw>& draws) {
        renderer_->beginFrame(kClear);
        for (const Draw& d : draws) {
            const Color4B& c = d.tint;
            Vertex q[4] = {{d.left, d.bottom, c.r, c.g, c.b, c.a, 0, 1},
                           {d.right, d.bottom, c.r, c.g, c.b, c.a, 1, 1},
                           {d.left + d.turn, d.top, c.r, c.g, c.b, c.a, 0, 0},
                           {d.right + d.turn, d.top, c.r, c.g, c.b, c.a, 1, 0}};
            renderer_->addQuad(d.texture, d.blend, q);
        }
        renderer_->endFrame();
    }
    Color4B pixel(int x, int y) {
        Color4B c;
        EXPECT_TRUE(backend_->readPixel(x, y, &c));
        return c;
    }
    std::unique_ptr<eng::Backend> backend_;
    std::unique_ptr<eng::Renderer> renderer_;
};

TEST_F(Backdrop, WhatTheFirstDrawLeavesUncoveredIsTheClearColour) {
    eng::RefPtr<eng::Texture2D> stale = plainTexture(kStale);
    eng::RefPtr<eng::Texture2D> green = plainTexture(mediatest::kGreen);
    eng::RefPtr<eng::Texture2D> halfGreen = plainTexture({0, 255, 0, 128});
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
        frame({{stale.get(), BlendMode::NONE, -100, -100, 164, 164}});
        ASSERT_EQ(pixel(c.x, c.y), kStale);
        frame(c.draws);
        EXPECT_EQ(pixel(c.x, c.y), kClear);
    }
    // Blended over the whole frame, the picture mixes with the clear colour.
    open(64, 64);
    frame({{stale.get(), BlendMode::NONE, 0, 0, 64, 64}});
    frame({{halfGreen.get(), BlendMode::ALPHA, 0, 0, 64, 64}});
    const Color4B mixed = pixel(32, 32);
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
        Color4B atBackground, atSprite;  // at pixels (4, 4) and (36, 40), rows from the top
    } steps[] = {
        {"a background and a sprite", 1, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"the same again", 3, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"the sprite gone", 1, {background(green.get())}, mediatest::kGreen, mediatest::kGreen},
        {"another picture at once", 1, {background(blue.get()), sprite(32)}, mediatest::kBlue, mediatest::kRed},
        {"tinted", 1, {background(green.get(), {128, 128, 128, 255}), sprite(0)}, darkGreen, darkGreen},
        {"another picture for a while", 40, {background(blue.get())}, mediatest::kBlue, mediatest::kBlue},
        {"the first picture again", 1, {background(green.get()), sprite(32)}, mediatest::kGreen, mediatest::kRed},
        {"over part of the frame only", 1, {{green.get(), BlendMode::NONE, 0, 0, 64, 40}}, kClear, mediatest::kGreen},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        for (int i = 0; i < s.frames; ++i) frame(s.draws);
        const Color4B atBackground = pixel(4, 4), atSprite = pixel(36, 40);
        EXPECT_EQ(atBackground, s.atBackground);
        EXPECT_EQ(atSprite, s.atSprite);
    }
}

}  // namespace
