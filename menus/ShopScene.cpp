/*
 * Sells items for the player's stored money on the way from the map to a level. init loads the
 * money and stock counts from the settings store and builds the screen; from then on the fields
 * are the working copy, and a purchase changes both. The item buttons all lead to selectItem,
 * which only remembers and describes the item, and menuBuyCallback then charges for whatever was
 * selected last. Both ways out write the money once more before the scene changes. A change to the
 * item order touches several parallel tables here, as the price, stock and callback arrays are
 * each indexed in their own way.
 */
#include "menus/ShopScene.h"

#include <cstdio>
#include <new>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "app/SettingsKeys.h"
#include "engine/events/InputAction.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "menus/MenuSupport.h"
#include "platform/AdvertisementWrapper.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

// Static because create takes no arguments: scene stores the level here first, and init and
// menuPlayCallback read it later.
int ShopScene::_level = 0;

const char* const ShopScene::kIdleText = "Please click on the items to view information.";
const char* const ShopScene::kThanksText = "Thank you!!!. Anything else???";

namespace {

constexpr const char* kBuySound = "sound/shop_buy_item.wav";
constexpr float kAnimationFrameSeconds = 0.1f;
// The shopkeeper plays one animation at a time; a new one replaces the last.
constexpr int kShopkeeperAnimationTag = 0x5409;
constexpr int kFirstOneShotItem = ShopScene::kBookRock;
// The rock, gold and diamond books, the leaf and the drink. Their slots 0 to 4 index
// boughtThisVisit and oneShotTags.
constexpr int kOneShotCount = 5;
// The panel and the price tags are light: their text is dark to be read.
const eng::Color4B kPanelText{70, 40, 15, 255};
const eng::Color4B kPanelTextEdge{60, 30, 10, 255};
// The panel's frame is drawn inside its picture; text keeps clear of it.
constexpr float kInfoTextInset = 80;
// The shop's depths. The price tags stand above the item buttons: a tall
// picture (the dynamite) would cover its tag.
enum ShopZOrder : int {
    kShopBackgroundZ = 0,
    kShopPictureZ = 1,   // the shopkeeper, the coin bar, the stock icons, the info panel
    kShopMenuZ = 2,  // play, back and the item buttons
    kPriceTagZ = 3,
    kShopLabelZ = 1,  // a label or menu on the picture that holds it
};

// What the shop needs to know about one item. The row also ties the button to the store key, so
// rows must stay in item number order or a button would sell something else.
struct ItemInfo {
    const char* buttonFrame;
    // Shown on the price tag; the purchase itself charges the copy that init puts into prices[].
    int price;
    // Holds a count for the three stock items but a bool for the one-level items.
    const char* key;  // settings-store key written at a purchase
    const char* description;
    const char* sorry;  // description, a rule and the refusal
    float buttonX, buttonY, tagX, tagY;  // offsets from the visible centre
};

// Indexed by item number - 1.
const ItemInfo kItems[ShopScene::kItemCount] = {
    {"item_dynamite.png", 500, kCurrentDynamite, "Dynamite: destroy obstacle objects in game.",
     "Dynamite: destroy obstacle objects in game.\n -----------\n Sorry, You don't have enough money.",
     -300, -1, -300, -45},
    {"item_miner_lamp.png", 600, kCurrentLamp,
     "Miner Lamp: help you see the hidden valuable objects in game.",
     "Miner Lamp: help you see the hidden valuable objects in game.\n -----------\n Sorry, You don't "
     "have enough money.",
     -450, 136, -450, 80},
    {"item_time.png", 800, kCurrentTime, "Timer: Add 10s to the timer.",
     "Timer: Add 10s to the timer.\n -----------\n Sorry, You don't have enough money.", -300, 137,
     -300, 80},
    {"item_book_rock.png", 500, kCurrentRock,
     "Rock Book: Rock will worth more money than usual during the next level.",
     "Rock Book: Rock will worth more money than usual during the next level.\n -----------\n "
     "Sorry, You don't have enough money.",
     -150, 257, -150, 205.2f},
    {"item_book_gold.png", 1000, kCurrentGold,
     "Gold Book: Gold will worth more money than usual during the next level.",
     "Gold Book: Gold will worth more money than usual during the next level.\n -----------\n "
     "Sorry, You don't have enough money.",
     -300, 257, -300, 205.2f},
    {"item_book_diamond.png", 1800, kCurrentGems,
     "Diamond Book: Diamond will worth more money than usual during the next level.",
     "Diamond Book: Diamond will worth more money than usual during the next level.\n -----------\n "
     "Sorry, You don't have enough money.",
     -450, 257, -450, 205.2f},
    {"item_luckly_leaf.png", 600, kCurrentLuck,
     "Lucky Leaf: you will have more chance to get very good thing in lucky bag during the next "
     "level.",
     "Lucky Leaf: you will have more chance to get very good thing in lucky bag during the next "
     "level.\n -----------\n Sorry, You don't have enough money.",
     -150, 137, -150, 80},
    {"item_power_water.png", 800, kCurrentPower,
     "Energy Drink: Increase your strength and speed up mining during the next level.",
     "Energy Drink: Increase your strength and speed up mining during the next level.\n "
     "-----------\n Sorry, You don't have enough money.",
     -450, 9, -450, -45},
};

// prices[] is kept in the shop's own order: dynamite, timer, lamp, then the
// five one-level items.
int priceIndex(int item) {
    // Only lamp and timer change places: item 2 goes to slot 2 and item 3 to slot 1. From the rock
    // book on the slot is the number less one, so 4 gives 3 and 8 gives 7. The range is not
    // checked here; priceOf does that.
    switch (item) {
        case ShopScene::kDynamite: return 0;
        case ShopScene::kTime: return 1;
        case ShopScene::kLamp: return 2;
        default: return item - 1;
    }
}

// Relies on dynamite, lamp and timer having neighbouring numbers. The initial selection of -1 is
// neither a stock item nor a one-shot item, so nothing can be bought with it.
bool isStockItem(int item) { return item >= ShopScene::kDynamite && item <= ShopScene::kTime; }
bool isOneShotItem(int item) { return item >= kFirstOneShotItem && item <= ShopScene::kPower; }

// The pattern takes one number, and frames count from 1: five frames ask for the names ending in 1
// to 5 and last 5 * 0.1 = 0.5 s. The counted pointer keeps the animation for replay until onExit
// lets it go.
eng::RefPtr<eng::Animation> makeAnimation(const char* pattern, int frames) {
    eng::Animation* animation = eng::Animation::create();
    for (int i = 1; i <= frames; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, i);
        animation->addSpriteFrameWithName(name);
    }
    animation->setDelayPerUnit(kAnimationFrameSeconds);
    animation->setLoops(1);
    return eng::RefPtr<eng::Animation>(animation);
}

