/*
 * Builds the bars, item cells and buttons shown over a level and keeps their numbers current.
 * initHUD() hangs the pictures on hudLayer and stores cells, icons and labels in GameScene
 * members, which the update methods write to later. It has to run after the level is loaded,
 * because the target score, the mode and the item targets are read from members while the display
 * is built. Updates compare a value with the one last shown and touch the label on a difference.
 * The power-up methods also call updateDianamiteDisplay() directly, so a spent item shows at once.
 */
#include <cstdint>
#include <cstdio>

#include "app/GameFont.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/GameScene.h"
#include "level/LevelFile.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

// Out of 255, so an inactive passive item stays in its cell at about a quarter of full strength
// instead of vanishing.
constexpr uint8_t kDimmedOpacity = 60;
// Shared by the stock buttons and the passive icons. initStockButtons() also divides by it when
// placing counters, so it must not be zero.
constexpr float kButtonScale = 0.55f;
// How far a stock counter's foot hangs below its cell, in design units.
constexpr float kCounterBelowCell = 7;

eng::Label* makeLabel(const char* text, float size) {
    return gameLabel(text, size);
}

// A label of the head-up display: it stays on the picture that holds it (and
// moves, pops and hides with it) but draws after every picture of the display.
void putLabelOn(eng::Node* picture, eng::Label* label) {
    label->setOverlay(true);
    picture->addChild(label, GameScene::kOnItsPictureZ);
}

// Counters are refreshed every step but formatted only when their number
// changed; the label also ignores an unchanged text.
void setLabelText(eng::Label* label, const char* text) {
    // A label that was not built is skipped, so the updates need not know which parts of the
    // display a level has.
    if (label) label->setString(text);
}

// The longest 32-bit value, "x-2147483648", takes 13 bytes with its terminator, so 16 are enough.
void setCount(eng::Label* label, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "x%d", count);
    setLabelText(label, text);
}

// Two 32-bit numbers of 11 characters, the slash and the terminator come to exactly 24 bytes; a
// longer format needs a larger buffer.
void setProgress(eng::Label* label, int collected, int target) {
    char text[24];
    std::snprintf(text, sizeof text, "%d/%d", collected, target);
    setLabelText(label, text);
}

}  // namespace

// hudLayer comes first because the helpers add to it, and checkItemLeft() follows
// initPassiveCells() because it dims the icons made there.
void GameScene::initHUD() {
    // Bars, cells and buttons come from one sheet and the labels from the
    // label page: drawn as a group, that is two draw calls instead of one per
    // picture and label in turn.
    hudLayer = eng::Node::create();
    hudLayer->setDrawGroup(true);
    addChild(hudLayer, kHudZ);
    initHudBars();
    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin, its buttons share hudLayer's coordinates, so initStockButtons()
    // can reuse a cell's position for its button.
    menu->setPosition(0, 0);
    hudLayer->addChild(menu, kHudButtonsZ);
    initStockButtons(menu);
    initPassiveCells();
    checkItemLeft();
    if (mode == LevelFile::kItemMode) initMod();
}

