/*
 * Plays small prepared levels and checks what dynamite, extra time and the lamp do to the stock
 * counts, the claw, the clock, hidden objects and the picture on screen. A test writes its stock
 * to the settings store before it starts a level, because the scene takes its counts from there at
 * the start. It then calls the scene's menu callbacks, or sends touches and keys, and steps frames
 * by hand so that flights, blasts and fades can run. Spending is checked on the scene's own
 * counters and on how often the use sound was recorded. The lamp picture tests run on a drawing
 * harness, since they follow when a texture is read.
 */
#include <algorithm>
#include <cstdio>

#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/game/end_fixture.h"

namespace {

using end::store;
using play::FixtureLevel;
using play::FixtureObject;

// Base of the dynamite tests: its helper sets the stock and builds a level with a target straight
// under the claw.
class PowerUpTest : public end::EndFixture {
protected:
    // A huge rock 150 units under the claw and one far away that keeps the level open.
    GameScene* startWithRockBelow(int dynamite) {
        store()->setIntegerForKey(kCurrentDynamite, dynamite);
        // This first, default level only supplies a scene whose claw pivot can be measured; the
        // level under test is the second start.
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        // The closing 0 leaves the small rock visible. A hidden one would not keep the field open,
        // and the level would end once the huge rock was gone.
        level.objects = {objectAt(RockHuge, belowPivot(game, 150)), FixtureObject{RockSmall, 170, 40, 0}};
        return start(5, level);
    }
};

TEST_F(PowerUpTest, DynamiteBlowsTheHookedRockOffTheClawWithoutPay) {
    GameScene* game = startWithRockBelow(2);
    shootUntilReeling(game);
    ASSERT_NE(game->grabbedObject, nullptr);
    // Holds a reference of the test's own, so the rock can still be asked for its parent after the
    // scene has let go of it.
    eng::RefPtr<BaseObject> rock(game->grabbedObject);
    harness.step(3);
    game->menuDynamiteCallback(nullptr);
    EXPECT_EQ(game->dynamiteCount, 1);
    EXPECT_EQ(game->dynamiteCountLabel->getString(), "x1");
    EXPECT_TRUE(game->clawLocked);
    const float y = game->clawHead->getPositionY();
    // Seven frames fall short of the stick's 0.15 s flight and the three after them pass it, so
    // the two steps bracket the moment of the blast. Until then the rock stays on the claw and the
    // claw must not move.
    harness.step(7);  // still flying
    EXPECT_EQ(game->grabbedObject, rock.get());
    EXPECT_EQ(game->clawHead->getPositionY(), y);
    harness.step(3);  // 0.15 s have passed
    EXPECT_EQ(game->grabbedObject, nullptr);
    EXPECT_EQ(rock->getParent(), nullptr);
    EXPECT_FALSE(game->clawLocked);
    EXPECT_TRUE(game->clawClosed->isVisible());
    EXPECT_FALSE(game->clawRight->isVisible());
    stepUntilSwinging(game);
    // The same rock pays 20 when it reaches the winch, so 0 here shows that the blast cancelled
    // the pay.
    EXPECT_EQ(game->money, 0);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentDynamite, -1), 2);  // written only when the level ends
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 1);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/bomb_explode.wav"), 0);
}

// The stick flies small; its blast must read at play size, not as a spark
// hidden behind the claw.
TEST_F(PowerUpTest, TheSticksBlastIsDrawnAtPlaySize) {
    GameScene* game = startWithRockBelow(1);
    shootUntilReeling(game);
    ASSERT_NE(game->grabbedObject, nullptr);
    // The stick has no member to reach it by, so it is found as the child that was not there
    // before the throw.
    const std::vector<eng::Node*> before(game->getChildren().begin(), game->getChildren().end());
    game->menuDynamiteCallback(nullptr);
    eng::Sprite* stick = nullptr;
    for (eng::Node* child : game->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end()) stick = dynamic_cast<eng::Sprite*>(child);
    ASSERT_NE(stick, nullptr);
    // Drawn width is content width times scale. Both can change between the flying stick and its
    // blast, so neither would do alone.
    const float flying = stick->getContentSize().width * stick->getScale();
    harness.step(12);  // it has arrived and the blast runs
    // The same sprite shows the blast; if it had already left the scene, the width below would say
    // nothing about what is drawn.
    ASSERT_EQ(stick->getParent(), game);
    const float blast = stick->getContentSize().width * stick->getScale();
    EXPECT_GE(blast, 150) << "flying " << flying;
    EXPECT_GT(blast, 3 * flying);
}

