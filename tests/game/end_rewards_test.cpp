/*
 * Follows a lucky catch from its reward code to what the player gets: a power-up whose icon flies
 * to its cell, or money shown in a bubble and then counted up. Some tests call luckyReward
 * directly with a known random seed; the others build a level with startWithBelow, reel the object
 * in with catchIt and step through the animation. Counts and money change at arrival, while the
 * claw stays locked until the animation is over.
 */
#include <cstdlib>
#include <string>

#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "tests/game/end_fixture.h"

namespace {

using end::store;
using play::FixtureLevel;
using play::FixtureObject;

class RewardTest : public end::EndFixture {
protected:
    // One object of the type 150 units under the claw and a far rock that keeps
    // the level open. A lucky object gets the given reward code.
    GameScene* startWithBelow(int type, int code = 0) {
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        level.objects = {objectAt(type, belowPivot(game, 150)), FixtureObject{RockSmall, 170, 40, 0}};
        game = start(5, level);
        // The code is written into the object after the start, since the level's entries give a
        // type, a position and a hidden flag but no reward.
        if (BaseObject::isLucky(type)) game->objects[0]->value = code;
        return game;
    }
    // Shoots and reels the object in; returns at the frame it arrives.
    void catchIt(GameScene* game) {
        aimStraightDown(game);
        shoot();
        stepUntilSwinging(game);
    }
    static std::vector<eng::Sprite*> flying(GameScene* game, const char* frame) {
        // Flying icons are recognised by their sprite frame, compared by pointer with the cache's
        // entry, and by z 20.
        eng::SpriteFrame* wanted = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        std::vector<eng::Sprite*> out;
        for (eng::Node* child : game->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child))
                if (child->getLocalZOrder() == 20 && s->getSpriteFrame() == wanted) out.push_back(s);
        return out;
    }
};

// --- the lucky reward rule

struct CodeCase {
    int code;
    bool leaf;
};

