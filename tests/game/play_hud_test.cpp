/*
 * Checks the head-up display of a level: clock, money, target and stock labels, item cells and the
 * item-target bar. A typical test writes level 5, starts its scene through the fixture, sets
 * fields on the live scene and calls a refresh method or steps a frame, then reads labels and
 * sprites back. Stored purchases and level data must be in place before the scene is built, since
 * the expected starting values come from them. The bar tests also swap in frames of fixed size, so
 * their expected positions don't hang on the artwork.
 */
#include <cmath>
#include <string>

#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"
#include "tests/game/play_fixture.h"

namespace {

using play::FixtureLevel;

class HudTest : public play::PlayFixture {};

TEST_F(HudTest, TheClockReadsMinutesAndSecondsOfWholeSecondsLeft) {
    GameScene* game = start(5, FixtureLevel{});
    // Fractions are dropped, not rounded: 59.99 reads 00:59 and 0.5 reads 00:00. The frame that
    // ends a level can leave the clock slightly below zero, and that must still read 00:00 with no
    // minus sign.
    const struct {
        float timeLeft;
        const char* text;
    } cases[] = {{75.0f, "01:15"}, {59.99f, "00:59"}, {600.0f, "10:00"}, {-0.01f, "00:00"}, {0.5f, "00:00"}};
    for (const auto& c : cases) {
        game->timeLeft = c.timeLeft;
        // Called directly, so no frame passes and timeLeft is still exactly the value just set.
        game->updateHUD(0);
        EXPECT_EQ(game->timeLabel->getString(), c.text) << c.timeLeft;
    }
}

TEST_F(HudTest, TheMoneyLabelShowsZeroUntilTheFirstFrameThenTheDisplayedMoney) {
    writeLevel(5, FixtureLevel{});
    // The scene is built here but not run, because start() would already have stepped the first
    // frame and the initial "0" texts could no longer be seen.
    eng::Scene* scene = GameScene::scene(5);
    GameScene* game = nullptr;
    // The level sits somewhere among the scene's children, so it is picked out by its type rather
    // than by position.
    for (eng::Node* child : scene->getChildren())
        if (auto* g = dynamic_cast<GameScene*>(child)) game = g;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->moneyLabel->getString(), "0");
    EXPECT_EQ(game->timeLabel->getString(), "0");
    harness.run(scene);
    // Money itself is still 0 here. The expected "123" shows that the label follows
    // displayedMoney, and that the step doesn't pull a higher shown amount back down to the total.
    game->displayedMoney = 123;
    harness.step(1);
    EXPECT_EQ(game->moneyLabel->getString(), "123");
    // One frame takes 75 to about 74.98, whose whole seconds are 74, hence 1 minute 14.
    EXPECT_EQ(game->timeLabel->getString(), "01:14");  // 75 s less a frame
}

TEST_F(HudTest, TheTargetLabelShowsTheFirstMoneyTarget) {
    FixtureLevel level;
    level.scores[0] = 650;
    GameScene* game = start(5, level);
    EXPECT_EQ(game->targetLabel->getString(), "650");
}

TEST_F(HudTest, StockCountersReadXAndTheStockAndFollowAChangeAtOnce) {
    // The stock is stored before start() because the scene takes its counts from the store. The
    // time item is left unset and is expected to read as zero.
    eng::UserDefault::getInstance()->setIntegerForKey("CurrentDynamite", 2);
    eng::UserDefault::getInstance()->setIntegerForKey("CurrentLamp", 11);
    GameScene* game = start(5, FixtureLevel{});
    EXPECT_EQ(game->dynamiteCountLabel->getString(), "x2");
    EXPECT_EQ(game->timeItemCountLabel->getString(), "x0");
    EXPECT_EQ(game->lampCountLabel->getString(), "x11");
    game->timeItemCount = 4;
    // Despite its name this refreshes the time item's counter too. Changing the count alone is
    // followed by this call, with no frame in between.
    game->updateDianamiteDisplay(0);
    EXPECT_EQ(game->timeItemCountLabel->getString(), "x4");
    // Counters hang under their buttons.
    EXPECT_EQ(game->dynamiteCountLabel->getAnchorPoint(), eng::Vec2(0.5f, 0));
}

