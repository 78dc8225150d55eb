/*
 * Plays a small fixture level up to a chosen moment, lets the end-of-level code run, and compares
 * what it leaves behind with tables of expected results. A typical test starts the level,
 * overwrites fields of the running GameScene such as money, timeLeft or the item counts, and calls
 * processGameSum. It then reads the key-value store, the nodes under summaryLayer, the played
 * sounds or the recorded host calls. Values kept in the store have to be set before the start when
 * the scene is to pick them up, while scene fields can only be set after it. The last group
 * repeats whole saves with the database files copied before each write, to show that a save is all
 * or nothing.
 */
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "app/GlobalConfig.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/host/HostInterface.h"
#include "engine/render/Sprite.h"
#include "game/LevelReward.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "tests/game/end_fixture.h"
#include "tests/support/ParamName.h"
#include "tests/support/SqliteFileLayer.h"

namespace {

using end::store;
using play::FixtureLevel;
using play::FixtureObject;

constexpr int kLevel = 7;

// Targets 100 / 500 / 1000 and one rock far from the claw, so that the level
// only ends when a test says so.
FixtureLevel summaryLevel() {
    FixtureLevel level;
    level.scores[0] = 100;
    level.scores[1] = 500;
    level.scores[2] = 1000;
    level.objects = {FixtureObject{RockHuge, 170, 60, 0}};
    return level;
}

// Compares frame pointers from the shared cache, not names. The first test keeps a sprite without
// a frame from matching a lookup that also gives null.
bool shows(eng::Sprite* sprite, const char* frame) {
    return sprite->getSpriteFrame() && sprite->getSpriteFrame() == eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// Keeps the order in which end::all finds the sprites. The star flight test relies on this when it
// pairs stars[i] with slot i.
std::vector<eng::Sprite*> spritesShowing(eng::Node* root, const char* frame) {
    std::vector<eng::Sprite*> out;
    for (eng::Sprite* s : end::all<eng::Sprite>(root))
        if (shows(s, frame)) out.push_back(s);
    return out;
}

// The dialog frame picture: the summary layer's child in front of the dimmer.
eng::Node* dialogFrame(GameScene* game) {
    // Found by its z-order alone, so a change of that number in the dialog code has to be repeated
    // here. Gives null when no child has it.
    for (eng::Node* child : game->summaryLayer->getChildren())
        if (child->getLocalZOrder() == 21) return child;
    return nullptr;
}

class SummaryTest : public end::EndFixture {
protected:
    GameScene* startLevel(int number = kLevel) { return start(number, summaryLevel()); }
};

// --- stars and bonuses

struct StarCase {
    // One row feeds both the scene test and the plain rule test. Each star above the stored number
    // pays 500 and each second left pays 100. With 1 star stored and 2 earned the star bonus is
    // 500, and with 3 stored and 1 earned it is 0, not negative.
    const char* name;
    int money;
    int storedStars;
    float timeLeft;
    int coins;
    int starsShown;   // stars flying in the dialog
    int starsStored;  // "LevelStar7" afterwards
    int starBonus;
    int timeBonus;
    int coinsAfter;
};

class StarBonusTest : public SummaryTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarBonusTest, AWonLevelStoresStarsUpwardAndBanksOnlyTheBonuses) {
    const StarCase c = GetParam();
    // Bank and stars go into the store before the scene starts; money and clock are set on the
    // running scene, which processGameSum reads directly.
    store()->setIntegerForKey(levelStarKey(kLevel).c_str(), c.storedStars);
    store()->setIntegerForKey(kCurrentCoin, c.coins);
    GameScene* game = startLevel();
    ASSERT_NE(game, nullptr);
    game->money = c.money;
    game->timeLeft = c.timeLeft;
    game->processGameSum();

    EXPECT_TRUE(game->summaryLayer->isVisible());
    // The default of -1 keeps a missing key from passing as a stored 0, which matters for the row
    // that ends with 0 coins.
    EXPECT_EQ(store()->getIntegerForKey(levelStarKey(kLevel).c_str(), -1), c.starsStored);
    EXPECT_EQ(game->coins, c.coinsAfter);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentCoin, -1), c.coinsAfter);
    // The unlock goes to the level after the one played, so a win in level 7 has to set the key of
    // level 8.
    EXPECT_TRUE(store()->getBoolForKey(unlockedLevelKey(kLevel + 1).c_str(), false));
    EXPECT_NE(end::labelWithText(game->summaryLayer, "New Star Bonus: " + std::to_string(c.starBonus)), nullptr);
    EXPECT_NE(end::labelWithText(game->summaryLayer, "Time Bonus: " + std::to_string(c.timeBonus)), nullptr);
    EXPECT_NE(end::labelWithText(game->summaryLayer, std::to_string(c.coinsAfter)), nullptr);
    EXPECT_EQ(spritesShowing(game->summaryLayer, "popup_start_on.png").size(), static_cast<size_t>(c.starsShown));
    // Three empty stars are expected whatever was earned; the earned ones are separate sprites
    // added on top of that number.
    EXPECT_EQ(spritesShowing(game->summaryLayer, "popup_start_off.png").size(), 3u);
}

