#pragma once
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Menu;
class Scene;
class Sprite;
class SpriteFrameCache;
}  // namespace eng
class CustomMenuItemSprite;
class PelomarAds;

// The title screen: background, start and option buttons, and the settings
// panel with the sound and music switches. It owns the game's two audio
// switches: the effects and music volumes it sets (0 or 1) silence the whole
// game, and only a title screen reached from start-up starts the music.
//
// Every pointer field is a node of this layer's tree (nullptr before it is
// built), valid while the layer lives.
class TitleScene : public eng::Layer {
public:
    // Stores firstEntry in the process-wide first-entry flag and wraps a new
    // TitleScene in a new scene.
    static eng::Scene* scene(bool firstEntry);
    static TitleScene* create();
    // The first-entry flag: true only for the title screen reached from the
    // loading screen; cleared once the house-ads layer has been created.
    static bool firstEntry;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;

    void initHUD();
    void settingHUD();
    // Reads the two switches from the settings store, shows them and applies
    // both volumes.
    void setOption();

    void menuPlayCallback(eng::Ref* sender);
    void menuSettingCallback(eng::Ref* sender);
    void menuSoundCallback(eng::Ref* sender);
    void menuMusicCallback(eng::Ref* sender);
    void menuMoreCallback(eng::Ref* sender);
    void menuAboutCallback(eng::Ref* sender);
    void menuCloseCallback(eng::Ref* sender);
    // Ends the application: the director stops and the settings store is closed.
    void quit();

    // Whether the settings panel is open.
    bool isSettingOpen() const;

    PelomarAds* adsLayer = nullptr;
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::Menu* mainMenu = nullptr;
    eng::Sprite* settingPanel = nullptr;
    eng::Layer* settingLayer = nullptr;
    eng::Menu* settingMenu = nullptr;
    CustomMenuItemSprite* soundButton = nullptr;
    CustomMenuItemSprite* musicButton = nullptr;
    CustomMenuItemSprite* startButton = nullptr;  // where the keyboard focus starts
    bool musicOn = false;
    bool soundOn = false;

    static constexpr float kPanelSlideSeconds = 0.5f;
    static constexpr float kPanelEaseRate = 0.5f;
    static constexpr float kPlayFadeSeconds = 0.5f;

protected:
    TitleScene() = default;
};
