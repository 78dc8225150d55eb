/*
 * Ends a level: decides win or loss, freezes play, works out and stores the result, then shows the
 * matching dialog and handles its buttons. processGameSum is the gate; it passes its verdict to
 * showSummaryDialog, which freezes the scene, then saves, and builds the won or lost picture last,
 * so the result is stored before a button can be pressed. A win goes through rewardForWonLevel,
 * whose LevelReward feeds both the store and the labels. The button handlers then leave for the
 * shop, for the same level again or out of the game. The dialogs hang on summaryLayer and share
 * the frame, label and level number helpers.
 */
#include <cstdio>
#include <string>

#include "app/GameFont.h"
#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/SettingsKeys.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "game/GameScene.h"
#include "game/LevelReward.h"
#include "level/LevelFile.h"
#include "platform/AdvertisementWrapper.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr int kBonusPerStar = 500;
constexpr int kTimeBonusPerSecond = 100;
constexpr int kLastLevel = 48;

// Returns a label that has no parent yet; the caller must add it, and position is then read in
// that parent's coordinates. The outline goes with the yellow colour only, so the level number
// stays plain.
eng::Label* dialogLabel(const std::string& text, float size, const eng::Vec2& anchor, const eng::Vec2& position,
                        bool yellow) {
    eng::Label* label = gameLabel(text, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (yellow) {
        label->setColor(kYellow);
        label->enableOutline(GameScene::kTextRim, 2);
    }
    return label;
}

// The format must take exactly one int. Output beyond 63 characters would be cut off; the longest
// text used here, the star bonus line, needs at most 27.
std::string formatInt(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The won or lost dialog: its frame at the centre with the menu on it and the
// medal badge placed from the frame's centre.
eng::Sprite* addDialogFrame(eng::Node* layer, const char* picture, const eng::Vec2& centre, eng::Menu* menu,
                            const eng::Vec2& badgeFromCentre) {
    eng::Sprite* frame = eng::Sprite::create(picture);
    frame->setPosition(centre.x, centre.y);
    layer->addChild(frame, GameScene::kSummaryFrameZ);
    // The menu sits inside the frame, so its items are placed from the frame's corner, not the
    // screen's. Callers may fill the menu after this returns.
    frame->addChild(menu, GameScene::kFrameMenuZ);
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;

    eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName("cocvangcompleted.png");
    badge->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    badge->setPosition(w / 2 + badgeFromCentre.x, h / 2 + badgeFromCentre.y);
    frame->addChild(badge, GameScene::kFrameDecorZ);
    return frame;
}

// Three empty slots, and the earned stars flying into them spinning one after
// the other (a lone star waits a little longer, so it is not missed).
void addStars(eng::Node* frame, int earned) {
    const float h = frame->getContentSize().height;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* empty = eng::Sprite::createWithSpriteFrameName("popup_start_off.png");
        empty->setAnchorPoint(eng::Vec2(0, 1));
        // Slots are placed by their top left corner, at x 100, 180 and 260. The flying stars are
        // placed by their middle, so their goals lie 32 to the right of these corners and 30 below
        // them.
        empty->setPosition(100 + 80.0f * static_cast<float>(i), h - 140);
        frame->addChild(empty, GameScene::kFrameDecorZ);
    }
    for (int i = 1; i <= earned; ++i) {
        eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("popup_start_on.png");
        star->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        star->setPosition(225, h + 150);
        frame->addChild(star, GameScene::kFlyingStarZ);
        // With three stars the delays are 0.2, 0.4 and 0.6 seconds, and the last one lands after
        // 1.1. A lone star starts at 0.5 and lands after 1.0.
        const float delay = earned >= 2 ? 0.2f * static_cast<float>(i) : 0.5f;
        const eng::Vec2 slot(132 + 80.0f * static_cast<float>(i - 1), h - 170);
        // Two sequences run side by side on the same star. They need equal delays and durations so
        // that the two full turns begin and end with the flight.
        star->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveTo::create(0.5f, slot)));
        star->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::RotateBy::create(0.5f, 720)));
    }
}

void addLevelNumber(eng::Node* frame, int level) {
    const eng::Size size = frame->getContentSize();
    frame->addChild(dialogLabel(formatInt("%d", level), 45, eng::Vec2(0.5f, 0.5f),
                                eng::Vec2(size.width / 2 + 175, size.height / 2 + 15), false),
                    GameScene::kFrameDecorZ);
}

}  // namespace