// Targets are 100, 500 and 1000, and reaching one exactly counts. In the last row 900 money earns
// 2 stars on a fresh level: 2 x 500 = 1000, plus 10.5 s x 100 = 1050, gives 2050 coins. The 900
// itself appears nowhere in that sum. A clock slightly below zero must not take coins away.
const StarCase kStarCases[] = {
    StarCase{"ExactlyTargetThreeOnAFreshLevel", 1000, 0, 0, 0, 3, 3, 1500, 0, 1500},
        StarCase{"OneShortOfTargetTwo", 499, 0, 0, 0, 1, 1, 500, 0, 500},
        StarCase{"ExactlyTargetTwo", 500, 0, 0, 0, 2, 2, 1000, 0, 1000},
        StarCase{"ThreeStarLevelWonWithOne", 100, 3, 0, 40, 1, 3, 0, 0, 40},
        StarCase{"TwoStoredWonWithOneKeepsTwo", 499, 2, 0, 0, 1, 2, 0, 0, 0},
        StarCase{"OneStoredNowTwo", 500, 1, 0, 0, 2, 2, 500, 0, 500},
        StarCase{"TwoStoredNowThree", 1000, 2, 0, 0, 3, 3, 500, 0, 500},
        StarCase{"TimeBonusIsHundredsOfSecondsLeft", 1000, 3, 12.34f, 100, 3, 3, 0, 1234, 1334},
        StarCase{"ClockJustBelowZeroGivesNoTimeBonus", 1000, 3, -0.01f, 100, 3, 3, 0, 0, 100},
        StarCase{"MoneyOfTheLevelIsNotBanked", 900, 0, 10.5f, 0, 2, 2, 1000, 1050, 2050},
};

INSTANTIATE_TEST_SUITE_P(Table, StarBonusTest, ::testing::ValuesIn(kStarCases),
                         [](const ::testing::TestParamInfo<StarCase>& info) { return std::string(info.param.name); });

// The same rule without a scene or a dialog.
class BankingRuleTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(BankingRuleTest, StarsAndBonusesFollowFromTheMoneyTheStoredStarsAndTheClock) {
    const StarCase c = GetParam();
    // Has to match the scores in summaryLevel, since both tests read the same rows.
    const int targets[3] = {100, 500, 1000};
    const LevelReward reward = rewardForWonLevel(c.money, targets, c.storedStars, c.timeLeft, c.coins);
    EXPECT_EQ(reward.stars, c.starsShown);
    EXPECT_EQ(reward.storedStars, c.starsStored);
    EXPECT_EQ(reward.starBonus, c.starBonus);
    EXPECT_EQ(reward.timeBonus, c.timeBonus);
    EXPECT_EQ(reward.coins, c.coinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, BankingRuleTest, ::testing::ValuesIn(kStarCases),
                         [](const ::testing::TestParamInfo<StarCase>& info) { return std::string(info.param.name); });

// --- won or lost

struct OutcomeCase {
    const char* name;
    int money;
    // A target of 0 asks for nothing of that kind, and a count above its target does no harm: {1,
    // 0, 3, 0} is met by {1, 5, 3, 0}.
    int targets[4];
    int counts[4];
    bool won;
};

class OutcomeTest : public SummaryTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, WonNeedsTheFirstTargetAndEveryItemTarget) {
    const OutcomeCase c = GetParam();
    GameScene* game = startLevel();
    game->money = c.money;
    // Targets and counts are separate members of the scene, so pointers let one loop fill them
    // from the row. Writing them after the start replaces whatever the level set.
    int* const targets[4] = {&game->targetItem1, &game->targetItem2, &game->targetItem3, &game->targetItem4};
    int* const counts[4] = {&game->itemCount1, &game->itemCount2, &game->itemCount3, &game->itemCount4};
    for (int k = 0; k < 4; ++k) {
        *targets[k] = c.targets[k];
        *counts[k] = c.counts[k];
    }
    game->processGameSum();
    // Exactly one of the two sounds may be played, and exactly once. The store starts without
    // stars or unlocks here, so on a loss the star key must be missing altogether, not merely 0.
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/win.wav"), c.won ? 1 : 0);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/lose.wav"), c.won ? 0 : 1);
    EXPECT_EQ(store()->getBoolForKey(unlockedLevelKey(kLevel + 1).c_str(), false), c.won);
    EXPECT_EQ(store()->hasKey(levelStarKey(kLevel).c_str()), c.won);
}

