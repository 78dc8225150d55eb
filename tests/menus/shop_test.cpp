/*
 * Plays the shop screen through the test harness and checks that a purchase changes the scene's
 * coin count, the labels and buttons on screen, and the stored settings together. Every test
 * starts with openShop, which stores the coins before it builds the scene, so other stored values
 * have to be set before that call. Taps on an item select it, and the buy or cancel button, or its
 * callback called directly, then acts on that selection. Table-driven cases cover the price limits
 * of each item, and the rest cover whole visits and the ways out of the shop.
 */
#include "engine/storage/UserDefault.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/Harness.h"
#include "widgets/CustomMenuItemSprite.h"
#include "tests/support/ParamName.h"

using menutest::readBool;
using menutest::readInt;
using menutest::showsFrame;
using menutest::storeInt;

namespace {

// The shop appends this to the item's description, hence the leading newline. The comparison is
// exact, spaces included.
const std::string kRefusal = "\n -----------\n Sorry, You don't have enough money.";

class ShopTest : public ::testing::Test {
protected:
    // The coins go into the store first because the new scene shows the stored amount. The step
    // after run lets the scene become the running one, so that findFirst can see it. A second call
    // in one test overwrites the coins and points shop at the new scene.
    ShopScene* openShop(int coins, int level = 3) {
        storeInt(kCurrentCoin, coins);
        h.run(ShopScene::scene(level));
        h.step();
        shop = h.findFirst<ShopScene>();
        return shop;
    }
    void tapNode(eng::Node* node) { h.tapNode(node); }
    // Item ids count from 1 and itemButtons from 0, so item 1 is at index 0. The selectedItem
    // value of a fresh shop, -1, must not be passed here.
    CustomMenuItemSprite* button(int item) const { return shop->itemButtons[item - 1]; }
    // Not the opposite of buttonsHidden: with just one of the two buttons visible both helpers
    // return false, so a half-shown pair fails either check.
    bool offering() const { return shop->buyButton->isVisible() && shop->cancelButton->isVisible(); }
    bool buttonsHidden() const { return !shop->buyButton->isVisible() && !shop->cancelButton->isVisible(); }

