// The level briefing dialog of the map screen: built once, hidden, while the
// map is created; filled afresh and shown for each tapped level.
#include <algorithm>
#include <cstdio>

#include "app/SceneFlow.h"
#include "app/SettingsKeys.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "level/LevelFile.h"
#include "menus/LevelScene.h"
#include "menus/MenuSupport.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

constexpr int kItemKinds = 4;
constexpr int kStars = 3;
constexpr float kFirstIconX = 175;
constexpr float kIconSpacing = 60;
// Yellow text on the light panel needs a dark edge to be read.
const eng::Color4B kYellow{255, 255, 0, 255};
const eng::Color4B kTextEdge{96, 52, 16, 255};
constexpr int kTextEdgeSize = 2;

// A level file that cannot be read opens a dialog with no targets (the reader
// has logged why), so a damaged level still shows a readable briefing.
LevelFile readBriefing(int level) {
    LevelFile file;
    readLevelFile(levelFilePath(level), file);
    return file;
}

const char* titleFrameFor(int level) {
    if (level <= 12) return "level_title_1.png";
    if (level <= 24) return "level_title_2.png";
    if (level <= 36) return "level_title_3.png";
    return "level_title_4.png";
}

}  // namespace

namespace {

// Depths inside the dialog layer and its panel.
enum DialogZOrder { kPanelZ = 2, kPanelTextZ = 1, kDialogMenuZ = 3, kDialogStarZ = 3 };

eng::Label* yellowLabel(const char* text, float size) {
    eng::Label* label = menus::label(text, size);
    label->setTextColor(kYellow);
    label->enableOutline(kTextEdge, kTextEdgeSize);
    return label;
}

}  // namespace

void LevelScene::initConfirmScene() {
    dialogPanel = eng::Sprite::create("Graphics/target.png");
    dialogPanel->setAnchorPoint({0.5f, 0.5f});
    dialogPanel->setPosition(menus::visibleCentre(visibleSize, visibleOrigin));
    dialogLayer->addChild(dialogPanel, kPanelZ);
    const float w = dialogPanel->getContentSize().width;
    const float h = dialogPanel->getContentSize().height;

    dialogMenu = eng::Menu::create();
    dialogMenu->setPosition(0, 0);
    dialogPanel->addChild(dialogMenu, kDialogMenuZ);

    dialogTitle = menus::frameSprite("level_title_1.png");
    dialogTitle->setAnchorPoint({0.5f, 1});
    dialogTitle->setPosition(w / 2, h - 50);
    dialogPanel->addChild(dialogTitle, kPanelTextZ);

    closeButton = CustomMenuItemSprite::createWithFrameName("exit.png", this, &LevelScene::menuCloseCallback);
    closeButton->setAnchorPoint({1, 1});
    closeButton->setPosition(w + 30, h - 75);
    dialogMenu->addChild(closeButton);

    levelLabel = menus::label("", 40);
    levelLabel->setAnchorPoint({0.5f, 0.5f});
    levelLabel->setPosition(w / 2 + 175, h / 2 + 15);
    dialogPanel->addChild(levelLabel, kPanelTextZ);

    playButton =

        CustomMenuItemSprite::createWithFrameName("playtarget.png", this, &LevelScene::menuPlayCallback);
    playButton->setAnchorPoint({0.5f, 0.5f});
    playButton->setPosition(w / 2 + 175, h / 2 - 145);
    dialogMenu->addChild(playButton);

    initDialogTargets();
    initDialogStars();
    ButtonFocus* focus = ButtonFocus::create();
    focus->setPreferredItem(playButton);
    dialogLayer->addChild(focus, ButtonFocus::kZOrder);
}