// Rows about items use 5000 money, far above the first target, so that a loss can only come from
// the items. The rows with 99 do the reverse and fail on money alone.
INSTANTIATE_TEST_SUITE_P(
    Table, OutcomeTest,
    ::testing::Values(OutcomeCase{"OneShortOfTheTarget", 99, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
                      OutcomeCase{"ExactlyTheTarget", 100, {0, 0, 0, 0}, {0, 0, 0, 0}, true},
                      OutcomeCase{"OneItemShort", 5000, {0, 2, 0, 0}, {0, 1, 0, 0}, false},
                      OutcomeCase{"EveryItemTargetMet", 100, {1, 0, 3, 0}, {1, 5, 3, 0}, true},
                      OutcomeCase{"ItemsMetButMoneyShort", 99, {1, 0, 0, 0}, {1, 0, 0, 0}, false},
                      // Every kind counts on its own: one short of any one target loses.
                      OutcomeCase{"ItemOneShortOthersMet", 5000, {2, 1, 1, 1}, {1, 1, 1, 1}, false},
                      OutcomeCase{"ItemTwoShortOthersMet", 5000, {1, 2, 1, 1}, {1, 1, 1, 1}, false},
                      OutcomeCase{"ItemThreeShortOthersMet", 5000, {1, 1, 2, 1}, {1, 1, 1, 1}, false},
                      OutcomeCase{"ItemFourShortOthersMet", 5000, {1, 1, 1, 2}, {1, 1, 1, 1}, false},
                      OutcomeCase{"AllFourItemTargetsMet", 100, {2, 1, 3, 1}, {2, 1, 3, 1}, true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST_F(SummaryTest, ALostLevelKeepsBankStarsAndUnlocksButUsesUpTheOneLevelItems) {
    store()->setIntegerForKey(kCurrentCoin, 3000);
    store()->setIntegerForKey(levelStarKey(kLevel).c_str(), 2);
    for (const char* key : {kCurrentRock, kCurrentGold, kCurrentGems, kCurrentLuck, kCurrentPower})
        store()->setBoolForKey(key, true);
    // Differs from the 3 set on the scene below, so finding 3 afterwards proves that the scene's
    // count was written and the old value was not just left alone.
    store()->setIntegerForKey(kCurrentDynamite, 4);
    GameScene* game = startLevel();
    game->money = 99;
    game->dynamiteCount = 3;
    game->lampCount = 1;
    game->timeItemCount = 2;
    // Would be worth 2000 coins in a won level, so an unchanged bank of 3000 shows that a loss
    // pays no time bonus.
    game->timeLeft = 20;
    game->processGameSum();

    EXPECT_EQ(store()->getIntegerForKey(kCurrentCoin, -1), 3000);
    EXPECT_EQ(game->coins, 3000);
    EXPECT_EQ(store()->getIntegerForKey(levelStarKey(kLevel).c_str(), -1), 2);
    // Asks for the key itself, because a loss should not even write a false value for the next
    // level.
    EXPECT_FALSE(store()->hasKey(unlockedLevelKey(kLevel + 1).c_str()));
    // With true as the default, a deleted or missing key would fail too: the flags must be stored
    // as false.
    for (const char* key : {kCurrentRock, kCurrentGold, kCurrentGems, kCurrentLuck, kCurrentPower})
        EXPECT_FALSE(store()->getBoolForKey(key, true)) << key;
    EXPECT_EQ(store()->getIntegerForKey(kCurrentDynamite, -1), 3);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentLamp, -1), 1);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentTime, -1), 2);
    EXPECT_NE(end::labelWithText(game->summaryLayer, "99"), nullptr);
    EXPECT_NE(end::labelWithText(game->summaryLayer, "Get 100 gold"), nullptr);
    EXPECT_NE(end::labelWithText(game->summaryLayer, std::to_string(kLevel)), nullptr);
}

TEST_F(SummaryTest, ASecondSummaryDoesNothing) {
    GameScene* game = startLevel();
    game->money = 600;
    game->timeLeft = 5;
    game->processGameSum();
    const size_t built = game->summaryLayer->getChildrenCount();
    const int coins = game->coins;
    // Set again so that a second payout would be visible. The star bonus could not reveal it,
    // because the two stars are already stored by then, but another 500 for the clock would.
    game->timeLeft = 5;
    game->processGameSum();
    // The extra steps give anything the second call might have scheduled time to run before the
    // counts are compared.
    harness.step(30);
    EXPECT_EQ(game->summaryLayer->getChildrenCount(), built);
    EXPECT_EQ(game->coins, coins);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentCoin, -1), coins);
    EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/win.wav"), 1);
}

