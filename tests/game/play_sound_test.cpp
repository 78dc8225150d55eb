/*
 * Fires the claw in a running level and checks the sound calls this causes, as logged by the
 * recording audio backend. The hook helper sets up one target under the claw, marks the end of the
 * log, shoots and steps until the shot is over; count then looks only past that mark, so sounds
 * from the level start or an earlier case stay out. The reel sound is followed through
 * pullSoundId, which holds the id of the running loop and is -1 when there is none. The last test
 * leaves sounds aside and fires while a reward locks the claw.
 */
#include <string>

#include "engine/audio/RecordingAudioBackend.h"
#include "tests/game/play_fixture.h"

namespace {

using play::FixtureLevel;

class ClawSoundTest : public play::PlayFixture {
protected:
    // Calls of the audio engine since the last shot.
    int count(const std::string& op, const std::string& path) {
        // An empty path counts the calls of that op for whatever file they name.
        int n = 0;
        const auto& events = harness.audio().events();
        for (size_t i = mark; i < events.size(); ++i)
            if (events[i].op == op && (path.empty() || events[i].path == path)) ++n;
        return n;
    }
    void shootMarked() {
        // Taken before the shot, so that the rope sound of the shot itself falls inside the
        // counted range.
        mark = harness.audio().events().size();
        shoot();
    }
    // An index into the log, so it is of use only as long as the log is not cleared after the
    // shot.
    size_t mark = 0;
    // Hooks an object of the type lying right under the claw; returns the game.
    GameScene* hook(int type) {
        // Started once just to learn where the claw pivot is; the level with the target replaces
        // it.
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        level.objects = {objectAt(type, belowPivot(game, 150)), objectAt(RockHuge, {300, 60})};
        game = start(5, level);
        aimStraightDown(game);
        // Stops whatever action runs on the target, so that it is still under the claw when the
        // tip arrives.
        game->objects[0]->stopAllActions();
        shootMarked();
        // The limit of 500 frames turns a shot that never ends into a failed check instead of a
        // hanging test.
        int guard = 0;
        while (game->clawState == GameScene::kShooting && guard++ < 500) harness.step(1);
        return game;
    }
};

TEST_F(ClawSoundTest, HookSoundsDependOnWhatIsHooked) {
    const struct {
        int type;
        const char* sound;
    } cases[] = {{GoldMedium, "sound/large_gold.wav"}, {GoldSmall, "sound/small_gold.wav"},
                 {LuckyBag, "sound/large_gold.wav"},   {Pearl, "sound/large_gold.wav"},
                 {Diamond1, "sound/large_gold.wav"},   {RockHuge, "sound/small_gold.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        GameScene* game = hook(c.type);
        ASSERT_NE(game->grabbedObject, nullptr);
        EXPECT_EQ(count("playEffect", c.sound), 1);
        EXPECT_EQ(count("playEffect", "sound/rope.wav"), 1);
        EXPECT_EQ(count("playEffect", "sound/pull.wav"), 1);
        // Copied while the reel runs, because the field is back at -1 once the claw swings again.
        // The stop call is then matched by this id, so stopping some other sound does not pass.
        const int reelId = game->pullSoundId;
        stepUntilSwinging(game);
        EXPECT_EQ(game->pullSoundId, -1);
        bool stopped = false;
        for (const auto& e : harness.audio().events()) stopped |= e.op == "stopEffect" && e.id == reelId;
        EXPECT_TRUE(stopped);
    }
}

TEST_F(ClawSoundTest, TheReelSoundLoopsAndIsStoredForPausing) {
    GameScene* game = hook(GoldMedium);
    int loopId = -1;
    const auto& events = harness.audio().events();
    for (size_t i = mark; i < events.size(); ++i)
        if (const auto& e = events[i]; e.op == "playEffect" && e.path == "sound/pull.wav") {
            EXPECT_TRUE(e.loop);
            loopId = e.id;
        }
    // The stored id has to be the one the loop was started with, as it is the handle by which the
    // loop is stopped later.
    EXPECT_EQ(game->pullSoundId, loopId);
}

TEST_F(ClawSoundTest, AnExplosiveStartsNoReelSound) {
    GameScene* game = hook(Tnt);
    // Nothing is left in the claw after the explosive, so there is no loop and no id to keep.
    EXPECT_EQ(game->grabbedObject, nullptr);
    EXPECT_EQ(count("playEffect", "sound/pull.wav"), 0);
    EXPECT_EQ(game->pullSoundId, -1);
}

TEST_F(ClawSoundTest, LeavingTheFieldAndHookingInOneStepStartsTheReelSoundOnce) {
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    // Below the bottom edge, out of reach of the last tip inside the field
    // (y 0.6) but within reach of the first one outside (y -6.2).
    level.objects = {objectAt(GoldSmall, {game->clawPivot->getPositionX(), -32}),
                     objectAt(RockHuge, {300, 60})};
    game = start(5, level);
    aimStraightDown(game);
    shootMarked();
    int guard = 0;
    while (game->clawState == GameScene::kShooting && guard++ < 500) harness.step(1);
    ASSERT_NE(game->grabbedObject, nullptr);
    EXPECT_LT(game->clawTip().y + 6.8f, 0.0f);  // it was hooked in the leaving step
    // Leaving the field and catching something each start the reel, and here both fall in one
    // step. A second loop would have an id that the single pullSoundId could not hold as well.
    EXPECT_EQ(count("playEffect", "sound/pull.wav"), 1);
}

TEST_F(ClawSoundTest, ATapDuringARewardIsKeptAndShootsWhenTheClawIsFree) {
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    level.objects = {objectAt(GoldMedium, belowPivot(game, 100)), objectAt(RockHuge, {300, 60})};
    game = start(5, level);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    ASSERT_TRUE(game->clawLocked);  // the money bubble runs
    const float headY = game->clawHead->getPositionY();
    // Fired while the lock holds: the state changes at once, but the head stays where it is.
    shoot();
    EXPECT_EQ(game->clawState, GameScene::kShooting);
    EXPECT_EQ(game->clawHead->getPositionY(), headY);  // frozen while locked
    int guard = 0;
    while (game->clawLocked && guard++ < 200) harness.step(1);
    // No further shot is fired, so the drop of the head after these two frames comes from the tap
    // made during the lock.
    harness.step(2);
    EXPECT_LT(game->clawHead->getPositionY(), headY);
}

}  // namespace