    test::Harness h;
    // Null until openShop has run. The scene belongs to the engine, so the tests never delete it.
    ShopScene* shop = nullptr;
};

struct ItemCase {
    int item;
    int price;
    const char* key;
    // True for items counted under key, whose button stays after a purchase; false for items
    // stored as a flag, whose button disappears.
    bool stock;
    const char* description;
};

// Prices and texts are written out here instead of being read from the shop, so a change on either
// side shows up as a failure.
const ItemCase kItemCases[] = {
    {ShopScene::kDynamite, 500, kCurrentDynamite, true, "Dynamite: destroy obstacle objects in game."},
    {ShopScene::kLamp, 600, kCurrentLamp, true,
     "Miner Lamp: help you see the hidden valuable objects in game."},
    {ShopScene::kTime, 800, kCurrentTime, true, "Timer: Add 10s to the timer."},
    {ShopScene::kBookRock, 500, kCurrentRock, false,
     "Rock Book: Rock will worth more money than usual during the next level."},
    {ShopScene::kBookGold, 1000, kCurrentGold, false,
     "Gold Book: Gold will worth more money than usual during the next level."},
    {ShopScene::kBookGems, 1800, kCurrentGems, false,
     "Diamond Book: Diamond will worth more money than usual during the next level."},
    {ShopScene::kLuck, 600, kCurrentLuck, false,
     "Lucky Leaf: you will have more chance to get very good thing in lucky bag during the next "
     "level."},
    {ShopScene::kPower, 800, kCurrentPower, false,
     "Energy Drink: Increase your strength and speed up mining during the next level."},
};

class ShopItemTest : public ShopTest, public ::testing::WithParamInterface<ItemCase> {};

// Lower side of the price limit: dynamite costs 500 and is tried with 499 coins. The refusal still
// selects the item, which is why the buy callback has to check the money itself.
TEST_P(ShopItemTest, OneShortOfThePriceIsRefusedWithTheSorryText) {
    const ItemCase& c = GetParam();
    openShop(c.price - 1);
    tapNode(button(c.item));
    EXPECT_EQ(shop->selectedItem, c.item);
    EXPECT_EQ(shop->infoLabel->getString(), std::string(c.description) + kRefusal);
    EXPECT_TRUE(buttonsHidden());
    // Buying anyway (the button is hidden) changes nothing.
    shop->menuBuyCallback(nullptr);
    EXPECT_EQ(shop->coins, c.price - 1);
    EXPECT_EQ(readInt(c.key, 0), 0);
}

// Upper side of the limit: coins equal to the price are enough, and 500 - 500 leaves a label of
// "0", not a blank one.
TEST_P(ShopItemTest, ExactlyThePriceBuysTheItem) {
    const ItemCase& c = GetParam();
    openShop(c.price);
    EXPECT_EQ(shop->coinLabel->getString(), std::to_string(c.price));
    tapNode(button(c.item));
    EXPECT_EQ(shop->infoLabel->getString(), c.description);
    EXPECT_STREQ(shop->infoText, c.description);
    // Stops the test here if there is no offer, since the checks after the purchase would then
    // mean nothing.
    ASSERT_TRUE(offering());
    // Drops the sounds made so far; the list below is compared whole, so the purchase has to play
    // exactly one effect.
    h.audio().clear();
    tapNode(shop->buyButton);
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/shop_buy_item.wav"});
    EXPECT_EQ(shop->coins, 0);
    EXPECT_EQ(shop->coinLabel->getString(), "0");
    EXPECT_EQ(shop->infoLabel->getString(), ShopScene::kThanksText);
    EXPECT_TRUE(buttonsHidden());
    if (c.stock) {
        EXPECT_EQ(readInt(c.key, 0), 1);
        EXPECT_TRUE(button(c.item)->isVisible());
    } else {
        EXPECT_TRUE(readBool(c.key, false));
        EXPECT_FALSE(button(c.item)->isVisible());
    }
    // The money is stored with the item.
    EXPECT_EQ(readInt(kCurrentCoin), 0);
}

// The test names are built from the store keys, so each row needs its own key: gtest rejects
// duplicate names.
INSTANTIATE_TEST_SUITE_P(Items, ShopItemTest, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& info) {
                             return test::paramName(info.param.key);
                         });

// The three counts differ so that swapped labels are noticed. The labels run dynamite, time, lamp,
// which is not the order of kItemCases.
TEST_F(ShopTest, CreationShowsTheStoredStockAndWritesLastVisit) {
    storeInt(kCurrentDynamite, 2);
    storeInt(kCurrentTime, 5);
    storeInt(kCurrentLamp, 1);
    openShop(1234, 17);
    EXPECT_EQ(readInt(kLastVisit), 17);
    EXPECT_EQ(shop->selectedItem, -1);
    EXPECT_EQ(shop->coinLabel->getString(), "1234");
    EXPECT_EQ(shop->stockLabels[0]->getString(), "x2");
    EXPECT_EQ(shop->stockLabels[1]->getString(), "x5");
    EXPECT_EQ(shop->stockLabels[2]->getString(), "x1");
    EXPECT_EQ(shop->infoLabel->getString(), ShopScene::kIdleText);
    EXPECT_TRUE(buttonsHidden());
    EXPECT_TRUE(h.host().callsOf("setVisibleAdmobBannerJNI").size() >= 1);
}

// A purchase adds to the stored count instead of replacing it: 3 becomes 4, both in the store and
// on the label.
TEST_F(ShopTest, DynamiteWithExactly500UpdatesStockAndMoney) {
    storeInt(kCurrentDynamite, 3);
    openShop(500);
    tapNode(button(ShopScene::kDynamite));
    tapNode(shop->buyButton);
    EXPECT_EQ(readInt(kCurrentDynamite), 4);
    EXPECT_EQ(shop->stockLabels[0]->getString(), "x4");
    EXPECT_EQ(shop->coinLabel->getString(), "0");
}

