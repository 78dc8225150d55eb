// A picture or label blended at opacity 0 changes no pixel and is not sent to
// the screen; one drawn without blending still writes its pixels.
#include <functional>
#include <string>

#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/media_support.h"

using eng::AffineTransform;
using eng::BlendMode;

namespace {

// Stands in for the screen: it draws nothing and only adds up the quads the renderer hands over,
// so a case can tell "sent but invisible" from "not sent at all".
class QuadCounter : public eng::RenderTarget {
public:
    // One target serves all the cases, so the count has to start again with each frame.
    void beginFrame(const eng::Color4B&) override { quads = 0; }
    // A quad has four vertices, so 8 vertices count as 2. The sum is kept because one frame may
    // arrive in several calls.
    void drawGeometry(eng::Texture2D*, BlendMode, const eng::Vertex*, int n, const int*, int) override { quads += n / 4; }
    void endFrame() override {}
    void setDesignSize(const eng::Size&) override {}
    int quads = 0;
};

class Faded : public mediatest::ScratchTest {};

TEST_F(Faded, OnlyWhatCanChangeAPixelIsDrawn) {
    ASSERT_TRUE(mediatest::Picture(8, 8, {255, 255, 255, 128}).savePng(path("glow.png")));
    eng::Texture2D* glow = eng::TextureCache::getInstance()->addImage("glow.png");
    ASSERT_NE(glow, nullptr);
    const struct {
        const char* what;
        // Called inside the loop, so each case gets a fresh tree.
        std::function<eng::Node*()> make;  // a tree under a plain node
        int quads;
    } cases[] = {
        {"a picture faded out", [&] {
             eng::Sprite* s = eng::Sprite::createWithTexture(glow);
             s->setOpacity(0);
             return s;
         }, 0},
        {"an added picture faded out", [&] {
             eng::Sprite* s = eng::Sprite::createWithTexture(glow);
             // Adding a colour scaled by 0 leaves the pixel as it was.
             s->setBlendMode(BlendMode::ADDITIVE);
             s->setOpacity(0);
             return s;
         }, 0},
        {"a picture drawn without blending at opacity 0", [&] {
             eng::Sprite* s = eng::Sprite::createWithTexture(glow);
             // Without blending the source replaces what is below, even at alpha 0, so skipping
             // this quad would change the picture.
             s->setBlendMode(BlendMode::NONE);
             s->setOpacity(0);
             return s;
         }, 1},
        {"a picture nearly faded out", [&] {
             eng::Sprite* s = eng::Sprite::createWithTexture(glow);
             // The smallest opacity above 0: the cut must be at exactly 0.
             s->setOpacity(1);
             return s;
         }, 1},
        {"a picture under a parent faded out", [&] {
             eng::Sprite* parent = eng::Sprite::createWithTexture(glow);
             // The child keeps its own full opacity; only the parent's 0 passed down can hide it.
             // Expecting 0 quads covers both pictures.
             parent->setCascadeOpacityEnabled(true);
             parent->setOpacity(0);
             parent->addChild(eng::Sprite::createWithTexture(glow));
             return parent;
         }, 0},
        {"a label faded out", [&] {
             eng::Label* l = eng::Label::createWithTTF("+10s", "fonts/arial.ttf", 20);
             l->setOpacity(0);
             return l;
         }, 0},
        {"a label faded out and in again", [&] {
             eng::Label* l = eng::Label::createWithTTF("+10s", "fonts/arial.ttf", 20);
             l->setOpacity(0);
             // Skipping must not outlast the opacity: the whole text comes back as one quad.
             l->setOpacity(255);
             return l;
         }, 1},
    };
    // Must precede the loop, where the labels look for their font.
    eng::FileUtils::getInstance()->setSearchPaths({dir(), std::string(CQ_RESOURCE_DIR) + "/"});
    QuadCounter target;
    eng::Renderer renderer(&target);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::RefPtr<eng::Node> root(eng::Node::create());
        root->addChild(c.make());
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        EXPECT_EQ(target.quads, c.quads);
    }
}

}  // namespace
