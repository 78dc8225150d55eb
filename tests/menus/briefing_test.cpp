/*
 * Opens the level map, brings up the briefing for a chosen level and checks what it shows and
 * where its buttons lead. Level files and stored values are written first, then openMap builds the
 * scene, then brief fills the dialog through the same callback a marker uses. The later tests
 * press play and follow the scene change into the shop or the game.
 */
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

using menutest::LevelSettings;
using menutest::showsFrame;
using menutest::storeInt;

namespace {

class BriefingTest : public ::testing::Test {
protected:
    BriefingTest() : files(h) {}

    // Call this after the stored values are set, because the map reads the money when it is made.
    // The step lets the new scene start running before it is searched.
    LevelScene* openMap() {
        h.run(LevelScene::scene());
        h.step();
        map = h.findFirst<LevelScene>();
        return map;
    }
    // Opens the briefing as a tap on the marker would, for any level number.
    void brief(int level) {
        eng::Sprite* marker = eng::Sprite::create();
        marker->setTag(level);
        map->menuLevelCallback(marker);
    }
    // Positions are compared relative to the panel's measured size, so a panel of another size
    // does not break the tests.
    float w() const { return map->dialogPanel->getContentSize().width; }
    float hh() const { return map->dialogPanel->getContentSize().height; }
    // Returns item numbers from 1 to 4, not indexes, to match the way the level file names its
    // targets.
    std::vector<int> shownIcons() const {
        std::vector<int> out;
        for (int k = 0; k < 4; ++k)
            if (map->itemIcons[k]->isVisible()) out.push_back(k + 1);
        return out;
    }
    int filledStars() const {
        int on = 0;
        for (eng::Sprite* s : map->dialogStars)
            if (showsFrame(s, "popup_start_on.png")) ++on;
        return on;
    }