TEST_F(ShopTest, GoldBookIsSoldOncePerVisit) {
    openShop(2500);
    tapNode(button(ShopScene::kBookGold));
    tapNode(shop->buyButton);
    EXPECT_EQ(shop->coins, 1500);
    EXPECT_TRUE(readBool(kCurrentGold));
    EXPECT_FALSE(button(ShopScene::kBookGold)->isVisible());
    // Its tag and its "1000" label went with it; the other books stay.
    const int slot = ShopScene::kBookGold - ShopScene::kBookRock;
    // oneShotTags holds two runs of five: the tags first, then the price labels in the same order,
    // so the label of a slot is at 5 + slot.
    EXPECT_FALSE(shop->oneShotTags[slot]->isVisible());
    EXPECT_FALSE(shop->oneShotTags[5 + slot]->isVisible());
    EXPECT_EQ(static_cast<eng::Label*>(shop->oneShotTags[5 + slot])->getString(), "1000");
    EXPECT_TRUE(button(ShopScene::kBookRock)->isVisible());

    // A second buy of the same selection does nothing.
    shop->menuBuyCallback(nullptr);
    // 1500 coins would still cover another 1000, so it is not lack of money that stops the second
    // buy.
    EXPECT_EQ(shop->coins, 1500);

    // A new visit offers it again whatever is stored.
    openShop(2500);
    // The flag from the first purchase is still true in the store at this point, yet the new scene
    // shows the button.
    EXPECT_TRUE(button(ShopScene::kBookGold)->isVisible());
    tapNode(button(ShopScene::kBookGold));
    EXPECT_TRUE(offering());
}

TEST_F(ShopTest, TwoTimersInARow) {
    storeInt(kCurrentTime, 1);
    openShop(2000);
    // Each purchase hides the buttons, so the item has to be tapped again for a new offer. The
    // sums are 2000 - 800 - 800 = 400 coins and 1 + 2 = 3 timers.
    for (int i = 0; i < 2; ++i) {
        tapNode(button(ShopScene::kTime));
        ASSERT_TRUE(offering());
        tapNode(shop->buyButton);
    }
    EXPECT_EQ(readInt(kCurrentTime), 3);
    EXPECT_EQ(shop->coins, 400);
    EXPECT_EQ(shop->stockLabels[1]->getString(), "x3");
    // A third is too dear now.
    tapNode(button(ShopScene::kTime));
    EXPECT_TRUE(buttonsHidden());
}

TEST_F(ShopTest, CancelAfterARefusalRestoresTheIdleText) {
    openShop(100);
    tapNode(button(ShopScene::kBookGems));
    ASSERT_NE(shop->infoLabel->getString(), ShopScene::kIdleText);
    h.audio().clear();
    // Called directly because a refusal leaves the cancel button hidden.
    shop->menuCancelCallback(nullptr);
    EXPECT_EQ(shop->infoLabel->getString(), ShopScene::kIdleText);
    EXPECT_STREQ(shop->infoText, ShopScene::kIdleText);
    EXPECT_TRUE(buttonsHidden());
    // Cancelling resets the text and the buttons but keeps the selection.
    EXPECT_EQ(shop->selectedItem, ShopScene::kBookGems);
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/click.wav"});
}

TEST_F(ShopTest, CancelAnOfferBuysNothing) {
    openShop(900);
    tapNode(button(ShopScene::kLamp));
    ASSERT_TRUE(offering());
    tapNode(shop->cancelButton);
    EXPECT_TRUE(buttonsHidden());
    EXPECT_EQ(shop->coins, 900);
    EXPECT_EQ(readInt(kCurrentLamp, 0), 0);
}

// 5000 coins cover even the dearest item at 1800, so only the missing selection can be what
// prevents the purchase.
TEST_F(ShopTest, BuyWithNothingSelectedDoesNothing) {
    openShop(5000);
    shop->menuBuyCallback(nullptr);
    EXPECT_EQ(shop->coins, 5000);
    EXPECT_EQ(shop->infoLabel->getString(), ShopScene::kIdleText);
}

