/*
 * Plays the same level twice from scratch and compares everything that came out of it, to show
 * that clock start and input alone decide a run. Each run builds its own harness and level,
 * applies a fixed script of taps and returns its results as strings, so that two runs can be
 * compared after both harnesses are gone. A second test changes only the clock start and expects
 * other results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/game/play_fixture.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

struct Outcome {
    std::string state;       // every value a player could tell apart
    std::string screenshot;  // PNG bytes of the last frame
    std::string luckyCodes;
    std::string walks;       // creature positions after a while
};

// One headless run of a level with creatures and lucky bags: the clock start is
// the seed, the input a fixed script of taps.
Outcome playOnce(double seedSeconds) {
    test::Harness::Options options;
    // The renderer is needed for the screenshot at the end.
    options.withRenderer = true;
    options.clockStartSeconds = seedSeconds;
    test::Harness harness(options);
    test::ResourceOverlay overlay(harness);

    FixtureLevel level;
    level.objects = {{LuckyBag, 300, 250, 0}, {Pearl, 600, 150, 0}, {Mouse, 200, 330, 0},
                     {FishDiamond2, 700, 120, 0}, {LuckyBag, 450, 60, 0},  {GoldLarge, 446, 200, 0},
                     {Fish, 100, 80, 0},          {RockMedium, 800, 300, 0}, {LuckyBag, 150, 180, 0}};
    overlay.writeLevel(14, level);
    harness.run(GameScene::scene(14));
    harness.step(1);
    GameScene* game = harness.findFirst<GameScene>();
    // A fatal assertion cannot be used in a function that returns a value, so a missing scene is
    // reported here and an empty outcome returned.
    EXPECT_NE(game, nullptr);
    if (!game) return {};

    Outcome out;
    // Read before the first shot, because a hooked object leaves the list.
    for (auto& o : game->objects)
        if (BaseObject::isLucky(o->objectType)) out.luckyCodes += std::to_string(o->value) + " ";
    harness.stepSeconds(3);
    for (auto& o : game->objects)
        if (BaseObject::isCreature(o->objectType)) out.walks += std::to_string(o->getPositionX()) + " ";

    for (int shot = 0; shot < 6; ++shot) {
        // A tap that comes while the claw is still out does nothing, so six taps need not mean six
        // shots.
        harness.tap(568, 200);
        harness.stepSeconds(4);
    }
    std::ostringstream s;
    // The stream prints six significant digits, so smaller differences between floats do not show
    // in this text.
    s << game->clawState << ' ' << game->clawPivot->getRotation() << ' ' << game->clawHead->getPositionY() << ' '
      << game->money << ' ' << game->displayedMoney << ' ' << game->timeLeft << ' ' << game->stepCount << ' '
      << game->dynamiteCount << ' ' << game->lampCount << ' ' << game->timeItemCount << ' '
      << game->energyDrinkActive << game->luckyLeafActive << ' ' << game->itemCount2 << ' ';
    for (auto& o : game->objects)
        s << o->objectType << '@' << o->getPositionX() << ',' << o->getPositionY() << '/' << o->getScaleX() << ' ';
    out.state = s.str();

    const std::string png = harness.writableDir() + "last.png";
    EXPECT_TRUE(harness.screenshot(png));
    // Binary mode keeps the bytes as written, without line end conversion.
    std::ifstream in(png, std::ios::binary);
    out.screenshot.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return out;
}

TEST(Determinism, TheSameSeedAndInputGiveTheSameLevelAndTheSamePicture) {
    const Outcome a = playOnce(1'700'000'000.0);
    const Outcome b = playOnce(1'700'000'000.0);
    EXPECT_EQ(a.luckyCodes, b.luckyCodes);
    EXPECT_EQ(a.walks, b.walks);
    EXPECT_EQ(a.state, b.state);
    // Two empty pictures would compare equal, so the screenshot must exist before the comparison
    // means anything.
    ASSERT_FALSE(a.screenshot.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing the raw PNG bytes.
    EXPECT_TRUE(a.screenshot == b.screenshot) << "the two last frames differ";
}

TEST(Determinism, AnotherSeedChangesTheLuckyCodesAndTheWalks) {
    const Outcome a = playOnce(1'700'000'000.0);
    // The clock starts 777 seconds later; level and taps are the same.
    const Outcome b = playOnce(1'700'000'777.0);
    // Three bags and a pearl, three creatures: a clash of every draw is out of the question.
    EXPECT_NE(a.luckyCodes + a.walks, b.luckyCodes + b.walks);
    EXPECT_NE(a.walks, b.walks);
}

}  // namespace
