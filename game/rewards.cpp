/*
 * Decides what a lucky prize is and plays its arrival. luckyReward turns a code into one int,
 * which runRewardAnimation reads as money, a power-up or nothing. Each path ends in
 * waitForMoneyBubble, which drops the grabbed object and frees the claw unless the level is over.
 */
#include <cstdio>
#include <cstdlib>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"

namespace {

// Negative, so one int can carry either kind of prize: above zero is an amount of money, zero is
// nothing.
enum Reward { kDynamite = -1, kEnergyDrink = -2, kLamp = -3, kExtraTime = -4, kLuckyLeaf = -5 };

// Money in place of a power-up that is already running this level.
int moneyForDuplicate(bool luckyLeaf) { return luckyLeaf ? static_cast<int>(lrand48() % 60 + 50) : static_cast<int>(lrand48() % 40 + 1); }

}  // namespace

// Money is credited here, but a power-up is only named: its count or flag changes in
// runRewardAnimation. The amount is 50 to 549 with the lucky leaf and 1 to 250 without.
int GameScene::luckyReward(int code) {
    switch (code) {
        case 0: return kDynamite;
        case 1: return kEnergyDrink;
        case 2: return kLamp;
        case 3: return kExtraTime;
        case 4: return kLuckyLeaf;
        default: break;
    }
    // Codes 5 to 7 (and anything a broken file could hold) pay money.
    const int amount = luckyLeafActive ? static_cast<int>(lrand48() % 500 + 50) : static_cast<int>(lrand48() % 250 + 1);
    money += amount;
    return amount;
}

namespace {

// Power-ups kept in stock: each one won adds to the count shown on the HUD.
struct StockReward {
    int code;
    const char* iconFrame;
    eng::Sprite* GameScene::*cell;
    int GameScene::*count;
    bool lampVariant;
};
const StockReward kStockRewards[] = {
    {kDynamite, "item_dynamite.png", &GameScene::dynamiteCell, &GameScene::dynamiteCount, false},
    {kLamp, "item_miner_lamp.png", &GameScene::lampCell, &GameScene::lampCount, true},
    {kExtraTime, "item_time.png", &GameScene::timeItemCell, &GameScene::timeItemCount, false},
};

// Power-ups that last this level: a second one is paid in money instead.
struct OneLevelReward {
    int code;
    const char* iconFrame;
    eng::Sprite* GameScene::*cell;
    bool GameScene::*active;
    eng::Sprite* GameScene::*hudIcon;
};
const OneLevelReward kOneLevelRewards[] = {
    {kEnergyDrink, "item_power_water.png", &GameScene::energyDrinkCell, &GameScene::energyDrinkActive,
     &GameScene::energyDrinkIcon},
    {kLuckyLeaf, "item_luckly_leaf.png", &GameScene::luckyLeafCell, &GameScene::luckyLeafActive,
     &GameScene::luckyLeafIcon},
};

}  // namespace

// A positive reward must already be in `money`, since this branch only shows it. The claw stays
// locked until waitForMoneyBubble runs.
void GameScene::runRewardAnimation(int reward) {
    clawLocked = true;
    if (reward > 0) {
        showMoneyBubble(reward);
        return;
    }
    for (const StockReward& r : kStockRewards) {
        if (r.code != reward) continue;
        audioEngine->playEffect("sound/get_item.wav");
        flyRewardIcon(r.iconFrame, this->*r.cell, r.lampVariant);
        // The stock rises as the icon takes off, so the prize can be used before the icon reaches
        // its cell.
        ++(this->*r.count);
        updateDianamiteDisplay(0);
        return;
    }
    for (const OneLevelReward& r : kOneLevelRewards) {
        if (r.code != reward) continue;
        if (this->*r.active) {
            // Pays 50 to 109 with the leaf, 1 to 40 without. The amount is at least 1, so the
            // nested call takes the money branch and goes no deeper.
            const int amount = moneyForDuplicate(luckyLeafActive);
            money += amount;
            runRewardAnimation(amount);
            return;
        }
        audioEngine->playEffect("sound/get_item.wav");
        flyRewardIcon(r.iconFrame, this->*r.cell, false);
        this->*r.active = true;
        if (eng::Sprite* icon = this->*r.hudIcon) icon->setOpacity(255);
        return;
    }
    // Nothing to show (an object worth nothing): free the claw at once rather
    // than leave it locked with the object hanging on it.
    waitForMoneyBubble();
}

void GameScene::showMoneyBubble(int amount) {
    const float cx = visibleOrigin.x + visibleSize.width / 2;
    const float top = visibleOrigin.y + visibleSize.height;
    char text[24];
    std::snprintf(text, sizeof text, "+%d", amount);
    rewardLabel->setString(text);
    rewardLabel->enableOutline(kTextRim, 2);
    rewardLabel->setVisible(true);
    // The last run shrank this label to nothing, so its scale and position are set afresh each
    // time.
    rewardLabel->setScale(0.9f);
    rewardLabel->setPosition(cx + 50, top - 140);
    rewardLabel->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(cx, top - 80)),
                                                 eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.2f, 0),
                                                 eng::CallFunc::create([this] { waitForMoneyBubble(); })));
}

// Two sequences run side by side. The first grows the icon for 0.3 s, moves it for 0.5 s and frees
// the claw at 0.8 s. The second waits out the growth, so the two never scale at once, then shrinks
// and fades the icon until 1.1 s, or 1.0 s for the lamp.
void GameScene::flyRewardIcon(const char* frameName, eng::Node* cell, bool lampVariant) {
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(frameName);
    icon->setScale(0.4f);
    // The grabbed object is still on the claw here, as waitForMoneyBubble removes it only after
    // the flight.
    icon->setPosition(grabbedObject ? clawHead->convertToWorldSpace(grabbedObject->getPosition()) : clawTip());
    addChild(icon, kFlyingZ);
    const eng::Vec2 target = cell ? cell->getPosition() : icon->getPosition();
    icon->runAction(eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.0f), eng::MoveTo::create(0.5f, target),
                                          eng::CallFunc::create([this] { waitForMoneyBubble(); })));
    icon->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f),
                                          eng::ScaleTo::create(0.6f, lampVariant ? 0.6f : 0.7f),
                                          eng::FadeOut::create(lampVariant ? 0.1f : 0.2f)));
}

// Runs when the bubble or the icon's flight is over, or at once when there is nothing to show.
void GameScene::waitForMoneyBubble() {
    // A summary that opened meanwhile keeps the claw frozen.
    if (!levelFinished) clawLocked = false;
    if (grabbedObject) {
        grabbedObject->removeFromParentAndCleanup(true);
        grabbedObject = nullptr;
    }
    showIdleClaw();
    resetMinerAnimation();
    runMinerAnimation(kPoseIdle);
}