// The old animation is found by its tag and stopped first, so two of them never change the
// sprite's frame at once. A missing sprite or animation leaves everything as it is, which also
// covers calls after onExit has reset the animations.
void playOn(eng::Sprite* sprite, eng::Animation* animation) {
    if (!sprite || !animation) return;
    sprite->stopActionByTag(kShopkeeperAnimationTag);
    eng::Action* animate = eng::Animate::create(animation);
    animate->setTag(kShopkeeperAnimationTag);
    sprite->runAction(animate);
}

}  // namespace

// The level must be set before the layer is made, because init already writes it to the store.
eng::Scene* ShopScene::scene(int level) {
    _level = level;
    return screen::sceneWith<ShopScene>();
}

ShopScene* ShopScene::create() {
    return screen::initAndAutorelease(new (std::nothrow) ShopScene());
}

// An unknown item costs 0, which any purse can pay, so a caller must check the item as well as the
// price, as menuBuyCallback does.
int ShopScene::priceOf(int item) const {
    if (item < kDynamite || item > kPower) return 0;
    return prices[priceIndex(item)];
}

// The sheets are loaded before initAnimation and initObject ask for frames by name. initAnimation
// comes before initObject, which starts the idle animation at once, and updateShop comes after it,
// since it fills labels that initObject makes.
bool ShopScene::init() {
    if (!eng::Layer::init()) return false;

    GlobalConfig::getInstance()->setSceneTag("ShopScene");
    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    selectedItem = -1;
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The map reads this when it is next created and centres itself on this level's marker.
    store->setIntegerForKey(kLastVisit, _level);
    AdvertisementWrapper::setAdmobBannerVisible(false);

    shopMenu = eng::Menu::create();
    shopMenu->setPosition(0, 0);
    addChild(shopMenu, kShopMenuZ);
    frameCache = eng::SpriteFrameCache::getInstance();
    frameCache->addSpriteFramesWithFile("Graphics/image_hud_1.plist");
    frameCache->addSpriteFramesWithFile("Graphics/image_shopkeeper.plist");
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    eng::Sprite* background = eng::Sprite::create("Graphics/shop_bg.png");
    background->setPosition(centre);

    for (int item = kDynamite; item <= kPower; ++item) prices[priceIndex(item)] = kItems[item - 1].price;
    // The map writes its starting money back to the store when it is created, so the 0 here counts
    // only if no money was ever stored.
    coins = store->getIntegerForKey(kCurrentCoin, 0);
    dynamiteCount = store->getIntegerForKey(kCurrentDynamite, 0);
    timeCount = store->getIntegerForKey(kCurrentTime, 0);
    lampCount = store->getIntegerForKey(kCurrentLamp, 0);
    for (bool& bought : boughtThisVisit) bought = false;

    initAnimation();
    initObject();

    updateShop();
    addChild(ButtonFocus::create(), ButtonFocus::kZOrder);
    setKeyboardEnabled(true);
    // Added last, yet it lies behind everything else because its depth is the lowest.
    addChild(background, kShopBackgroundZ);
    return true;
}