    // Must stay above files, which is constructed from it: members are built in the order of
    // declaration.
    test::Harness h;
    menutest::Fixture files;
    // Null until openMap has run, and no longer usable once play has replaced the map's scene.
    LevelScene* map = nullptr;
};

struct TitleCase {
    int level;
    const char* frame;
};

class BriefingTitleTest : public BriefingTest, public ::testing::WithParamInterface<TitleCase> {};

// The title picture depends on the group of twelve levels, while the label shows the level's own
// number.
TEST_P(BriefingTitleTest, TitleFollowsTheLevelGroup) {
    openMap();
    brief(GetParam().level);
    EXPECT_TRUE(map->isDialogOpen());
    EXPECT_TRUE(showsFrame(map->dialogTitle, GetParam().frame));
    EXPECT_EQ(map->levelLabel->getString(), std::to_string(GetParam().level));
}

INSTANTIATE_TEST_SUITE_P(Groups, BriefingTitleTest,
                         ::testing::Values(TitleCase{1, "level_title_1.png"},
                                           TitleCase{12, "level_title_1.png"},
                                           TitleCase{13, "level_title_2.png"},
                                           TitleCase{24, "level_title_2.png"},
                                           TitleCase{25, "level_title_3.png"},
                                           TitleCase{36, "level_title_3.png"},
                                           TitleCase{37, "level_title_4.png"},
                                           TitleCase{48, "level_title_4.png"}),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// The file does carry item counts, so hidden icons here show that the mode decides, not the
// counts.
TEST_F(BriefingTest, MoneyModeShowsOnlyTheMoneyTarget) {
    files.levelFile(5, {650, 0, {1, 2, 3, 4}});
    openMap();
    brief(5);
    EXPECT_EQ(map->targetLabel->getString(), "Get 650 gold");
    EXPECT_FLOAT_EQ(map->targetLabel->getPositionX(), w() / 2 - 65);
    EXPECT_FLOAT_EQ(map->targetLabel->getPositionY(), hh() / 2 - 95);
    EXPECT_TRUE(shownIcons().empty());
    EXPECT_FALSE(map->getLabel->isVisible());
}

// Wanted icons take places from the left, 60 apart starting at 175. Items 2 and 4 therefore stand
// at 175 and 235, and item 4 does not keep a fourth place at 355.
TEST_F(BriefingTest, ItemModeLinesUpTheWantedItemsWithoutGaps) {
    files.levelFile(6, {900, 1, {0, 3, 0, 2}});
    openMap();
    brief(6);
    EXPECT_EQ(map->targetLabel->getString(), "Get 900 gold");
    EXPECT_FLOAT_EQ(map->targetLabel->getPositionY(), hh() / 2 - 80);
    ASSERT_TRUE(map->getLabel->isVisible());
    EXPECT_EQ(map->getLabel->getString(), "Get");
    EXPECT_FLOAT_EQ(map->getLabel->getPositionY(), hh() / 2 - 120);
    // The caption ends before the first icon begins, whatever the panel's width.
    const eng::Rect caption = map->getLabel->getBoundingBox();
    const eng::Rect firstIcon = map->itemIcons[1]->getBoundingBox();
    EXPECT_LT(caption.getMaxX(), firstIcon.getMinX());
    // This is an upper limit: the caption may move further left to clear the first icon, but not
    // right of this point.
    EXPECT_LE(map->getLabel->getPositionX(), w() / 2 - 137);
    EXPECT_EQ(shownIcons(), (std::vector<int>{2, 4}));
    EXPECT_FLOAT_EQ(map->itemIcons[1]->getPositionX(), 175);
    EXPECT_FLOAT_EQ(map->itemIcons[3]->getPositionX(), 235);
    EXPECT_FLOAT_EQ(map->itemIcons[1]->getPositionY(), hh() / 2 - 120);
    EXPECT_EQ(map->itemLabels[1]->getString(), "x3");
    EXPECT_EQ(map->itemLabels[3]->getString(), "x2");
}

TEST_F(BriefingTest, ItemModeWithAllFourItemsFillsFourPlaces) {
    files.levelFile(6, {900, 1, {1, 1, 5, 9}});
    openMap();
    brief(6);
    ASSERT_EQ(shownIcons(), (std::vector<int>{1, 2, 3, 4}));
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(map->itemIcons[k]->getPositionX(), 175 + 60 * k);
    EXPECT_EQ(map->itemLabels[3]->getString(), "x9");
}

// Neither 0 nor -2 is a wanted count, so no icon appears, yet the caption still follows the mode.
TEST_F(BriefingTest, ItemModeWithoutItemCountsShowsTheCaptionAlone) {
    files.levelFile(7, {400, 1, {0, 0, -2, 0}});
    openMap();
    brief(7);
    EXPECT_TRUE(map->getLabel->isVisible());
    EXPECT_TRUE(shownIcons().empty());
}

// One dialog serves every level, so stars, icons and caption from the first briefing must be gone
// in the second. Level 5 turns all three on and level 8 needs fewer or none of them.
TEST_F(BriefingTest, EveryOpeningIsFilledAfresh) {
    files.levelFile(5, {300, 1, {2, 0, 0, 0}});
    files.levelFile(8, {750, 0, {0, 0, 0, 0}});
    storeInt(levelStarKey(5), 3);
    storeInt(levelStarKey(8), 1);
    openMap();
    brief(5);
    ASSERT_EQ(filledStars(), 3);
    ASSERT_TRUE(map->getLabel->isVisible());
    map->menuCloseCallback(nullptr);
    EXPECT_FALSE(map->isDialogOpen());

    brief(8);
    EXPECT_EQ(map->levelLabel->getString(), "8");
    EXPECT_EQ(map->targetLabel->getString(), "Get 750 gold");
    EXPECT_EQ(filledStars(), 1);
    EXPECT_TRUE(showsFrame(map->dialogStars[0], "popup_start_on.png"));
    EXPECT_FALSE(map->getLabel->isVisible());
    EXPECT_TRUE(shownIcons().empty());
    // The play button carries the level in its tag, so a stale tag would start level 5 from level
    // 8's briefing.
    EXPECT_EQ(map->playButton->getTag(), 8);
}

struct StarsCase {
    int stored;
    int filled;
};

class BriefingStarsTest : public BriefingTest, public ::testing::WithParamInterface<StarsCase> {};

TEST_P(BriefingStarsTest, StarsShowTheBestResult) {
    storeInt(levelStarKey(3), GetParam().stored);
    openMap();
    brief(3);
    EXPECT_EQ(filledStars(), GetParam().filled);
}

// Results outside 0 to 3 show no stars at all: 5 is not cut down to 3, and -3 is not treated as 3.
INSTANTIATE_TEST_SUITE_P(Stored, BriefingStarsTest,
                         ::testing::Values(StarsCase{0, 0}, StarsCase{2, 2}, StarsCase{3, 3},
                                           StarsCase{5, 0}, StarsCase{-3, 0}),
                         [](const ::testing::TestParamInfo<StarsCase>& info) {
                             // A minus sign is not allowed in a test name, so the number goes
                             // through paramNumber.
                             return "Stored" + test::paramNumber(static_cast<float>(info.param.stored));
                         });

// Missing keys count as 0, so the dialog still opens with a readable target, and the log names the
// file.
TEST_F(BriefingTest, LevelFileWithoutSettingsStillOpensAReadableDialog) {
    files.levelFileWithoutSettings(9);
    openMap();
    brief(9);
    EXPECT_TRUE(map->isDialogOpen());
    EXPECT_EQ(map->targetLabel->getString(), "Get 0 gold");
    EXPECT_TRUE(shownIcons().empty());
    EXPECT_TRUE(h.logContains("level_9.plist"));
}

TEST_F(BriefingTest, CloseButtonClicksAndHides) {
    openMap();
    brief(1);
    // Drops the sounds made while opening, so the list below holds the button's click alone.
    h.audio().clear();
    map->menuCloseCallback(map->closeButton);
    EXPECT_FALSE(map->isDialogOpen());
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/click.wav"});
}

// A single coin is the smallest amount that leads to the shop.
TEST_F(BriefingTest, PlayWithMoneyGoesThroughTheShop) {
    storeInt(kCurrentCoin, 1);
    openMap();
    brief(4);
    h.audio().clear();
    map->menuPlayCallback(map->playButton);
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/click.wav"});
    // The level is handed over in a static member during the callback itself, before the scene
    // changes in the steps below.
    EXPECT_EQ(ShopScene::_level, 4);
    h.step(2);
    EXPECT_NE(h.findFirst<ShopScene>(), nullptr);
    EXPECT_EQ(h.findFirst<LevelScene>(), nullptr);
}

// With no coins the shop is skipped, and the start sound replaces the click instead of following
// it.
TEST_F(BriefingTest, PlayWithoutMoneyGoesStraightIntoTheLevel) {
    storeInt(kCurrentCoin, 0);
    openMap();
    brief(2);
    h.audio().clear();
    map->menuPlayCallback(map->playButton);
    EXPECT_EQ(h.audio().playedEffects(), std::vector<std::string>{"sound/start_game.wav"});
    EXPECT_EQ(GameScene::_level, 2);
    h.step(2);
    EXPECT_NE(h.findFirst<GameScene>(), nullptr);
    EXPECT_EQ(h.findFirst<ShopScene>(), nullptr);
}

// The map keeps the amount it read when it was made, so play goes straight to the game although
// the store now holds 5000.
TEST_F(BriefingTest, PlayUsesTheMoneyReadWhenTheMapWasMade) {
    storeInt(kCurrentCoin, 0);
    openMap();
    storeInt(kCurrentCoin, 5000);  // too late: the map has read its money
    brief(1);
    map->menuPlayCallback(map->playButton);
    h.step(2);
    EXPECT_NE(h.findFirst<GameScene>(), nullptr);
}

}  // namespace
