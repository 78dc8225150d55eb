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
#include "platform/AdvertisementWrapper.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

constexpr eng::Color3B kYellow{255, 255, 0};
constexpr int kBonusPerStar = 500;
constexpr int kLastLevel = 48;
// The dimmer sits just under the dialog frame inside the summary layer.
constexpr int kDimmerZ = 19;
constexpr int kFrameZ = 21;

eng::Label* dialogLabel(const std::string& text, float size, const eng::Vec2& anchor, const eng::Vec2& position,
                        bool yellow) {
    eng::Label* label = eng::Label::createWithSystemFont(text, kGameFont, size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (yellow) {
        label->setColor(kYellow);
        label->enableOutline(GameScene::kTextRim, 2);
    }
    return label;
}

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
    layer->addChild(frame, kFrameZ);
    frame->addChild(menu, 2);
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;

    eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName("cocvangcompleted.png");
    badge->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    badge->setPosition(w / 2 + badgeFromCentre.x, h / 2 + badgeFromCentre.y);
    frame->addChild(badge, 1);
    return frame;
}

}  // namespace

void GameScene::processGameSum() {
    if (levelFinished) return;
    levelFinished = true;
    const bool won = money >= targetScore1 && itemCount1 >= targetItem1 && itemCount2 >= targetItem2 &&
                     itemCount3 >= targetItem3 && itemCount4 >= targetItem4;
    showSummaryDialog(won);
}

void GameScene::saveItems() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setBoolForKey(kCurrentRock, false);
    store->setBoolForKey(kCurrentGold, false);
    store->setBoolForKey(kCurrentGems, false);
    store->setBoolForKey(kCurrentPower, false);
    store->setBoolForKey(kCurrentLuck, false);
    store->setIntegerForKey(kCurrentDynamite, dynamiteCount);
    store->setIntegerForKey(kCurrentLamp, lampCount);
    store->setIntegerForKey(kCurrentTime, timeItemCount);
}

int GameScene::starsForMoney() const {
    if (money >= targetScore3) return 3;
    if (money >= targetScore2) return 2;
    return 1;
}

void GameScene::showAdmobFullscreen() { GlobalConfig::getInstance()->showFullScreenAdIfDue(); }