TEST_F(SummaryTest, TheSummaryFreezesTheLevelStopsTheReelSoundAndHidesTheBanner) {
    // Written by hand first because start is called with the number only and no level.
    FixtureLevel level = summaryLevel();
    writeLevel(kLevel, level);
    GameScene* game = start(kLevel);
    shootUntilReeling(game);  // nothing below: the claw turns back at the edge
    ASSERT_EQ(game->clawState, GameScene::kReeling);
    // The sound's id is kept while the claw is still reeling, so the check after the end asks
    // about this very sound.
    const int reel = game->pullSoundId;
    ASSERT_NE(reel, -1);
    // Leaves so little time that the next step runs the clock out. The summary is thus reached
    // through the normal update and not by a direct call.
    game->timeLeft = 0.001f;
    harness.step(1);
    ASSERT_TRUE(game->levelFinished);
    EXPECT_TRUE(game->paused);
    EXPECT_TRUE(game->clawLocked);
    EXPECT_FALSE(harness.audio().isEffectPlaying(reel));
    // Taken after the level has ended. Exact equality is right for these floats, since a frozen
    // level must not touch them at all during the 60 steps.
    const float y = game->clawHead->getPositionY();
    const float clock = game->timeLeft;
    harness.step(60);
    EXPECT_EQ(game->clawHead->getPositionY(), y);
    EXPECT_EQ(game->timeLeft, clock);
    // Only the last call counts; the banner may have been switched on earlier. The size is
    // asserted first so that args[0] can be read.
    const auto banner = harness.host().callsOf("setVisibleAdmobBannerJNI");
    ASSERT_FALSE(banner.empty());
    ASSERT_EQ(banner.back().args.size(), 1u);
    EXPECT_FALSE(banner.back().args[0].b);
}

TEST_F(SummaryTest, TheWonDialogAndTheFrozenHudShowTheMoneyMadeEvenWhileTheCountUpLags) {
    GameScene* game = startLevel();
    game->money = 640;
    // Puts the counter 340 behind the real money. One step writes 300 into the label and then
    // moves the counter to 311, so neither holds 640 when the summary opens.
    game->displayedMoney = 300;
    harness.step(1);  // the label is written before the step counts up
    ASSERT_EQ(game->moneyLabel->getString(), "300");
    ASSERT_EQ(game->displayedMoney, 311);
    game->processGameSum();
    EXPECT_NE(end::labelWithText(dialogFrame(game), "640"), nullptr);
    // Searches the dialog frame only, because the lagging number may still stand in the HUD at
    // this moment.
    EXPECT_EQ(end::labelWithText(dialogFrame(game), "300"), nullptr);
    harness.step(30);
    EXPECT_EQ(game->moneyLabel->getString(), "640");
}

struct StarFlightCase {
    int money;
    int stars;
    float delayOfFirst;  // seconds before the first star leaves
    float delayStep;     // added per further star
};

class StarFlightTest : public SummaryTest, public ::testing::WithParamInterface<StarFlightCase> {};

// Checks the flight at two moments. With three stars the first leaves at 0.2 s and is looked at
// after 0.65 s, when it must still be above its slot. The second look is at 1.15 s; the last star
// left at 0.2 + 2 x 0.2 = 0.6 s and has had 0.55 s to land. The flight must therefore take more
// than 0.45 s and at most 0.55 s.
TEST_P(StarFlightTest, EarnedStarsFlyInSpinningToTheirSlots) {
    const StarFlightCase c = GetParam();
    GameScene* game = startLevel();
    game->money = c.money;
    game->processGameSum();
    eng::Node* frame = dialogFrame(game);
    ASSERT_NE(frame, nullptr);
    const float h = frame->getContentSize().height;
    const auto stars = spritesShowing(frame, "popup_start_on.png");
    ASSERT_EQ(stars.size(), static_cast<size_t>(c.stars));
    // The stars share one starting point, 150 above the frame's height, before any step has run.
    for (eng::Sprite* s : stars) EXPECT_EQ(s->getPosition(), eng::Vec2(225, h + 150));

    // Just before the first star has arrived it is still on its way.
    harness.stepSeconds(c.delayOfFirst + 0.45f);
    // Height falls towards h - 170, so being more than one unit above it means not yet landed.
    EXPECT_GT(stars[0]->getPositionY(), h - 170 + 1);
    harness.stepSeconds(0.1f + c.delayStep * static_cast<float>(c.stars - 1));
    for (int i = 0; i < c.stars; ++i) {
        // Slots are 80 apart: x is 132, 212 and 292.
        EXPECT_NEAR(stars[i]->getPositionX(), 132 + 80.0f * static_cast<float>(i), 1e-3) << i;
        EXPECT_NEAR(stars[i]->getPositionY(), h - 170, 1e-3) << i;
        EXPECT_NEAR(std::fmod(stars[i]->getRotation(), 360.0f), 0, 1e-2) << i;
        // Two full turns. The check modulo 360 only says that the star ends upright; this one
        // fixes the number of turns.
        EXPECT_NEAR(stars[i]->getRotation(), 720, 1e-2) << i;
    }
}