// Pure calculation: it neither reads nor writes the store. Example: targets 1000, 2000, 3000,
// money 2500, one star stored, 12.5 seconds left and 300 coins give two stars, a star bonus of
// 500, a time bonus of 1250 and 2050 coins.
LevelReward rewardForWonLevel(int money, const int (&targetScores)[3], int storedStars, float timeLeft, int coins) {
    LevelReward reward;
    // The first target is not tested: the caller must have established the win, so one star is the
    // floor. The highest target is tried first, which needs the targets in rising order.
    reward.stars = money >= targetScores[2] ? 3 : money >= targetScores[1] ? 2 : 1;
    // Keeps the better of the two results, so a weaker replay does not lower the record.
    reward.storedStars = reward.stars > storedStars ? reward.stars : storedStars;
    // Pays only for stars beyond the record. Earning one star with three stored gives 500 - 1500 =
    // -1000, which the next line raises to 0 so that a replay costs no coins.
    reward.starBonus = kBonusPerStar * reward.stars - kBonusPerStar * storedStars;
    if (reward.starBonus < 0) reward.starBonus = 0;
    // The fraction of a point is dropped by the conversion, and a clock at or below zero pays
    // nothing.
    reward.timeBonus = timeLeft > 0 ? static_cast<int>(timeLeft * kTimeBonusPerSecond) : 0;
    reward.coins = coins + reward.starBonus + reward.timeBonus;
    return reward;
}

// Both the money target and all four item targets must be met. An item target of 0 or less is
// already met by a count of zero, so kinds without a target do not hold up a win.
void GameScene::processGameSum() {
    if (levelFinished) return;
    // Set before anything else happens, so a second call, for instance when the clock runs out
    // just as the field is cleared, cannot pay or save twice.
    levelFinished = true;
    const bool won = money >= targetScore1 && itemCount1 >= targetItem1 && itemCount2 >= targetItem2 &&
                     itemCount3 >= targetItem3 && itemCount4 >= targetItem4;
    showSummaryDialog(won);
}

bool GameScene::isCatchUnderway() const {
    // On the claw, being shown as a reward (or blown off it), or still counting up.
    return grabbedObject || clawLocked || displayedMoney < money;
}

// Ends the level early once nothing visible is left and everything in motion has come to rest.
// Waiting for the catch and the blasts matters because money still on its way could turn a loss
// into a win.
void GameScene::endLevelIfFieldCleared() {
    // A field that was empty from the start was not cleared by the player:
    // such a level runs on its clock.
    if (levelFinished || objectsTaken == 0 || hasVisibleObject() || isCatchUnderway() || blastsSettling > 0) return;
    processGameSum();
}

void GameScene::saveItems() {
    // A level that could not be read was never played: it uses up nothing.
    if (levelFileBroken) return;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Groups these writes even when replay or quitGameFalse calls this directly, without the group
    // that saveLevelEnd opens.
    const eng::UserDefault::Transaction together(store);
    store->setBoolForKey(kCurrentRock, false);
    store->setBoolForKey(kCurrentGold, false);
    store->setBoolForKey(kCurrentGems, false);
    store->setBoolForKey(kCurrentPower, false);
    store->setBoolForKey(kCurrentLuck, false);
    // The present counts are written, not differences, so saving again after the level end stores
    // the same numbers as long as no item was used in between.
    store->setIntegerForKey(kCurrentDynamite, dynamiteCount);
    store->setIntegerForKey(kCurrentLamp, lampCount);
    store->setIntegerForKey(kCurrentTime, timeItemCount);
}

// A null reward means the level was lost: the used items are recorded, but stars, coins and
// unlocks stay as they were.
void GameScene::saveLevelEnd(const LevelReward* reward) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // One group: killed halfway, the player would keep a bonus without the
    // unlock, or lose the items without the win being recorded.
    const eng::UserDefault::Transaction together(store);
    saveItems();
    if (!reward) return;
    store->setIntegerForKey(levelStarKey(_level).c_str(), reward->storedStars);
    // This is the whole new balance, not the gain, since rewardForWonLevel has already added the
    // old coins.
    store->setIntegerForKey(kCurrentCoin, reward->coins);
    store->setBoolForKey(unlockedLevelKey(_level + 1).c_str(), true);
}

void GameScene::showAdmobFullscreen() { GlobalConfig::getInstance()->showFullScreenAdIfDue(); }