// The three counters read alike: their feet at one height, across the lower
// edge of their cells, each with the dark rim that keeps light text readable.
TEST_F(HudTest, TheStockCountersSitAtOneHeightAcrossTheirCellsLowerEdge) {
    GameScene* game = start(5, FixtureLevel{});
    const struct {
        eng::Label* counter;
        eng::Sprite* cell;
    } rows[] = {{game->dynamiteCountLabel, game->dynamiteCell},
                {game->timeItemCountLabel, game->timeItemCell},
                {game->lampCountLabel, game->lampCell}};
    // A label's local origin is its lower left corner, so this is the height of its feet in world
    // space. The first counter's value is the reference for the other two.
    const float foot = rows[0].counter->convertToWorldSpace(eng::Vec2(0, 0)).y;
    for (const auto& row : rows) {
        const float y = row.counter->convertToWorldSpace(eng::Vec2(0, 0)).y;
        const float top = row.counter->convertToWorldSpace(eng::Vec2(0, row.counter->getContentSize().height)).y;
        // The lower edge is worked out from a cell anchored at its middle and is compared with
        // world heights, so it relies on the cell's parent not being shifted or scaled.
        const float cellBottom = row.cell->getPositionY() - row.cell->getContentSize().height / 2;
        EXPECT_NEAR(y, foot, 0.01f);
        EXPECT_LT(y, cellBottom);
        EXPECT_GT(top, cellBottom);
        EXPECT_GT(row.counter->getOutlineSize(), 0);
    }
}

TEST_F(HudTest, TheItemTargetCountersHaveTheDarkRim) {
    FixtureLevel level;
    level.mode = 1;
    // Array index and label number differ by one: items[0] belongs to label 1 and items[3] to
    // label 4.
    level.items[0] = 3;
    level.items[3] = 1;
    GameScene* game = start(5, level);
    for (eng::Label* label : {game->targetItemLabel1, game->targetItemLabel4}) {
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->getOutlineSize(), 0) << label->getString();
    }
}

TEST_F(HudTest, OnlyActivePassiveItemsAreDrawnAtFullOpacity) {
    eng::UserDefault::getInstance()->setBoolForKey("CurrentRock", true);
    GameScene* game = start(5, FixtureLevel{});
    EXPECT_EQ(game->rockBookIcon->getOpacity(), 255);
    for (eng::Sprite* icon : {game->energyDrinkIcon, game->luckyLeafIcon, game->goldBookIcon, game->gemBookIcon})
        EXPECT_EQ(icon->getOpacity(), 60);
    game->energyDrinkActive = true;
    // Applies the active flags to the icons. It must run after the flag is set, or the icon would
    // keep its dim opacity of 60.
    game->checkItemLeft();
    EXPECT_EQ(game->energyDrinkIcon->getOpacity(), 255);
}

TEST_F(HudTest, TheRightHandCellsAndLeftHandCellsSitInOneRow) {
    GameScene* game = start(5, FixtureLevel{});
    // Offsets are taken from the middle of a 1136 by 640 design area, which is (568, 320).
    // Neighbouring cells on each side are 80 apart, for example 918, 998 and 1078 on the right.
    const float cy = 320 + 200;
    const struct {
        eng::Sprite* cell;
        float x;
    } cells[] = {{game->dynamiteCell, 568 + 350}, {game->timeItemCell, 568 + 430}, {game->lampCell, 568 + 510},
                 {game->energyDrinkCell, 568 - 530}, {game->luckyLeafCell, 568 - 450},
                 {game->rockBookCell, 568 - 370},    {game->goldBookCell, 568 - 290},
                 {game->gemBookCell, 568 - 210}};
    for (const auto& c : cells) EXPECT_EQ(c.cell->getPosition(), eng::Vec2(c.x, cy));
    EXPECT_EQ(game->pointBar->getPosition(), eng::Vec2(310, 600));
    EXPECT_EQ(game->targetBar->getPosition(), eng::Vec2(120, 600));
    EXPECT_EQ(game->clockBar->getPosition(), eng::Vec2(1136 - 180, 600));
    EXPECT_EQ(game->targetItemBar, nullptr);  // not an item-mode level
}

// What the head-up display sends to the screen: the texture of each call.
class CallTarget : public eng::RenderTarget {
public:
    // Clearing at the start of a frame leaves the list holding just the latest frame's calls.
    void beginFrame(const eng::Color4B&) override { textures.clear(); }
    // Calls are recorded one by one without merging repeats, so two calls in a row with the same
    // texture count as two and a broken batch shows up in the size.
    void drawGeometry(eng::Texture2D* texture, eng::BlendMode, const eng::Vertex*, int, const int*, int) override {
        textures.push_back(texture);
    }
    void endFrame() override {}
    void setDesignSize(const eng::Size&) override {}
    // Plain pointers used for identity checks; the target doesn't keep the textures alive, so
    // compare them while the scene still exists.
    std::vector<const eng::Texture2D*> textures;
};

