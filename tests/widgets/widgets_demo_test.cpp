#include <gtest/gtest.h>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "tests/support/Harness.h"
#include "widgets/SlidingMenuGrid.h"
#include "widgets/WidgetsDemo.h"

namespace {

// The demonstration screen with the real pictures: the grid pages, the
// elastic button clicks and shakes the sprite, the back key ends it.
TEST(WidgetsDemo, SwipesThroughThreePagesClicksShakesAndEndsOnBack) {
    test::Harness h;
    h.run(WidgetsDemo::createScene());
    h.step(2);
    WidgetsDemo* demo = h.findFirst<WidgetsDemo>();
    ASSERT_NE(demo, nullptr);
    ASSERT_NE(demo->grid, nullptr);
    EXPECT_EQ(demo->grid->getPageCount(), WidgetsDemo::kPages);
    for (int page = 1; page < WidgetsDemo::kPages + 1; ++page) {
        h.drag({600, 300}, {300, 300}, 5);
        h.stepSeconds(0.4f);
    }
    EXPECT_EQ(demo->grid->getCurrentPage(), WidgetsDemo::kPages - 1);  // and no further

    const eng::Vec2 rest = demo->shaker->getPosition();
    h.audio().clear();
    h.tap(918, 190);  // the elastic play button
    h.stepSeconds(0.15f);
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/click.wav"});
    EXPECT_NE(demo->shaker->getPosition(), rest);
    h.stepSeconds(1.0f);
    EXPECT_EQ(demo->shaker->getPosition(), rest);

    h.pressBack();
    h.step(1);
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

}  // namespace