void ShopScene::initAnimation() {
    idleAnimation = makeAnimation("shop_character_%d.png", 5);
    boredAnimation = makeAnimation("shop_character_boring_%d.png", 6);
    happyAnimation = makeAnimation("shop_character_happy_%d.png", 5);
}

void ShopScene::initObject() {
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    CustomMenuItemSprite* play = CustomMenuItemSprite::createWithFrameName("shop_play.png", this, &ShopScene::menuPlayCallback);
    play->setPosition(centre.x + 480, centre.y - 250);
    shopMenu->addChild(play);
    CustomMenuItemSprite* back = CustomMenuItemSprite::createWithFrameName("backtarget.png", this, &ShopScene::menuLevelCallback);
    back->setPosition(centre.x + 350, centre.y - 250);
    shopMenu->addChild(back);
    initCoinBar();
    initStockDisplay();

    shopkeeper = menus::frameSprite("shop_character_1.png");
    shopkeeper->setScale(1.7f);
    shopkeeper->setAnchorPoint({0.5f, 0.5f});
    shopkeeper->setPosition(centre.x + 350, centre.y + 60);
    addChild(shopkeeper, kShopPictureZ);
    playOn(shopkeeper, idleAnimation);

    initInfoPanel();
    initItemButtons();
}

void ShopScene::initCoinBar() {
    eng::Sprite* coinBar = menus::frameSprite("coin_bar.png");
    coinBar->setAnchorPoint({1, 1});
    coinBar->setPosition(visibleOrigin.x + visibleSize.width - 20,
                         visibleOrigin.y + visibleSize.height - 20);
    addChild(coinBar, kShopPictureZ);
    // Starts empty; updateShop writes the amount at the end of init.
    coinLabel = eng::Label::createWithTTF("", menus::kFont, 30, eng::Size::ZERO,
                                          eng::TextHAlignment::CENTER);
    coinLabel->setAnchorPoint({0.5f, 0.5f});
    coinLabel->setPosition(coinBar->getContentSize().width / 2,
                           coinBar->getContentSize().height / 2 + 1);
    coinBar->addChild(coinLabel, kShopLabelZ);
}

