// The player's profile under the names it is stored by. The code reaches the
// store through named constants, so a renamed key would pass every other test
// while every player's saved progress silently reset: these tests spell the
// keys out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "tests/game/end_fixture.h"
#include "tests/menus/MenuFixture.h"

namespace {

using test::FixtureLevel;
using test::FixtureObject;

// Looked up afresh on each call, so no test holds on to a store pointer across scene changes.
eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

class ProfileKeysTest : public end::EndFixture {
protected:
    // Runs the scene, steps it twice and searches what is then running for a T. The result is null
    // when no T is found, so callers assert on it before reading fields. T can't be deduced from
    // the argument and has to be named, as in open<LevelScene>(...).
    template <class T>
    T* open(eng::Scene* scene) {
        harness.run(scene);
        harness.step(2);
        return harness.findFirst<T>();
    }
};

TEST_F(ProfileKeysTest, TheMapReadsTheBankTheUnlocksAndTheStars) {
    // All keys are written before the scene is opened, because the test checks what the scene
    // picks up from the store while it starts.
    store()->setIntegerForKey("CurrentCoin", 4321);
    store()->setBoolForKey("UnlockedLevel2", true);
    store()->setIntegerForKey("LevelStar2", 3);
    store()->setIntegerForKey("LevelStar1", 1);
    LevelScene* map = open<LevelScene>(LevelScene::scene());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->coins, 4321);
    std::vector<int> unlocked;
    for (const auto& marker : map->levelMarkers) unlocked.push_back(marker->getTag());
    // Level 2 is here because of the key set above. Level 1 is expected too, although this test
    // writes no unlock key for it.
    EXPECT_EQ(unlocked, (std::vector<int>{1, 2}));
    int starsOn = 0;
    for (eng::Node* n : end::descendants(map->mapNode))
        if (menutest::showsFrame(n, "star_on.png")) ++starsOn;
    // Lit stars are counted over the whole map, not per level: 3 for level 2 plus 1 for level 1
    // makes 4.
    EXPECT_EQ(starsOn, 4);
}

TEST_F(ProfileKeysTest, TheShopReadsTheBankAndTheStock) {
    // The four amounts all differ, so two keys swapped with each other would fail here as surely
    // as a renamed one.
    store()->setIntegerForKey("CurrentCoin", 3000);
    store()->setIntegerForKey("CurrentDynamite", 2);
    store()->setIntegerForKey("CurrentTime", 4);
    store()->setIntegerForKey("CurrentLamp", 1);
    ShopScene* shop = open<ShopScene>(ShopScene::scene(3));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->coins, 3000);
    EXPECT_EQ(shop->dynamiteCount, 2);
    EXPECT_EQ(shop->timeCount, 4);
    EXPECT_EQ(shop->lampCount, 1);
}

TEST_F(ProfileKeysTest, TheLevelReadsTheBankTheStockAndTheOneLevelItemsAndRemembersItself) {
    store()->setIntegerForKey("CurrentCoin", 700);
    store()->setIntegerForKey("CurrentDynamite", 5);
    store()->setIntegerForKey("CurrentLamp", 2);
    store()->setIntegerForKey("CurrentTime", 3);
    // These five are stored as flags, not counts. Each must come back below as its own active
    // field of the running level.
    for (const char* key : {"CurrentRock", "CurrentGold", "CurrentGems", "CurrentLuck", "CurrentPower"})
        store()->setBoolForKey(key, true);
    FixtureLevel level;
    level.objects = {FixtureObject{RockHuge, 170, 60, 0}};
    GameScene* game = start(6, level);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->coins, 700);
    EXPECT_EQ(game->dynamiteCount, 5);
    EXPECT_EQ(game->lampCount, 2);
    EXPECT_EQ(game->timeItemCount, 3);
    EXPECT_TRUE(game->rockBookActive);
    EXPECT_TRUE(game->goldBookActive);
    EXPECT_TRUE(game->gemBookActive);
    EXPECT_TRUE(game->luckyLeafActive);
    EXPECT_TRUE(game->energyDrinkActive);
    // The fallback 0 differs from level 6, so the check passes only if starting the level really
    // wrote the key.
    EXPECT_EQ(store()->getIntegerForKey("LastVisit", 0), 6);
}

TEST_F(ProfileKeysTest, AWinWritesTheStarsTheUnlockTheBankAndTheStock) {
    store()->setIntegerForKey("CurrentCoin", 40);
    store()->setIntegerForKey("CurrentDynamite", 2);
    store()->setBoolForKey("CurrentGold", true);
    FixtureLevel level;
    // The money of 1000 set below just reaches the last of the three scores, which is what earns
    // the 3 stars expected under LevelStar7.
    level.scores[0] = 100;
    level.scores[1] = 500;
    level.scores[2] = 1000;
    level.objects = {FixtureObject{RockHuge, 170, 60, 0}};
    GameScene* game = start(7, level);
    ASSERT_NE(game, nullptr);
    // The end of a level is set up by hand: money, clock and stock are put straight into the
    // running scene, then processGameSum is called without playing the level out.
    game->money = 1000;
    game->timeLeft = 0;
    game->dynamiteCount = 1;  // one thrown in this level
    game->processGameSum();
    // Each fallback is a value the test would reject, so a key that was never written fails
    // instead of passing by default. The win in level 7 must store its own stars and also unlock
    // level 8.
    EXPECT_EQ(store()->getIntegerForKey("LevelStar7", -1), 3);
    EXPECT_TRUE(store()->getBoolForKey("UnlockedLevel8", false));
    // The win is added to the bank, not stored over it: 40 + 1500 = 1540.
    EXPECT_EQ(store()->getIntegerForKey("CurrentCoin", -1), 40 + 1500);
    EXPECT_EQ(store()->getIntegerForKey("CurrentDynamite", -1), 1);
    // The fallback is true here, so only a stored false passes. A missing key would read as still
    // owned.
    EXPECT_FALSE(store()->getBoolForKey("CurrentGold", true));  // used up by the level
}

// The banner is hidden on the screens around play and shown in play; each
// screen's last word to the host is checked by its value, not only its call.
struct BannerCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to. The scene is
    // therefore built inside the test body, once the fixture's harness exists, and not when the
    // cases are registered.
    eng::Scene* (*makeScene)();
    bool shown;
};

// Takes the harness from ProfileKeysTest and the case from the parameter interface.
class BannerTest : public ProfileKeysTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerTest, EachScreenSetsTheBannerAsItShould) {
    const BannerCase& c = GetParam();
    harness.run(c.makeScene());
    harness.step(2);
    // The harness's host records the calls made to it. A screen may set the banner more than once
    // while it starts, so only the last call counts.
    const auto calls = harness.host().callsOf("setVisibleAdmobBannerJNI");
    ASSERT_FALSE(calls.empty());
    // Guards the args[0] below, which would be out of range for a call without arguments.
    ASSERT_EQ(calls.back().args.size(), 1u);
    EXPECT_EQ(calls.back().args[0].b, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BannerTest,
    ::testing::Values(BannerCase{"Title", [] { return TitleScene::scene(false); }, false},
                      BannerCase{"FirstTitle", [] { return TitleScene::scene(true); }, false},
                      BannerCase{"LevelMap", [] { return LevelScene::scene(); }, false},
                      BannerCase{"Shop", [] { return ShopScene::scene(4); }, false},
                      BannerCase{"LevelStart", [] { return GameScene::scene(4); }, true}),
    [](const ::testing::TestParamInfo<BannerCase>& info) { return std::string(info.param.name); });

}  // namespace
