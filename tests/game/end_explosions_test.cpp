/*
 * Sets off a tnt barrel under the claw and steps the scene to pin down when and how far its blast
 * reaches, how barrels set each other off, and when a cleared field ends the level. The tests lay
 * out their field with startAroundBarrel, hit the barrel with shootUntilReeling and count frames
 * from there. The checks sit close around the expected blast, so extra steps before them change
 * what they prove.
 */
#include "engine/render/Sprite.h"
#include "tests/game/end_fixture.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

// Frames of 1/60 s; the blast comes 18 frames (0.3 s) after the explosion starts.
constexpr int kBlastFrames = 18;

class ExplosionTest : public end::EndFixture {
protected:
    // A tnt barrel 150 units under the claw plus the given objects, placed
    // relative to the barrel; a rock far off keeps the level open when asked.
    GameScene* startAroundBarrel(const std::vector<FixtureObject>& relative, bool keepOpen) {
        // This first scene is there to measure from: belowPivot needs a GameScene before the
        // barrel can be placed. The scene returned is the second one.
        GameScene* game = start(5, FixtureLevel{});
        const eng::Vec2 barrel = belowPivot(game, 150);
        FixtureLevel level;
        level.objects = {objectAt(Tnt, barrel)};
        for (FixtureObject o : relative) {
            // Offsets count from the barrel, but posX also loses 130: {100, 0} becomes barrel.x -
            // 30, barrel.y. The barrel goes in first, so these objects start at index 1.
            o.posX += barrel.x - 130;
            o.posY += barrel.y;
            level.objects.push_back(o);
        }
        if (keepOpen) level.objects.push_back(FixtureObject{RockSmall, -100, 30, 0});
        return start(5, level);
    }
    // Effect sprites of explosions: children at z 4 that are not level objects.
    static int fireballs(GameScene* game) {
        int n = 0;
        for (eng::Node* child : game->getChildren())
            if (child->getLocalZOrder() == 4 && dynamic_cast<eng::Sprite*>(child) && !dynamic_cast<BaseObject*>(child)) ++n;
        return n;
    }
    static bool inPlay(GameScene* game, BaseObject* object) {
        for (const auto& o : game->objects)
            if (o.get() == object) return object->getParent() == game;
        return false;
    }
};

struct RadiusCase {
    const char* name;
    float dx, dy;
    int hidden;
    bool destroyed;
};

class BlastRadiusTest : public ExplosionTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(BlastRadiusTest, TheBlastDestroysWhatLiesStrictlyWithinOneHundredFortyUnits) {
    const RadiusCase c = GetParam();
    GameScene* game = startAroundBarrel({FixtureObject{GoldSmall, c.dx, c.dy, c.hidden}}, true);
    // The reference keeps the nugget alive once the scene drops it, so its address cannot be
    // reused and inPlay stays meaningful.
    eng::RefPtr<BaseObject> gold(game->objects[1].get());
    shootUntilReeling(game);
    ASSERT_EQ(game->objects.size(), 2u);  // the barrel went at once
    EXPECT_EQ(game->grabbedObject, nullptr);
    // Sixteen frames in, the nugget must be untouched; three more make 19, one past the blast.
    harness.step(kBlastFrames - 2);
    EXPECT_TRUE(inPlay(game, gold.get()));
    harness.step(3);
    EXPECT_EQ(inPlay(game, gold.get()), !c.destroyed);
    stepUntilSwinging(game);
    EXPECT_EQ(game->money, 0);  // destroyed objects pay nothing
}