// The order here is dynamite, timer, lamp, unlike the item numbers, and must match counts in
// updateShop, or a label would show another item's stock.
void ShopScene::initStockDisplay() {
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    struct StockIcon { const char* frame; float x, y; };
    const StockIcon stockIcons[3] = {{"item_dynamite.png", 220, -75},
                                     {"item_time.png", 135, -35},
                                     {"item_miner_lamp.png", 80, 20}};
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* icon = menus::frameSprite(stockIcons[i].frame);
        icon->setPosition(centre.x + stockIcons[i].x, centre.y + stockIcons[i].y);
        icon->setScale(0.7f);
        addChild(icon, kShopPictureZ);
        stockLabels[i] = menus::label("x0", 20);
        stockLabels[i]->setAnchorPoint({0.5f, 0});
        stockLabels[i]->enableOutline(kPanelTextEdge, 2);
        // The label is a child of the icon and shrinks with it: 25 units below the icon's edge
        // become 25 * 0.7 = 17.5 on screen.
        stockLabels[i]->setPosition(icon->getContentSize().width / 2, -25);
        icon->addChild(stockLabels[i], kShopLabelZ);
    }
}

void ShopScene::initInfoPanel() {
    infoPanel = eng::Sprite::create("Graphics/thongbao.png");
    infoPanel->setAnchorPoint({0, 0});
    infoPanel->setPosition(20, 0);
    addChild(infoPanel, kShopPictureZ);
    const eng::Size panel = infoPanel->getContentSize();
    std::snprintf(infoText, sizeof infoText, "%s", kIdleText);
    // The text wraps inside the panel: a panel 600 wide leaves lines of 600 - 80 = 520.
    infoLabel = eng::Label::createWithTTF(infoText, menus::kFont, 22,
                                          eng::Size(panel.width - kInfoTextInset, 0),
                                          eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    infoLabel->setTextColor(kPanelText);
    // Anchored at its top left corner, so a longer description grows downwards and its first line
    // stays in place.
    infoLabel->setAnchorPoint({0, 1});
    infoLabel->setPosition(30, panel.height / 2 + 60);
    infoPanel->addChild(infoLabel, kShopLabelZ);

    // A menu of its own inside the panel lets the two buttons be placed in panel coordinates: on a
    // panel 600 wide their right edges lie at 400 and 570.
    eng::Menu* panelMenu = eng::Menu::create();
    panelMenu->setPosition(0, 0);
    infoPanel->addChild(panelMenu, kShopLabelZ);
    buyButton = CustomMenuItemSprite::createWithFrameName("shop_button_buy.png", this, &ShopScene::menuBuyCallback);
    buyButton->setScale(1.5f);
    buyButton->setAnchorPoint({1, 0});
    buyButton->setPosition(panel.width - 200, 10);
    // Nothing is selected yet; selectItem shows both buttons once it finds that the money is
    // enough.
    buyButton->setVisible(false);
    panelMenu->addChild(buyButton);
    cancelButton = CustomMenuItemSprite::createWithFrameName("shop_button_cancel.png", this, &ShopScene::menuCancelCallback);
    cancelButton->setScale(1.5f);
    cancelButton->setAnchorPoint({1, 0});
    cancelButton->setPosition(panel.width - 30, 10);
    cancelButton->setVisible(false);
    panelMenu->addChild(cancelButton);
}

void ShopScene::initItemButtons() {
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    using Callback = void (ShopScene::*)(eng::Ref*);
    // One callback per item, as the item number is fixed in the callback and not read from the
    // sender. The order must be that of kItems, since both are indexed with item - 1.
    const Callback callbacks[kItemCount] = {
        &ShopScene::menuItemDynamiteCallback, &ShopScene::menuItemLampCallback,
        &ShopScene::menuItemTimeCallback,     &ShopScene::menuBookRockCallback,
        &ShopScene::menuBookGoldCallback,     &ShopScene::menuBookGemsCallback,
        &ShopScene::menuItemLuckCallback,     &ShopScene::menuItemPowerCallback};
    for (int item = kDynamite; item <= kPower; ++item) {
        const ItemInfo& info = kItems[item - 1];
        CustomMenuItemSprite* itemButton = CustomMenuItemSprite::createWithFrameName(info.buttonFrame, this, callbacks[item - 1]);
        if (item == kLamp) itemButton->setScale(0.9f);
        itemButton->setPosition(centre.x + info.buttonX, centre.y + info.buttonY);
        shopMenu->addChild(itemButton);
        itemButtons[item - 1] = itemButton;

        eng::Sprite* tag = menus::frameSprite("shop_price_tag.png");
        tag->setPosition(centre.x + info.tagX, centre.y + info.tagY);
        addChild(tag, kPriceTagZ);
        char price[16];
        std::snprintf(price, sizeof price, "%d", info.price);
        eng::Label* priceLabel = eng::Label::createWithTTF(price, menus::kFont, 14, eng::Size::ZERO,
                                                           eng::TextHAlignment::CENTER);
        priceLabel->setAnchorPoint({0.5f, 0.5f});
        priceLabel->setTextColor(kPanelText);
        priceLabel->setPosition(tag->getContentSize().width / 2, tag->getContentSize().height / 2 + 1);
        tag->addChild(priceLabel, kShopLabelZ);
        if (isOneShotItem(item)) {
            // The first five entries hold the tag pictures and the next five their labels: the
            // rock book uses 0 and 5, the drink 4 and 9. Stock items are not kept here because
            // their tags stay visible after a purchase.
            oneShotTags[item - kFirstOneShotItem] = tag;
            oneShotTags[kOneShotCount + item - kFirstOneShotItem] = priceLabel;
        }
    }
}

// Copies the fields to the labels and changes nothing else, so it has to be called after coins or
// a count has changed.
void ShopScene::updateShop() {
    char text[24];
    std::snprintf(text, sizeof text, "%d", coins);
    coinLabel->setString(text);
    const int counts[3] = {dynamiteCount, timeCount, lampCount};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(text, sizeof text, "x%d", counts[i]);
        stockLabels[i]->setString(text);
    }
}

