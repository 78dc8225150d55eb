/*
 * Checks what sprites, labels and textures hand to the renderer and which pixels come out of it.
 * Some tests draw into a target that records calls, so batching, corner positions and texture
 * coordinates can be compared exactly; others draw into a headless backend and read pixels back.
 * Labels render their text lazily into shared atlas pages, and much of the code counts those
 * renders and page uploads around single frames. The counters and the texture, font and atlas
 * caches are shared across tests, so the counts are taken as differences and what a test borrows
 * from the Director or the atlas is given back.
 */
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SpriteFrame.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/platform/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/media_support.h"

using eng::AffineTransform;
using eng::BlendMode;
using eng::Rect;
using eng::Size;
using eng::Vec2;
using eng::Vertex;
using mediatest::Picture;

namespace {

// Keeps what reached the target, rasterises nothing.
class CaptureTarget : public eng::RenderTarget {
public:
    // One drawGeometry call with its vertices and indices copied, so a test can still look at them
    // after endFrame, whatever the renderer then does with its own buffers.
    struct Call {
        eng::Texture2D* texture;
        BlendMode blend;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    // Dropping the old calls here, not in endFrame, leaves the last finished frame readable until
    // the next one begins.
    void beginFrame(const eng::Color4B&) override { calls.clear(); ++frames; }
    void drawGeometry(eng::Texture2D* texture, BlendMode blend, const Vertex* v, int n, const int* idx,
                      int ni) override {
        // The indices are kept as they came, counted from the first vertex of this same call and
        // not from the start of the frame.
        calls.push_back({texture, blend, std::vector<Vertex>(v, v + n), std::vector<int>(idx, idx + ni)});
    }
    void endFrame() override {}
    void setDesignSize(const Size&) override {}
    std::vector<Call> calls;
    int frames = 0;
};

// Gives each test two textures of the same size and content, so that only their identity can split
// a batch. The 64 x 32 size is what the texture coordinates below are divided by: u by 64, v by
// 32.
class MediaRender : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        Picture p(64, 32, mediatest::kWhite);
        ASSERT_TRUE(p.savePng(path("tex.png")));
        ASSERT_TRUE(p.savePng(path("other.png")));
        texture_ = eng::TextureCache::getInstance()->addImage("tex.png");
        other_ = eng::TextureCache::getInstance()->addImage("other.png");
        ASSERT_NE(texture_, nullptr);
    }
    // Plain pointers from the texture cache: the fixture takes no reference of its own and
    // releases nothing.
    eng::Texture2D* texture_ = nullptr;
    eng::Texture2D* other_ = nullptr;
    CaptureTarget target_;
};

// Compares one corner with its expected place and texture coordinate. Positions run to tens of
// units and get the wider tolerance; coordinates lie between 0 and 1 and get a tighter one.
void expectCorner(const Vertex& v, float x, float y, float u, float vv) {
    EXPECT_NEAR(v.x, x, 1e-4);
    EXPECT_NEAR(v.y, y, 1e-4);
    EXPECT_NEAR(v.u, u, 1e-5);
    EXPECT_NEAR(v.v, vv, 1e-5);
}