// Bars are placed from the edges of the visible area, so they keep to the corners on wider
// screens. Each label is placed in the coordinates of the bar that holds it, as an offset from the
// bar's middle.
void GameScene::initHudBars() {
    const float left = visibleOrigin.x;
    const float top = visibleOrigin.y + visibleSize.height;
    const float right = visibleOrigin.x + visibleSize.width;
    const float cx = visibleOrigin.x + visibleSize.width / 2;

    pointBar = eng::Sprite::createWithSpriteFrameName("point_bar.png");
    pointBar->setPosition(left + 310, top - 40);
    targetBar = eng::Sprite::createWithSpriteFrameName("target_bar.png");
    targetBar->setPosition(left + 120, top - 40);
    clockBar = eng::Sprite::createWithSpriteFrameName("clock_bar.png");
    clockBar->setPosition(right - 180, top - 40);
    hudLayer->addChild(pointBar, kHudBarZ);
    hudLayer->addChild(targetBar, kHudBarZ);
    hudLayer->addChild(clockBar, kHudBarZ);

    moneyLabel = makeLabel("0", 23);
    // Anchored at its middle, the amount grows evenly to both sides as digits are added; the
    // target and time labels are anchored at their top left and grow to the right.
    moneyLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    eng::Size bar = pointBar->getContentSize();
    moneyLabel->setPosition(bar.width / 2 + 12, bar.height / 2 + 1.5f);
    putLabelOn(pointBar, moneyLabel);

    char text[24];
    // The target is written once, here; updateHUD() does not refresh it, so a later change of
    // targetScore1 would not show.
    std::snprintf(text, sizeof text, "%d", targetScore1);
    targetLabel = makeLabel(text, 23);
    targetLabel->setAnchorPoint(eng::Vec2(0, 1));
    bar = targetBar->getContentSize();
    targetLabel->setPosition(bar.width / 2 - 6, bar.height / 2 + 17.5f);
    putLabelOn(targetBar, targetLabel);

    timeLabel = makeLabel("0", 23);
    timeLabel->setAnchorPoint(eng::Vec2(0, 1));
    bar = clockBar->getContentSize();
    timeLabel->setPosition(bar.width / 2 - 18.5f, bar.height / 2 + 17);
    putLabelOn(clockBar, timeLabel);

    // This label belongs to the scene and not to hudLayer, so hiding or moving the display leaves
    // it alone. It starts hidden.
    rewardLabel = makeLabel("0", 23);
    rewardLabel->setPosition(cx, top - 140);
    rewardLabel->setVisible(false);
    addChild(rewardLabel, kObjectZ);
}

void GameScene::initStockButtons(eng::Menu* menu) {
    const float cx = visibleOrigin.x + visibleSize.width / 2;
    const float cy = visibleOrigin.y + visibleSize.height / 2;
    // One row per usable item. The member pointers tell the loop which GameScene fields receive
    // the cell and the counter and which stock to read, so adding an item needs a row here and its
    // own comparison in updateDianamiteDisplay().
    struct StockRow {
        eng::Sprite* GameScene::*cell;
        float cellX;
        const char* frame;
        void (GameScene::*callback)(eng::Ref*);
        float buttonDy;
        eng::Label* GameScene::*counter;
        int GameScene::*stock;
    };
    const StockRow stockRows[] = {
        {&GameScene::dynamiteCell, cx + 350, "item_dynamite.png", &GameScene::menuDynamiteCallback, 0,
         &GameScene::dynamiteCountLabel, &GameScene::dynamiteCount},
        {&GameScene::timeItemCell, cx + 430, "item_time.png", &GameScene::menuTimeCallback, 0,
         &GameScene::timeItemCountLabel, &GameScene::timeItemCount},
        {&GameScene::lampCell, cx + 510, "item_miner_lamp.png", &GameScene::menuLampCallback, 2,
         &GameScene::lampCountLabel, &GameScene::lampCount},
    };
    for (const StockRow& row : stockRows) {
        eng::Sprite* cell = eng::Sprite::createWithSpriteFrameName("item_cell.png");
        cell->setPosition(row.cellX, cy + 200);
        hudLayer->addChild(cell, kHudCellZ);
        this->*row.cell = cell;

        CustomMenuItemSprite* button = CustomMenuItemSprite::createWithFrameName(row.frame, this, row.callback);
        // Comparing member pointers picks out the lamp's row. Its press starts decoding the flash
        // picture, ahead of the callback that shows it.
        if (row.cell == &GameScene::lampCell) button->setPressCallback([this] { prepareLampFlash(); });
        button->setPosition(cell->getPosition() + eng::Vec2(0, row.buttonDy));
        button->setScale(kButtonScale);
        menu->addChild(button);

        // The three pictures are drawn the same size, so one rule places every
        // counter: its foot the same distance under its cell, across the cell's
        // lower edge, whatever the button's own offset.
        eng::Label* counter = makeLabel("x0", 30);
        counter->setAnchorPoint(eng::Vec2(0.5f, 0));
        counter->enableOutline(kTextRim, 2);
        // Measured from the button's middle down to the cell's lower edge, in hudLayer units. The
        // counter is a child of the scaled button, so the distance is divided by the scale below.
        // For a cell 80 high and the lamp's offset of 2 this is -42; less 7 it is -49, and -49 /
        // 0.55 is about -89 in the button's own units, which its scale turns back into 49.
        const float cellBottom = -cell->getContentSize().height / 2 - row.buttonDy;
        counter->setPosition(button->getContentSize().width / 2,
                             button->getContentSize().height / 2 + (cellBottom - kCounterBelowCell) / kButtonScale);
        putLabelOn(button, counter);
        setCount(counter, this->*row.stock);
        this->*row.counter = counter;
    }
}

