/*
 * Builds a demo screen and then runs it from callbacks. init loads the sprite sheets, then hands
 * over to initGrid and initSidePanel, which store the grid, the shaking sprite and the status
 * label in members. A tapped grid item travels back as a tag that indexes the same frame table it
 * was built from. The play button and a repeating timer meet in shakeNow, while update polls the
 * grid for page changes.
 */
#include "widgets/WidgetsDemo.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "widgets/CustomMenuItemSprite.h"
#include "widgets/CustomMenuSprite.h"
#include "widgets/Shake.h"
#include "widgets/SlidingMenuGrid.h"

namespace {

constexpr const char* kFont = "fonts/UTM Colossalis.ttf";
const char* const kSheets[] = {"Graphics/image_hud_1.plist", "Graphics/image_shopkeeper.plist",
                               "Graphics/image_object_1.plist"};
// Three pages of the game's buttons and power-up pictures, six a page.
const char* const kGridFrames[WidgetsDemo::kPages * WidgetsDemo::kCols * WidgetsDemo::kRows] = {
    "start.png",          "option.png",         "moregame.png",      "rate.png",
    "music.png",          "sound.png",          "item_dynamite.png", "item_time.png",
    "item_miner_lamp.png", "item_book_rock.png", "item_book_gold.png", "item_book_diamond.png",
    "popup_next_btn.png", "popup_replay_btn.png", "pause_btn.png",   "item_luckly_leaf.png",
    "item_power_water.png", "exit.png",
};
const char* const kPageCaptions[WidgetsDemo::kPages] = {"Page 1 of 3: the menus",
                                                        "Page 2 of 3: the shop",
                                                        "Page 3 of 3: in play"};

// The grid's geometry on the left two thirds of the screen; the elastic
// button and the shaking sprite stand in the right third.
const eng::Vec2 kGridOrigin(150, 200);
// With the origin above, the columns start at x 150, 350 and 550 and the rows at 200 and 370 from
// the top. A caption's top edge then falls at 200 + 2 * 170 = 540. Pictures of at most 140 leave
// gaps of 60 between columns and 30 between rows.
const eng::Vec2 kGridSpacing(200, 170);
constexpr float kCellSize = 140;  // the largest picture side in a cell
const eng::Rect kGridBoard(40, 40, 640, 520);
const eng::Rect kPanelBoard(740, 40, 356, 520);
const eng::Color4B kBoardColour{30, 18, 8, 150};
// The middle of kPanelBoard: 740 + 356 / 2. Move the two together.
constexpr float kPanelX = 918;
constexpr float kShakeSeconds = 0.6f;
constexpr float kShakeStrength = 8;
// Longer than kShakeSeconds, so one idle shake is over before the next is due; only a press of
// play can cut into a running one.
constexpr float kIdleShakeEverySeconds = 3.0f;

const eng::Color4B kTextColour{255, 236, 170, 255};
const eng::Color4B kTextRim{92, 52, 18, 255};

eng::Label* makeLabel(const std::string& text, float size) {
    eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
    label->setTextColor(kTextColour);
    label->enableOutline(kTextRim, 2);
    return label;
}

// A picture scaled down to fit a grid cell, never up.
float fitScale(eng::Node* picture) {
    const eng::Size s = picture->getContentSize();
    const float side = std::max(s.width, s.height);
    // The longer side decides, so the proportions stay: 280 x 100 gives 0.5 and is shown as 140 x
    // 50. An empty picture has side 0 and keeps scale 1, which also avoids a division by zero.
    return side > kCellSize ? kCellSize / side : 1.0f;
}

}  // namespace

eng::Scene* WidgetsDemo::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer can't be built, the caller still gets a scene, but an empty one.
    if (WidgetsDemo* layer = create()) scene->addChild(layer);
    return scene;
}