// Both throws happen before the first stick arrives, so each takes one from the stock of 2. The
// first arrival removes the rock and the second finds the claw empty, which must neither fail nor
// leave the claw locked.
TEST_F(PowerUpTest, ASecondStickInFlightIsSpentAndOnlyExplodes) {
    GameScene* game = startWithRockBelow(2);
    shootUntilReeling(game);
    ASSERT_NE(game->grabbedObject, nullptr);
    game->menuDynamiteCallback(nullptr);
    harness.step(2);
    game->menuDynamiteCallback(nullptr);
    EXPECT_EQ(game->dynamiteCount, 0);
    harness.step(20);
    EXPECT_EQ(game->grabbedObject, nullptr);
    EXPECT_FALSE(game->clawLocked);
    game->menuDynamiteCallback(nullptr);  // nothing left to throw, nothing to throw at
    // Two sounds for three calls: the last one was refused.
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 2);
    stepUntilSwinging(game);
    EXPECT_EQ(game->money, 0);
}

struct IdleDynamiteCase {
    const char* name;
    int stock;
    // Frames stepped after the shot before dynamite is tried: 5 is too few to hook anything, 30 is
    // enough to have the rock on the claw.
    int shootFrames;  // -1: leave the claw swinging
};

class IdleDynamiteTest : public PowerUpTest, public ::testing::WithParamInterface<IdleDynamiteCase> {};

TEST_P(IdleDynamiteTest, WithoutAnObjectOnItsWayUpOrWithoutStockNothingIsSpent) {
    const IdleDynamiteCase c = GetParam();
    GameScene* game = startWithRockBelow(c.stock);
    if (c.shootFrames >= 0) {
        aimStraightDown(game);
        shoot();
        harness.step(c.shootFrames);
    }
    game->menuDynamiteCallback(nullptr);
    // Also covers a stock of 0, which must stay 0 and not drop to -1.
    EXPECT_EQ(game->dynamiteCount, c.stock);
    EXPECT_FALSE(game->clawLocked);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, IdleDynamiteTest,
                         ::testing::Values(IdleDynamiteCase{"Swinging", 2, -1},
                                           IdleDynamiteCase{"ShootingOutEmpty", 2, 5},
                                           IdleDynamiteCase{"RockOnTheClawButNoStock", 0, 30}),
                         [](const ::testing::TestParamInfo<IdleDynamiteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PowerUpTest, DynamiteAfterTheObjectReachedTheWinchKeepsTheStick) {
    GameScene* game = startWithRockBelow(1);
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);  // arrived: paid, and shown on the claw until the bubble ends
    // The object pointer is still set after the arrival, so it cannot by itself tell whether there
    // is something to blow up; the throw must also depend on the object still being on its way.
    ASSERT_NE(game->grabbedObject, nullptr);
    game->menuDynamiteCallback(nullptr);
    EXPECT_EQ(game->dynamiteCount, 1);
    EXPECT_EQ(game->money, 20);
}

TEST_F(PowerUpTest, TwoExtraTimeItemsAddTwentySecondsAndAThirdWithoutStockNothing) {
    store()->setIntegerForKey(kCurrentTime, 2);
    GameScene* game = start(5, FixtureLevel{});
    harness.step(5);
    const float before = game->timeLeft;
    game->menuTimeCallback(nullptr);
    game->menuTimeCallback(nullptr);
    game->menuTimeCallback(nullptr);
    // No frame runs between the three calls, so the clock has not ticked and the gain is exactly
    // two times 10 s.
    EXPECT_FLOAT_EQ(game->timeLeft, before + 20);
    EXPECT_EQ(game->timeItemCount, 0);
    EXPECT_EQ(game->timeItemCountLabel->getString(), "x0");
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 2);
    // The clock text is compared after a frame has run, with the time read after that same frame;
    // 75 s would read 01:15.
    harness.step(1);
    const int seconds = static_cast<int>(game->timeLeft);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(game->timeLabel->getString(), text);
    // Allows for the frame just stepped: from 57.0 s the clock goes to 77.0, then just under it,
    // which truncates to 76, or 57 + 19.
    EXPECT_GE(seconds, static_cast<int>(before) + 19);

    std::vector<eng::Label*> bonuses;
    for (eng::Label* l : end::all<eng::Label>(game))
        if (l->getString() == "+10s bonus!") bonuses.push_back(l);
    // One bonus label for each item spent, none for the refused third call.
    ASSERT_EQ(bonuses.size(), 2u);
    const float cx = game->visibleOrigin.x + game->visibleSize.width / 2;
    const float cy = game->visibleOrigin.y + game->visibleSize.height / 2;
    harness.stepSeconds(1.0f);
    EXPECT_NEAR(bonuses[0]->getPositionX(), cx + 30, 1e-3);
    EXPECT_NEAR(bonuses[0]->getPositionY(), cy + 200, 1e-3);
    EXPECT_EQ(bonuses[0]->getOpacity(), 0);
}