class LuckyRuleTest : public RewardTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(LuckyRuleTest, CodesZeroToFourArePowerUpsAndFiveToSevenMoney) {
    const CodeCase c = GetParam();
    GameScene* game = start(5, FixtureLevel{});
    game->luckyLeafActive = c.leaf;
    game->money = 1000;
    constexpr long kSeed = 4242;
    srand48(kSeed);
    // Seeding twice with the same value makes luckyReward draw the number read here, so the amount
    // can be predicted exactly.
    const long draw = lrand48();
    srand48(kSeed);
    const int reward = game->luckyReward(c.code);
    // A power-up comes back as -(code + 1), so code 0 gives -1 and cannot be mistaken for an
    // amount of money. This holds for code 4 even with the leaf active: paying money for an item
    // already running is not decided in luckyReward.
    if (c.code <= 4) {
        EXPECT_EQ(reward, -(c.code + 1));
        EXPECT_EQ(game->money, 1000);
    } else {
        // A draw of 1234 gives 234 + 50 = 284 with the leaf and 234 + 1 = 235 without, so the
        // ranges are 50 to 549 and 1 to 250.
        const int expected = c.leaf ? static_cast<int>(draw % 500 + 50) : static_cast<int>(draw % 250 + 1);
        EXPECT_EQ(reward, expected);
        EXPECT_EQ(game->money, 1000 + expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LuckyRuleTest,
                         ::testing::Values(CodeCase{0, false}, CodeCase{1, false}, CodeCase{2, false},
                                           CodeCase{3, false}, CodeCase{4, false}, CodeCase{5, false},
                                           CodeCase{6, false}, CodeCase{7, false}, CodeCase{0, true},
                                           CodeCase{1, true}, CodeCase{2, true}, CodeCase{3, true},
                                           CodeCase{4, true}, CodeCase{5, true}, CodeCase{6, true},
                                           CodeCase{7, true}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             return "Code" + std::to_string(info.param.code) + (info.param.leaf ? "WithLeaf" : "");
                         });

TEST_F(RewardTest, MoneyFromALuckyBagFollowsTheClockThatSeedsTheLevel) {
    int paid[2] = {0, 0};
    for (int& amount : paid) {
        // The clock is set back before each round because the level's random seed comes from it.
        // Both rounds then take the same steps and must pay the same.
        harness.clock().set(1'800'000'000.0);
        GameScene* game = startWithBelow(LuckyBag, 6);
        catchIt(game);
        amount = game->money;
    }
    EXPECT_EQ(paid[0], paid[1]);
    EXPECT_GE(paid[0], 1);
    EXPECT_LE(paid[0], 250);
}

TEST_F(RewardTest, MoneyRangesWithAndWithoutTheLeafOverManyDraws) {
    GameScene* game = start(5, FixtureLevel{});
    srand48(7);
    int low[2] = {100000, 100000}, high[2] = {0, 0};
    for (int leaf = 0; leaf < 2; ++leaf) {
        game->luckyLeafActive = leaf == 1;
        // 4000 draws give each amount about 16 chances without the leaf (250 amounts) and about 8
        // with it (500 amounts), enough to reach both ends. The fixed seed keeps the result the
        // same from run to run, and i % 3 takes turns through codes 5, 6 and 7.
        for (int i = 0; i < 4000; ++i) {
            const int amount = game->luckyReward(5 + i % 3);
            low[leaf] = std::min(low[leaf], amount);
            high[leaf] = std::max(high[leaf], amount);
        }
    }
    EXPECT_EQ(low[0], 1);
    EXPECT_EQ(high[0], 250);
    EXPECT_EQ(low[1], 50);
    EXPECT_EQ(high[1], 549);
}

// --- power-ups won

struct WonCase {
    const char* name;
    int code;
    const char* icon;
    eng::Sprite* GameScene::*cell;
    int GameScene::*stock;        // nullptr for the one-level items
    bool GameScene::*flag;        // nullptr for the stocked items
    eng::Sprite* GameScene::*lit; // the HUD icon that lights up, or nullptr
    float endScale;
};

class WonPowerUpTest : public RewardTest, public ::testing::WithParamInterface<WonCase> {};

TEST_P(WonPowerUpTest, TheIconFliesToItsCellWhileTheCountAlreadyRose) {
    const WonCase c = GetParam();
    GameScene* game = startWithBelow(LuckyBag, c.code);
    catchIt(game);
    BaseObject* bag = game->grabbedObject;
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->isVisible());
    EXPECT_TRUE(game->clawLocked);
    EXPECT_EQ(game->money, 0);
    // These are checked at the frame of arrival, before the flight is stepped. The member pointers
    // are null where the item has no such count, flag or icon, so each is tested before use.
    if (c.stock) { EXPECT_EQ(game->*c.stock, 1); }
    if (c.flag) { EXPECT_TRUE(game->*c.flag); }
    if (c.lit) { EXPECT_EQ((game->*c.lit)->getOpacity(), 255); }
    if (c.code == 0) { EXPECT_EQ(game->dynamiteCountLabel->getString(), "x1"); }
    if (c.code == 2) { EXPECT_EQ(game->lampCountLabel->getString(), "x1"); }
    if (c.code == 3) { EXPECT_EQ(game->timeItemCountLabel->getString(), "x1"); }
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/get_item.wav"), 1);
    auto icons = flying(game, c.icon);
    ASSERT_EQ(icons.size(), 1u);
    eng::Sprite* icon = icons[0];
    EXPECT_FLOAT_EQ(icon->getScale(), 0.4f);

    // The flight lasts 0.8 s, so the checks at 0.75 s and 0.85 s fall on either side of its end.
    // At 1.2 s the icon must have faded and reached its end scale.
    harness.stepSeconds(0.75f);
    EXPECT_TRUE(game->clawLocked);  // the bag still hangs on the claw
    EXPECT_EQ(game->grabbedObject, bag);
    harness.stepSeconds(0.1f);      // 0.8 s: the icon is in its cell
    EXPECT_FALSE(game->clawLocked);
    EXPECT_EQ(game->grabbedObject, nullptr);
    EXPECT_TRUE(game->clawClosed->isVisible());
    const eng::Vec2 cell = (game->*c.cell)->getPosition();
    EXPECT_NEAR(icon->getPositionX(), cell.x, 1e-3);
    EXPECT_NEAR(icon->getPositionY(), cell.y, 1e-3);
    harness.stepSeconds(0.35f);
    EXPECT_EQ(icon->getOpacity(), 0);
    EXPECT_NEAR(icon->getScale(), c.endScale, 1e-3);
    EXPECT_EQ(icon->getParent(), game);  // left behind, invisible
}

INSTANTIATE_TEST_SUITE_P(
    Table, WonPowerUpTest,
    ::testing::Values(WonCase{"Dynamite", 0, "item_dynamite.png", &GameScene::dynamiteCell, &GameScene::dynamiteCount,
                              nullptr, nullptr, 0.7f},
                      WonCase{"EnergyDrink", 1, "item_power_water.png", &GameScene::energyDrinkCell, nullptr,
                              &GameScene::energyDrinkActive, &GameScene::energyDrinkIcon, 0.7f},
                      WonCase{"Lamp", 2, "item_miner_lamp.png", &GameScene::lampCell, &GameScene::lampCount, nullptr,
                              nullptr, 0.6f},
                      WonCase{"ExtraTime", 3, "item_time.png", &GameScene::timeItemCell, &GameScene::timeItemCount,
                              nullptr, nullptr, 0.7f},
                      WonCase{"LuckyLeaf", 4, "item_luckly_leaf.png", &GameScene::luckyLeafCell, nullptr,
                              &GameScene::luckyLeafActive, &GameScene::luckyLeafIcon, 0.7f}),
    [](const ::testing::TestParamInfo<WonCase>& info) { return std::string(info.param.name); });

struct DuplicateCase {
    const char* name;
    int code;
    bool drink, leaf;
    // Bounds, both included, of the money paid instead of the item: 1 to 40 without the leaf, 50
    // to 109 with it. A second leaf falls in the higher range because the first is already active.
    int low, high;
    const char* icon;
};

class DuplicatePowerUpTest : public RewardTest, public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicatePowerUpTest, AnItemAlreadyRunningPaysMoneyInstead) {
    const DuplicateCase c = GetParam();
    // Both flags are written before the start, the false ones too, so the scene begins with just
    // the items named by the case running.
    store()->setBoolForKey(kCurrentPower, c.drink);
    store()->setBoolForKey(kCurrentLuck, c.leaf);
    GameScene* game = startWithBelow(Pearl, c.code);
    catchIt(game);
    EXPECT_GE(game->money, c.low);
    EXPECT_LE(game->money, c.high);
    EXPECT_TRUE(game->rewardLabel->isVisible());
    EXPECT_EQ(game->rewardLabel->getString(), "+" + std::to_string(game->money));
    EXPECT_TRUE(flying(game, c.icon).empty());
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/get_item.wav"), 0);
    // The bubble holds the claw for one second; the second after that is enough for the shown
    // amount to catch up with the money.
    harness.stepSeconds(1.05f);
    EXPECT_FALSE(game->clawLocked);
    harness.stepSeconds(1.0f);
    EXPECT_EQ(game->displayedMoney, game->money);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DuplicatePowerUpTest,
    ::testing::Values(DuplicateCase{"DrinkWithoutLeaf", 1, true, false, 1, 40, "item_power_water.png"},
                      DuplicateCase{"DrinkWithLeaf", 1, true, true, 50, 109, "item_power_water.png"},
                      DuplicateCase{"LeafAgain", 4, false, true, 50, 109, "item_luckly_leaf.png"}),
    [](const ::testing::TestParamInfo<DuplicateCase>& info) { return std::string(info.param.name); });

TEST_F(RewardTest, ALeafWonEarlierRaisesTheMoneyOfTheNextBag) {
    GameScene* game = startWithBelow(LuckyBag, 4);
    catchIt(game);
    ASSERT_TRUE(game->luckyLeafActive);
    // Seeded after the catch, which may draw numbers of its own, so that the next draw is the
    // known one. The direct call with code 5 stands in for catching another bag.
    srand48(99);
    const long draw = lrand48();
    srand48(99);
    EXPECT_EQ(game->luckyReward(5), static_cast<int>(draw % 500 + 50));
}

// --- the money bubble

TEST_F(RewardTest, ANuggetShowsItsBubbleRisingAndFreesTheClawAfterOneSecond) {
    GameScene* game = startWithBelow(GoldLarge);
    catchIt(game);
    const float cx = game->visibleOrigin.x + game->visibleSize.width / 2;
    const float top = game->visibleOrigin.y + game->visibleSize.height;
    BaseObject* nugget = game->grabbedObject;
    ASSERT_NE(nugget, nullptr);
    EXPECT_EQ(game->money, 250);
    EXPECT_EQ(game->rewardLabel->getString(), "+250");
    EXPECT_TRUE(game->rewardLabel->isVisible());
    EXPECT_FLOAT_EQ(game->rewardLabel->getScale(), 0.9f);
    EXPECT_EQ(game->rewardLabel->getPosition(), eng::Vec2(cx + 50, top - 140));

    // By now the bubble has moved 50 units left and 60 up, from 140 below the top edge to 80 below
    // it.
    harness.stepSeconds(0.5f);
    EXPECT_NEAR(game->rewardLabel->getPositionX(), cx, 1e-3);
    EXPECT_NEAR(game->rewardLabel->getPositionY(), top - 80, 1e-3);
    // The checks at 0.95 s and 1.05 s fall on either side of the moment the claw is freed. The 250
    // is in money from the start; displayedMoney lags behind and starts to rise once the bubble
    // has shrunk away.
    harness.stepSeconds(0.45f);
    EXPECT_TRUE(game->clawLocked);
    EXPECT_EQ(game->grabbedObject, nugget);
    EXPECT_EQ(game->displayedMoney, 0);  // the count-up waits for the bubble
    harness.stepSeconds(0.1f);
    EXPECT_FALSE(game->clawLocked);
    EXPECT_EQ(game->grabbedObject, nullptr);
    EXPECT_NEAR(game->rewardLabel->getScale(), 0, 1e-3);
    harness.step(2);
    EXPECT_GT(game->displayedMoney, 0);
}

}  // namespace