// Must run before a dialog is built, as it shows summaryLayer and puts the dimmer on it. It
// changes no stored result; saving follows in showSummaryDialog.
void GameScene::freezeForSummary() {
    AdvertisementWrapper::setAdmobBannerVisible(false);
    showAdmobFullscreen();
    clawLocked = true;
    paused = true;
    // Cancels a blast still settling (the level ends once).
    stopAllActions();
    // The winch must not keep looping under a finished level.
    if (pullSoundId != eng::AudioEngine::kInvalidId) {
        audioEngine->stopEffect(pullSoundId);
        pullSoundId = eng::AudioEngine::kInvalidId;
    }
    // The time can run out under the pause dialog: its buttons (resume would
    // restart a finished level) and the pause button stay out of reach.
    pauseLayer->setVisible(false);
    pauseButtonMenu->setEnabled(false);
    // The head-up display stays as the level ended: with the money made, not
    // where the count-up had got to.
    displayedMoney = money;
    updateHUD(0);

    const float cx = visibleOrigin.x + visibleSize.width / 2;
    const float cy = visibleOrigin.y + visibleSize.height / 2;
    summaryLayer->setVisible(true);
    eng::Sprite* dimmer = eng::Sprite::create("Graphics/semi_bg.png");
    dimmer->setPosition(cx, cy);
    // Stretches the picture to the visible width: one 32 wide on a 960 wide view is scaled by 30.
    // The test avoids dividing by zero when the picture has no width.
    if (dimmer->getContentSize().width > 0) dimmer->setScaleX(visibleSize.width / dimmer->getContentSize().width);
    summaryLayer->addChild(dimmer, kSummaryDimmerZ);
}

void GameScene::showSummaryDialog(bool won) {
    freezeForSummary();
    if (!won) {
        saveLevelEnd(nullptr);
        showLostDialog();
        return;
    }
    if (timeLeft < 0) timeLeft = 0;
    const int targets[3] = {targetScore1, targetScore2, targetScore3};
    // Has to be read before saveLevelEnd overwrites it; afterwards the record would include this
    // win and the star bonus would come out as 0.
    const int stored = eng::UserDefault::getInstance()->getIntegerForKey(levelStarKey(_level).c_str(), 0);
    const LevelReward reward = rewardForWonLevel(money, targets, stored, timeLeft, coins);
    // Keeps the scene's balance in step with the stored one, because replay looks at coins to
    // choose between the shop and the level.
    coins = reward.coins;
    saveLevelEnd(&reward);
    showWonDialog(reward);
}

