// The human-like player of the level tools: it must play the real game the
// same way for the same run, aim where it means to, and take its verdict from
// the game.
#include <gtest/gtest.h>

#include <tuple>

#include "app/SettingsKeys.h"
#include "engine/storage/UserDefault.h"
#include "tests/support/Harness.h"
#include "tools/levels/players/HumanPlayer.h"

namespace {

using levels::HumanPlayer;
using levels::RunResult;
using levels::Skill;

auto summary(const RunResult& r) {
    return std::make_tuple(r.stars, r.money, r.shots, r.wrongCatches, r.misses, r.targetSeconds, r.playedSeconds);
}

TEST(HumanPlayer, TheSameRunPlaysTheSameWhateverWasPlayedBefore) {
    test::Harness harness;
    HumanPlayer player(harness, Skill{350, 120, -1});
    // A run whose mouse with a bomb blows up close to a nugget: whether the
    // nugget goes depends on the blast being tested before or after the
    // walkers' step, which leftovers of the previous run could change.
    const RunResult first = player.play(9, 40);
    EXPECT_EQ(summary(first), summary(player.play(9, 40)));
    player.play(3, 1);
    EXPECT_EQ(summary(first), summary(player.play(9, 40)));
}

TEST(HumanPlayer, AnotherRunPlaysDifferently) {
    test::Harness harness;
    HumanPlayer player(harness, Skill{250, 80, -1});
    const RunResult first = player.play(5, 3);

    bool differs = false;
    for (int run = 4; run < 8 && !differs; ++run) differs = summary(player.play(5, run)) != summary(first);
    EXPECT_TRUE(differs) << "every run plays alike: the runs are not seeded apart";
}

TEST(HumanPlayer, APlayerWithoutSpreadHooksWhatItAimsAt) {
    // No creatures on the first level, so a tap on the planned step hooks the
    // planned object every time.
    test::Harness harness;
    HumanPlayer player(harness, Skill{200, 0, -1});
    for (int run = 0; run < 3; ++run) {
        const RunResult r = player.play(1, run);
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_GT(r.shots, 3);
        EXPECT_EQ(r.wrongCatches, 0);
        EXPECT_EQ(r.misses, 0);
    }
}

TEST(HumanPlayer, TheVerdictIsTheGamesOwnAndEachRunStartsWithoutStars) {
    test::Harness harness;
    // Stars left from an earlier play would pass for this run's.
    eng::UserDefault::getInstance()->setIntegerForKey(levelStarKey(1).c_str(), 3);
    HumanPlayer steady(harness, Skill{180, 20, -1});
    const RunResult won = steady.play(1, 0);
    EXPECT_GE(won.stars, 1);
    EXPECT_GE(won.targetSeconds, 0);
    EXPECT_GE(won.playedSeconds, won.targetSeconds);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(levelStarKey(1).c_str(), 0), won.stars);

    // A player who never lets go of the moment (a lead far too long) taps a
    // full swing early or late and hooks what happens to be there: still the
    // game decides, and a lost level has no stars and no target time.
    HumanPlayer clumsy(harness, Skill{2000, 1500, 0});
    const RunResult r = clumsy.play(24, 0);
    EXPECT_EQ(r.stars == 0, r.targetSeconds < 0);
}

}  // namespace