// Selecting costs nothing; it sets selectedItem for menuBuyCallback and chooses the text. The item
// must be one of the eight, because it indexes kItems without a check.
void ShopScene::selectItem(int item) {
    menus::playEffect(menus::kClickSound);
    selectedItem = item;
    const ItemInfo& info = kItems[item - 1];
    // Having exactly the price is enough: with 600 coins the lamp at 600 can be bought, while the
    // gold book at 1000 gives the refusal and hides both buttons.
    if (coins < priceOf(item)) {
        infoLabel->setString(info.sorry);
        buyButton->setVisible(false);
        cancelButton->setVisible(false);
    } else {
        std::snprintf(infoText, sizeof infoText, "%s", info.description);
        infoLabel->setString(infoText);
        buyButton->setVisible(true);
        cancelButton->setVisible(true);
    }
    // Cuts short a happy or bored animation left over from the previous purchase or cancel.
    playOn(shopkeeper, idleAnimation);
}

void ShopScene::menuItemDynamiteCallback(eng::Ref*) { selectItem(kDynamite); }
void ShopScene::menuItemLampCallback(eng::Ref*) { selectItem(kLamp); }
void ShopScene::menuItemTimeCallback(eng::Ref*) { selectItem(kTime); }
void ShopScene::menuBookRockCallback(eng::Ref*) { selectItem(kBookRock); }
void ShopScene::menuBookGoldCallback(eng::Ref*) { selectItem(kBookGold); }
void ShopScene::menuBookGemsCallback(eng::Ref*) { selectItem(kBookGems); }
void ShopScene::menuItemLuckCallback(eng::Ref*) { selectItem(kLuck); }
void ShopScene::menuItemPowerCallback(eng::Ref*) { selectItem(kPower); }