// Quads merge into one draw call only while texture and blend mode both stay the same. The eight
// steps form runs of 3, 2, 1, 1 and 1: the sixth quad returns to the first texture but may not
// join the first run, because that would draw it beneath the two quads in between.
TEST_F(MediaRender, BatchesRunsOfEqualTextureAndBlend) {
    eng::Renderer renderer(&target_);
    // All corners are zero, as the grouping depends on texture and blend alone and the capture
    // target never looks at the geometry.
    Vertex q[4] = {};
    struct Step { eng::Texture2D* tex; BlendMode blend; };
    const std::vector<Step> steps = {
        {texture_, BlendMode::ALPHA}, {texture_, BlendMode::ALPHA}, {texture_, BlendMode::ALPHA},
        {other_, BlendMode::ALPHA},   {other_, BlendMode::ALPHA},   {texture_, BlendMode::ALPHA},
        {texture_, BlendMode::ADDITIVE}, {nullptr, BlendMode::ALPHA},
    };
    // The second pass expects the same numbers as the first, so a batch or a statistic that
    // carried over from one frame to the next would show as a doubled count.
    for (int frame = 0; frame < 2; ++frame) {
        renderer.beginFrame();
        for (const auto& s : steps) renderer.addQuad(s.tex, s.blend, q);
        renderer.endFrame();
        ASSERT_EQ(target_.calls.size(), 5u);
        EXPECT_EQ(renderer.lastFrameStats().drawCalls, 5);
        EXPECT_EQ(renderer.lastFrameStats().quads, 8);
        // Each quad adds four vertices and six indices, so the first run of three must arrive as
        // 12 vertices and 18 indices.
        const std::vector<size_t> quadsPerCall = {3, 2, 1, 1, 1};
        for (size_t i = 0; i < quadsPerCall.size(); ++i) {
            EXPECT_EQ(target_.calls[i].vertices.size(), quadsPerCall[i] * 4);
            EXPECT_EQ(target_.calls[i].indices.size(), quadsPerCall[i] * 6);
        }
        EXPECT_EQ(target_.calls[4].texture, nullptr);
        EXPECT_EQ(target_.calls[3].blend, BlendMode::ADDITIVE);
        // Two triangles per quad over its own four corners.
        EXPECT_EQ(target_.calls[0].indices, (std::vector<int>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
    }
    // An empty frame draws nothing.
    renderer.beginFrame();
    renderer.endFrame();
    // The frame before had five calls, so a zero here also shows that the statistics start again
    // with each frame.
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 0);
}

// A trimmed frame is placed inside its untrimmed size: half the size difference plus the offset.
// For the first case that is (20 - 10) / 2 + 2 = 7 across and (12 - 6) / 2 - 1 = 2 up. Flipping
// mirrors the offset as well, 5 - 2 = 3, and swaps left and right texture coordinates, but leaves
// the height alone.
TEST_F(MediaRender, SpriteQuadsPlaceTrimmedAndRotatedFrames) {
    eng::Renderer renderer(&target_);
    struct Case {
        const char* what;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
        bool flipX;
        // Expected bl and tr positions, and uv of bl, br, tl, tr.
        Vec2 bl, tr;
        float uv[4][2];
    };
    // Edges of the trimmed region as fractions of the sheet. Positions grow upwards while v grows
    // downwards, so the bottom corners take the larger v, 6 / 32.
    const float l = 16.f / 64, r = 26.f / 64, t = 0, b = 6.f / 32;
    // The rotated frame is described as 16 x 8 but lies in the sheet as 8 wide and 16 high, hence
    // u from 32 to 40 and v from 0 to 16.
    const float rl = 32.f / 64, rr = 40.f / 64, rb = 16.f / 32;
    const std::vector<Case> cases = {
        {"trimmed", Rect(16, 0, 10, 6), false, Vec2(2, -1), Size(20, 12), false, {7, 2}, {17, 8},
         {{l, b}, {r, b}, {l, t}, {r, t}}},
        {"trimmed flipped", Rect(16, 0, 10, 6), false, Vec2(2, -1), Size(20, 12), true, {3, 2}, {13, 8},
         {{r, b}, {l, b}, {r, t}, {l, t}}},
        // Stored turned clockwise: the frame's left edge is the region's top edge.
        {"rotated", Rect(32, 0, 16, 8), true, Vec2(0, 0), Size(16, 8), false, {0, 0}, {16, 8},
         {{rl, t}, {rl, rb}, {rr, t}, {rr, rb}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Sprite* s = eng::Sprite::createWithSpriteFrame(
            eng::SpriteFrame::createWithTexture(texture_, c.rect, c.rotated, c.offset, c.original));
        s->setFlippedX(c.flipX);
        // Layout sees the untrimmed size, so trimming a picture in its sheet does not shift or
        // shrink the sprite.
        EXPECT_EQ(s->getContentSize(), c.original);
        renderer.beginFrame();
        // With the identity transform the vertices stay in the sprite's own space, whose origin is
        // the bottom-left of the untrimmed size.
        s->draw(renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        ASSERT_EQ(target_.calls.size(), 1u);
        const auto& v = target_.calls[0].vertices;
        expectCorner(v[0], c.bl.x, c.bl.y, c.uv[0][0], c.uv[0][1]);
        // The case lists two opposite corners; the other two are put together from them, here the
        // right x with the bottom y.
        expectCorner(v[1], c.tr.x, c.bl.y, c.uv[1][0], c.uv[1][1]);
        expectCorner(v[2], c.bl.x, c.tr.y, c.uv[2][0], c.uv[2][1]);
        expectCorner(v[3], c.tr.x, c.tr.y, c.uv[3][0], c.uv[3][1]);
    }
}

TEST_F(MediaRender, SpriteVerticesFollowTheWorldTransformColourAndOpacity) {
    eng::Renderer renderer(&target_);
    eng::Sprite* s = eng::Sprite::createWithTexture(texture_, Rect(0, 0, 10, 4));
    s->setColor(eng::Color3B(10, 20, 30));
    s->setOpacity(128);
    // Rotate 90 degrees clockwise, scale 2, move to (100, 50).
    AffineTransform world{0, -2, 2, 0, 100, 50};
    renderer.beginFrame();
    s->draw(renderer, world);
    renderer.endFrame();
    ASSERT_EQ(target_.calls.size(), 1u);
    const auto& v = target_.calls[0].vertices;
    EXPECT_NEAR(v[1].x, 100, 1e-4);   // (10, 0) -> (100, 30)
    EXPECT_NEAR(v[1].y, 30, 1e-4);
    EXPECT_NEAR(v[2].x, 108, 1e-4);   // (0, 4) -> (108, 50)
    EXPECT_NEAR(v[2].y, 50, 1e-4);
    // Opacity travels in the vertex alpha and the colour is not multiplied by it: red stays 10 at
    // half opacity instead of becoming 5.
    for (const auto& c : v) {
        EXPECT_EQ(c.r, 10);
        EXPECT_EQ(c.g, 20);
        EXPECT_EQ(c.b, 30);
        EXPECT_EQ(c.a, 128);
    }
    // An empty sprite draws nothing.
    renderer.beginFrame();
    // A sprite made without a picture must add no quad at all; an untextured quad would show as a
    // solid rectangle. The call recorded above was cleared by beginFrame.
    eng::Sprite::create()->draw(renderer, world);
    renderer.endFrame();
    EXPECT_TRUE(target_.calls.empty());
}

class MediaLabel : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // The scratch directory holds just what a test writes, so the resource directory is added
        // for fonts/arial.ttf to be found.
        eng::FileUtils::getInstance()->addSearchPath(CQ_RESOURCE_DIR);
    }
};

// Measuring and rendering are separate steps: the size is known as soon as the text is set, while
// the picture is made by the next draw, and then only if something that shows in it has changed.
TEST_F(MediaLabel, MeasuresAtOnceAndRendersOnlyWhenSomethingShownChanges) {
    CaptureTarget target;
    eng::Renderer renderer(&target);
    // The counter runs on across labels and tests, so what matters is how far it has moved from
    // here.
    long start = eng::Label::renderCount();
    eng::Label* label = eng::Label::createWithTTF("Gold 120", "fonts/arial.ttf", 24);
    Size first = label->getContentSize();
    EXPECT_GT(first.width, 20);
    EXPECT_GT(first.height, 20);
    EXPECT_EQ(eng::Label::renderCount(), start);  // nothing drawn yet

    // Draws one frame and returns the renders since the start of the test, not those of this frame
    // alone. The loop below therefore subtracts the previous total.
    auto frame = [&] {
        renderer.beginFrame();
        label->draw(renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        return eng::Label::renderCount() - start;
    };
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(frame(), 1);  // steady frames reuse the texture

    struct Step {
        const char* what;
        std::function<void()> change;
        long renders;  // texture creations expected by the next frame
    };
    // The steps build on each other and their order matters: "same text" repeats the text the
    // label was created with, and "same text colour" repeats the colour set just before it. The
    // node colour costs no render, being a tint in the vertices, whereas the text colour is part
    // of the picture. Two texts in one frame cost one render because nothing is rendered until the
    // draw.
    const std::vector<Step> steps = {
        {"same text", [&] { label->setString("Gold 120"); }, 0},
        {"moved", [&] { label->setPosition(Vec2(50, 50)); }, 0},
        {"node colour", [&] { label->setColor(eng::Color3B(255, 0, 0)); }, 0},
        {"new text", [&] { label->setString("Gold 130"); }, 1},
        {"two texts in one frame", [&] { label->setString("a"); label->setString("Gold 140"); }, 1},
        {"font size", [&] { label->setFontSize(30); }, 1},
        {"text colour", [&] { label->setTextColor(eng::Color4B(0, 255, 0, 255)); }, 1},
        {"same text colour", [&] { label->setTextColor(eng::Color4B(0, 255, 0, 255)); }, 0},
        {"wrap width", [&] { label->setDimensions(60, 0); }, 1},
        {"alignment", [&] { label->setHorizontalAlignment(eng::TextHAlignment::RIGHT); }, 1},
        {"outline", [&] { label->enableOutline(eng::Color4B(0, 0, 0, 255), 2); }, 1},
    };
    long total = frame();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        long now = frame();
        EXPECT_EQ(now - total, s.renders);
        total = now;
    }
}

// A dimension of 0 leaves that side free: with (80, 0) the text wraps at 80 and the height follows
// from the lines. With both sides given, the box is the content size whatever the text needs.
TEST_F(MediaLabel, BoxWrapEmptyAndFontFallbacks) {
    eng::Label* one = eng::Label::createWithTTF("word", "fonts/arial.ttf", 20);
    eng::Label* wrapped =
        eng::Label::createWithTTF("word word word word word", "fonts/arial.ttf", 20, Size(80, 0));
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 80);
    // Five words at this size need at least three lines in a width of 80; the 1 taken off allows
    // for rounding in the line heights.
    EXPECT_GE(wrapped->getContentSize().height, 3 * one->getContentSize().height - 1);
    // A word wider than the box is broken rather than overflowing.
    eng::Label* longWord = eng::Label::createWithTTF("Incomprehensibilities", "fonts/arial.ttf", 20, Size(40, 0));
    EXPECT_GT(longWord->getContentSize().height, one->getContentSize().height);

    eng::Label* box = eng::Label::createWithTTF("x", "fonts/arial.ttf", 20, Size(200, 100),
                                                eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    EXPECT_EQ(box->getContentSize(), Size(200, 100));

    eng::Label* empty = eng::Label::createWithTTF("", "fonts/arial.ttf", 20);
    EXPECT_EQ(empty->getContentSize().width, 0);
    // Asking for the content explicitly shows that empty text ends without a texture, rather than
    // merely not having been rendered yet. Callers of getTexture must expect null here.
    empty->updateContent();
    EXPECT_EQ(empty->getTexture(), nullptr);

    // The log is emptied so that the two checks below see only what the system font and the
    // missing font write.
    clearLog();
    // The system font name resolves to the same measurements as the bundled file, without a
    // message.
    eng::Label* system = eng::Label::createWithSystemFont("word", "Arial", 20);
    EXPECT_EQ(system->getContentSize(), one->getContentSize());
    EXPECT_TRUE(logLines().empty());
    // A font file that cannot be found still gives a usable label, measured like the bundled font,
    // and is reported once by name.
    eng::Label* missing = eng::Label::createWithTTF("word", "fonts/none.ttf", 20);
    EXPECT_EQ(missing->getContentSize(), one->getContentSize());
    EXPECT_EQ(logCount("fonts/none.ttf"), 1);
}

TEST_F(MediaLabel, TexturesExistWithoutARenderer) {
    eng::Label* label = eng::Label::createWithTTF("Hi", "fonts/arial.ttf", 20);
    // Renders the text without any draw, which is how a label gets its texture while no renderer
    // exists.
    label->updateContent();
    ASSERT_NE(label->getTexture(), nullptr);
    // The measured width may be fractional but the rendered picture has whole pixels, so it is
    // rounded up; rounding down would cut off the last column.
    EXPECT_EQ(label->getTextureRect().size.width, std::ceil(label->getContentSize().width));
    // No backend has been made in this test, so the pixels exist in memory only and there is no
    // native copy yet.
    EXPECT_EQ(label->getTexture()->getNativeTexture(), nullptr);
}

// Labels can batch only if they lie on the same texture, which is why short texts share pages. The
// rest of the test guards what sharing needs: slots that do not overlap, slots that are reused,
// and a way out for text too large for a page.
TEST_F(MediaLabel, LabelsShareAtlasPagesAndBatchTogether) {
    CaptureTarget target;
    eng::Renderer renderer(&target);
    // References are held here so the labels, and with them their slots, stay alive through the
    // comparisons below.
    std::vector<eng::RefPtr<eng::Label>> labels;
    for (int i = 0; i < 40; ++i) labels.push_back(eng::Label::createWithTTF("$" + std::to_string(i * 97), "fonts/arial.ttf", 24));
    renderer.beginFrame();
    for (auto& l : labels) l->draw(renderer, AffineTransform::IDENTITY);
    renderer.endFrame();
    // Forty labels in one call means one page, one blend mode and nothing drawn in between.
    EXPECT_EQ(renderer.lastFrameStats().drawCalls, 1);
    // Slots never overlap.
    for (size_t a = 0; a < labels.size(); ++a)
        for (size_t b = a + 1; b < labels.size(); ++b)
            if (labels[a]->getTexture() == labels[b]->getTexture()) {
                // Padding keeps even neighbours apart, so edges never touch.
                EXPECT_FALSE(labels[a]->getTextureRect().intersectsRect(labels[b]->getTextureRect()));
            }
    // Re-rendering many times reuses freed slots instead of filling new pages.
    size_t pages = eng::LabelAtlas::instance().pageCount();
    // Each of the forty labels is rendered anew five times. If a label kept its old slot when it
    // took a new one, 200 more slots would be in use by the end; the page count must not move.
    for (int round = 0; round < 200; ++round) {
        labels[round % 40]->setString("$" + std::to_string(100000 + round));
        labels[round % 40]->updateContent();
    }
    EXPECT_EQ(eng::LabelAtlas::instance().pageCount(), pages);
    // Text too large for a page gets a texture of its own.
    eng::Label* huge = eng::Label::createWithTTF(std::string(60, 'W'), "fonts/arial.ttf", 40);
    huge->updateContent();
    ASSERT_NE(huge->getTexture(), nullptr);
    // A texture of its own needs no neighbours' padding, so the text begins at its very corner,
    // and it may be wider than a page.
    EXPECT_EQ(huge->getTextureRect().origin, Vec2(0, 0));
    EXPECT_GT(huge->getTexture()->getPixelsWide(), eng::LabelAtlas::kPageWidth);
}

// Draws a small scene through the Director into the headless backend and
// checks pixels where the content must be.
class MediaScreenshot : public MediaLabel {
protected:
    // The sessions are locals of the test bodies and are gone by now. The Director goes before the
    // base class cleans up, so no running scene is carried into the next test.
    void TearDown() override {
        eng::Director::destroyInstance();
        MediaLabel::TearDown();
    }
};

TEST_F(MediaScreenshot, RotatedSheetFrameLabelAndFadedSprite) {
    // A sheet whose rotated region has four colours (see the sprite-quad test).
    Picture sheet(64, 32, eng::Color4B(0, 0, 0, 0));
    // Four blocks of 4 x 8 fill the 8 x 16 region at (32, 0). Turned back upright, the top row of
    // the region becomes the left edge of the frame, and so red and green end up on the left and
    // blue and white on the right.
    sheet.fillRect(32, 0, 4, 8, mediatest::kRed);
    sheet.fillRect(36, 0, 4, 8, mediatest::kGreen);
    sheet.fillRect(32, 8, 4, 8, mediatest::kBlue);
    sheet.fillRect(36, 8, 4, 8, mediatest::kWhite);
    sheet.fillRect(0, 0, 16, 16, mediatest::kRed);
    ASSERT_TRUE(sheet.savePng(path("shot.png")));
    // For the turned frame the plist gives the upright size, {16,8}, together with the rotated
    // flag; the region it covers in the sheet is 8 wide and 16 high.
    writeFile("shot.plist", mediatest::plistDocument(
        "<dict><key>frames</key><dict>"
        "<key>turn</key><dict><key>frame</key><string>{{32,0},{16,8}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></dict>"
        "<key>red</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>shot.png</string></dict></dict>"));

    eng::HeadlessSession session;
    ASSERT_TRUE(eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shot.plist"));
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* turned = eng::Sprite::createWithSpriteFrameName("turn");
    turned->setPosition(Vec2(200, 200));
    turned->setScale(10);  // 160 x 80 design units
    scene->addChild(turned);
    eng::Sprite* faded = eng::Sprite::createWithSpriteFrameName("red");
    faded->setPosition(Vec2(900, 500));
    faded->setScale(5);
    faded->setOpacity(128);
    scene->addChild(faded);
    eng::Label* label = eng::Label::createWithTTF("MMMM", "fonts/arial.ttf", 60);
    label->enableOutline(mediatest::kBlue, 3);
    label->setPosition(Vec2(568, 320));
    scene->addChild(label);
    eng::Director::getInstance()->runWithScene(scene);
    // One pass with no time elapsed: the scene becomes the running one and is drawn, and nothing
    // moves by itself.
    eng::Director::getInstance()->mainLoop(0);

    // CQ_SHOT_DIR keeps the picture for a person to look at.
    std::string out = getenv("CQ_SHOT_DIR") ? std::string(getenv("CQ_SHOT_DIR")) + "/media-screenshot.png"
                                            : path("shot-out.png");
    ASSERT_TRUE(session.screenshot(out));
    EXPECT_TRUE(std::filesystem::file_size(out) > 100);

    // Compares red, green and blue within a tolerance and ignores alpha. A tolerance of 0 asks for
    // an exact match, used where nothing may have been drawn.
    auto near = [](eng::Color4B c, eng::Color4B want, int tol) {
        return std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol && std::abs(c.b - want.b) <= tol;
    };
    // Rotated frame: bottom-left red, top-left green, bottom-right blue, top-right white.
    EXPECT_TRUE(near(session.pixelAt(150, 175), mediatest::kRed, 10));
    EXPECT_TRUE(near(session.pixelAt(150, 225), mediatest::kGreen, 10));
    EXPECT_TRUE(near(session.pixelAt(250, 175), mediatest::kBlue, 10));
    EXPECT_TRUE(near(session.pixelAt(250, 225), mediatest::kWhite, 10));
    // Outside the sprite: the black clear colour.
    EXPECT_TRUE(near(session.pixelAt(300, 200), eng::Color4B(0, 0, 0, 255), 0));
    // Half-transparent red over black.
    EXPECT_TRUE(near(session.pixelAt(900, 500), eng::Color4B(128, 0, 0, 255), 6));
    // The label: some bright pixels inside its box, none far outside it.
    Size box = label->getContentSize();
    // Glyph edges are blended, so pixels are counted instead of compared one by one. Asking for
    // high red and green keeps the blue outline out of the first count; asking for low red keeps
    // the white text out of the second.
    int bright = 0, rim = 0;
    for (int x = int(568 - box.width / 2); x < int(568 + box.width / 2); x += 2)
        for (int y = int(320 - box.height / 2); y < int(320 + box.height / 2); y += 2) {
            eng::Color4B c = session.pixelAt(x, y);
            if (c.r > 200 && c.g > 200) ++bright;
            if (c.b > 200 && c.r < 60) ++rim;  // the blue outline around the white text
        }
    EXPECT_GT(bright, 50);
    EXPECT_GT(rim, 20);
    EXPECT_TRUE(near(session.pixelAt(568, 100), eng::Color4B(0, 0, 0, 255), 0));
}

// The pixels of a box of the last drawn frame (design units, which are the
// session's pixels here).
std::vector<eng::Color4B> grabBox(const eng::HeadlessSession& session, const eng::Label* label) {
    // Takes the label's present size with a margin of 2 on each side, so remains of an older,
    // wider text or a neighbour's edge also make a difference. Two grabs can match only if the
    // boxes are equally large, so it must be called while the label still has the text in
    // question.
    Vec2 at = label->getPosition();
    Size box = label->getContentSize();
    std::vector<eng::Color4B> pixels;
    for (int y = int(at.y - box.height / 2) - 2; y < int(at.y + box.height / 2) + 2; ++y)
        for (int x = int(at.x - box.width / 2) - 2; x < int(at.x + box.width / 2) + 2; ++x)
            pixels.push_back(session.pixelAt(x, y));
    return pixels;
}

// A node whose draw changes a label: a change in the middle of the frame.
class ChangesALabelWhenDrawn : public eng::Node {
public:
    // Not owned. While it is null, or the text is empty, drawing this node changes nothing.
    eng::Label* label = nullptr;
    std::string text;
    void draw(eng::Renderer&, const AffineTransform&) override {
        if (label && !text.empty()) label->setString(text);
    }
};

// Each case changes a label in its own way and leaves a finished frame behind; the pixels are then
// compared with those of a newly made label showing the same text in the same place. A stale page,
// a missed upload or a wrong rectangle makes the two differ.
TEST_F(MediaScreenshot, ChangedLabelsShowTheirNewTextHoweverAndWheneverTheyChange) {
    eng::HeadlessSession session;
    eng::Scene* scene = eng::Scene::create();
    auto* changer = new ChangesALabelWhenDrawn();
    changer->init();
    // The node was made with a plain new, so it is set up and handed to the autorelease pool by
    // hand; after that the scene is what keeps it.
    changer->autorelease();
    scene->addChild(changer, -1);  // drawn before the labels
    eng::Label* subject = eng::Label::createWithTTF("Gold 100", "fonts/arial.ttf", 30);
    subject->setPosition(Vec2(300, 320));
    scene->addChild(subject);
    eng::Label* neighbour = eng::Label::createWithTTF("Time 10", "fonts/arial.ttf", 30);
    neighbour->setPosition(Vec2(800, 320));
    scene->addChild(neighbour);
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->mainLoop(0);
    session.draw();

    // What a label that never changed shows for the text, at the same place.
    auto expected = [&](eng::Label* like, const std::string& text) {
        // The reference keeps the new label alive after it is taken out of the scene again.
        eng::RefPtr<eng::Label> fresh = eng::Label::createWithTTF(text, "fonts/arial.ttf", 30);
        fresh->setPosition(like->getPosition());
        // The label under test is hidden meanwhile, or both would be drawn on top of each other
        // and the blended edges would come out too strong.
        like->setVisible(false);
        scene->addChild(fresh);
        session.draw();
        auto pixels = grabBox(session, fresh);
        fresh->removeFromParent();
        like->setVisible(true);
        return pixels;
    };

    struct Case {
        const char* what;
        std::function<void(const std::string& text)> change;  // ends with the frame drawn
        // Set where the case gives the neighbour the same text, so that it is compared as well.
        bool neighbourToo;
    };
    // The cases vary when a page is changed relative to when it is uploaded: before the frame,
    // twice before one frame, in successive frames, and in the middle of a frame. The last two
    // replace what lies behind a page that has already been drawn.
    const std::vector<Case> cases = {
        {"between frames", [&](const std::string& t) { subject->setString(t); session.draw(); }, false},
        {"two labels of one page in one frame",
         [&](const std::string& t) {
             subject->setString(t);
             neighbour->setString(t);
             // Both changes land on the same page, and the count is taken around the draw, so a
             // page sent once per label would give 2.
             long uploads = eng::Texture2D::uploadCount();
             session.draw();
             EXPECT_EQ(eng::Texture2D::uploadCount() - uploads, 1);  // one per changed page
         },
         true},
        {"two labels of one page in one frame, the other way round",
         [&](const std::string& t) {
             neighbour->setString(t);
             subject->setString(t);
             session.draw();
         },
         true},
        {"one label of a page, then another in the next frame",
         [&](const std::string& t) {
             // The page is uploaded with the neighbour's text first; the second change must mark
             // it as changed again, or the subject would show its slot as it was before.
             neighbour->setString(t);
             session.draw();
             subject->setString(t);
             session.draw();
         },
         true},
        {"while hidden, then shown",
         [&](const std::string& t) {
             subject->setVisible(false);
             subject->setString(t);
             // A hidden label puts its render off: the count stays put through this frame, and the
             // text is rendered in the first frame that shows it.
             long renders = eng::Label::renderCount();
             session.draw();
             EXPECT_EQ(eng::Label::renderCount(), renders);  // nothing to show yet
             subject->setVisible(true);
             session.draw();
         },
         false},
        {"by a node drawn before it in the same frame",
         [&](const std::string& t) {
             // The changer is drawn before the subject, so the new text is set when the frame is
             // already under way and still has to appear in that same frame.
             changer->label = subject;
             changer->text = t;
             session.draw();
             // Switched off again, since the frames drawn later for the comparison would otherwise
             // change the label too.
             changer->label = nullptr;
         },
         false},
        {"and then its page grew",
         [&](const std::string& t) {
             subject->setString(t);
             session.draw();
             eng::Texture2D* page = subject->getTexture();
             const int before = page->getPixelsHigh();
             // Other sizes take shelves of their own, so the page must grow.
             for (int i = 0; i < 30; ++i) {
                 eng::Label* other = eng::Label::createWithTTF("Other " + std::to_string(i), "fonts/arial.ttf",
                                                               float(12 + i * 2));
                 other->setPosition(Vec2(float(40 + i * 30), 100));
                 scene->addChild(other);
             }
             session.draw();
             // The page grows in place: it is the same texture object, only taller, so labels that
             // already point to it stay valid and their text must come through the growth
             // unharmed.
             EXPECT_EQ(subject->getTexture(), page);
             EXPECT_GT(page->getPixelsHigh(), before);
             EXPECT_LE(page->getPixelsHigh(), eng::LabelAtlas::kPageHeight);
         },
         false},
        {"and then the device was reset",
         [&](const std::string& t) {
             subject->setString(t);
             session.draw();
             // The reset drops the native copies, so the next frame has to restore the page, text
             // included, from the pixels kept in memory.
             eng::renderdevice::deviceReset();
             session.draw();
         },
         false},
    };
    // Each case gets a text of its own, "Gold 200", "Gold 201" and so on, so pixels left from an
    // earlier case cannot pass for the right ones.
    int n = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "Gold " + std::to_string(n++);
        c.change(text);
        // Both boxes are read before the first comparison, because building the expected picture
        // draws new frames over the one under test.
        auto shown = grabBox(session, subject);
        auto shownNeighbour = grabBox(session, neighbour);
        EXPECT_TRUE(shown == expected(subject, text));
        if (c.neighbourToo) {
            EXPECT_TRUE(shownNeighbour == expected(neighbour, text));
        }
    }
}

// Texture coordinates are fractions of the page height. A slot starting at row 32 has v = 0.5 in a
// page 64 high but 0.25 once the page is 128 high, so growing a page while quads already made for
// it wait to be drawn would make them show the wrong rows.
TEST_F(MediaLabel, PlacingWhileAFrameIsDrawnNeverGrowsAPage) {
    eng::LabelAtlas& atlas = eng::LabelAtlas::instance();
    // One opaque RGBA buffer serves every placement here: it is large enough for 200 x 120, and
    // the 200 x 20 picture uses just its first 20 rows.
    std::vector<uint8_t> picture(size_t(200) * 120 * 4, 255);
    eng::LabelAtlas::Slot low = atlas.place(picture.data(), 200, 20);
    ASSERT_TRUE(low);
    const int height = low.page->getPixelsHigh();
    EXPECT_LT(height, eng::LabelAtlas::kPageHeight);  // a page starts low
    std::vector<eng::LabelAtlas::Slot> slots;
    // Tall pictures while drawing: wherever they go, no page grows under them.
    for (int i = 0; i < 6; ++i) {
        // The last argument forbids growth. The placement must still succeed, inside whichever
        // page it names, while the first page keeps its height.
        slots.push_back(atlas.place(picture.data(), 200, 120, false));
        ASSERT_TRUE(slots.back());
        EXPECT_EQ(low.page->getPixelsHigh(), height);
        EXPECT_LE(slots.back().y + slots.back().height, slots.back().page->getPixelsHigh());
    }
    // Between frames the page grows instead, keeping its power-of-two height.
    for (int i = 0; i < 6; ++i) slots.push_back(atlas.place(picture.data(), 200, 120));
    EXPECT_GT(low.page->getPixelsHigh(), height);
    // A power of two shares no bit with the number below it: 256 & 255 is 0, while 384 & 383
    // leaves 256.
    EXPECT_EQ(low.page->getPixelsHigh() & (low.page->getPixelsHigh() - 1), 0);
    for (auto& s : slots) {
        EXPECT_LE(s.y + s.height, s.page->getPixelsHigh());
        // The atlas is shared by every label of the program, so slots placed by hand are given
        // back; otherwise they would take up room in later tests.
        atlas.release(s);
    }
    atlas.release(low);
}

// Forwards to a real target and notes every upload that happens while the
// frame's geometry is being drawn.
class UploadWatch : public eng::RenderTarget {
public:
    // The inner target is borrowed, not owned, and must outlive the watch.
    explicit UploadWatch(eng::RenderTarget* inner) : inner_(inner) {}
    void beginFrame(const eng::Color4B& clear) override {
        inner_->beginFrame(clear);
        // The baseline is taken after the inner target has begun its frame, so uploads made up to
        // that point do not count as made during the draws.
        atBegin_ = eng::Texture2D::uploadCount();
        uploadsDuringDraws = calls = 0;
    }
    void drawGeometry(eng::Texture2D* texture, BlendMode blend, const Vertex* v, int n, const int* idx,
                      int ni) override {
        inner_->drawGeometry(texture, blend, v, n, idx, ni);
        ++calls;
        // Measured from the baseline after each draw, so it also takes in uploads made between two
        // draws or just before the first one. With a baseline of 7 and a count of 8 after the
        // first draw it reads 1, and it does not fall again within the frame.
        uploadsDuringDraws = eng::Texture2D::uploadCount() - atBegin_;
    }
    void endFrame() override { inner_->endFrame(); }
    void setDesignSize(const Size& size) override { inner_->setDesignSize(size); }
    long uploadsDuringDraws = 0;
    int calls = 0;

private:
    eng::RenderTarget* inner_;
    long atBegin_ = 0;
};

// However many labels of a page change, the page goes up once, and before any geometry is drawn.
// The Director is given a renderer that draws through the watch, which tells uploads ahead of the
// frame from those in the middle of it.
TEST_F(MediaScreenshot, ChangedPagesAreUploadedOnceBeforeTheFrameIsDrawn) {
    eng::HeadlessSession session(640, 320);
    eng::Director* director = eng::Director::getInstance();
    UploadWatch watch(director->getOpenGLView()->getBackend()->getRenderTarget());
    eng::Renderer renderer(&watch);
    // Kept so it can be put back at the end: the renderer and the watch are locals, while the
    // Director lives on until TearDown.
    eng::Renderer* sessionRenderer = director->getRenderer();
    director->setRenderer(&renderer);
    Picture bar(40, 20, mediatest::kBlue);
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithRawData(bar.rgba.data(), bar.width, bar.height));
    eng::Texture2D* barTexture = eng::Texture2D::createWithImage(image);
    eng::Scene* scene = eng::Scene::create();
    std::vector<eng::Label*> labels;
    for (int i = 0; i < 6; ++i) {
        // A bar under each label, as on the head-up display: a draw call each.
        eng::Sprite* s = eng::Sprite::createWithTexture(barTexture);
        s->setPosition(Vec2(float(50 + i * 100), 160));
        scene->addChild(s);
        eng::Label* l = eng::Label::createWithTTF("$" + std::to_string(i), "fonts/arial.ttf", 20);
        l->setPosition(Vec2(float(50 + i * 100), 160));
        scene->addChild(l);
        labels.push_back(l);
    }
    director->runWithScene(scene);
    director->mainLoop(0);
    // Uploads of one drawn frame before its first draw.
    auto frame = [&] {
        // The whole frame's uploads less those seen after the target began it, which leaves the
        // ones made ahead of the drawing.
        long before = eng::Texture2D::uploadCount();
        director->drawScene();
        return eng::Texture2D::uploadCount() - before - watch.uploadsDuringDraws;
    };
    frame();
    EXPECT_EQ(watch.uploadsDuringDraws, 0);
    // Bars and labels alternate and use different textures, so nothing merges: 6 bars and 6 labels
    // make 12 calls. That gives eleven gaps in which a late upload could slip in.
    EXPECT_EQ(watch.calls, 12);
    EXPECT_EQ(frame(), 0);  // nothing changed
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The stride grows with the round: six labels change in the first, labels 0, 2 and 4 in
        // the second, 0 and 3 in the third. The number depends on the round, so label 0 goes from
        // $1000 to $1010 to $1020 and each call is a real change.
        for (size_t i = 0; i < labels.size(); i += size_t(round + 1))
            labels[i]->setString("$" + std::to_string(1000 + round * 10 + int(i)));
        EXPECT_EQ(frame(), 1);
        EXPECT_EQ(watch.uploadsDuringDraws, 0);
    }
    // The local renderer is about to be destroyed and the Director must not be left pointing to
    // it.
    director->setRenderer(sessionRenderer);
}

