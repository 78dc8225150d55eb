/*
 * Drives CustomMenuSprite with simulated touches in a running scene and checks when its callback
 * fires, how its scale moves and when its sound plays. A test makes an item whose callback appends
 * the sender to a list, shows it, then mixes touches with frame steps of a sixtieth of a second.
 * Because the firing is postponed, a check right after the release expects nothing, and only a
 * check after enough steps expects the callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "tests/game/play_fixture.h"
#include "tests/support/Harness.h"
#include "widgets/CustomMenuSprite.h"

namespace {

class CustomMenuSpriteTest : public ::testing::Test {
protected:
    // Registered before make looks the frame up by name. At scale 1 the item covers x 440 to 560
    // and y 275 to 325, so (500, 300) hits it and (900, 600) misses.
    CustomMenuSpriteTest() { play::registerFrame("elastic_test.png", 120, 50); }

    void onFire(eng::Ref* sender) { fired.push_back(sender); }
    CustomMenuSprite* make() {
        return CustomMenuSprite::create(eng::Sprite::createWithSpriteFrameName("elastic_test.png"), nullptr, this,
                                        &CustomMenuSpriteTest::onFire);
    }
    // In a menu at (0, 0) of a running scene, centred on (500, 300).
    void show(CustomMenuSprite* item) {
        eng::Scene* scene = eng::Scene::create();
        item->setPosition(500, 300);
        scene->addChild(eng::Menu::create(item));
        h.run(scene);
        h.step(1);
    }

    test::Harness h;
    std::vector<eng::Ref*> fired;
};

// A tenth of a second is six frames, so the checks sit at five and seven; the sixth, where
// rounding of the summed time could tip either way, is left alone. The last 60 frames would expose
// a timer that repeats.
TEST_F(CustomMenuSpriteTest, FiresATenthOfASecondAfterTheRelease) {
    CustomMenuSprite* item = make();
    show(item);
    h.touchDown(500, 300);
    h.step(3);
    h.touchUp(500, 300);
    EXPECT_TRUE(fired.empty());  // not during the release
    h.step(5);                   // 0.083 s
    EXPECT_TRUE(fired.empty());
    h.step(2);                   // 0.117 s
    EXPECT_EQ(fired, std::vector<eng::Ref*>{item});
    h.step(60);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(CustomMenuSpriteTest, SwellsToElevenTenthsOfItsSceneScaleAndSettlesBack) {
    const struct {
        float scaleX, scaleY;  // before entering the scene
    } cases[] = {{1, 1}, {0.5f, 0.5f}, {0.8f, 1.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scaleX) + " x " + std::to_string(c.scaleY));
        CustomMenuSprite* item = make();
        EXPECT_EQ(item->getBaseScaleX(), 0.0f);  // until it enters a scene
        // Has to precede show, because the base scale is taken on entering the scene. The unequal
        // case expects 0.88 by 1.76, which one factor shared by both axes could not give.
        item->setScale(c.scaleX, c.scaleY);
        show(item);
        EXPECT_EQ(item->getBaseScaleX(), c.scaleX);
        EXPECT_EQ(item->getBaseScaleY(), c.scaleY);
        h.touchDown(500, 300);
        h.step(3);
        // Elastic: past the target on the way.
        EXPECT_GT(item->getScaleX(), c.scaleX);
        // With the three frames above this makes 0.45 s, as long as the way back gets below; the
        // elastic motion must be over for the tolerance to hold.
        h.stepSeconds(0.4f);
        EXPECT_NEAR(item->getScaleX(), 1.1f * c.scaleX, 1e-4);
        EXPECT_NEAR(item->getScaleY(), 1.1f * c.scaleY, 1e-4);
        h.touchUp(500, 300);
        h.stepSeconds(0.45f);
        EXPECT_NEAR(item->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(item->getScaleY(), c.scaleY, 1e-4);
    }
}

TEST_F(CustomMenuSpriteTest, PlaysItsSoundAfterFiringOnlyWhenOneIsSet) {
    for (const std::string sound : {"", "sound/click.wav"}) {
        SCOPED_TRACE(sound);
        // Both rounds share one fixture, so without these two calls the second would still see the
        // first one's firing.
        h.audio().clear();
        fired.clear();
        CustomMenuSprite* item = make();
        EXPECT_TRUE(item->soundFile.empty());
        item->soundFile = sound;
        show(item);
        h.tap(500, 300);
        EXPECT_TRUE(h.audio().playedEffects().empty());
        h.stepSeconds(0.2f);
        ASSERT_EQ(fired.size(), 1u);
        const std::vector<std::string> expected = sound.empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{sound};
        EXPECT_EQ(h.audio().playedEffects(), expected);
        for (const auto& e : h.audio().events())
            if (e.op == "playEffect") {
                EXPECT_FALSE(e.loop);
                EXPECT_EQ(e.value, 1.0f);
            }
    }
}

TEST_F(CustomMenuSpriteTest, ReleasedOutsideItDoesNotFire) {
    CustomMenuSprite* item = make();
    show(item);
    h.touchDown(500, 300);
    h.touchMove(900, 600);
    h.touchUp(900, 600);
    h.stepSeconds(0.5f);
    EXPECT_TRUE(fired.empty());
    EXPECT_NEAR(item->getScaleX(), 1.0f, 1e-4);
}

// Removed with clean-up before its tenth of a second is over: the postponed
// firing goes with its timers.
TEST_F(CustomMenuSpriteTest, RemovedBeforeThePostponedFiringNeverFires) {
    CustomMenuSprite* item = make();
    show(item);
    h.tap(500, 300);
    h.step(1);
    // Only one frame, about 0.017 s, has passed since the tap. The item is not used afterwards, as
    // the scene may have held the last reference to it.
    item->removeFromParent();
    h.stepSeconds(0.3f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(CustomMenuSpriteTest, TwoReleasesWithinATenthFireOnce) {
    CustomMenuSprite* item = make();
    show(item);
    h.tap(500, 300);
    h.step(1);
    h.tap(500, 300);
    // Long enough for both delays to run out, so a count of one means the releases merged, not
    // that the second is still waiting.
    h.stepSeconds(0.3f);
    EXPECT_EQ(fired.size(), 1u);
}

}  // namespace