// A lone star waits 0.5 s, while two or three begin at 0.2 s and follow one another at 0.2 s.
INSTANTIATE_TEST_SUITE_P(Table, StarFlightTest,
                         ::testing::Values(StarFlightCase{100, 1, 0.5f, 0}, StarFlightCase{500, 2, 0.2f, 0.2f},
                                           StarFlightCase{1000, 3, 0.2f, 0.2f}),
                         [](const ::testing::TestParamInfo<StarFlightCase>& info) {
                             return "Money" + std::to_string(info.param.money);
                         });

TEST_F(SummaryTest, TheLostDialogInItemModeShowsOnlyTheAskedKindsWithTheirCounts) {
    FixtureLevel level = summaryLevel();
    // Mode 1 makes the dialog show item icons. Two of kind 1 and one of kind 3 are asked for;
    // kinds 2 and 4 stay at 0 and must not appear.
    level.mode = 1;
    level.items[0] = 2;
    level.items[2] = 1;
    GameScene* game = start(kLevel, level);
    game->itemCount1 = 1;
    game->processGameSum();
    eng::Node* frame = dialogFrame(game);
    ASSERT_NE(frame, nullptr);
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;
    const auto kind1 = spritesShowing(frame, "ic_target_item_1.png");
    const auto kind3 = spritesShowing(frame, "ic_target_item_3.png");
    ASSERT_EQ(kind1.size(), 1u);
    ASSERT_EQ(kind3.size(), 1u);
    EXPECT_TRUE(spritesShowing(frame, "ic_target_item_2.png").empty());
    EXPECT_TRUE(spritesShowing(frame, "ic_target_item_4.png").empty());
    EXPECT_EQ(kind1[0]->getPosition(), eng::Vec2(137, h / 2 - 113));
    EXPECT_EQ(kind3[0]->getPosition(), eng::Vec2(207, h / 2 - 113));
    // The count hangs below its icon as a child label, so the search starts at the icon. That ties
    // each text to the right kind: 1 of 2 collected for the first, 0 of 1 for the third.
    EXPECT_NE(end::labelWithText(kind1[0], "1/2"), nullptr);
    EXPECT_NE(end::labelWithText(kind3[0], "0/1"), nullptr);
    eng::Label* target = end::labelWithText(frame, "Get 100 gold");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getPosition(), eng::Vec2(w / 2 - 140, h / 2 - 73));
}

TEST_F(SummaryTest, OutsideItemModeTheLostDialogHasNoItemIcons) {
    GameScene* game = startLevel();
    game->processGameSum();
    eng::Node* frame = dialogFrame(game);
    ASSERT_NE(frame, nullptr);
    for (const char* icon : {"ic_target_item_1.png", "ic_target_item_2.png", "ic_target_item_3.png",
                             "ic_target_item_4.png"})
        EXPECT_TRUE(spritesShowing(frame, icon).empty()) << icon;
    // The same text as in item mode, but at another place: 130 left and 100 below the middle here,
    // against 140 and 73 there.
    eng::Label* target = end::labelWithText(frame, "Get 100 gold");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getPosition(),
              eng::Vec2(frame->getContentSize().width / 2 - 130, frame->getContentSize().height / 2 - 100));
}

// --- the ways out of a level and what each one writes

enum class Way { NextWon, ExitWon, ReplayWon, ExitLost, ReplayLost, ReplayPaused, ExitPaused, BackOnWon, BackOnLost };
enum class Lands { Shop, Game, Map };

struct WayCase {
    const char* name;
    Way way;
    int bank;       // "CurrentCoin" when the level starts
    bool itemSave;  // the eight item keys written again
    bool flushed;   // (not observable here; documented by the table)
    Lands lands;
    // Left at 0 in rows that land elsewhere, where it is not read.
    int shopLevel;  // ShopScene::_level when it lands in the shop
};

class WayOutTest : public SummaryTest, public ::testing::WithParamInterface<WayCase> {};