TEST_F(PowerUpTest, TheLampRevealsHiddenObjectsOncePerLevelAndTheyCanThenBeHooked) {
    store()->setIntegerForKey(kCurrentLamp, 3);
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    // The third argument hides the gold, and the visible small rock keeps the level open.
    level.objects = {objectAt(GoldLarge, belowPivot(game, 150), 1), FixtureObject{RockSmall, 170, 40, 0}};
    game = start(5, level);
    BaseObject* gold = game->objects[0].get();
    ASSERT_TRUE(gold->hidden);
    ASSERT_FALSE(gold->isVisible());

    game->menuLampCallback(nullptr);
    EXPECT_EQ(game->lampCount, 2);
    EXPECT_TRUE(game->lampUsed);
    EXPECT_FALSE(gold->hidden);
    EXPECT_TRUE(gold->isVisible());
    EXPECT_EQ(gold->getChildrenCount(), 1u);  // the reveal sparkle
    EXPECT_EQ(game->lampCountLabel->getString(), "x2");

    game->menuLampCallback(nullptr);
    // Two lamps are left, so it is the once-per-level flag that refuses this second use, not the
    // stock.
    EXPECT_EQ(game->lampCount, 2);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 1);

    harness.stepSeconds(0.9f);
    // The faded sparkle stays attached to the gold, so it can still be read as its first child.
    EXPECT_EQ(gold->getChildren()[0]->getOpacity(), 0);  // the sparkle has played and faded
    aimStraightDown(game);
    shoot();
    stepUntilSwinging(game);
    // The pay proves that a revealed object can be caught, not merely seen.
    EXPECT_EQ(game->money, 250);

    // The next level may use a lamp again.
    store()->setIntegerForKey(kCurrentLamp, 2);
    // A new scene starts with the flag cleared and takes its count from the store again, so one
    // use brings 2 down to 1.
    GameScene* next = start(6, FixtureLevel{});
    EXPECT_FALSE(next->lampUsed);
    next->menuLampCallback(nullptr);
    EXPECT_EQ(next->lampCount, 1);
}

// The lamp flash is the biggest picture of a level and most levels never show
// it: its frames come with the level, its pixels only when the flash is drawn.
class LampFlashPictureTest : public end::EndFixture {
protected:
    // Asks for a drawing harness, because the tests below call draw() and look at the native
    // texture.
    LampFlashPictureTest() : EndFixture(test::Harness::Options::drawing()) {}
};

TEST_F(LampFlashPictureTest, IsReadWhenTheFlashIsFirstDrawn) {
    store()->setIntegerForKey(kCurrentLamp, 1);
    GameScene* game = start(5, FixtureLevel{});
    // The frames and their texture object exist from the start of the level; only the pixels are
    // put off.
    ASSERT_EQ(game->minerLampAnimation->getFrames().size(), 8u);
    eng::Texture2D* flash = game->minerLampAnimation->getFrames()[0].spriteFrame->getTexture();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->isWaitingForFirstDraw());
    harness.draw();
    harness.step(30);
    harness.draw();
    EXPECT_TRUE(flash->isWaitingForFirstDraw());  // a level without the flash never reads it

    game->menuLampCallback(nullptr);
    harness.step(1);
    // Using the lamp puts the flash in the scene, but without threads it is this draw that must
    // bring the pixels in.
    harness.draw();
    EXPECT_FALSE(flash->isWaitingForFirstDraw());
    EXPECT_NE(flash->getNativeTexture(), nullptr);
}

// A finger on the lamp button starts the flash's decode on a worker, so the
// release finds it (mostly) ready; a lamp that cannot be used reads nothing.
struct PressCase {
    const char* name;
    int lamps;
    bool usedBefore;
    // Whether the press should start the decode; the touch test also takes it to mean that the
    // release spends a lamp.
    bool decodes;
};