// Bars, cells, buttons and icons share one sheet and every label one page:
// the whole display is two draw calls, pictures first, labels over them. A
// label added without being marked, or a picture from another sheet, shows
// here as extra calls.
TEST_F(HudTest, TheWholeDisplayDrawsAsItsSheetThenItsLabels) {
    FixtureLevel itemLevel;
    itemLevel.mode = 1;
    itemLevel.items[0] = 2;
    itemLevel.items[2] = 1;
    const struct {
        const char* what;
        FixtureLevel level;
    } cases[] = {{"a money level", FixtureLevel{}}, {"an item level", itemLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameScene* game = start(5, c.level);
        harness.step(2);
        CallTarget target;
        eng::Renderer renderer(&target);
        renderer.beginFrame();
        // Visits the display's layer alone, under the level's own transform, so the field, claw
        // and dialogs add no calls to the count.
        game->hudLayer->visit(renderer, game->getNodeToWorldTransform());
        renderer.endFrame();
        // Must stop the test on failure, since the next lines index both entries.
        ASSERT_EQ(target.textures.size(), 2u);
        EXPECT_EQ(target.textures[0], game->pointBar->getTexture());
        EXPECT_EQ(target.textures[1], game->moneyLabel->getTexture());
        for (eng::Label* label : {game->timeLabel, game->targetLabel, game->lampCountLabel})
            EXPECT_EQ(label->getTexture(), game->moneyLabel->getTexture()) << label->getString();
    }
}

// Layout tests use frames of known size instead of the art: the sheets are
// loaded first (a loaded sheet is not read again), then the frames replaced.
class ItemBarTest : public play::PlayFixture {
protected:
    ItemBarTest() {
        play::preloadSceneSheets();
        play::registerFrame("target_item_bar.png", 300, 60);
        // The 30 pixel width matters later: half of it, 15, times the icon scale of 1.2 gives the
        // 18 that an icon reaches to each side.
        for (int k = 1; k <= 4; ++k) play::registerFrame("ic_target_item_" + std::to_string(k) + ".png", 30, 30);
    }

    // Starts the level with a diamond of the given type under the straight-down
    // claw (and a rock far off, so the level is not cleared), shoots and reels it in.
    GameScene* catchDiamond(int type, FixtureLevel level) {
        // This first start serves to learn where the pivot sits, as the diamond's position depends
        // on it. The level is then written again with the objects and started anew, so the first
        // scene pointer must not be used afterwards.
        GameScene* game = start(5, FixtureLevel{});
        level.objects = {objectAt(type, belowPivot(game, 120)), objectAt(RockHuge, {300, 60})};
        game = start(5, level);
        aimStraightDown(game);
        shoot();
        // Returns once the claw is back at the winch, or at the frame limit. A flight started by
        // the catch may still be under way then.
        stepUntilSwinging(game);
        return game;
    }

    // The newest child at z 20 besides the summary: a diamond flying to its icon.
    static eng::Node* flyingDiamond(GameScene* game) {
        eng::Node* flyer = nullptr;
        // The summary layer shares z 20 and has to be left out. The last match wins, and the
        // result is null when nothing has flown.
        for (eng::Node* child : game->getChildren())
            if (child->getLocalZOrder() == 20 && child != game->summaryLayer) flyer = child;
        return flyer;
    }
    std::vector<float> iconXs(GameScene* game) {
        return {game->targetItemIcon1->getPositionX(), game->targetItemIcon2->getPositionX(),
                game->targetItemIcon3->getPositionX(), game->targetItemIcon4->getPositionX()};
    }
};

TEST_F(ItemBarTest, AskedKindsTakeTheSlotsSpacedByHowManyKindsAreAsked) {
    // With n kinds asked for, the unit is 150 / n, the first slot is at unit + 10 and later slots
    // follow 200 / n apart. For three kinds that gives 60, then 126.667 and 193.333. Slots are
    // filled in order of kind, so a kind not asked for leaves no gap.
    const struct {
        int items[4];
        std::vector<float> xs;  // per kind; 0: hidden
    } cases[] = {
        {{1, 0, 2, 0}, {85, 0, 185, 0}},                 // two kinds: unit 75
        {{0, 0, 0, 4}, {0, 0, 0, 160}},                  // one kind, kind 4: unit 150
        {{1, 1, 1, 1}, {47.5f, 97.5f, 147.5f, 197.5f}},  // four kinds: unit 37.5
        {{0, 3, 1, 2}, {0, 60, 126.667f, 193.333f}},     // three kinds: unit 50
    };
    for (const auto& c : cases) {
        FixtureLevel level;
        level.mode = 1;
        std::copy(std::begin(c.items), std::end(c.items), level.items);
        GameScene* game = start(5, level);
        ASSERT_NE(game->targetItemBar, nullptr);
        EXPECT_TRUE(game->targetItemBar->isVisible());
        eng::Sprite* const icons[4] = {game->targetItemIcon1, game->targetItemIcon2, game->targetItemIcon3,
                                       game->targetItemIcon4};
        std::vector<float> xs;
        for (eng::Sprite* icon : icons) {
            // A hidden icon is entered as 0 to match the table, whatever position it really holds.
            xs.push_back(icon->isVisible() ? icon->getPositionX() : 0);
            // Nothing spills out of the bar onto the clock.
            if (icon->isVisible()) { EXPECT_LE(icon->getPositionX() + 15 * 1.2f, 300); }
        }
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(xs[k], c.xs[k], 1e-3) << "icon " << k + 1;
        EXPECT_EQ(game->targetItemIcon1->getPositionY(), 35);
        EXPECT_EQ(game->targetItemIcon1->getScale(), 1.2f);
        EXPECT_EQ(game->targetItemBar->getPosition(), eng::Vec2(1136 - 375, 600));
    }
}

TEST_F(ItemBarTest, AnItemModeLevelAskingForNoKindShowsNoBar) {
    FixtureLevel level;
    level.mode = 1;
    GameScene* game = start(5, level);
    EXPECT_EQ(game->targetItemKinds, 0);
    ASSERT_NE(game->targetItemBar, nullptr);
    EXPECT_FALSE(game->targetItemBar->isVisible());
    for (eng::Sprite* icon :
         {game->targetItemIcon1, game->targetItemIcon2, game->targetItemIcon3, game->targetItemIcon4}) {
        // Spacing is divided by the number of kinds, which is zero here, so an unguarded division
        // would leave infinite or NaN positions even on hidden icons.
        EXPECT_TRUE(std::isfinite(icon->getPositionX()));
        EXPECT_FALSE(icon->isVisible());
    }
}

TEST_F(ItemBarTest, CountersReadCollectedOverRequiredAndKindsWithoutTargetKeepZeroOverZero) {
    FixtureLevel level;
    level.mode = 1;
    level.items[1] = 3;
    GameScene* game = start(5, level);
    EXPECT_EQ(game->targetItemKinds, 1);
    EXPECT_EQ(game->targetItemLabel2->getString(), "0/3");
    // Counts are set by hand and then refreshed, which tests the label text apart from catching
    // anything.
    game->itemCount2 = 2;
    game->itemCount1 = 5;  // no target: its label is left alone
    game->updateDianamiteDisplay(0);
    EXPECT_EQ(game->targetItemLabel2->getString(), "2/3");
    EXPECT_EQ(game->targetItemLabel1->getString(), "0/0");
    EXPECT_EQ(game->targetItemLabel3->getString(), "0/0");
    EXPECT_EQ(game->targetItemLabel1->getPositionY(), -21);
    EXPECT_EQ(game->targetItemLabel3->getPositionY(), -20);
}

TEST_F(ItemBarTest, ACollectedItemDiamondFliesToItsIconAndCounts) {
    FixtureLevel level;
    level.mode = 1;
    level.items[2] = 1;
    GameScene* game = catchDiamond(Diamond3, level);
    EXPECT_EQ(game->itemCount3, 1);
    EXPECT_EQ(game->targetItemLabel3->getString(), "1/1");
    eng::Node* flyer = flyingDiamond(game);
    ASSERT_NE(flyer, nullptr);
    // Long enough for the flight to end. The flyer is expected to remain a child of the level
    // afterwards, faded out, which is why its pointer can still be read.
    harness.stepSeconds(1.2f);
    // The icon's position is relative to the bar, so it is converted to world space before being
    // compared with the flyer, a direct child of the level.
    const eng::Vec2 icon = game->targetItemBar->convertToWorldSpace(game->targetItemIcon3->getPosition());
    EXPECT_NEAR(flyer->getPositionX(), icon.x, 0.5);
    EXPECT_NEAR(flyer->getPositionY(), icon.y, 0.5);
    EXPECT_EQ(flyer->getOpacity(), 0);
    EXPECT_NEAR(flyer->getScale(), 0.7f, 1e-3);
}

TEST_F(ItemBarTest, OutsideItemModeADiamondCountsWithoutAFlight) {
    GameScene* game = catchDiamond(Diamond1, FixtureLevel{});
    EXPECT_EQ(game->itemCount1, 1);
    // Checks the real total, since the displayed amount climbs in steps and may lag behind it.
    EXPECT_EQ(game->money, 600);
}

TEST_F(ItemBarTest, ADiamondOfAKindNotAskedForCountsWithoutFlyingToAHiddenIcon) {
    FixtureLevel level;
    level.mode = 1;
    // Asks for kind 2 while the claw brings up kind 1, so the count must rise although that kind's
    // icon is hidden.
    level.items[1] = 2;
    GameScene* game = catchDiamond(Diamond1, level);
    EXPECT_EQ(game->itemCount1, 1);
    // A finished flyer stays among the children, so null here means that no flight was started,
    // not that one had already ended.
    EXPECT_EQ(flyingDiamond(game), nullptr) << "a diamond flew";
}

}  // namespace