TEST_P(WayOutTest, EachWayOutWritesExactlyItsKeysAndOpensItsScreen) {
    const WayCase c = GetParam();
    store()->setIntegerForKey(kCurrentCoin, c.bank);
    GameScene* game = startLevel();
    game->dynamiteCount = 5;
    // Below the first target of 100, so the level is lost unless the row raises it to 600, which
    // is worth two stars.
    game->money = 50;
    const bool won = c.way == Way::NextWon || c.way == Way::ExitWon || c.way == Way::ReplayWon ||
                     c.way == Way::BackOnWon;
    const bool paused = c.way == Way::ReplayPaused || c.way == Way::ExitPaused;
    if (won) game->money = 600;
    if (paused)
        harness.pressBack();
    else
        game->processGameSum();
    // Read after the dialog is up because a win has already banked its bonuses by then. From here
    // on the way out must leave the bank as it is.
    const int bankAfterDialog = store()->getIntegerForKey(kCurrentCoin, -1);

    // Marks that only a fresh item save overwrites.
    store()->setIntegerForKey(kCurrentDynamite, 77);
    store()->setBoolForKey(kCurrentRock, true);
    auto buttons = end::all<CustomMenuItemSprite>(paused ? game->pauseLayer : game->summaryLayer);
    // Buttons are picked by their order in the layer: next, exit, replay when won, and exit,
    // replay when lost. In the pause dialog index 1 is replay and 2 is exit. The size checks guard
    // the index and catch an added or removed button.
    switch (c.way) {
        case Way::NextWon: ASSERT_EQ(buttons.size(), 3u); buttons[0]->activate(); break;
        case Way::ExitWon: ASSERT_EQ(buttons.size(), 3u); buttons[1]->activate(); break;
        case Way::ReplayWon: ASSERT_EQ(buttons.size(), 3u); buttons[2]->activate(); break;
        case Way::ExitLost: ASSERT_EQ(buttons.size(), 2u); buttons[0]->activate(); break;
        case Way::ReplayLost: ASSERT_EQ(buttons.size(), 2u); buttons[1]->activate(); break;
        case Way::ReplayPaused: ASSERT_EQ(buttons.size(), 3u); buttons[1]->activate(); break;
        case Way::ExitPaused: ASSERT_EQ(buttons.size(), 3u); buttons[2]->activate(); break;
        case Way::BackOnWon:
        case Way::BackOnLost: harness.pressBack(); break;
    }
    EXPECT_EQ(store()->getIntegerForKey(kCurrentDynamite, -1), c.itemSave ? 5 : 77);
    EXPECT_EQ(store()->getBoolForKey(kCurrentRock, false), !c.itemSave);
    EXPECT_EQ(store()->getIntegerForKey(kCurrentCoin, -1), bankAfterDialog);  // the 50 or 600 never banked
    // Opening the pause dialog must not touch the bank.
    if (paused) { EXPECT_EQ(bankAfterDialog, c.bank); }

    // The store is checked before this step and the screen after it, as the new screen is only
    // looked for once a step has run.
    harness.step(1);
    switch (c.lands) {
        case Lands::Shop:
            ASSERT_NE(harness.findFirst<ShopScene>(), nullptr);
            EXPECT_EQ(ShopScene::_level, c.shopLevel);
            break;
        // The braces are needed because a jump to the Map label may not skip the initialisation of
        // a variable in the same scope.
        case Lands::Game: {
            GameScene* again = harness.findFirst<GameScene>();
            ASSERT_NE(again, nullptr);
            // Tells a newly started level from the finished one, which has the same type and
            // number.
            EXPECT_FALSE(again->levelFinished);
            EXPECT_EQ(GameScene::_level, kLevel);
            break;
        }
        case Lands::Map: EXPECT_NE(harness.findFirst<LevelScene>(), nullptr); break;
    }
    EXPECT_EQ(harness.findFirst<GameScene>() != nullptr, c.lands == Lands::Game);
}

