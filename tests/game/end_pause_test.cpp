/*
 * Checks that pausing freezes the clock and the claw, shuts out touches and silences a running
 * reel sound, and that resuming undoes this. The tests go in through the back key, the wired
 * buttons or the callbacks themselves, then compare the scene's state before and after. The last
 * one ends the level while the dialog is open.
 */
#include "engine/ui/Menu.h"
#include "tests/game/end_fixture.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

FixtureLevel farRock() {
    FixtureLevel level;
    level.objects = {FixtureObject{RockHuge, 170, 60, 0}};
    return level;
}

class PauseTest : public end::EndFixture {};

TEST_F(PauseTest, TheBackKeyPausesAndResumesAndTheClockStandsStillInBetween) {
    GameScene* game = start(5, farRock());
    harness.step(10);
    harness.pressBack();
    EXPECT_TRUE(game->pauseLayer->isVisible());
    EXPECT_TRUE(game->paused);
    EXPECT_FALSE(game->pauseButtonMenu->isEnabled());
    EXPECT_FALSE(game->isTouchEnabled());
    const float clock = game->timeLeft;
    const float angle = game->clawPivot->getRotation();
    harness.step(120);
    // A tap that got through to the field would take the claw out of kSwinging, which the check
    // below would show.
    harness.tap(100, 150);  // in the field, clear of the dialog's buttons
    EXPECT_EQ(game->timeLeft, clock);
    EXPECT_EQ(game->clawPivot->getRotation(), angle);
    EXPECT_EQ(game->clawState, GameScene::kSwinging);

    harness.pressBack();
    EXPECT_FALSE(game->pauseLayer->isVisible());
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(game->pauseButtonMenu->isEnabled());
    EXPECT_TRUE(game->isTouchEnabled());
    harness.step(1);
    EXPECT_LT(game->timeLeft, clock);
    // One click for each press of the back key; the tap in between adds none.
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/click.wav"), 2);
}

TEST_F(PauseTest, ThePauseButtonAndTheResumeButtonAreWired) {
    GameScene* game = start(5, farRock());
    auto pauseButtons = end::all<CustomMenuItemSprite>(game->pauseButtonMenu);
    ASSERT_EQ(pauseButtons.size(), 1u);
    pauseButtons[0]->activate();
    EXPECT_TRUE(game->paused);
    auto dialogButtons = end::all<CustomMenuItemSprite>(game->pauseMenu);
    ASSERT_EQ(dialogButtons.size(), 3u);
    // The first of the three dialog buttons is the one that resumes.
    dialogButtons[0]->activate();
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(game->pauseLayer->isVisible());
}

struct ReelCase {
    const char* name;
    bool reeling;
};

class PauseReelSoundTest : public end::EndFixture, public ::testing::WithParamInterface<ReelCase> {};

TEST_P(PauseReelSoundTest, PausingPausesTheReelSoundOnlyWhileTheClawReels) {
    GameScene* game = start(5, farRock());
    if (GetParam().reeling) shootUntilReeling(game);
    const int reel = game->pullSoundId;
    // An id of -1 means no reel sound, so this proves that the case reached the state it names
    // before pausing.
    ASSERT_EQ(reel != -1, GetParam().reeling);
    // Drops the calls recorded while shooting, so the counts below hold just what pausing and
    // resuming cause. The sound id was read before and still serves the state checks.
    harness.audio().clear();
    game->menuPauseCallback(nullptr);
    EXPECT_EQ(harness.audio().countOf("pauseEffect"), GetParam().reeling ? 1 : 0);
    if (GetParam().reeling) { EXPECT_TRUE(harness.audio().isEffectPaused(reel)); }
    harness.step(30);
    game->resumeGame(nullptr);
    EXPECT_EQ(harness.audio().countOf("resumeEffect"), GetParam().reeling ? 1 : 0);
    if (GetParam().reeling) { EXPECT_TRUE(harness.audio().isEffectPlaying(reel)); }
}

INSTANTIATE_TEST_SUITE_P(Table, PauseReelSoundTest,
                         ::testing::Values(ReelCase{"Reeling", true}, ReelCase{"Swinging", false}),
                         [](const ::testing::TestParamInfo<ReelCase>& info) { return std::string(info.param.name); });

TEST_F(PauseTest, ALevelEndingUnderThePauseDialogClosesItSoNothingCanResumeAFinishedLevel) {
    GameScene* game = start(5, farRock());
    harness.pressBack();
    ASSERT_TRUE(game->pauseLayer->isVisible());
    game->processGameSum();  // as a summary delayed by a blast would
    EXPECT_FALSE(game->pauseLayer->isVisible());
    EXPECT_FALSE(game->pauseButtonMenu->isEnabled());
    EXPECT_TRUE(game->summaryLayer->isVisible());
    // The scene stays paused under the summary, so closing the dialog here must not clear the flag
    // as resumeGame does.
    EXPECT_TRUE(game->paused);
}
}  // namespace