void LevelScene::initDialogTargets() {
    const float h = dialogPanel->getContentSize().height;
    getLabel = yellowLabel("Get", 30);
    getLabel->setAnchorPoint({0.5f, 0.5f});
    getLabel->setVisible(false);
    dialogPanel->addChild(getLabel, kPanelTextZ);

    targetLabel = yellowLabel("", 30);
    targetLabel->setAnchorPoint({0.5f, 0.5f});
    dialogPanel->addChild(targetLabel, kPanelTextZ);

    static const char* const kIconFrames[kItemKinds] = {
        "ic_target_item_1.png", "ic_target_item_2.png", "ic_target_item_3.png",
        "ic_target_item_4.png"};
    for (int k = 0; k < kItemKinds; ++k) {
        itemIcons[k] = menus::frameSprite(kIconFrames[k]);
        itemIcons[k]->setPosition(110, h / 2 + 60);
        itemIcons[k]->setScale(1.2f);
        itemIcons[k]->setVisible(false);
        dialogPanel->addChild(itemIcons[k]);
    }
    for (int k = 0; k < kItemKinds; ++k) {
        itemLabels[k] = yellowLabel("", 18);
        itemLabels[k]->setAnchorPoint({0, 0.5f});
        // The fourth icon may be drawn at another height than the first three.
        const float iconHeight = itemIcons[k == 3 ? 3 : 0]->getContentSize().height;
        itemLabels[k]->setPosition(23, iconHeight / 2 - 2);
        itemIcons[k]->addChild(itemLabels[k]);
    }
}

void LevelScene::initDialogStars() {
    const float w = dialogPanel->getContentSize().width;
    const float h = dialogPanel->getContentSize().height;
    // Made once and refilled at every opening, so stars of an earlier level
    // never pile up under the current ones.
    for (int s = 0; s < kStars; ++s) {
        dialogStars[s] = menus::frameSprite("popup_start_off.png");
        dialogStars[s]->setAnchorPoint({0.5f, 0.5f});
        dialogStars[s]->setScale(0.5f);
        dialogStars[s]->setPosition(w / 2 + 145 + 30 * s, h / 2 - 50);
        dialogPanel->addChild(dialogStars[s], kDialogStarZ);
    }
}

void LevelScene::menuLevelCallback(eng::Ref* sender) {
    menus::playEffect(menus::kClickSound);
    auto* marker = dynamic_cast<eng::Node*>(sender);
    if (!marker) return;
    const int level = marker->getTag();
    const LevelFile briefing = readBriefing(level);
    const float w = dialogPanel->getContentSize().width;
    const float h = dialogPanel->getContentSize().height;

    dialogLayer->setVisible(true);
    dialogTitle->setSpriteFrame(titleFrameFor(level));

    int stars = eng::UserDefault::getInstance()->getIntegerForKey(levelStarKey(level).c_str(), 0);
    if (stars < 0 || stars > kStars) stars = 0;
    for (int s = 0; s < kStars; ++s)
        dialogStars[s]->setSpriteFrame(s < stars ? "popup_start_on.png" : "popup_start_off.png");

    char text[48];
    std::snprintf(text, sizeof text, "%d", level);
    levelLabel->setString(text);
    playButton->setTag(level);
    std::snprintf(text, sizeof text, "Get %d gold", briefing.targetScores[0]);
    targetLabel->setString(text);

    for (eng::Sprite* icon : itemIcons) icon->setVisible(false);
    getLabel->setVisible(false);

    if (briefing.mode != LevelFile::kItemMode) {
        targetLabel->setPosition(w / 2 - 65, h / 2 - 95);
        return;
    }
    targetLabel->setPosition(w / 2 - 65, h / 2 - 80);
    // The caption stands one item place before the first icon; on a panel
    // wider than the row was laid out for, W / 2 - 137 would put it on top of
    // that icon.
    getLabel->setPosition(std::min(w / 2 - 137, kFirstIconX - kIconSpacing), h / 2 - 120);
    getLabel->setVisible(true);
    // Shown icons stand side by side in item order, without gaps for items
    // that have no target.
    float x = kFirstIconX;
    for (int k = 0; k < kItemKinds; ++k) {
        const int count = briefing.targetItems[k];
        if (count <= 0) continue;
        itemIcons[k]->setPosition(x, h / 2 - 120);
        std::snprintf(text, sizeof text, "x%d", count);
        itemLabels[k]->setString(text);
        x += kIconSpacing;
        itemIcons[k]->setVisible(true);
    }
}

void LevelScene::menuCloseCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    dialogLayer->setVisible(false);
}

void LevelScene::menuPlayCallback(eng::Ref*) {
    const int level = playButton->getTag();
    // A player without money has nothing to buy: straight into the level.
    if (coins == 0) {
        menus::playEffect(menus::kStartSound);
        SceneFlow::go(SceneFlow::Route::kMapToLevel, level);
    } else {
        menus::playEffect(menus::kClickSound);
        SceneFlow::go(SceneFlow::Route::kMapToShop, level);
    }
}