// Squared, the limit is 19600: the offset 99, 99 gives 19602 and survives, while 98, 98 gives
// 19208 and is destroyed. Being hidden does not protect.
INSTANTIATE_TEST_SUITE_P(Table, BlastRadiusTest,
                         ::testing::Values(RadiusCase{"At139", 139, 0, 0, true}, RadiusCase{"At140", 140, 0, 0, false},
                                           RadiusCase{"Below139", 0, -139, 0, true},
                                           RadiusCase{"DiagonalJustOutside", 99, 99, 0, false},
                                           RadiusCase{"DiagonalJustInside", 98, 98, 0, true},
                                           RadiusCase{"HiddenInside", 100, 0, 1, true}),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

TEST_F(ExplosionTest, ThreeBarrelsInARowBlowUpOneAfterTheOtherEveryPointThreeSeconds) {
    GameScene* game = startAroundBarrel({FixtureObject{Tnt, 100, 0, 0}, FixtureObject{Tnt, 200, 0, 0}}, true);
    eng::RefPtr<BaseObject> second(game->objects[1].get());
    eng::RefPtr<BaseObject> third(game->objects[2].get());
    shootUntilReeling(game);
    // The checks fall at frames 17, 19, 34 and 37, around blasts at 18 and 36. The third barrel
    // lies 200 units from the first, out of its range, so the second must set it off.
    harness.step(kBlastFrames - 1);
    EXPECT_TRUE(inPlay(game, second.get()));
    harness.step(2);  // 0.3 s
    EXPECT_FALSE(inPlay(game, second.get()));
    EXPECT_TRUE(inPlay(game, third.get()));
    harness.step(kBlastFrames - 3);
    EXPECT_TRUE(inPlay(game, third.get()));
    harness.step(3);  // 0.6 s
    EXPECT_FALSE(inPlay(game, third.get()));
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/bomb_explode.wav"), 3);
    ASSERT_EQ(game->objects.size(), 1u);  // only the far rock
    EXPECT_EQ(fireballs(game), 3);
    harness.stepSeconds(1.2f);
    EXPECT_EQ(fireballs(game), 0);  // each played, faded and was removed
}

TEST_F(ExplosionTest, ABlastThatLeavesOnlyHiddenObjectsEndsTheLevelThreeSecondsLater) {
    GameScene* game = startAroundBarrel({FixtureObject{GoldSmall, 100, 0, 0}, FixtureObject{GoldHuge, 400, -50, 1}},
                                        false);
    shootUntilReeling(game);
    harness.step(kBlastFrames + 1);
    ASSERT_EQ(game->objects.size(), 1u);  // the hidden nugget, far away
    EXPECT_FALSE(game->levelFinished);
    // One frame has passed since the blast, so the two checks fall at about 2.92 s and 3.12 s.
    harness.stepSeconds(2.9f);
    EXPECT_FALSE(game->levelFinished);
    harness.stepSeconds(0.2f);
    EXPECT_TRUE(game->levelFinished);
    EXPECT_TRUE(game->summaryLayer->isVisible());
}

TEST_F(ExplosionTest, ABlastThatLeavesAVisibleObjectDoesNotEndTheLevel) {
    GameScene* game = startAroundBarrel({FixtureObject{GoldSmall, 100, 0, 0}}, true);
    shootUntilReeling(game);
    harness.stepSeconds(4);
    EXPECT_FALSE(game->levelFinished);
}

TEST_F(ExplosionTest, ASummaryOpenedMeanwhileCancelsTheDelayedOne) {
    GameScene* game = startAroundBarrel({}, false);
    shootUntilReeling(game);
    harness.step(kBlastFrames + 1);
    ASSERT_GT(game->getNumberOfRunningActions(), 0u);  // the summary waits
    // The clock now ends the level while the delayed summary is still queued. If that one also
    // ran, the 4 s wait below would show it as extra children or a second sound.
    game->timeLeft = 0.001f;
    harness.step(1);
    ASSERT_TRUE(game->levelFinished);
    EXPECT_EQ(game->getNumberOfRunningActions(), 0u);
    const size_t built = game->summaryLayer->getChildrenCount();
    harness.stepSeconds(4);
    EXPECT_EQ(game->summaryLayer->getChildrenCount(), built);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/lose.wav"), 1);
}

}  // namespace
