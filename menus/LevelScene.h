#pragma once
#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Label;
class Menu;
class Scene;
class Sprite;
class SpriteFrameCache;
class Touch;
}  // namespace eng
class CustomMenuItemSprite;

// The level map: ten pictures side by side that scroll under a finger, one
// marker per level (gold with stars when unlocked, stone when locked), a money
// display and a back button. Tapping an unlocked marker opens the level
// briefing dialog, which lives in this same object (menus/LevelBriefing.cpp).
//
// Ownership: the gold markers are children of mapNode and also held, counted,
// by levelMarkers for the layer's life. Every other pointer field is a node of
// this layer's tree (nullptr before it is built), valid while the layer lives.
class LevelScene : public eng::Layer {
public:
    static eng::Scene* scene();
    static LevelScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    // Left and right glide the map by about half a screen; confirm opens the
    // briefing of the last unlocked level.
    void onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    // Back to the title screen (not its first entry), with the click.
    void menuBackCallback(eng::Ref* sender);
    // Keeps the map's left edge at the screen's left edge and its right end,
    // MAP_WIDTH further, at the screen's right edge or beyond.
    void clampMap();
    // The unlocked marker under a tap in mapNode's space, or nullptr: the first
    // in level order within 70 units on both axes and on the circle.
    eng::Sprite* markerAt(const eng::Vec2& mapPoint) const;

    // --- steps of init
    void initMapPictures();
    // Starts decoding the map pictures near the part of the map on screen
    // that are not read yet (on init and every frame; usually nothing to do).
    void decodeMapPicturesNearView();
    // The markers, numbers and stars from "Graphics/levels.plist" and the
    // store; returns the x of the last visited level's marker (0 if none).
    float initLevelMarkers();
    void addLevelMarker(int level, const eng::Vec2& at, bool unlocked, int filledStars);
    void initCoinPanel();
    void initBackButton(eng::Menu* menu);

    // --- the briefing dialog (menus/LevelBriefing.cpp)
    void initConfirmScene();
    // Steps of initConfirmScene: the money caption and item row, the stars.
    void initDialogTargets();
    void initDialogStars();
    // sender: a map marker whose tag is the level number.
    void menuLevelCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);
    // sender: playButton, whose tag is the level number.
    void menuPlayCallback(eng::Ref* sender);
    bool isDialogOpen() const;

    static constexpr float MAP_WIDTH = 8800;
    // A finger that moves further than this is a drag; a tap hits a marker
    // within this distance of its centre.
    static constexpr int kTapRadius = 70;
    // The per-frame decay divisor a flick sets (the speed falls by a tenth).
    static constexpr float kFlickDamping = 10;
    // A touch no longer than this gives no flick.
    static constexpr float kMinFlickSeconds = 0.05f;
    // The glide a left or right key starts, in units per frame; with the flick
    // damping it carries the map about half a screen.
    static constexpr float kKeyScrollSpeed = 57;

    // --- the map
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::Node* mapNode = nullptr;
    std::vector<eng::Sprite*> mapPictures;  // left to right, children of mapNode
    float dragStartMapX = 0;
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    float touchTime = 0;
    float scrollVelocity = 0;
    float scrollDamping = 0;
    // The move of the per-frame glide, made once and set up again each frame.
    eng::RefPtr<eng::MoveTo> glide;
    eng::Layer* dialogLayer = nullptr;
    eng::Sprite* coinPanel = nullptr;
    std::vector<eng::RefPtr<eng::Sprite>> levelMarkers;
    bool dragged = false;
    int coins = 0;

    // --- the briefing dialog
    eng::Sprite* dialogPanel = nullptr;
    eng::Sprite* dialogTitle = nullptr;
    eng::Sprite* itemIcons[4] = {};
    eng::Label* itemLabels[4] = {};
    eng::Menu* dialogMenu = nullptr;
    CustomMenuItemSprite* closeButton = nullptr;
    CustomMenuItemSprite* playButton = nullptr;
    eng::Label* levelLabel = nullptr;
    eng::Label* getLabel = nullptr;
    eng::Label* targetLabel = nullptr;
    // The three star sprites of the dialog, made once and refilled per level.
    eng::Sprite* dialogStars[3] = {};
    // The money label inside coinPanel.
    eng::Label* coinLabel = nullptr;

protected:
    LevelScene() = default;
    ~LevelScene() override;
};
