// The button screens worked by keys and the gamepad: the focus shows on the
// first key, walks between the enabled buttons, confirm activates; a touch
// hides it again.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "app/SettingsKeys.h"
#include "engine/scene/Director.h"
#include "engine/ui/MenuItem.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/Harness.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

using menutest::readInt;
using menutest::storeBool;
using menutest::storeInt;

namespace {

class KeyboardFocusTest : public ::testing::Test {
protected:
    KeyboardFocusTest() { ButtonFocus::hide(); }
    ~KeyboardFocusTest() override { ButtonFocus::hide(); }

    // Plays script lines ("key down", "pad a" ...) one frame apart.
    void play(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            const ScriptParseResult parsed = parseInputScript(std::string("0 ") + line + "\n");
            ASSERT_TRUE(parsed.ok) << parsed.error;
            ScriptPlayer player(parsed.events);
            player.dispatchFrame(0);
            h.step();
        }
    }
    // The focus that takes the keys now, with what it is on.
    eng::MenuItem* focused() const {
        for (ButtonFocus* f : h.findAll<ButtonFocus>())
            if (eng::MenuItem* item = f->getFocusedItem()) return item;
        return nullptr;
    }
    // Every button the focus can reach from where it starts, walking by the four directions.
    std::set<eng::MenuItem*> reachable(ButtonFocus* focus) {
        std::set<eng::MenuItem*> seen;
        std::vector<eng::MenuItem*> todo{focus->getFocusedItem()};
        while (!todo.empty()) {
            eng::MenuItem* from = todo.back();
            todo.pop_back();
            if (!from || !seen.insert(from).second) continue;
            for (auto direction : {eng::InputAction::LEFT, eng::InputAction::RIGHT, eng::InputAction::UP,
                                   eng::InputAction::DOWN}) {
                focus->setFocusedItem(from);
                focus->handle(direction);
                todo.push_back(focus->getFocusedItem());
            }
        }
        return seen;
    }
    ButtonFocus* frontFocus() const {
        for (ButtonFocus* f : h.findAll<ButtonFocus>())
            if (f->getFocusedItem()) return f;
        return nullptr;
    }
    void expectAllReachable() {
        ButtonFocus* focus = frontFocus();
        ASSERT_NE(focus, nullptr);
        const std::vector<eng::MenuItem*> items = focus->focusableItems();
        eng::MenuItem* start = focus->getFocusedItem();
        const std::set<eng::MenuItem*> seen = reachable(focus);
        EXPECT_EQ(seen, std::set<eng::MenuItem*>(items.begin(), items.end()));
        focus->setFocusedItem(start);
    }

    test::Harness h;
};

TEST_F(KeyboardFocusTest, TitleFirstKeyShowsTheFocusOnPlayWithoutPressingIt) {
    h.run(TitleScene::scene(false));
    h.step();
    TitleScene* title = h.findFirst<TitleScene>();
    EXPECT_EQ(focused(), nullptr);
    play({"key enter"});
    EXPECT_EQ(focused(), title->startButton);
    EXPECT_EQ(h.findFirst<TitleScene>(), title);  // still here: nothing pressed blind
    expectAllReachable();
}

TEST_F(KeyboardFocusTest, TitleWalkToSettingsAndWorkTheSettingsDialog) {
    storeBool(kSoundEnabled, true);
    h.run(TitleScene::scene(false));
    h.step();
    TitleScene* title = h.findFirst<TitleScene>();
    play({"key down", "key down"});
    ASSERT_NE(focused(), nullptr);
    EXPECT_NE(focused(), title->startButton);
    play({"key space"});
    ASSERT_TRUE(title->isSettingOpen());
    // The dialog's focus takes over, on the sound switch; the title's buttons are out of reach.
    EXPECT_EQ(focused(), title->soundButton);
    expectAllReachable();
    play({"pad a"});
    EXPECT_FALSE(title->soundOn);
    play({"key right"});
    EXPECT_EQ(focused(), title->musicButton);
    play({"key escape"});  // back still closes the dialog
    EXPECT_FALSE(title->isSettingOpen());
}

TEST_F(KeyboardFocusTest, ATouchHidesTheFocusAndTheNextKeyShowsItAgain) {
    h.run(TitleScene::scene(false));
    h.step();
    play({"key down"});
    ASSERT_NE(focused(), nullptr);
    h.tap(100, 100);  // on the background: nothing happens but the focus goes
    h.step();
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(ButtonFocus::isShown());
    play({"pad down"});
    EXPECT_NE(focused(), nullptr);
}

TEST_F(KeyboardFocusTest, MapConfirmBriefsTheLastUnlockedLevelAndArrowsScroll) {
    storeInt(kCurrentCoin, 8000);
    for (int level = 2; level <= 7; ++level) storeBool(unlockedLevelKey(level), true);
    storeInt(kLastVisit, 1);
    h.run(LevelScene::scene());
    h.step();
    LevelScene* map = h.findFirst<LevelScene>();
    const float x = map->mapNode->getPositionX();
    play({"key right"});
    h.step(40);
    const float scrolled = map->mapNode->getPositionX();
    EXPECT_LT(scrolled, x - 300);
    play({"pad left"});
    h.step(40);
    EXPECT_GT(map->mapNode->getPositionX(), scrolled + 300);

    play({"key enter"});
    ASSERT_TRUE(map->isDialogOpen());
    EXPECT_EQ(map->playButton->getTag(), 7);
    play({"key down"});  // the briefing's focus starts on its play button
    EXPECT_EQ(focused(), map->playButton);
    expectAllReachable();
    play({"key enter"});
    ShopScene* shop = menutest::waitFor<ShopScene>(h, 5);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(ShopScene::_level, 7);
}

TEST_F(KeyboardFocusTest, BriefingCloseByFocus) {
    h.run(LevelScene::scene());
    h.step();
    LevelScene* map = h.findFirst<LevelScene>();
    play({"key enter"});
    ASSERT_TRUE(map->isDialogOpen());
    play({"key up"});
    EXPECT_EQ(focused(), map->closeButton);
    play({"key enter"});
    EXPECT_FALSE(map->isDialogOpen());
}

TEST_F(KeyboardFocusTest, ShopBuysByFocusAndReachesEveryButton) {
    storeInt(kCurrentCoin, 8000);
    storeInt(kCurrentDynamite, 0);
    h.run(ShopScene::scene(3));
    h.step();
    ShopScene* shop = h.findFirst<ShopScene>();
    play({"key down"});
    ASSERT_NE(focused(), nullptr);
    expectAllReachable();

    ButtonFocus* focus = frontFocus();
    focus->setFocusedItem(shop->itemButtons[ShopScene::kDynamite - 1]);
    play({"key enter"});
    ASSERT_TRUE(shop->buyButton->isVisible());
    // The buy and cancel buttons joined the walk.
    expectAllReachable();
    focus->setFocusedItem(shop->buyButton);
    play({"pad a"});
    EXPECT_EQ(readInt(kCurrentDynamite), 1);
    EXPECT_EQ(shop->coins, 7500);
    // The buy button went away under the focus: the next key finds a new home.
    play({"key left"});
    EXPECT_NE(focused(), nullptr);
    EXPECT_NE(focused(), shop->buyButton);
}

}  // namespace