// These items have no button and no counter: a plain icon sits in the cell, and its opacity, set
// by checkItemLeft(), tells whether the item is active.
void GameScene::initPassiveCells() {
    const float cx = visibleOrigin.x + visibleSize.width / 2;
    const float cy = visibleOrigin.y + visibleSize.height / 2;
    struct PassiveRow {
        eng::Sprite* GameScene::*cell;
        float cellX;
        eng::Sprite* GameScene::*icon;
        const char* frame;
    };
    const PassiveRow passiveRows[] = {
        {&GameScene::energyDrinkCell, cx - 530, &GameScene::energyDrinkIcon, "item_power_water.png"},
        {&GameScene::luckyLeafCell, cx - 450, &GameScene::luckyLeafIcon, "item_luckly_leaf.png"},
        {&GameScene::rockBookCell, cx - 370, &GameScene::rockBookIcon, "item_book_rock.png"},
        {&GameScene::goldBookCell, cx - 290, &GameScene::goldBookIcon, "item_book_gold.png"},
        {&GameScene::gemBookCell, cx - 210, &GameScene::gemBookIcon, "item_book_diamond.png"},
    };
    for (const PassiveRow& row : passiveRows) {
        eng::Sprite* cell = eng::Sprite::createWithSpriteFrameName("item_cell.png");
        cell->setPosition(row.cellX, cy + 200);
        hudLayer->addChild(cell, kHudCellZ);
        this->*row.cell = cell;
        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(row.frame);
        // The icon is a child of the cell, so half the cell's size is the cell's middle.
        icon->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
        icon->setScale(kButtonScale);
        cell->addChild(icon, kOnItsPictureZ);
        this->*row.icon = icon;
    }
}

// Runs for item-mode levels. Needs the targets, the counts and targetItemKinds that loadMapData()
// fills in.
void GameScene::initMod() {
    const float top = visibleOrigin.y + visibleSize.height;
    const float right = visibleOrigin.x + visibleSize.width;
    targetItemBar = eng::Sprite::createWithSpriteFrameName("target_item_bar.png");
    targetItemBar->setPosition(right - 375, top - 40);
    hudLayer->addChild(targetItemBar, kHudBarZ);

    // Only the kinds the level asks for are shown, side by side in the bar's
    // slots; laying all four out at the asked-for spacing would push the last
    // icons over the clock and the pause button. A level that asks for no kind
    // (the spacing would divide by zero) shows no bar at all.
    const int kinds = targetItemKinds > 0 ? targetItemKinds : 4;
    if (targetItemKinds == 0) targetItemBar->setVisible(false);
    const eng::Size bar = targetItemBar->getContentSize();
    // Half of one kind's share of the bar. For a bar 240 wide and three kinds it is 40, which puts
    // the icons at x = 50, about 103 and about 157.
    const float unit = bar.width / (2.0f * static_cast<float>(kinds));

    // Addresses of the members, so that index k fills the icon and label of the same kind whatever
    // slot it lands in.
    eng::Sprite** const icons[4] = {&targetItemIcon1, &targetItemIcon2, &targetItemIcon3, &targetItemIcon4};
    eng::Label** const labels[4] = {&targetItemLabel1, &targetItemLabel2, &targetItemLabel3,
                                    &targetItemLabel4};
    const int counts[4] = {itemCount1, itemCount2, itemCount3, itemCount4};
    const int targets[4] = {targetItem1, targetItem2, targetItem3, targetItem4};
    int slot = 0;
    // Asked-for kinds take the first slots; the others follow, hidden.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 4; ++k) {
            const bool asked = targets[k] > 0;
            // The first pass lets through the asked-for kinds, the second the rest. With targets
            // 0, 3, 0, 5 the second and fourth kinds take slots 0 and 1, then the first and third
            // take slots 2 and 3.
            if (asked != (pass == 0)) continue;
            eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(kTargetItemIconFrames[k]);
            icon->setPosition(unit + 10 + static_cast<float>(slot) * unit * 4 / 3, bar.height / 2 + 5);
            icon->setScale(1.2f);
            icon->setVisible(asked);
            targetItemBar->addChild(icon, kOnItsPictureZ);
            *icons[k] = icon;
            ++slot;

            char text[24];
            std::snprintf(text, sizeof text, "%d/%d", counts[k], targets[k]);
            // Under the bar, on the sky: light text needs the dark rim there.
            eng::Label* label = makeLabel(text, 15);
            label->enableOutline(kTextRim, 2);
            label->setAnchorPoint(eng::Vec2(0.5f, 0));
            // Negative y puts the label's foot below the icon's lower edge; the icon's scale of
            // 1.2 stretches the 21 and 20 to about 25 and 24 units.
            label->setPosition(icon->getContentSize().width / 2, k < 2 ? -21.0f : -20.0f);
            putLabelOn(icon, label);
            *labels[k] = label;
        }
    }
}

