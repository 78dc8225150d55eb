/*
 * Drives the claw through its whole cycle of swinging, shooting, reeling and paying, and checks
 * speeds, looks, payouts, taps and the end of the level. Tests that need an object under the claw
 * start an empty level first, read the pivot's position from it, write a level with the object
 * placed below and start again; the second start builds a new scene, so aiming and flags have to
 * be set after it. At the default frame time one harness step is one fixed game step, which lets
 * the tests count movement per step. Swinging is stopped before a shot so that the claw falls
 * straight down.
 */
#include <algorithm>
#include <cmath>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/storage/UserDefault.h"
#include "tests/game/play_fixture.h"
#include "tests/support/ParamName.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

class ClawTest : public play::PlayFixture {};

TEST_F(ClawTest, SwingRunsFromZeroToMinusAndPlusSeventySix) {
    GameScene* game = start(5, FixtureLevel{});
    ASSERT_NE(game, nullptr);
    game->clawPivot->setRotation(0);
    game->swingStep = -1;
    std::vector<float> angles;
    // A full swing takes 304 steps: 76 to reach -76, 152 more to reach +76 at step 228, and 76
    // back to zero. 400 steps therefore pass both ends.
    for (int i = 0; i < 400; ++i) {
        harness.step(1);
        angles.push_back(game->clawPivot->getRotation());
    }
    const std::vector<float> firstSteps(angles.begin(), angles.begin() + 3);
    // Whole degrees are exact in a float, so these angles can be compared without a tolerance.
    EXPECT_EQ(firstSteps, (std::vector<float>{-1, -2, -3}));
    EXPECT_EQ(angles[75], -76);  // the 76th step reaches -76 ...
    EXPECT_EQ(angles[76], -75);  // ... and turns back at once
    EXPECT_EQ(*std::min_element(angles.begin(), angles.end()), -76);
    EXPECT_EQ(*std::max_element(angles.begin(), angles.end()), 76);
}

TEST_F(ClawTest, ShootsAtSixPointEightPerStepAndTurnsBackOutsideThePlayArea) {
    GameScene* game = start(5, FixtureLevel{});
    aimStraightDown(game);
    shoot();
    ASSERT_EQ(game->clawState, GameScene::kShooting);
    const float y0 = game->clawHead->getPositionY();
    harness.step(1);
    EXPECT_NEAR(game->clawHead->getPositionY(), y0 - 6.8f, 1e-3);
    EXPECT_TRUE(game->clawOpen->isVisible());
    EXPECT_FALSE(game->clawClosed->isVisible());

    int steps = 0;
    // The step limit makes a claw that never turns fail the next assertion instead of hanging the
    // test.
    while (game->clawState == GameScene::kShooting && steps < 200) {
        harness.step(1);
        ++steps;
    }
    ASSERT_EQ(game->clawState, GameScene::kReeling);
    EXPECT_LT(game->clawTip().y, 0.0f);      // it turned only once outside
    // Two steps, 13.6 units, is the most the tip may overshoot the lower edge.
    EXPECT_GT(game->clawTip().y, -2 * 6.8f);
    EXPECT_NE(game->pullSoundId, -1);        // the reel sound loops
    EXPECT_TRUE(game->clawClosed->isVisible());

    stepUntilSwinging(game);
    EXPECT_EQ(game->clawState, GameScene::kSwinging);
    // The rest height is met exactly, whatever remainder the last reel step would have left.
    EXPECT_EQ(game->clawHead->getPositionY(), -1);
    // An id of -1 stands for no reel sound playing.
    EXPECT_EQ(game->pullSoundId, -1);
    EXPECT_EQ(game->money, 0);
}

// One row of the reel table. A loaded claw comes in at 1 to 4.5 units a step depending on the
// object, and at 6 with the drink whatever it carries; an empty claw keeps 5 with or without it.
struct ReelCase {
    int type;          // -1: nothing on the claw
    bool energyDrink;
    float speed;       // units per fixed step
};

class ReelSpeedTest : public play::PlayFixture, public ::testing::WithParamInterface<ReelCase> {};

