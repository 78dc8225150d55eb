#pragma once
#include <cstddef>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"

namespace eng {
class Animation;
class Event;
class Label;
class Menu;
class Scene;
class Sprite;
class SpriteFrameCache;
}  // namespace eng
class CustomMenuItemSprite;

// The shop between the map (or a won level) and play: eight power-ups, three
// stocked (dynamite, lamp, timer) and five that last the next level only (at
// most one of each per visit). A purchase writes its item key and the money
// left in one transaction; the money is written again when the shop is left.
//
// Ownership: the three shopkeeper animations are counted from creation until
// the scene is left. Every other pointer field is a node of this layer's tree
// (nullptr before it is built), valid while the layer lives.
class ShopScene : public eng::Layer {
public:
    // Item numbers, in the order of the item buttons and their call-backs.
    enum Item {
        kDynamite = 1, kLamp, kTime, kBookRock, kBookGold, kBookGems, kLuck, kPower,
        kItemCount = 8
    };

    // Stores level in _level and wraps a new ShopScene in a new scene.
    static eng::Scene* scene(int level);
    static ShopScene* create();
    // The level that the play button starts.
    static int _level;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    void initAnimation();
    // Play and back buttons, the shopkeeper, and the steps below.
    void initObject();
    void initCoinBar();
    // The three stocked items with their counts.
    void initStockDisplay();
    // The information panel with its text and the buy and cancel buttons.
    void initInfoPanel();
    // The eight item buttons with their price tags.
    void initItemButtons();
    // Money label "%d" and the three stock labels "x%d".
    void updateShop();

    void menuItemDynamiteCallback(eng::Ref* sender);
    void menuItemLampCallback(eng::Ref* sender);
    void menuItemTimeCallback(eng::Ref* sender);
    void menuBookRockCallback(eng::Ref* sender);
    void menuBookGoldCallback(eng::Ref* sender);
    void menuBookGemsCallback(eng::Ref* sender);
    void menuItemLuckCallback(eng::Ref* sender);
    void menuItemPowerCallback(eng::Ref* sender);
    void menuBuyCallback(eng::Ref* sender);
    void menuCancelCallback(eng::Ref* sender);
    void menuPlayCallback(eng::Ref* sender);
    void menuLevelCallback(eng::Ref* sender);

    // Shared by the eight item call-backs: offer or refuse item k (1 to 8).
    void selectItem(int item);
    // Price of item k (1 to 8), 0 for anything else.
    int priceOf(int item) const;

    static const char* const kIdleText;
    static const char* const kThanksText;

    int selectedItem = 0;
    // Dynamite, timer, lamp, rock book, gold book, diamond book, lucky leaf,
    // energy drink (not item-number order: use priceOf).
    int prices[8] = {};
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    eng::Menu* shopMenu = nullptr;
    eng::RefPtr<eng::Animation> idleAnimation;
    eng::RefPtr<eng::Animation> boredAnimation;
    eng::RefPtr<eng::Animation> happyAnimation;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::Sprite* shopkeeper = nullptr;
    eng::Sprite* infoPanel = nullptr;
    // In item-number order (index k - 1).
    CustomMenuItemSprite* itemButtons[8] = {};
    CustomMenuItemSprite* buyButton = nullptr;
    CustomMenuItemSprite* cancelButton = nullptr;
    // Dynamite, timers, lamps.
    eng::Label* stockLabels[3] = {};
    // The price tags of items 4 to 8 (0 to 4), then their labels (5 to 9).
    eng::Node* oneShotTags[10] = {};
    bool boughtThisVisit[5] = {};
    int coins = 0;
    int dynamiteCount = 0;
    int timeCount = 0;
    int lampCount = 0;
    eng::Label* infoLabel = nullptr;
    eng::Label* coinLabel = nullptr;
    char infoText[100] = {};

protected:
    ShopScene() = default;
};