// A texture keeps its own pixels, and the native copy comes and goes with the renderer. This
// follows one texture through three stages: before a backend exists, while one draws it, and after
// that backend is gone.
TEST(MediaHeadless, TexturesMadeBeforeTheRendererDrawOnceItExists) {
    mediatest::Picture p(8, 8, mediatest::kGreen);
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithRawData(p.rgba.data(), 8, 8));
    eng::RefPtr<eng::Texture2D> early = eng::Texture2D::createWithImage(image);
    EXPECT_EQ(early->getNativeTexture(), nullptr);
    {
        auto backend = eng::createHeadlessBackend(64, 64);
        backend->getRenderTarget()->setDesignSize(Size(64, 64));
        eng::Renderer renderer(backend->getRenderTarget());
        eng::RefPtr<eng::Sprite> s = eng::Sprite::createWithTexture(early);
        s->setPosition(Vec2(32, 32));
        renderer.beginFrame();
        // The transform places the 8 x 8 picture from 28 to 36 on both axes, so the pixel read at
        // (32, 32) lies in its middle.
        s->draw(renderer, AffineTransform{1, 0, 0, 1, 28, 28});
        renderer.endFrame();
        eng::Color4B c;
        ASSERT_TRUE(backend->readPixel(32, 32, &c));
        EXPECT_EQ(c, mediatest::kGreen);
        EXPECT_NE(early->getNativeTexture(), nullptr);
    }
    // The renderer is gone: the texture lets go of its native copy and lives on.
    EXPECT_EQ(early->getNativeTexture(), nullptr);
    EXPECT_EQ(early->getPixelsWide(), 8);
    // No main loop runs in this test, so the autoreleased objects are let go by hand.
    eng::AutoreleasePool::getInstance().clear();
}