TEST_F(ShopTest, BackKeyAfterPurchasesWritesTheMoneyAndTheMapShowsIt) {
    openShop(3000);
    tapNode(button(ShopScene::kDynamite));
    tapNode(shop->buyButton);
    tapNode(button(ShopScene::kBookRock));
    tapNode(shop->buyButton);
    EXPECT_EQ(readInt(kCurrentCoin), 2000);
    storeInt(kCurrentCoin, 1);  // only the shop's leaving writes it back now
    h.pressBack();
    // Two items at 500 leave 2000 of the 3000 coins. Seeing 2000 again instead of the 1 stored
    // above proves that leaving writes the scene's own count.
    EXPECT_EQ(readInt(kCurrentCoin), 2000);
    h.step(2);
    LevelScene* map = h.findFirst<LevelScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->coins, 2000);
    EXPECT_EQ(map->coinLabel->getString(), "2000");
    EXPECT_EQ(readInt(kCurrentDynamite), 1);
    EXPECT_TRUE(readBool(kCurrentRock));
}

// Closing the window is the normal way to quit on a desktop: the game closed
// in the shop right after a purchase keeps the item and has paid for it.
TEST_F(ShopTest, AGameClosedAfterAPurchaseHasPaidForIt) {
    openShop(2000);
    tapNode(button(ShopScene::kTime));
    tapNode(shop->buyButton);
    tapNode(button(ShopScene::kBookGold));
    tapNode(shop->buyButton);
    eng::UserDefault::destroyInstance();  // the process ends; nothing else is written
    // 2000 - 800 - 1000 = 200. With the old instance gone, the values have to come from what was
    // already saved.
    EXPECT_EQ(readInt(kCurrentCoin), 200);
    EXPECT_EQ(readInt(kCurrentTime), 1);
    EXPECT_TRUE(readBool(kCurrentGold));
}

TEST_F(ShopTest, SpendingEverythingThenLeavingMakesTheMapSkipTheShop) {
    openShop(500);
    tapNode(button(ShopScene::kDynamite));
    tapNode(shop->buyButton);
    // Leaves by the menu callback instead of the back key; the map must then start from the 0
    // coins left.
    shop->menuLevelCallback(nullptr);
    h.step(2);
    LevelScene* map = h.findFirst<LevelScene>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->coins, 0);
}

TEST_F(ShopTest, PlayWritesTheMoneyAndStartsTheLevel) {
    openShop(1500, 12);
    tapNode(button(ShopScene::kBookRock));
    tapNode(shop->buyButton);
    h.audio().clear();
    shop->menuPlayCallback(nullptr);
    EXPECT_EQ(h.audio().playedEffects(),
              (std::vector<std::string>{"sound/click.wav", "sound/start_game.wav"}));
    EXPECT_EQ(readInt(kCurrentCoin), 1000);
    // The level given to the shop is handed on through this static member, already set before the
    // game scene is looked for below.
    EXPECT_EQ(GameScene::_level, 12);
    EXPECT_EQ(readInt(kLastVisit), 12);
    h.step(2);
    EXPECT_NE(h.findFirst<GameScene>(), nullptr);
}

TEST_F(ShopTest, ShopkeeperReactsToTapsBuysAndCancels) {
    openShop(5000);
    h.stepSeconds(1);  // the greeting has played out
    tapNode(button(ShopScene::kDynamite));
    tapNode(shop->buyButton);
    // The waits are chosen to land inside one frame of each animation, so a change to the frame
    // timing means changing them too.
    h.stepSeconds(0.25f);
    EXPECT_TRUE(showsFrame(shop->shopkeeper, "shop_character_happy_3.png"));
    // Lets the happy animation end before the cancel starts the next one.
    h.stepSeconds(1);
    shop->menuCancelCallback(nullptr);
    h.stepSeconds(0.35f);
    EXPECT_TRUE(showsFrame(shop->shopkeeper, "shop_character_boring_4.png"));
}

}  // namespace
