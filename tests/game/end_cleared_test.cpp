#include <string>

#include "tests/game/end_fixture.h"

namespace {

using end::store;
using play::FixtureLevel;
using play::FixtureObject;

constexpr int kClearedLevel = 5;

// How the last catch of a field ends.
enum class Ending { kPaid, kBlownOffTheClaw, kExploded };

struct LastCatchCase {
    const char* name;
    int type;
    int value;  // the object's value (for a lucky object its reward code); -1 as it comes
    Ending ending;
    int money;  // what the level made
};

class LastCatchTest : public end::EndFixture, public ::testing::WithParamInterface<LastCatchCase> {};

// Whatever the last visible object paid (money, a power-up, nothing, or it was
// blown up), the level ends there and then, with its time bonus, instead of
// making the player wait out the clock on an empty field.
TEST_P(LastCatchTest, TheLevelEndsOnceTheFieldIsClearedWhateverTheLastCatchPaid) {
    const LastCatchCase c = GetParam();
    GameScene* game = start(kClearedLevel, FixtureLevel{});
    FixtureLevel level;
    level.scores[0] = 0;  // every ending is a win: the time bonus shows it was not waited out
    level.scores[1] = 5000;
    level.scores[2] = 9000;
    // A hidden rock far away does not keep the field open.
    level.objects = {objectAt(c.type, belowPivot(game, 150)), FixtureObject{RockHuge, 200, 60, 1}};
    game = start(kClearedLevel, level);
    if (c.value >= 0) game->objects[0]->value = game->objects[0]->bonusValue = c.value;
    game->dynamiteCount = 1;

    shootUntilReeling(game);
    if (c.ending == Ending::kBlownOffTheClaw) {
        ASSERT_NE(game->grabbedObject, nullptr);
        game->menuDynamiteCallback(nullptr);
    }
    const float clockAtShot = game->timeLeft;
    for (int frame = 0; frame < 600 && !game->levelFinished; ++frame) harness.step(1);

    ASSERT_TRUE(game->levelFinished) << "still open with " << game->timeLeft << " s left";
    EXPECT_GT(game->timeLeft, clockAtShot - 10);
    EXPECT_EQ(game->money, c.money);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/win.wav"), 1);
    const int timeBonus = static_cast<int>(game->timeLeft * 100);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentCoin, -1), 500 + timeBonus);
    // The dialog and the frozen head-up display show the money made.
    EXPECT_EQ(game->moneyLabel->getString(), std::to_string(c.money));
    EXPECT_EQ(game->displayedMoney, c.money);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastCatchTest,
    ::testing::Values(LastCatchCase{"Money", GoldSmall, -1, Ending::kPaid, 50},
                      LastCatchCase{"LuckyBagGivingAPowerUp", LuckyBag, 0, Ending::kPaid, 0},
                      LastCatchCase{"PearlGivingExtraTime", Pearl, 3, Ending::kPaid, 0},
                      LastCatchCase{"ACatchWorthNothing", RockSmall, 0, Ending::kPaid, 0},
                      LastCatchCase{"BlownOffTheClawWithDynamite", RockHuge, -1, Ending::kBlownOffTheClaw, 0},
                      LastCatchCase{"HookedExplosive", Tnt, -1, Ending::kExploded, 0}),
    [](const ::testing::TestParamInfo<LastCatchCase>& info) { return std::string(info.param.name); });

class LevelEndTest : public end::EndFixture {};

// A big nugget still counting up while the last, small one is on the claw: the
// first count-up ending must not end the level with the small one unpaid.
TEST_F(LevelEndTest, TheLevelWaitsForTheLastCatchWhileAnEarlierOneIsStillCountingUp) {
    GameScene* game = start(kClearedLevel, FixtureLevel{});
    FixtureLevel level;
    level.scores[0] = 510;  // only both nuggets together reach it
    level.objects = {objectAt(GoldHuge, belowPivot(game, 120)), objectAt(GoldTiny, belowPivot(game, 260))};
    game = start(kClearedLevel, level);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    ASSERT_EQ(game->money, 500);
    for (int frame = 0; frame < 300 && game->clawLocked; ++frame) harness.step(1);
    ASSERT_LT(game->displayedMoney, game->money);  // the count-up has just begun
    shoot();
    for (int frame = 0; frame < 300 && !game->grabbedObject; ++frame) harness.step(1);
    ASSERT_NE(game->grabbedObject, nullptr);
    for (int frame = 0; frame < 300 && game->displayedMoney < 500; ++frame) harness.step(1);
    ASSERT_EQ(game->displayedMoney, 500);
    ASSERT_NE(game->grabbedObject, nullptr);  // the small one is still on its way up
    harness.step(1);
    EXPECT_FALSE(game->levelFinished);

    for (int frame = 0; frame < 900 && !game->levelFinished; ++frame) harness.step(1);
    ASSERT_TRUE(game->levelFinished);
    EXPECT_EQ(game->money, 550);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/win.wav"), 1);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/lose.wav"), 0);
}

// An empty field that nobody cleared is left to the clock.
TEST_F(LevelEndTest, AFieldEmptyFromTheStartRunsOnItsClock) {
    GameScene* game = start(kClearedLevel, FixtureLevel{});
    harness.stepSeconds(5);
    EXPECT_FALSE(game->levelFinished);
}

}  // namespace