void GameScene::showSummaryDialog(bool won) {
    const float cx = visibleOrigin.x + visibleSize.width / 2;
    const float cy = visibleOrigin.y + visibleSize.height / 2;

    AdvertisementWrapper::setAdmobBannerVisible(false);
    showAdmobFullscreen();
    clawLocked = true;
    paused = true;
    // Cancels a summary still waiting after a blast (the level ends once).
    stopAllActions();
    // The winch must not keep looping under a finished level.
    if (pullSoundId != eng::AudioEngine::kInvalidId) {
        audioEngine->stopEffect(pullSoundId);
        pullSoundId = eng::AudioEngine::kInvalidId;
    }
    // A blast can end the level while the pause dialog is open: its buttons
    // (resume would restart a finished level) and the pause button stay out of
    // reach under the summary.
    pauseLayer->setVisible(false);
    pauseButtonMenu->setEnabled(false);

    summaryLayer->setVisible(true);
    eng::Sprite* dimmer = eng::Sprite::create("Graphics/semi_bg.png");
    dimmer->setPosition(cx, cy);
    if (dimmer->getContentSize().width > 0) dimmer->setScaleX(visibleSize.width / dimmer->getContentSize().width);
    summaryLayer->addChild(dimmer, kDimmerZ);

    saveItems();

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    eng::UserDefault* store = eng::UserDefault::getInstance();

    if (won) {
        audioEngine->playEffect("sound/win.wav");
        eng::Sprite* frame = addDialogFrame(summaryLayer, "Graphics/level_win_frame.png", {cx, cy}, menu, {-170, -15});
        const float w = frame->getContentSize().width;
        const float h = frame->getContentSize().height;
        for (int i = 0; i < 3; ++i) {
            eng::Sprite* empty = eng::Sprite::createWithSpriteFrameName("popup_start_off.png");
            empty->setAnchorPoint(eng::Vec2(0, 1));
            empty->setPosition(100 + 80.0f * static_cast<float>(i), h - 140);
            frame->addChild(empty, 1);
        }

        CustomMenuItemSprite* next =
            CustomMenuItemSprite::createWithFrameName("popup_next_btn.png", this, &GameScene::goToShopScene);
        next->setPosition(w / 2 + 175, h / 2 - 160);
        CustomMenuItemSprite* exit = CustomMenuItemSprite::createWithFrameName("exit.png", this, &GameScene::quitGame);
        exit->setAnchorPoint(eng::Vec2(1, 1));
        exit->setPosition(w + 30, h - 60);
        CustomMenuItemSprite* again =
            CustomMenuItemSprite::createWithFrameName("popup_replay_btn.png", this, &GameScene::replay);
        again->setPosition(w / 2 + 175, h / 2 - 65);

        eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("diemcompleted.png");
        panel->setAnchorPoint(eng::Vec2(0.5f, 0));
        panel->setPosition(w / 2 - 70, 30);
        frame->addChild(panel);

        const std::string starKey = levelStarKey(_level);
        const int stored = store->getIntegerForKey(starKey.c_str(), 0);
        const int stars = starsForMoney();
        // A replay never takes stars away.
        if (stars > stored) store->setIntegerForKey(starKey.c_str(), stars);

        for (int i = 1; i <= stars; ++i) {
            eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("popup_start_on.png");
            star->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            star->setPosition(225, h + 150);
            frame->addChild(star, 2);
            const float delay = stars >= 2 ? 0.2f * static_cast<float>(i) : 0.5f;
            const eng::Vec2 slot(132 + 80.0f * static_cast<float>(i - 1), h - 170);
            star->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::MoveTo::create(0.5f, slot)));
            star->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::RotateBy::create(0.5f, 720)));
        }

        int starBonus = kBonusPerStar * stars - kBonusPerStar * stored;
        if (starBonus < 0) starBonus = 0;
        if (timeLeft < 0) timeLeft = 0;
        const int timeBonus = static_cast<int>(timeLeft * 100);
        // Only the bonuses are banked; the money of the level only met its targets.
        coins += starBonus + timeBonus;
        store->setIntegerForKey(kCurrentCoin, coins);

        const eng::Size panelSize = panel->getContentSize();
        panel->addChild(dialogLabel(formatInt("%d", coins), 35, eng::Vec2(0.5f, 0.5f),
                                    eng::Vec2(panelSize.width / 2, panelSize.height / 2), true));
        frame->addChild(dialogLabel(formatInt("New Star Bonus: %d", starBonus), 25, eng::Vec2(0, 0.5f),
                                    eng::Vec2(w / 2 - 200, h / 2 - 70), true));
        frame->addChild(dialogLabel(formatInt("Time Bonus: %d", timeBonus), 25, eng::Vec2(0, 0.5f),
                                    eng::Vec2(w / 2 - 200, h / 2 - 100), true));
        frame->addChild(dialogLabel(moneyLabel ? moneyLabel->getString() : "0", 35, eng::Vec2(0.5f, 0.5f),
                                    eng::Vec2(w / 2 - 15, h / 2 - 13), true));
        frame->addChild(dialogLabel(formatInt("%d", _level), 45, eng::Vec2(0.5f, 0.5f),
                                    eng::Vec2(w / 2 + 175, h / 2 + 15), false),
                        1);

        menu->addChild(next);
        menu->addChild(exit);
        menu->addChild(again);
        store->setBoolForKey(unlockedLevelKey(_level + 1).c_str(), true);
        return;
    }

    audioEngine->playEffect("sound/lose.wav");
    eng::Sprite* frame = addDialogFrame(summaryLayer, "Graphics/level_failed_frame.png", {cx, cy}, menu, {-155, 30});
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;

    CustomMenuItemSprite* again =
        CustomMenuItemSprite::createWithFrameName("popup_replay_btn.png", this, &GameScene::menuReplayCallback);
    again->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    again->setPosition(w / 2 + 175, h / 2 - 152);

    frame->addChild(dialogLabel(formatInt("%d", money), 30, eng::Vec2(0.5f, 0.5f), eng::Vec2(w / 2, h / 2 + 30), true),
                    1);
    const eng::Vec2 targetAt = mode == 1 ? eng::Vec2(w / 2 - 140, h / 2 - 73) : eng::Vec2(w / 2 - 130, h / 2 - 100);
    frame->addChild(dialogLabel(formatInt("Get %d gold", targetScore1), 30, eng::Vec2(0, 0.5f), targetAt, true), 1);

    if (mode == 1 && targetItemKinds > 0) {
        const int counts[4] = {itemCount1, itemCount2, itemCount3, itemCount4};
        const int targets[4] = {targetItem1, targetItem2, targetItem3, targetItem4};
        float x = 37;
        for (int k = 0; k < 4; ++k) {
            if (targets[k] <= 0) continue;
            eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(kTargetItemIconFrames[k]);
            icon->setPosition(x + 100, h / 2 - 113);
            icon->setScale(1.2f);
            frame->addChild(icon);
            char text[24];
            std::snprintf(text, sizeof text, "%d/%d", counts[k], targets[k]);
            icon->addChild(dialogLabel(text, 18, eng::Vec2(0, 0.5f),
                                       eng::Vec2(25, icon->getContentSize().height / 2), true));
            x += 70;
        }
    }

    frame->addChild(dialogLabel(formatInt("%d", _level), 45, eng::Vec2(0.5f, 0.5f), eng::Vec2(w / 2 + 175, h / 2 + 15),
                                false),
                    1);

    CustomMenuItemSprite* exit = CustomMenuItemSprite::createWithFrameName("exit.png", this, &GameScene::gameOver);
    exit->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    exit->setPosition(w / 2 + 175, h / 2 - 63);
    menu->addChild(exit);
    menu->addChild(again);
}

void GameScene::goToShopScene(eng::Ref*) {
    summaryLayer->setVisible(false);
    pullSoundId = eng::AudioEngine::kInvalidId;
    audioEngine->stopAllEffects();
    pauseButtonMenu->setEnabled(false);
    // After the last level the game starts over from the first.
    const int next = _level == kLastLevel ? 1 : _level + 1;
    SceneFlow::go(SceneFlow::Route::kLevelToShop, next);
}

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

void GameScene::quitGameFalse(eng::Ref*) {
    audioEngine->playEffect("sound/click.wav");
    saveItems();
    eng::UserDefault::getInstance()->flush();
    quitGame(nullptr);
}