TEST(MediaHeadless, ADeviceResetRebuildsTexturesFromTheirSource) {
    auto backend = eng::createHeadlessBackend(16, 16);
    backend->getRenderTarget()->setDesignSize(Size(16, 16));
    mediatest::Picture p(4, 4, mediatest::kBlue);
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithRawData(p.rgba.data(), 4, 4));
    eng::RefPtr<eng::Texture2D> texture = eng::Texture2D::createWithImage(image);
    // Unlike in the test above, the backend already exists, so the native copy is there before
    // anything is drawn. This makes the null after the reset meaningful.
    ASSERT_NE(texture->getNativeTexture(), nullptr);
    eng::renderdevice::deviceReset();  // what the window backend does on SDL_RENDER_DEVICE_RESET
    // The reset just drops the native copy; it is made again when the texture is next needed, here
    // by the draw below.
    EXPECT_EQ(texture->getNativeTexture(), nullptr);
    eng::Renderer renderer(backend->getRenderTarget());
    renderer.beginFrame();
    // Four times 4 x 4 fills the 16 x 16 target, so the pixel at (8, 8) is blue only if the
    // texture's content came back with it.
    eng::Sprite::createWithTexture(texture)->draw(renderer, AffineTransform{4, 0, 0, 4, 0, 0});
    renderer.endFrame();
    eng::Color4B c;
    ASSERT_TRUE(backend->readPixel(8, 8, &c));
    EXPECT_EQ(c, mediatest::kBlue);
    eng::AutoreleasePool::getInstance().clear();
}

}  // namespace