class LampPressTest : public LampFlashPictureTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(LampPressTest, PressingTheButtonStartsTheFlashsDecodeOnlyWhenTheLampCanBeUsed) {
    store()->setIntegerForKey(kCurrentLamp, GetParam().lamps);
    GameScene* game = start(5, FixtureLevel{});
    eng::Texture2D* flash = game->minerLampAnimation->getFrames()[0].spriteFrame->getTexture();
    // Sets the flag directly, since really using the lamp would show the flash and could read the
    // very texture being watched.
    if (GetParam().usedBefore) game->lampUsed = true;
    // The cell's position is relative to its parent, while touches are given in world coordinates.
    const eng::Vec2 button = game->lampCell->getParent()->convertToWorldSpace(game->lampCell->getPosition() +
                                                                              eng::Vec2(0, 2));
    harness.touchDown(button.x, button.y);
    harness.step(1);
#if CQ_THREADS
    // Nothing has been drawn since the level started, so a texture no longer waiting can only come
    // from the press.
    EXPECT_EQ(!flash->isWaitingForFirstDraw(), GetParam().decodes);
#else
    EXPECT_TRUE(flash->isWaitingForFirstDraw());
#endif
    EXPECT_EQ(game->lampCount, GetParam().lamps);  // the press alone spends nothing
    harness.touchUp(button.x, button.y);
    harness.step(1);
    // The release completes the tap: with 2 in stock 1 remains, while an empty stock stays 0 and a
    // lamp already used in this level leaves 2.
    EXPECT_EQ(game->lampCount, GetParam().lamps - (GetParam().decodes ? 1 : 0));
}

// With keys or a pad there is no press before the use: the level's first key
// starts the decode, so the flash is ready by the time "3" uses it.
TEST_P(LampPressTest, AnyKeyInPlayStartsTheFlashsDecodeOnlyWhenTheLampCanBeUsed) {
    store()->setIntegerForKey(kCurrentLamp, GetParam().lamps);
    GameScene* game = start(5, FixtureLevel{});
    eng::Texture2D* flash = game->minerLampAnimation->getFrames()[0].spriteFrame->getTexture();
    if (GetParam().usedBefore) game->lampUsed = true;
    ASSERT_TRUE(flash->isWaitingForFirstDraw());
    auto* keys = eng::Director::getInstance()->getEventDispatcher();
    // Keys go straight to the dispatcher and no frame is stepped afterwards, so the decode has to
    // start within the key handling itself.
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_SPACE, true);  // a shot, the usual first key
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_SPACE, false);
#if CQ_THREADS
    EXPECT_EQ(!flash->isWaitingForFirstDraw(), GetParam().decodes);
#else
    EXPECT_TRUE(flash->isWaitingForFirstDraw());
#endif
    EXPECT_EQ(game->lampCount, GetParam().lamps);  // a key that is not the lamp's spends nothing
}

// The three rows run through both parameterised tests above, by touch and by key, which makes six
// tests.
INSTANTIATE_TEST_SUITE_P(Table, LampPressTest,
                         ::testing::Values(PressCase{"InStock", 2, false, true}, PressCase{"NoneLeft", 0, false, false},
                                           PressCase{"UsedInThisLevel", 2, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUpTest, TheLampWithoutHiddenObjectsStillFlashesAndSpendsOne) {
    store()->setIntegerForKey(kCurrentLamp, 1);
    GameScene* game = start(5, FixtureLevel{});
    const size_t children = game->getChildrenCount();
    game->menuLampCallback(nullptr);
    EXPECT_EQ(game->lampCount, 0);
    ASSERT_EQ(game->getChildrenCount(), children + 1);
    eng::Node* flash = nullptr;
    // The summary layer shares z-order 20 with the flash and has to be left out of the search.
    for (eng::Node* child : game->getChildren())
        if (child->getLocalZOrder() == 20 && child != game->summaryLayer) flash = child;
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->getScale(), 1.3f);
    harness.stepSeconds(0.85f);
    EXPECT_EQ(flash->getOpacity(), 0);
}

struct FinishedCase {
    const char* name;
    // The callback to try, as a pointer to member, so one test body serves all three buttons.
    void (GameScene::*button)(eng::Ref*);
};

class FinishedLevelPowerUpTest : public PowerUpTest, public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(FinishedLevelPowerUpTest, AFinishedLevelSpendsNoPowerUp) {
    store()->setIntegerForKey(kCurrentDynamite, 1);
    store()->setIntegerForKey(kCurrentLamp, 1);
    store()->setIntegerForKey(kCurrentTime, 1);
    GameScene* game = startWithRockBelow(1);
    // Hooks the rock first so that dynamite would have a target; the finished level is then the
    // only reason left to refuse it.
    shootUntilReeling(game);
    ASSERT_NE(game->grabbedObject, nullptr);
    game->processGameSum();
    (game->*GetParam().button)(nullptr);
    // One of each item was stocked, and any spending would bring the sum of 3 down to 2.
    EXPECT_EQ(game->dynamiteCount + game->lampCount + game->timeItemCount, 3);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/use_item.wav"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, FinishedLevelPowerUpTest,
                         ::testing::Values(FinishedCase{"Dynamite", &GameScene::menuDynamiteCallback},
                                           FinishedCase{"ExtraTime", &GameScene::menuTimeCallback},
                                           FinishedCase{"Lamp", &GameScene::menuLampCallback}),
                         [](const ::testing::TestParamInfo<FinishedCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