// Only displays: the reward has been worked out and saved by now. The panel shows the total coins
// after the win, while the separate money label shows what this level brought in.
void GameScene::showWonDialog(const LevelReward& reward) {
    audioEngine->playEffect("sound/win.wav");
    const eng::Vec2 centre(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    eng::Sprite* frame = addDialogFrame(summaryLayer, "Graphics/level_win_frame.png", centre, menu, {-170, -15});
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;
    addStars(frame, reward.stars);

    eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("diemcompleted.png");
    panel->setAnchorPoint(eng::Vec2(0.5f, 0));
    panel->setPosition(w / 2 - 70, 30);
    frame->addChild(panel);
    const eng::Size panelSize = panel->getContentSize();
    panel->addChild(dialogLabel(formatInt("%d", reward.coins), 35, eng::Vec2(0.5f, 0.5f),
                                eng::Vec2(panelSize.width / 2, panelSize.height / 2), true));
    frame->addChild(dialogLabel(formatInt("New Star Bonus: %d", reward.starBonus), 25, eng::Vec2(0, 0.5f),
                                eng::Vec2(w / 2 - 200, h / 2 - 70), true));
    frame->addChild(dialogLabel(formatInt("Time Bonus: %d", reward.timeBonus), 25, eng::Vec2(0, 0.5f),
                                eng::Vec2(w / 2 - 200, h / 2 - 100), true));
    frame->addChild(dialogLabel(formatInt("%d", money), 35, eng::Vec2(0.5f, 0.5f), eng::Vec2(w / 2 - 15, h / 2 - 13),
                                true));
    addLevelNumber(frame, _level);

    CustomMenuItemSprite* next =
        CustomMenuItemSprite::createWithFrameName("popup_next_btn.png", this, &GameScene::goToShopScene);
    next->setPosition(w / 2 + 175, h / 2 - 160);
    CustomMenuItemSprite* exit = CustomMenuItemSprite::createWithFrameName("exit.png", this, &GameScene::quitGame);
    exit->setAnchorPoint(eng::Vec2(1, 1));
    exit->setPosition(w + 30, h - 60);
    CustomMenuItemSprite* again =
        CustomMenuItemSprite::createWithFrameName("popup_replay_btn.png", this, &GameScene::replay);
    again->setPosition(w / 2 + 175, h / 2 - 65);
    menu->addChild(next);
    menu->addChild(exit);
    menu->addChild(again);
}

void GameScene::showLostDialog() {
    audioEngine->playEffect("sound/lose.wav");
    const eng::Vec2 centre(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    eng::Sprite* frame = addDialogFrame(summaryLayer, "Graphics/level_failed_frame.png", centre, menu, {-155, 30});
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;

    frame->addChild(dialogLabel(formatInt("%d", money), 30, eng::Vec2(0.5f, 0.5f), eng::Vec2(w / 2, h / 2 + 30), true),
                    kFrameDecorZ);
    // Item levels put the money target a little higher, which leaves room for the row of item
    // icons below it.
    const eng::Vec2 targetAt = mode == LevelFile::kItemMode ? eng::Vec2(w / 2 - 140, h / 2 - 73) : eng::Vec2(w / 2 - 130, h / 2 - 100);
    // A level that could not be read has no target to name; say what happened.
    const std::string target = levelFileBroken ? std::string("Level damaged") : formatInt("Get %d gold", targetScore1);
    frame->addChild(dialogLabel(target, 30, eng::Vec2(0, 0.5f), targetAt, true), kFrameDecorZ);
    if (mode == LevelFile::kItemMode && targetItemKinds > 0) addItemTargets(frame);
    addLevelNumber(frame, _level);

    CustomMenuItemSprite* again =
        CustomMenuItemSprite::createWithFrameName("popup_replay_btn.png", this, &GameScene::menuReplayCallback);
    again->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    again->setPosition(w / 2 + 175, h / 2 - 152);
    CustomMenuItemSprite* exit = CustomMenuItemSprite::createWithFrameName("exit.png", this, &GameScene::gameOver);
    exit->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    exit->setPosition(w / 2 + 175, h / 2 - 63);
    menu->addChild(exit);
    menu->addChild(again);
}

// Draws a "caught/wanted" pair for each kind that has a target. Kinds without one take up no room:
// targets 0, 3, 0, 5 give two icons, at x 137 and 207.
void GameScene::addItemTargets(eng::Node* frame) {
    const float h = frame->getContentSize().height;
    const int counts[4] = {itemCount1, itemCount2, itemCount3, itemCount4};
    const int targets[4] = {targetItem1, targetItem2, targetItem3, targetItem4};
    float x = 37;
    for (int k = 0; k < 4; ++k) {
        if (targets[k] <= 0) continue;
        eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(kTargetItemIconFrames[k]);
        icon->setPosition(x + 100, h / 2 - 113);
        icon->setScale(1.2f);
        frame->addChild(icon);
        // Two ints of up to 11 characters, the slash and the terminator come to exactly 24.
        char text[24];
        std::snprintf(text, sizeof text, "%d/%d", counts[k], targets[k]);
        // As a child of the icon, the text moves with it and takes on its 1.2 scale; the offsets
        // are in the icon's own unscaled units.
        icon->addChild(
            dialogLabel(text, 18, eng::Vec2(0, 0.5f), eng::Vec2(25, icon->getContentSize().height / 2), true));
        x += 70;
    }
}

void GameScene::goToShopScene(eng::Ref*) {
    summaryLayer->setVisible(false);
    // The id is dropped because stopAllEffects ends the sound it stood for, and a stale id must
    // not be used again.
    pullSoundId = eng::AudioEngine::kInvalidId;
    audioEngine->stopAllEffects();
    pauseButtonMenu->setEnabled(false);
    // After the last level the game starts over from the first.
    const int next = _level == kLastLevel ? 1 : _level + 1;
    SceneFlow::go(SceneFlow::Route::kLevelToShop, next);
}

// Serves both dialogs; the lost one arrives through menuReplayCallback. The level number stays the
// same on both routes, so the shop leads back to this level. A win that paid anything leaves coins
// above zero and therefore goes by way of the shop.
void GameScene::replay(eng::Ref*) {
    audioEngine->playEffect("sound/click.wav");
    audioEngine->stopAllEffects();
    audioEngine->stopBackgroundMusic();
    saveItems();
    // With money in the bank the player may stock up before trying again.
    if (coins == 0)
        SceneFlow::go(SceneFlow::Route::kLevelToLevel, _level);
    else
        SceneFlow::go(SceneFlow::Route::kLevelToShop, _level);
}

void GameScene::menuReplayCallback(eng::Ref*) { replay(nullptr); }

void GameScene::gameOver(eng::Ref*) {
    summaryLayer->setVisible(false);
    quitGame(nullptr);
}

// Leaves the level with the items used so far written off, but without any reward. The flush comes
// before quitGame so that these writes are out before the scene is left.
void GameScene::quitGameFalse(eng::Ref*) {
    audioEngine->playEffect("sound/click.wav");
    saveItems();
    eng::UserDefault::getInstance()->flush();
    quitGame(nullptr);
}