TEST_P(ReelSpeedTest, ReelsInByWeightWithAndWithoutTheEnergyDrink) {
    const ReelCase c = GetParam();
    FixtureLevel level;
    writeLevel(5, level);
    // This first scene only supplies the pivot position for belowPivot; an empty-claw case goes on
    // to use it as it is.
    GameScene* game = start(5);
    aimStraightDown(game);
    if (c.type >= 0) {
        // Put the object straight under the claw, 150 units down.
        level.objects = {objectAt(c.type, belowPivot(game, 150))};
        game = start(5, level);
        aimStraightDown(game);
    }
    // Set on the scene that will be shot in, since a second start above has replaced the earlier
    // one.
    game->energyDrinkActive = c.energyDrink;
    shoot();
    int guard = 0;
    while (game->clawState == GameScene::kShooting && guard++ < 500) harness.step(1);
    ASSERT_EQ(game->clawState, GameScene::kReeling);
    ASSERT_EQ(game->grabbedObject != nullptr, c.type >= 0);
    // Measured over a single step after the turn, so the distance is the speed itself.
    const float y0 = game->clawHead->getPositionY();
    harness.step(1);
    EXPECT_NEAR(game->clawHead->getPositionY() - y0, c.speed, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Weights, ReelSpeedTest,
                         ::testing::Values(ReelCase{GoldHuge, false, 1.5f}, ReelCase{GoldHuge, true, 6.0f},
                                           ReelCase{GoldSmall, false, 4.5f}, ReelCase{GoldSmall, true, 6.0f},
                                           ReelCase{RockHuge, false, 1.0f}, ReelCase{RockHuge, true, 6.0f},
                                           ReelCase{GoldTiny, false, 3.0f}, ReelCase{-1, false, 5.0f},
                                           ReelCase{-1, true, 5.0f}),
                         [](const ::testing::TestParamInfo<ReelCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so type -1 becomes "Empty" and the drink adds a suffix.
                             const ReelCase& c = info.param;
                             return (c.type < 0 ? std::string("Empty") : "Type" + std::to_string(c.type)) +
                                    (c.energyDrink ? "_WithDrink" : "");
                         });

// A hooked type, the books owned and the money expected. GoldSmall pays 50, or 150 with the gold
// book; RockMedium pays 10 with the gold and gem books, which do not match it, and 30 with the
// rock book. A Bottle stays at 10 even with all three.
struct PayCase {
    int type;
    bool rockBook, goldBook, gemBook;
    int pays;
};

class PayoutTest : public play::PlayFixture, public ::testing::WithParamInterface<PayCase> {};

TEST_P(PayoutTest, PaysValueOrBonusValueUnderTheMatchingBook) {
    const PayCase c = GetParam();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // All three flags are written for each case, so nothing is carried over from a case before it,
    // and they are in place before the scene is built.
    store->setBoolForKey("CurrentRock", c.rockBook);
    store->setBoolForKey("CurrentGold", c.goldBook);
    store->setBoolForKey("CurrentGems", c.gemBook);
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    // The second gold lies away from the claw line and stays behind, so paying for the first
    // object does not clear the field.
    level.objects = {objectAt(c.type, belowPivot(game, 120)), objectAt(GoldSmall, {100, 60})};
    game = start(5, level);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    EXPECT_EQ(game->money, c.pays);
}

INSTANTIATE_TEST_SUITE_P(
    Books, PayoutTest,
    ::testing::Values(PayCase{GoldTiny, false, true, false, 50}, PayCase{GoldSmall, false, true, false, 150},
                      PayCase{GoldSmall, false, false, false, 50}, PayCase{GoldHuge, false, true, false, 600},
                      PayCase{GoldHuge, true, false, true, 500}, PayCase{RockSmall, true, false, false, 5},
                      PayCase{RockMedium, true, false, false, 30}, PayCase{RockMedium, false, true, true, 10},
                      PayCase{Diamond2, false, false, true, 900}, PayCase{Diamond2, true, true, false, 600},
                      PayCase{DiamondPlain, false, false, true, 900}, PayCase{Bottle, true, true, true, 10}),
    [](const ::testing::TestParamInfo<PayCase>& info) {
        const PayCase& c = info.param;
        // Rock and gem books together give "_Rock_Gem"; no book at all gives "_NoBook", so the
        // plain cases are named as well.
        std::string books = std::string(c.rockBook ? "_Rock" : "") + (c.goldBook ? "_Gold" : "") + (c.gemBook ? "_Gem" : "");
        return "Type" + std::to_string(c.type) + (books.empty() ? "_NoBook" : books);
    });

TEST_F(ClawTest, CreaturesWithDiamondsPayTheirGemBookBonus) {
    // Creatures walk away from the claw line; hook them by placing the claw tip.
    const struct {
        int type;
        bool gemBook;
        // The gem book lifts MouseDiamond from 610 to 920, while a Mouse without a diamond pays 10
        // even with the book.
        int pays;
    } cases[] = {{MouseDiamond1, true, 910}, {FishDiamond4, true, 910}, {MouseDiamond, true, 920},
                 {MouseDiamond, false, 610}, {Mouse, true, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        eng::UserDefault::getInstance()->setBoolForKey("CurrentGems", c.gemBook);
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        level.objects = {objectAt(c.type, belowPivot(game, 120))};
        game = start(5, level);
        // Shoot at the creature where it stands now, before it walks off.
        aimStraightDown(game);
        BaseObject* creature = game->objects[0].get();
        // Ending the walk comes first, or the creature would leave the spot again while the claw
        // is on its way down.
        creature->stopAllActions();
        creature->setPosition(belowPivot(game, 120));
        shoot();
        stepUntilSwinging(game);
        EXPECT_EQ(game->money, c.pays);
    }
}

TEST_F(ClawTest, TheFirstOfTwoOverlappingObjectsIsHookedAndHiddenOnesAreSkipped) {
    GameScene* game = start(5, FixtureLevel{});
    const eng::Vec2 spot = belowPivot(game, 150);
    FixtureLevel level;
    // All three share one spot, so only list order and visibility can decide which is hooked.
    level.objects = {objectAt(RockSmall, spot, /*hidden=*/1), objectAt(GoldMedium, spot),
                     objectAt(Diamond1, spot)};
    game = start(5, level);
    aimStraightDown(game);
    // Pointers are taken before the shot because the catch shifts the list: index 1 is the gold
    // now and the diamond afterwards.
    BaseObject* hiddenRock = game->objects[0].get();
    BaseObject* gold = game->objects[1].get();
    EXPECT_FALSE(hiddenRock->isVisible());
    shoot();
    int guard = 0;
    while (game->clawState == GameScene::kShooting && guard++ < 500) harness.step(1);
    EXPECT_EQ(game->grabbedObject, gold);
    // The catch moves from the object list to the claw head, which takes the list from three
    // entries to two.
    EXPECT_EQ(gold->getParent(), game->clawHead);
    ASSERT_EQ(game->objects.size(), 2u);
    EXPECT_EQ(game->objects[0].get(), hiddenRock);
    // A loaded claw shows its two separate halves in place of the open or closed picture.
    EXPECT_TRUE(game->clawRight->isVisible() && game->clawLeft->isVisible());
    EXPECT_FALSE(game->clawClosed->isVisible() || game->clawOpen->isVisible());
}

TEST_F(ClawTest, HookingAnExplosiveDestroysItAndTheClawReturnsEmptyShowingTheIdleLook) {
    for (int type : {Tnt, MouseBomb, FishBomb, Moldy}) {
        SCOPED_TRACE(type);
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        // The small gold is the one object expected to remain after the explosive is gone.
        level.objects = {objectAt(type, belowPivot(game, 150)), objectAt(GoldSmall, {100, 60})};
        game = start(5, level);
        aimStraightDown(game);
        game->objects[0]->stopAllActions();
        game->objects[0]->setPosition(belowPivot(game, 150));
        shoot();
        int guard = 0;
        while (game->clawState == GameScene::kShooting && guard++ < 500) harness.step(1);
        EXPECT_EQ(game->grabbedObject, nullptr);
        EXPECT_EQ(game->objects.size(), 1u);
        // The closed claw shows already on the way up, since nothing is held.
        EXPECT_TRUE(game->clawClosed->isVisible());
        EXPECT_FALSE(game->clawRight->isVisible() || game->clawLeft->isVisible() || game->clawOpen->isVisible());
        stepUntilSwinging(game);
        EXPECT_EQ(game->money, 0);
    }
}

// A tap height and whether it fires. The row at exactly 140 belongs to the band and does not
// shoot; 141 does.
struct TapCase {
    float fromTop;  // distance of the tap below the top edge
    bool shoots;
};

class TapBandTest : public play::PlayFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapBandTest, TapsInTheTopHundredFortyUnitsNeverShoot) {
    GameScene* game = start(5, FixtureLevel{});
    // Heights count up from the bottom of a 640 unit field, so 140 below the top is y 500.
    harness.tap(300, 640 - GetParam().fromTop);
    EXPECT_EQ(game->clawState, GetParam().shoots ? GameScene::kShooting : GameScene::kSwinging);
    EXPECT_TRUE(game->rope->isVisible());  // any touch shows the rope
}

INSTANTIATE_TEST_SUITE_P(Band, TapBandTest,
                         ::testing::Values(TapCase{5, false}, TapCase{139, false}, TapCase{140, false},
                                           TapCase{141, true}, TapCase{600, true}),
                         [](const ::testing::TestParamInfo<TapCase>& info) {
                             return "FromTop" + test::paramNumber(info.param.fromTop);
                         });

TEST_F(ClawTest, TapsWhileShootingOrReelingDoNothing) {
    GameScene* game = start(5, FixtureLevel{});
    // The rope stays hidden until the first touch.
    EXPECT_FALSE(game->rope->isVisible());
    aimStraightDown(game);
    shoot();
    // Five steps bring the claw 34 units down, so a restart from the top would show in the height.
    harness.step(5);
    const float y = game->clawHead->getPositionY();
    shoot();  // still shooting: no restart
    EXPECT_EQ(game->clawState, GameScene::kShooting);
    // Only the tap lies between the two readings, so the frames it runs must have carried the claw
    // further down.
    EXPECT_LT(game->clawHead->getPositionY(), y);
    while (game->clawState == GameScene::kShooting) harness.step(1);
    shoot();
    EXPECT_EQ(game->clawState, GameScene::kReeling);
}

// The claw makes at most one fixed step per frame, while the clock takes off the real frame time.
// Half a second is 30 steps or 204 units at 60 frames per second, but 15 steps or 102 units at 30;
// the clock falls by 0.5 s in both.
TEST_F(ClawTest, AtThirtyFramesPerSecondTheClawHalvesItsSpeedWhileTheClockKeepsRealTime) {
    float travelled[2];
    float clockFell[2];
    const float dts[2] = {1.0f / 60, 1.0f / 30};
    for (int i = 0; i < 2; ++i) {
        GameScene* game = start(5, FixtureLevel{});
        aimStraightDown(game);
        shoot();
        const float y0 = game->clawHead->getPositionY();
        const float t0 = game->timeLeft;
        const int frames = i == 0 ? 30 : 15;  // half a second either way
        harness.step(frames, dts[i]);
        travelled[i] = y0 - game->clawHead->getPositionY();
        clockFell[i] = t0 - game->timeLeft;
    }
    EXPECT_NEAR(travelled[0], 30 * 6.8f, 1e-2);
    EXPECT_NEAR(travelled[1], 15 * 6.8f, 1e-2);
    EXPECT_NEAR(clockFell[0], 0.5f, 1e-3);
    EXPECT_NEAR(clockFell[1], 0.5f, 1e-3);
}

TEST_F(ClawTest, AfterSlowFramesAFastDisplayDoesNotReplayTheLostSteps) {
    GameScene* game = start(5, FixtureLevel{});
    // Three seconds in 60 frames leave time for 180 steps, but only one is made per frame; the
    // other 120 must be dropped.
    harness.step(60, 1.0f / 20);  // a long stretch of slow frames
    const int steps = game->stepCount;
    harness.step(120, 1.0f / 120);  // one second at 120 Hz
    // One second is worth about 60 steps at any fast display rate. Replaying the backlog would
    // give up to 120.
    EXPECT_NEAR(game->stepCount - steps, 60, 2);
}

TEST_F(ClawTest, TheLevelEndsWhenTheLastVisibleObjectIsPaidAndTheCountUpHasCaughtUp) {
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    level.scores[0] = 10;
    // The second rock is hidden, so it must not count as something left to collect.
    level.objects = {objectAt(GoldLarge, belowPivot(game, 150)), objectAt(RockHuge, {200, 60}, 1)};
    game = start(5, level);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    ASSERT_EQ(game->money, 250);
    EXPECT_FALSE(game->levelFinished);  // the count-up has not caught up yet
    int guard = 0;
    // 250 is shown in steps of 11, so the count-up needs 23 of them; the guard of 600 only stops a
    // display that never arrives.
    while (game->displayedMoney < game->money && guard++ < 600) {
        EXPECT_FALSE(game->levelFinished);
        harness.step(1);
    }
    EXPECT_EQ(game->displayedMoney, 250);
    EXPECT_TRUE(game->levelFinished);  // only a hidden rock is left
    // Time is left, so it was the cleared field and not the clock that ended the level.
    EXPECT_GT(game->timeLeft, 0);
}

TEST_F(ClawTest, AVisibleObjectLeftKeepsTheLevelOpen) {
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    level.objects = {objectAt(GoldSmall, belowPivot(game, 150)), objectAt(RockHuge, {200, 60})};
    game = start(5, level);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    // Far more than the 5 steps needed to count up to 50, so only the visible rock can be holding
    // the level open.
    harness.step(200);
    EXPECT_EQ(game->displayedMoney, 50);
    EXPECT_FALSE(game->levelFinished);
}

TEST_F(ClawTest, UntilTheEnteringTransitionEndsTheClawSwingsButTapsAndTheClockWait) {
    writeLevel(5, FixtureLevel{});
    harness.run(GameScene::scene(4));
    harness.step(2);
    eng::Scene* incoming = GameScene::scene(5);
    GameScene* game = nullptr;
    // Level 4 is still the running scene here, so the new level is looked up among the incoming
    // scene's own children.
    for (eng::Node* child : incoming->getChildren())
        if (auto* g = dynamic_cast<GameScene*>(child)) game = g;
    ASSERT_NE(game, nullptr);
    harness.run(eng::TransitionFade::create(1.0f, incoming));
    harness.step(2);
    ASSERT_FALSE(game->levelStarted);
    const float t0 = game->timeLeft;
    const float r0 = game->clawPivot->getRotation();
    harness.touchDown(568, 200);
    harness.touchUp(568, 200);
    // About a third of a second, well inside the one second fade.
    harness.step(20);
    EXPECT_EQ(game->timeLeft, t0);
    EXPECT_EQ(game->clawState, GameScene::kSwinging);
    EXPECT_NE(game->clawPivot->getRotation(), r0);
    // Carries the game past the end of the fade, after which the clock may run.
    harness.stepSeconds(1.5f);
    EXPECT_TRUE(game->levelStarted);
    EXPECT_LT(game->timeLeft, t0);
}

TEST_F(ClawTest, TheHookTestComparesSquaredDistanceWithRadiusSquaredPlusFourHundred) {
    GameScene* game = start(5, FixtureLevel{});
    aimStraightDown(game);
    harness.step(1);
    const eng::Vec2 tip = game->clawTip();
    BaseObject* gold = BaseObject::objectWithID(GoldMedium, false);  // radius 35
    // The root of 1225 + 400 = 1625 is about 40.31 units; the gold is put 0.01 inside and then
    // 0.01 outside that reach.
    const double reach = std::sqrt(35.0 * 35.0 + 400.0);
    gold->setPosition(tip.x + static_cast<float>(reach) - 0.01f, tip.y);
    EXPECT_TRUE(game->grabbedItem(gold));
    gold->setPosition(tip.x + static_cast<float>(reach) + 0.01f, tip.y);
    EXPECT_FALSE(game->grabbedItem(gold));
    // The result stays squared: 3 and 4 apart give 25, not 5.
    EXPECT_EQ(GameScene::distanceBetweenPoints({1, 2}, {4, 6}), 25.0);
}

TEST_F(ClawTest, TheRopeHangsFromThePivotToTheClawTip) {
    play::preloadSceneSheets();
    // Registered after the sheets so that this size wins: 20 units high, it needs a vertical scale
    // of 10 to span 200.
    play::registerFrame("rope.png", 4, 20);
    GameScene* game = start(5, FixtureLevel{});
    game->clawPivot->setRotation(30);
    // No swing, so the step below lays out the rope at exactly the angle set above.
    game->swingStep = 0;
    game->clawHead->setPositionY(-200);
    harness.step(1);
    EXPECT_EQ(game->rope->getPosition(), game->clawPivot->getPosition());
    const float length = game->rope->getScaleY() * game->rope->getContentSize().height;
    EXPECT_NEAR(length, 200, 0.01);
    // The 3.14 of the angle conversion leaves the rope a hair off the claw line.
    EXPECT_NEAR(game->rope->getRotation(), 30, 0.1);
}

}  // namespace