// Works on selectedItem alone and tests kind and money again instead of relying on the button
// being hidden. The fields and the store change only in the two purchase branches, and the item's
// key and the new amount of money are written under the same transaction, which lasts until the
// method returns.
void ShopScene::menuBuyCallback(eng::Ref*) {
    menus::playEffect(kBuySound);
    playOn(shopkeeper, happyAnimation);
    const int item = selectedItem;
    const int price = priceOf(item);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The item and the money it cost are stored together: a game closed in the
    // shop must not keep the item and get the money back.
    const eng::UserDefault::Transaction together(store);
    bool bought = false;
    if (isStockItem(item) && coins >= price) {
        // A reference to the field itself, so the increase reaches both the store and the label
        // that updateShop fills. With 2000 coins and no dynamite, a purchase leaves 1500 coins and
        // a count of 1.
        int& count = item == kDynamite ? dynamiteCount : item == kLamp ? lampCount : timeCount;
        coins -= price;
        count += 1;
        store->setIntegerForKey(kItems[item - 1].key, count);
        bought = true;
    } else if (isOneShotItem(item) && !boughtThisVisit[item - kFirstOneShotItem] && coins >= price) {
        const int slot = item - kFirstOneShotItem;
        // A flag rather than a count, so one purchase per visit is the limit: boughtThisVisit
        // blocks a second one, and the button and its tag disappear.
        store->setBoolForKey(kItems[item - 1].key, true);
        coins -= price;
        boughtThisVisit[slot] = true;
        itemButtons[item - 1]->setVisible(false);
        oneShotTags[slot]->setVisible(false);
        oneShotTags[kOneShotCount + slot]->setVisible(false);
        bought = true;
    }
    if (bought) {
        // Has to stay in this method with the item's write above, or the transaction would no
        // longer cover both.
        store->setIntegerForKey(kCurrentCoin, coins);
        infoLabel->setString(kThanksText);
        // Hiding the button means that another piece of the same stock item needs a new tap on the
        // item first.
        buyButton->setVisible(false);
        cancelButton->setVisible(false);
    }
    updateShop();
}

// Leaves money and selectedItem alone. Since the buy button is hidden, the old selection can't be
// bought until an item is tapped again.
void ShopScene::menuCancelCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    playOn(shopkeeper, boredAnimation);
    buyButton->setVisible(false);
    cancelButton->setVisible(false);
    std::snprintf(infoText, sizeof infoText, "%s", kIdleText);
    infoLabel->setString(infoText);
}

void ShopScene::menuPlayCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    menus::playEffect(menus::kStartSound);
    // Stored before the scene change, so that the next scene finds the current amount.
    eng::UserDefault::getInstance()->setIntegerForKey(kCurrentCoin, coins);
    SceneFlow::go(SceneFlow::Route::kShopToLevel, _level);
}

void ShopScene::menuLevelCallback(eng::Ref*) {
    // The money goes to the store before the map is made: the map reads it
    // while it is created, and would otherwise show (and act on) the money
    // from before the purchases.
    eng::UserDefault::getInstance()->setIntegerForKey(kCurrentCoin, coins);
    // No level is passed along; the map finds it under kLastVisit, which init wrote.
    SceneFlow::go(SceneFlow::Route::kShopToMap);
}

void ShopScene::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    // Same path as the back button, so the money is stored here too; the callback ignores its
    // sender.
    if (eng::inputActionOf(key) == eng::InputAction::BACK) menuLevelCallback(nullptr);
}

void ShopScene::onEnter() {
    eng::Layer::onEnter();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

void ShopScene::onExit() {
    eng::Layer::onExit();
    // The animations are let go before the texture cache is emptied, so their frames are no longer
    // held by this scene. Only init makes them, so a layer that has left the stage has no
    // animations to play.
    idleAnimation.reset();
    boredAnimation.reset();
    happyAnimation.reset();
    eng::TextureCache::getInstance()->removeAllTextures();
}