WidgetsDemo* WidgetsDemo::create() {
    auto* layer = new (std::nothrow) WidgetsDemo();
    if (!layer) return nullptr;
    if (!layer->init()) {
        // A failed init drops the only reference here, so callers see either a finished layer or
        // nullptr.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WidgetsDemo::init() {
    if (!eng::Layer::init()) return false;
    // The sheets must be loaded before initGrid and initSidePanel, which look up their pictures by
    // frame name.
    for (const char* sheet : kSheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    eng::Sprite* background = eng::Sprite::create("background/game_bg_1.png");
    background->setPosition(win.width / 2, win.height / 2);
    const eng::Size bg = background->getContentSize();
    // Each axis is scaled by itself to fill the window, so the picture may be stretched. The test
    // keeps a zero size out of the divisions.
    if (bg.width > 0 && bg.height > 0) background->setScale(win.width / bg.width, win.height / bg.height);
    addChild(background, 0);
    // Dark boards behind the grid and the side panel keep the pictures and the
    // text readable on the busy ground; they stay put while the pages move.
    for (const eng::Rect& board : {kGridBoard, kPanelBoard}) {
        eng::LayerColor* shade = eng::LayerColor::create(kBoardColour, board.size.width, board.size.height);
        shade->setPosition(board.origin);
        addChild(shade, 0);
    }

    eng::Label* title = makeLabel("Widgets", 44);
    title->setPosition(kPanelX, win.height - 125);
    addChild(title, 2);

    initGrid();
    initSidePanel();
    setKeyboardEnabled(true);
    // The key names this timer, so it can be unscheduled without touching update.
    schedule([this](float) { shakeNow(); }, kIdleShakeEverySeconds, "idle-shake");
    scheduleUpdate();
    return true;
}

void WidgetsDemo::initGrid() {
    std::vector<eng::MenuItem*> items;
    int index = 0;
    for (const char* frame : kGridFrames) {
        CustomMenuItemSprite* item =
            CustomMenuItemSprite::createWithFrameName(frame, this, &WidgetsDemo::menuGridButtonCallback);
        item->setScale(fitScale(item));
        // The tag is the item's place in kGridFrames, and menuGridButtonCallback turns it back
        // into a name. The order of the table therefore fixes both the layout and the text shown.
        item->setTag(index++);
        items.push_back(item);
    }
    grid = SlidingMenuGrid::menuWithArray(items, kCols, kRows, kGridOrigin, kGridSpacing);
    // Without a grid the rest of the screen still works: init goes on, and update tests the
    // pointer.
    if (!grid) return;
    addChild(grid, 1);
    // setPageLabel counts pages from 1 but the captions are indexed from 0, hence page - 1.
    for (int page = 1; page <= kPages; ++page) grid->setPageLabel(page, makeLabel(kPageCaptions[page - 1], 26));
}

void WidgetsDemo::initSidePanel() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    eng::Label* hint = makeLabel("Swipe the grid\nTap a button", 24);
    hint->setPosition(kPanelX, win.height - 200);
    addChild(hint, 2);

    shaker = eng::Sprite::createWithSpriteFrameName("tnt.png");
    shaker->setPosition(kPanelX, 340);
    addChild(shaker, 2);

    // The elastic button sets its resting scale when it enters the scene.
    CustomMenuSprite* play = CustomMenuSprite::create(eng::Sprite::createWithSpriteFrameName("shop_play.png"),
                                                      nullptr, this, &WidgetsDemo::menuPlayCallback);
    play->soundFile = "sound/click.wav";
    play->setScale(0.9f);
    play->setPosition(kPanelX, 190);
    eng::Menu* menu = eng::Menu::create(play);
    // At the origin, so that the button's position above reads as a place on this layer.
    menu->setPosition(0, 0);
    addChild(menu, 3);

    status = makeLabel(" ", 22);
    status->setPosition(kPanelX, 90);
    addChild(status, 2);
}

void WidgetsDemo::shakeNow() {
    if (!shaker) return;
    // A shake still running has the true resting place; stopping it puts the
    // sprite back there before the next one takes it as its start.
    shaker->stopAllActions();
    shaker->runAction(Shake::actionWithDuration(kShakeSeconds, kShakeStrength));
}

void WidgetsDemo::update(float) {
    // shownPage starts at -1, which no page has, so the first update with a grid logs the opening
    // page too. After that a line is written only when the page differs from the last one logged.
    if (!grid || grid->getCurrentPage() == shownPage) return;
    shownPage = grid->getCurrentPage();
    eng::log("widgets demo: page %d of %d", shownPage + 1, grid->getPageCount());
}

void WidgetsDemo::menuGridButtonCallback(eng::Ref* sender) {
    // The cast is unchecked: this callback may only be given to nodes. The range test below keeps
    // a foreign tag from reading outside the table.
    const int index = static_cast<eng::Node*>(sender)->getTag();
    if (index < 0 || index >= static_cast<int>(std::size(kGridFrames))) return;
    eng::log("widgets demo: %s", kGridFrames[index]);
    if (status) status->setString(kGridFrames[index]);
}

void WidgetsDemo::menuPlayCallback(eng::Ref*) {
    eng::log("widgets demo: play");
    if (status) status->setString("play: click!");
    shakeNow();
}

void WidgetsDemo::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    // Arrives only because init turned the keyboard on; other keys do nothing.
    if (key == eng::EventKeyboard::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
}