// Works from the active flags alone and can be called again whenever one of them changes.
void GameScene::checkItemLeft() {
    const struct {
        eng::Sprite* icon;
        bool active;
    } rows[] = {
        {energyDrinkIcon, energyDrinkActive}, {luckyLeafIcon, luckyLeafActive}, {rockBookIcon, rockBookActive},
        {goldBookIcon, goldBookActive},       {gemBookIcon, gemBookActive},
    };
    for (const auto& row : rows)
        if (row.icon) row.icon->setOpacity(row.active ? 255 : kDimmedOpacity);
}

void GameScene::updateHUD(float) {
    // The fraction is cut off, so 75.4 seconds show as 01:15 and the text is rebuilt when the
    // whole second changes.
    const int seconds = static_cast<int>(timeLeft);
    char text[24];
    if (seconds != shownSeconds) {
        shownSeconds = seconds;
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
        setLabelText(timeLabel, text);
    }
    // The label follows displayedMoney, not money: a change to money alone does not reach the
    // screen.
    if (displayedMoney != shownMoney) {
        shownMoney = displayedMoney;
        std::snprintf(text, sizeof text, "%d", displayedMoney);
        setLabelText(moneyLabel, text);
    }
}

void GameScene::updateDianamiteDisplay(float) {
    // Tests and records in one step. A true result has already marked the value as shown, so the
    // caller must write the label then, or the change is lost until the value moves again.
    auto changed = [](int& shown, int value) {
        if (shown == value) return false;
        shown = value;
        return true;
    };
    if (changed(shownCounts[0], dynamiteCount)) setCount(dynamiteCountLabel, dynamiteCount);
    if (changed(shownCounts[1], timeItemCount)) setCount(timeItemCountLabel, timeItemCount);
    if (changed(shownCounts[2], lampCount)) setCount(lampCountLabel, lampCount);
    eng::Label* const labels[4] = {targetItemLabel1, targetItemLabel2, targetItemLabel3, targetItemLabel4};
    const int counts[4] = {itemCount1, itemCount2, itemCount3, itemCount4};
    const int targets[4] = {targetItem1, targetItem2, targetItem3, targetItem4};
    // Entries 0 to 2 of shownCounts belong to the stock counters, 3 to 6 to the target kinds. The
    // target is tested first, so a kind the level does not ask for leaves its entry untouched.
    // When a count goes from 1 to 2 with a target of 3, the label becomes "2/3".
    for (int k = 0; k < 4; ++k)
        if (targets[k] > 0 && changed(shownCounts[3 + k], counts[k])) setProgress(labels[k], counts[k], targets[k]);
}