// The bank decides where a replay of a lost level leads: 0 restarts at once, 10 opens the shop for
// the same level. A won replay starts from an empty bank too, but its two stars have just banked
// at least 1000, so it lands in the shop. Next and exit in the dialogs save nothing more, whereas
// the back key does write the items again.
INSTANTIATE_TEST_SUITE_P(
    Table, WayOutTest,
    ::testing::Values(WayCase{"NextOfTheWonDialog", Way::NextWon, 0, false, false, Lands::Shop, kLevel + 1},
                      WayCase{"ExitOfTheWonDialog", Way::ExitWon, 0, false, false, Lands::Map, 0},
                      WayCase{"ReplayOfTheWonDialogGoesThroughTheShop", Way::ReplayWon, 0, true, false,
                              Lands::Shop, kLevel},
                      WayCase{"ExitOfTheLostDialog", Way::ExitLost, 0, false, false, Lands::Map, 0},
                      WayCase{"ReplayWithAnEmptyBankRestartsAtOnce", Way::ReplayLost, 0, true, false, Lands::Game, 0},
                      WayCase{"ReplayWithMoneyGoesThroughTheShop", Way::ReplayLost, 10, true, false, Lands::Shop,
                              kLevel},
                      WayCase{"ReplayOfThePauseDialog", Way::ReplayPaused, 0, true, false, Lands::Game, 0},
                      WayCase{"ExitOfThePauseDialogSaves", Way::ExitPaused, 2000, true, true, Lands::Map, 0},
                      WayCase{"BackKeyOnTheWonDialogSaves", Way::BackOnWon, 0, true, true, Lands::Map, 0},
                      WayCase{"BackKeyOnTheLostDialogSaves", Way::BackOnLost, 0, true, true, Lands::Map, 0}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

// The unlock still counts on to 49, but the shop must wrap to level 1 and not open for 49.
TEST_F(SummaryTest, WinningTheLastLevelUnlocksFortyNineAndLeadsToTheShopOfLevelOne) {
    GameScene* game = start(48, summaryLevel());
    game->money = 100;
    game->processGameSum();
    EXPECT_TRUE(store()->getBoolForKey(unlockedLevelKey(49).c_str(), false));
    auto buttons = end::all<CustomMenuItemSprite>(game->summaryLayer);
    ASSERT_EQ(buttons.size(), 3u);
    buttons[0]->activate();
    harness.step(1);
    ASSERT_NE(harness.findFirst<ShopScene>(), nullptr);
    EXPECT_EQ(ShopScene::_level, 1);
}

// --- full-screen advertisement pacing

struct AdCase {
    const char* name;
    float lastShow;  // minutes since midnight
    int hour, minute, second;
    bool shown;
};

class AdPacingTest : public SummaryTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdPacingTest, AFullScreenAdNeedsTwoWholeMinutesSinceTheLastOne) {
    const AdCase c = GetParam();
    GameScene* game = startLevel();
    // Set after the level has started and right before the summary, so nothing done during the
    // start can alter it.
    GlobalConfig::getInstance()->setAdmobLastShow(c.lastShow);
    harness.clock().set(end::localTimeOfDay(c.hour, c.minute, c.second));
    // Drops calls recorded during the start, so that the count covers the summary alone.
    harness.host().clear();
    game->processGameSum();
    EXPECT_EQ(harness.host().callsOf("showAdmobFullScreen").size(), c.shown ? 1u : 0u);
    const float now = static_cast<float>(c.hour * 3600 + c.minute * 60 + c.second) / 60.0f;
    // The time is remembered only when an ad was shown. A refused attempt must leave the old
    // value, or frequent level ends would keep pushing the next ad back.
    EXPECT_FLOAT_EQ(GlobalConfig::getInstance()->getAdmobLastShow(), c.shown ? now : c.lastShow);
}

INSTANTIATE_TEST_SUITE_P(Table, AdPacingTest,
                         ::testing::Values(AdCase{"OneMinuteFiftyNineAfter", 600, 10, 1, 59, false},
                                           AdCase{"TwoMinutesAfter", 600, 10, 2, 0, true},
                                           AdCase{"AcrossMidnight", 1439, 0, 0, 30, true},
                                           AdCase{"FirstOfTheProcessBeforeTwoPastMidnight", 0, 0, 1, 59, false},
                                           AdCase{"FirstOfTheProcessAtTwoPastMidnight", 0, 0, 2, 0, true}),
                         [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

// --- the end of a level is saved whole

// The keys a level end writes, as they stand in a copy of the store's files.
std::map<std::string, int> levelEndKeysIn(const std::string& dir) {
    std::map<std::string, int> out;
    sqlite3* db = nullptr;
    // Opened for writing because SQLite may have to rebuild the index of a write-ahead log, which
    // the copies lack. Without the create flag a missing database fails to open and gives an empty
    // map.
    if (sqlite3_open_v2((dir + "settings.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &q, nullptr);
        // The statement stays null if preparing fails, for example without the table; the loop is
        // then skipped and finalizing null does nothing.
        while (q && sqlite3_step(q) == SQLITE_ROW)
            out[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int(q, 1);
        sqlite3_finalize(q);
    }
    // Also reached after a failed open, since SQLite may hand out a handle even then.
    sqlite3_close(db);
    // Not part of a level end, so they must not make two states look different.
    for (const char* key : {"LastVisit", "soundEnabled", "musicEnabled"}) out.erase(key);
    return out;
}

// A process killed at any moment of a save leaves the store as it was before
// it or as it is after it, never in between: the bonus banked with the next
// level locked, the items used up with the win not recorded, an item kept
// with its money refunded.
enum class Moment { kLevelWon, kLevelLost, kLeftThroughThePauseDialog, kReplay, kPurchase };

struct KillCase {
    const char* name;
    Moment moment;
    std::map<std::string, int> changed;  // keys the moment must have written
};

class KillDuringSaveTest : public SummaryTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // Starts one save the way the game would, through the scene's own callbacks. It has to return
    // void because ASSERT_NE leaves the function with a plain return.
    void runMoment(Moment moment, GameScene* game) {
        switch (moment) {
            // Winning and losing run the same summary and differ only in the money, hence the fall
            // through.
            case Moment::kLevelWon: game->money = 1000; [[fallthrough]];
            case Moment::kLevelLost: game->processGameSum(); break;
            case Moment::kLeftThroughThePauseDialog:
                game->menuPauseCallback(nullptr);
                game->quitGameFalse(nullptr);
                break;
            case Moment::kReplay: game->replay(nullptr); break;
            case Moment::kPurchase: {
                harness.run(ShopScene::scene(kLevel));
                harness.step(1);
                ShopScene* shop = harness.findFirst<ShopScene>();
                ASSERT_NE(shop, nullptr);
                shop->selectItem(ShopScene::kBookRock);
                shop->menuBuyCallback(nullptr);
                break;
            }
        }
    }
};

TEST_P(KillDuringSaveTest, LeavesTheWholeSaveOrNoneOfIt) {
    const KillCase& c = GetParam();
    // Together with the items below this gives the save something to change: the gold flag must be
    // cleared and the dynamite must go from 2 to the scene's 1.
    store()->setIntegerForKey(kCurrentCoin, 3000);
    store()->setBoolForKey(kCurrentGold, true);
    store()->setIntegerForKey(kCurrentDynamite, 2);
    GameScene* game = startLevel();
    game->timeLeft = 20;
    game->dynamiteCount = 1;
    const std::string live = harness.writableDir() + "/";
    // Taken after the level has started, so that anything the start writes belongs to the state
    // before the save.
    const std::map<std::string, int> before = levelEndKeysIn(live);

    // Lives outside the block because the callback fills it and the checks read it once the layer
    // is gone.
    std::vector<std::string> kills;
    {
        test::SqliteFileLayer layer;
        eng::UserDefault::destroyInstance();  // opened again below, through the layer
        // Runs before a write reaches the file, so the copy holds what a process killed at that
        // point would leave on disk. The log is copied along with the database, as committed data
        // may exist only there; it may also be absent, hence the test for it.
        layer.setBeforeWrite([&] {
            const std::string copy = live + "kill-" + std::to_string(kills.size()) + "/";
            std::filesystem::create_directory(copy);
            for (const char* suffix : {"", "-wal"})
                if (std::filesystem::exists(live + "settings.sqlite" + suffix))
                    std::filesystem::copy_file(live + "settings.sqlite" + suffix, copy + "settings.sqlite" + suffix);
            kills.push_back(copy);
        });
        runMoment(c.moment, game);
        // Closes the store while the layer is still in place, so writes made on closing are caught
        // as well.
        eng::UserDefault::destroyInstance();
    }
    const std::map<std::string, int> after = levelEndKeysIn(live);
    // A missing key counts as -1, which no row expects, so a 0 in the table means that the key was
    // really written.
    for (const auto& [key, value] : c.changed) EXPECT_EQ(after.count(key) ? after.at(key) : -1, value) << key;
    // Without a single copy the loop below would pass while checking nothing.
    ASSERT_FALSE(kills.empty());
    for (const std::string& copy : kills) {
        const std::map<std::string, int> found = levelEndKeysIn(copy);
        EXPECT_TRUE(found == before || found == after) << "a kill before a write left a mixed store in " << copy;
    }
}

// The won row adds 3 stars x 500 = 1500 and 20 s x 100 = 2000 to the 3000 in the bank. The
// purchase takes 500 from it and sets the flag in the same save. Rock and power are expected as 0
// although the test did not set them, because leaving or replaying writes those flags too.
INSTANTIATE_TEST_SUITE_P(
    Table, KillDuringSaveTest,
    ::testing::Values(
        KillCase{"LevelWon",
                 Moment::kLevelWon,
                 {{kCurrentCoin, 3000 + 1500 + 2000},
                  {levelStarKey(kLevel), 3},
                  {unlockedLevelKey(kLevel + 1), 1},
                  {kCurrentGold, 0},
                  {kCurrentDynamite, 1}}},
        KillCase{"LevelLost", Moment::kLevelLost, {{kCurrentCoin, 3000}, {kCurrentGold, 0}, {kCurrentDynamite, 1}}},
        KillCase{"LeftThroughThePauseDialog", Moment::kLeftThroughThePauseDialog,
                 {{kCurrentGold, 0}, {kCurrentRock, 0}, {kCurrentDynamite, 1}}},
        KillCase{"Replay", Moment::kReplay, {{kCurrentGold, 0}, {kCurrentPower, 0}, {kCurrentDynamite, 1}}},
        KillCase{"PurchaseWithItsMoney", Moment::kPurchase, {{kCurrentCoin, 2500}, {kCurrentRock, 1}}}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
