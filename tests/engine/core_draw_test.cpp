// What the player sees of the logic layer: solid layers and the two
// transitions, read back from the headless renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "tests/support/Harness.h"

using namespace eng;

namespace {

using test::kFrame;

// Without a size the layer covers the whole design area, so any pixel can stand for the scene.
Scene* solid(const Color4B& colour) {
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(colour));
    return s;
}

// Compares red, green and blue with some slack for rounding in the blending; alpha is left out.
bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult pixelIs(test::Harness& h, int x, int y, const Color4B& expected, int tolerance = 8) {
    Color4B c = h.pixelAt(x, y);
    if (near(c, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(c.r) << "," << int(c.g)
                                         << "," << int(c.b) << " not " << int(expected.r) << "," << int(expected.g)
                                         << "," << int(expected.b);
}

class DrawTest : public ::testing::Test {
protected:
    void snap(const std::string& name) {
        std::string dir = std::string(CQ_BINARY_DIR) + "/screenshots/";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        // The picture is for people to look at, so a directory that cannot be made does not fail
        // the test.
        if (ec) return;
        ASSERT_TRUE(h.screenshot(dir + name + ".png"));
    }
    test::Harness h{test::Harness::Options::drawing()};
    const Color4B red{220, 30, 30, 255}, blue{30, 60, 220, 255}, black{0, 0, 0, 255};
};

TEST_F(DrawTest, LayerColorsStackAndRespectOpacityAndPlacement) {
    Scene* s = solid(red);
    LayerColor* half = LayerColor::create(Color4B(0, 0, 255, 128), 200, 100);
    half->setPosition(100, 100);
    s->addChild(half);
    h.run(s);
    snap("core_layers");
    EXPECT_TRUE(pixelIs(h, 568, 320, red));
    // With an opacity of 128 out of 255 the colours mix by halves: red 220 / 2 = 110, green 30 / 2
    // = 15, blue 30 / 2 + 255 / 2, about 142.
    EXPECT_TRUE(pixelIs(h, 150, 150, Color4B(110, 15, 142, 255), 8));  // half blue over red
    // The layer spans x from 100 to 300, so 350 lies outside it.
    EXPECT_TRUE(pixelIs(h, 350, 150, red));                           // just right of it
}

TEST_F(DrawTest, FadeGoesThroughBlack) {
    h.run(solid(red));
    Director::getInstance()->replaceScene(TransitionFade::create(1, solid(blue)));
    h.step(15, kFrame);  // a quarter in: red under a half veil
    h.draw();
    // The veil darkens the old scene during the first half second, so at a quarter it is half
    // opaque and 220, 30, 30 becomes 110, 15, 15.
    EXPECT_TRUE(pixelIs(h, 568, 320, Color4B(110, 15, 15, 255), 12));
    h.step(15, kFrame);  // halfway: black
    snap("core_fade_middle");
    EXPECT_TRUE(pixelIs(h, 568, 320, black, 12));
    h.step(15, kFrame);  // three quarters: blue under a half veil
    h.draw();
    EXPECT_TRUE(pixelIs(h, 568, 320, Color4B(15, 30, 110, 255), 12));
    // This makes 65 frames against the 60 of the fade, so the veil is gone and B's colour shows
    // unmixed.
    h.step(20, kFrame);
    h.draw();
    EXPECT_TRUE(pixelIs(h, 568, 320, blue));
}

TEST_F(DrawTest, FlipNarrowsTheOldSceneThenWidensTheNew) {
    h.run(solid(red));
    Director::getInstance()->replaceScene(TransitionFlipX::create(1, solid(blue)));
    h.step(15, kFrame);  // the old scene at half its width, centred
    snap("core_flip_quarter");
    // At half width the scene covers x from 284 to 852: the centre is inside, while 100 and 1036
    // fall in the empty sides.
    EXPECT_TRUE(pixelIs(h, 568, 320, red));
    EXPECT_TRUE(pixelIs(h, 100, 320, black));
    EXPECT_TRUE(pixelIs(h, 1036, 320, black));
    h.step(30, kFrame);  // the new one at half its width
    h.draw();
    EXPECT_TRUE(pixelIs(h, 568, 320, blue));
    EXPECT_TRUE(pixelIs(h, 100, 320, black));
    h.step(20, kFrame);
    h.draw();
    // After 65 frames the flip is over and the new scene reaches the side that was black before.
    EXPECT_TRUE(pixelIs(h, 100, 320, blue));
}

}  // namespace
