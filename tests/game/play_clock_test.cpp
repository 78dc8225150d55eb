// The two clocks of a level pinned by their own tests: the money display
// counting up by a fixed step, and the countdown ending the level.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/end_fixture.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

constexpr float kFrame = 1.0f / 60;

// A rock far from the claw keeps the field from being cleared.
FixtureLevel quietLevel() {
    FixtureLevel level;
    level.scores[0] = 100;
    level.objects = {FixtureObject{RockHuge, 170, 60, 0}};
    return level;
}

class ClockTest : public end::EndFixture {};

TEST_F(ClockTest, TheShownMoneyCountsUpElevenAStepAndStopsAtTheTotal) {
    GameScene* game = start(9, quietLevel());
    ASSERT_NE(game, nullptr);
    game->money = 50;
    harness.audio().clear();
    std::vector<int> shown;
    for (int i = 0; i < 7; ++i) {
        harness.step(1);
        shown.push_back(game->displayedMoney);
    }
    EXPECT_EQ(shown, (std::vector<int>{11, 22, 33, 44, 50, 50, 50}));
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/get_score.wav"), 1);
}

TEST_F(ClockTest, TheCountUpWaitsWhileTheClawIsLocked) {
    GameScene* game = start(9, quietLevel());
    game->money = 50;
    game->clawLocked = true;
    harness.step(10);
    EXPECT_EQ(game->displayedMoney, 0);
    game->clawLocked = false;
    harness.step(1);
    EXPECT_EQ(game->displayedMoney, 11);
}

struct TimeOutCase {
    const char* name;
    int money;
    bool won;
};

class TimeOutTest : public ClockTest, public ::testing::WithParamInterface<TimeOutCase> {};

// Two and a half frames of time left: the third frame takes the clock below
// zero and that frame ends the level, judged on the money made.
TEST_P(TimeOutTest, TheLevelEndsOnTheFrameTheClockRunsOut) {
    const TimeOutCase& c = GetParam();
    GameScene* game = start(9, quietLevel());
    ASSERT_NE(game, nullptr);
    game->money = game->displayedMoney = c.money;
    game->timeLeft = 2.5f * kFrame;
    harness.step(2);
    EXPECT_FALSE(game->levelFinished);
    EXPECT_GT(game->timeLeft, 0);
    harness.step(1);
    EXPECT_TRUE(game->levelFinished);
    EXPECT_TRUE(game->summaryLayer->isVisible());
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/win.wav"), c.won ? 1 : 0);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/lose.wav"), c.won ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeOutTest,
                         ::testing::Values(TimeOutCase{"TargetMet", 100, true}, TimeOutCase{"OneShort", 99, false},
                                           TimeOutCase{"NothingMade", 0, false}),
                         [](const ::testing::TestParamInfo<TimeOutCase>& info) { return std::string(info.param.name); });

}  // namespace