namespace {

// The frame is twice as wide as the design area. EXACT_FIT stretches 64 units over 128 pixels, so
// green reaches the left edge. SHOW_ALL uses the smaller scale, min(128 / 64, 64 / 64) = 1, and
// centres the area at 32 to 96, which leaves the pixel at x = 8 in the bar.
TEST(MediaHeadless, DesignAreaFitsTheFrameAsTheDirectorMapsTouches) {
    struct Case {
        eng::ResolutionPolicy policy;
        eng::Color4B atLeftEdge;
    };
    const eng::Color4B black(0, 0, 0, 255), green(0, 255, 0, 255);
    for (const Case& c : {Case{eng::ResolutionPolicy::EXACT_FIT, green}, Case{eng::ResolutionPolicy::SHOW_ALL, black}}) {
        auto backend = eng::createHeadlessBackend(128, 64);
        backend->getRenderTarget()->setDesignSize(Size(64, 64));
        backend->getRenderTarget()->setResolutionPolicy(c.policy);
        eng::Renderer renderer(backend->getRenderTarget());
        // An untextured green quad over exactly the design area; each vertex is x, y, then red,
        // green, blue, alpha, then u and v. Where green ends is where the mapped area ends.
        Vertex q[4] = {{0, 0, 0, 255, 0, 255, 0, 0}, {64, 0, 0, 255, 0, 255, 0, 0},
                       {0, 64, 0, 255, 0, 255, 0, 0}, {64, 64, 0, 255, 0, 255, 0, 0}};
        renderer.beginFrame(black);
        renderer.addQuad(nullptr, BlendMode::NONE, q);
        renderer.endFrame();
        eng::Color4B left, middle;
        ASSERT_TRUE(backend->readPixel(8, 32, &left));
        ASSERT_TRUE(backend->readPixel(64, 32, &middle));
        EXPECT_EQ(left, c.atLeftEdge);
        // The middle is covered under both policies, which rules out a black edge that came from
        // nothing having been drawn.
        EXPECT_EQ(middle, green);
    }
}

}  // namespace
