/*
 * Checks the frame animations of a level: which frames each set holds, how long a frame stays up,
 * and when a pose starts, ends or gives way to another. The fixture registers a full run of
 * numbered frames first; each test then starts a level, lets the harness advance game time and
 * asks which frame is on show. Sample times stay clear of the frame changes, so rounding in the
 * summed steps cannot tip a check into the neighbouring frame. The miner's running pose is found
 * under action tag 100.
 */
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "tests/game/play_fixture.h"

namespace {

using play::FixtureLevel;

class AnimationTest : public play::PlayFixture {
protected:
    AnimationTest() {
        // Frames of every pattern, so the sets are complete whatever the art holds.
        play::preloadSceneSheets();
        const struct {
            const char* pattern;
            int count;
        } patterns[] = {{"miner_%d.png", 4},         {"miner_tired_%d.png", 4}, {"miner_pulling_%d.png", 4},
                        {"miner_bomb_%d.png", 4},    {"mouse_%d.png", 5},       {"tnt_action_%d.png", 10},
                        {"fish_%d.png", 4},          {"appear_%d.png", 8}};
        char name[64];
        for (const auto& p : patterns)
            for (int i = 1; i <= p.count; ++i) {
                std::snprintf(name, sizeof name, p.pattern, i);
                // The width grows with the number, 11 for frame 1 up to 20 for frame 10, so the
                // frames of one pattern differ in size.
                play::registerFrame(name, 10 + i, 10);
            }
    }
    static eng::SpriteFrame* frame(const char* name) {
        return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
};

TEST_F(AnimationTest, TheMinerSetsAreCachedUnderTheirKeysWithTheirTiming) {
    GameScene* game = start(5, FixtureLevel{});
    const struct {
        const char* key;
        size_t frames;
        float delay;
    } rows[] = {{"0", 4, 0.2f}, {"1", 4, 0.2f}, {"3", 4, 0.1f}, {"4", 4, 0.3f}};
    for (const auto& r : rows) {
        eng::Animation* a = game->animationCache->getAnimation(r.key);
        ASSERT_NE(a, nullptr) << r.key;
        EXPECT_EQ(a->getFrames().size(), r.frames);
        EXPECT_FLOAT_EQ(a->getDelayPerUnit(), r.delay);
        EXPECT_EQ(a->getLoops(), 1u);
    }
    EXPECT_EQ(game->tntAnimation->getFrames().size(), 10u);
    // Ten frames in one second, so 0.1 s for each.
    EXPECT_NEAR(game->tntAnimation->getDuration(), 1.0f, 1e-5);
    EXPECT_EQ(game->mouseAnimation->getFrames().size(), 5u);
    EXPECT_NEAR(game->fishAnimation->getDuration(), 0.4f, 1e-5);
    EXPECT_EQ(game->appearAnimation->getFrames().size(), 8u);
}

TEST_F(AnimationTest, TheIdleMinerLoopsItsFourFramesAtPointThreeSeconds) {
    GameScene* game = start(5, FixtureLevel{});
    harness.stepSeconds(0.3f * 4 * 3 + 0.15f);  // three rounds and half a frame
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_1.png")));
    // From 3.75 s this goes on to 4.05 s, the middle of the second frame of round four (3.9 to 4.2
    // s).
    harness.stepSeconds(0.3f);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_2.png")));
    EXPECT_NE(game->miner->getActionByTag(100), nullptr);
}

TEST_F(AnimationTest, TheDynamitePosePlaysOnceAndHoldsItsLastFrame) {
    GameScene* game = start(5, FixtureLevel{});
    // Clears the idle loop first, so that a later lookup of tag 100 can only find the pose started
    // here.
    game->resetMinerAnimation();
    game->runMinerAnimation(3);
    // At 0.1 s a frame the fourth one is up from 0.3 to 0.4 s.
    harness.stepSeconds(0.35f);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_bomb_4.png")));
    harness.stepSeconds(2);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_bomb_4.png")));
    EXPECT_EQ(game->miner->getActionByTag(100), nullptr);
}

TEST_F(AnimationTest, ResetStopsThePoseAndShowsTheRestingFrame) {
    GameScene* game = start(5, FixtureLevel{});
    game->resetMinerAnimation();
    game->runMinerAnimation(0);
    // Half a second is inside the third 0.2 s frame, so the pose is still running when the reset
    // comes.
    harness.stepSeconds(0.5f);
    game->resetMinerAnimation();
    EXPECT_EQ(game->miner->getActionByTag(100), nullptr);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_1.png")));
    EXPECT_EQ(game->miner->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ShootingAndReelingSwitchTheMinerPose) {
    GameScene* game = start(5, FixtureLevel{});
    aimStraightDown(game);
    shoot();
    // With 0.2 s per frame, 0.25 s falls in the second frame.
    harness.stepSeconds(0.25f);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_tired_2.png")));
    while (game->clawState == GameScene::kShooting) harness.step(1);
    harness.stepSeconds(0.25f);
    EXPECT_TRUE(game->miner->isFrameDisplayed(frame("miner_pulling_2.png")));
    // One action means that the reeling pose replaced the shooting pose instead of running beside
    // it.
    EXPECT_EQ(game->miner->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimationTest, ANewLevelRebuildsTheMinerSetsAndTheOldSceneLetsGoOfItsOwn) {
    GameScene* first = start(5, FixtureLevel{});
    eng::Animation* idle = first->animationCache->getAnimation("4");
    // This reference keeps the animation alive after its scene has gone; the count below is read
    // afterwards and so includes it.
    eng::RefPtr<eng::Animation> tnt = first->tntAnimation.get();
    const uint32_t held = tnt->getReferenceCount();
    GameScene* second = start(6, FixtureLevel{});
    EXPECT_NE(second->animationCache->getAnimation("4"), idle);
    EXPECT_LT(tnt->getReferenceCount(), held);  // the left scene released it
}

TEST_F(AnimationTest, EveryCreatureAnimatesOnItsOwnCopy) {
    FixtureLevel level;
    level.objects = {{Mouse, 100, 100, 0}, {Mouse, 200, 300, 0}};
    GameScene* game = start(5, level);
    harness.stepSeconds(0.1f);
    eng::Sprite* a = game->objects[0].get();
    eng::Sprite* b = game->objects[1].get();
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);  // walk and animation
    // The shared set still plays once although the mice animate from it, so looping must not be
    // written back to it.
    EXPECT_EQ(game->mouseAnimation->getLoops(), 1u);
    harness.stepSeconds(0.2f);
    EXPECT_TRUE(a->isFrameDisplayed(frame("mouse_2.png")));
    EXPECT_TRUE(b->isFrameDisplayed(frame("mouse_2.png")));
}

}  // namespace
