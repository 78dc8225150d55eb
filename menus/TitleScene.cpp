/*
 * Builds the title screen and keeps the two audio switches in step with their buttons, the engine
 * volumes and the settings store. The init method loads the sprite sheet, builds the hidden
 * setting layer, then the main buttons, and then applies the stored switches, an order that
 * matters because each step uses nodes made before it. The visibility of the setting layer is the
 * one record of whether the panel is open, and the back key reads it to choose between closing the
 * panel, hiding the launch advertisement and quitting. The first-entry flag is shared by init, for
 * the music, and onEnter, for the advertisement.
 */
#include "menus/TitleScene.h"

#include <new>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "app/SettingsKeys.h"
#include "engine/events/InputAction.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "menus/MenuSupport.h"
#include "platform/AdvertisementWrapper.h"
#include "promo/PelomarAds.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

bool TitleScene::firstEntry = false;

namespace {
constexpr const char* kTitleMusic = "sound/game_music3.wav";
constexpr const char* kTitleSheet = "Graphics/image_hud_1.plist";
constexpr const char* kTitleSheetPicture = "Graphics/image_hud_1.png";
constexpr const char* kTitleDimmerPicture = "Graphics/semi_bg.png";
constexpr const char* kTitlePanelPicture = "Graphics/setting.png";
// The menu of the setting layer is a child of the panel, not of the layer, so its 1 does not
// compete with the dimmer's 1.
enum TitleZOrder { kBackgroundZ = 0, kMainMenuZ = 1, kSettingLayerZ = 3, kAdsLayerZ = 10 };
// Inside the setting layer: the dimmer under the panel, the panel's buttons on it.
enum SettingZOrder { kSettingDimmerZ = 1, kSettingPanelZ = 2, kSettingMenuZ = 1 };
}  // namespace

eng::Scene* TitleScene::scene(bool first) {
    // Stored before the layer is built, because init reads the flag to decide about the music.
    firstEntry = first;
    return screen::sceneWith<TitleScene>();
}

TitleScene* TitleScene::create() {
    // The constructor is protected, so the new expression has to stand in this class. With
    // nothrow, a failed allocation reaches the helper as a null pointer instead of an exception.
    return screen::initAndAutorelease(new (std::nothrow) TitleScene());
}

bool TitleScene::init() {
    if (!eng::Layer::init()) return false;

    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    GlobalConfig::getInstance()->setSceneTag("TitleScene");
    adsLayer = nullptr;

    mainMenu = eng::Menu::create();
    // With the menu at the origin, the positions of its items are plain layer coordinates.
    mainMenu->setPosition(0, 0);
    addChild(mainMenu, kMainMenuZ);
    frameCache = eng::SpriteFrameCache::getInstance();
    // The buttons' sheet and the setting panel's pictures (hidden until the
    // panel opens) decode on worker threads while the screen is built.
    frameCache->preloadSpriteSheets({kTitleSheet});
    eng::TextureCache::getInstance()->preloadImages({kTitleSheetPicture, kTitleDimmerPicture, kTitlePanelPicture});
    // Must come before settingHUD and initHUD, which create their buttons by frame name.
    frameCache->addSpriteFramesWithFile(kTitleSheet);
    eng::Sprite* background = eng::Sprite::create("Graphics/background.png");
    background->setPosition(menus::visibleCentre(visibleSize, visibleOrigin));
    addChild(background, kBackgroundZ);

    // settingHUD goes before setOption, which writes to the sound and music buttons without a null
    // check.
    settingHUD();
    initHUD();
    setOption();
    // setOption has already set the volume, so with the music switch off the track starts silently
    // and can be faded up to full by the switch later. On a later visit nothing is started here.
    if (firstEntry) eng::AudioEngine::getInstance()->playBackgroundMusic(kTitleMusic, true);

    addChild(settingLayer, kSettingLayerZ);
    ButtonFocus* focus = ButtonFocus::create();
    // Needs the start button that initHUD stored.
    focus->setPreferredItem(startButton);
    addChild(focus, ButtonFocus::kZOrder);
    setKeyboardEnabled(true);
    return true;
}

void TitleScene::settingHUD() {
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    settingLayer = eng::Layer::create();
    settingMenu = eng::Menu::create();
    settingMenu->setPosition(0, 0);

    eng::Sprite* dimmer = eng::Sprite::create(kTitleDimmerPicture);
    dimmer->setPosition(centre);
    // Stretched over the whole visible area, whatever size the picture has.
    const eng::Size dimmerSize = dimmer->getContentSize();
    // A picture without a size would make the divisions below divide by zero. For a visible width
    // of 1280 and a picture 64 wide, the horizontal scale is 20.
    if (dimmerSize.width > 0 && dimmerSize.height > 0)
        dimmer->setScale(visibleSize.width / dimmerSize.width, visibleSize.height / dimmerSize.height);
    settingLayer->addChild(dimmer, kSettingDimmerZ);

    settingPanel = eng::Sprite::create(kTitlePanelPicture);
    // Parks the panel one visible width to the left of the centre: with a width of 1280 and a
    // centre at x 640, it waits at x -640. menuCloseCallback puts it back at the same place.
    settingPanel->setPosition(centre.x - visibleSize.width, centre.y);
    settingLayer->addChild(settingPanel, kSettingPanelZ);
    const float w = settingPanel->getContentSize().width;
    const float h = settingPanel->getContentSize().height;

    soundButton = CustomMenuItemSprite::createWithFrameName("sound.png", "soundoff.png", this,
                                                            &TitleScene::menuSoundCallback);
    // Button positions are relative to the panel, with (w / 2, h / 2) as its middle, so the
    // buttons travel with it when it slides.
    soundButton->setPosition(w / 2 - 80, h / 2 - 105);
    settingMenu->addChild(soundButton);
    musicButton = CustomMenuItemSprite::createWithFrameName("music.png", "musicoff.png", this,
                                                            &TitleScene::menuMusicCallback);
    musicButton->setPosition(w / 2 + 80, h / 2 - 105);
    settingMenu->addChild(musicButton);

    CustomMenuItemSprite* close =

        CustomMenuItemSprite::createWithFrameName("exitsetting.png", this, &TitleScene::menuCloseCallback);
    close->setAnchorPoint({0.5f, 0.5f});
    close->setPosition(w / 2 + 190, h / 2 + 180);
    settingMenu->addChild(close);
    CustomMenuItemSprite* more =
        CustomMenuItemSprite::createWithFrameName("moregame.png", this, &TitleScene::menuMoreCallback);
    more->setPosition(w / 2, h / 2 + 100);
    settingMenu->addChild(more);
    CustomMenuItemSprite* rate =
        CustomMenuItemSprite::createWithFrameName("rate.png", this, &TitleScene::menuAboutCallback);
    rate->setPosition(w / 2, h / 2 - 5);
    settingMenu->addChild(rate);

    settingPanel->addChild(settingMenu, kSettingMenuZ);
    ButtonFocus* settingFocus = ButtonFocus::create();
    settingFocus->setPreferredItem(soundButton);
    // A child of the setting layer, so it is shown and hidden together with the panel.
    settingLayer->addChild(settingFocus, ButtonFocus::kZOrder);
    settingLayer->setVisible(false);
}

void TitleScene::initHUD() {
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    CustomMenuItemSprite* start =
        CustomMenuItemSprite::createWithFrameName("start.png", this, &TitleScene::menuPlayCallback);
    start->setAnchorPoint({0.5f, 0.5f});
    // With the centre at (640, 360), start lands at (900, 490) and option at (1130, 110).
    start->setPosition(centre.x + 260, centre.y + 130);
    mainMenu->addChild(start);
    startButton = start;
    CustomMenuItemSprite* option =
        CustomMenuItemSprite::createWithFrameName("option.png", this, &TitleScene::menuSettingCallback);
    option->setAnchorPoint({0.5f, 0.5f});
    option->setPosition(centre.x + 490, centre.y - 250);
    mainMenu->addChild(option);
}

void TitleScene::setOption() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // A key that was never stored counts as on, so both switches start on for a new player.
    musicOn = store->getBoolForKey(kMusicEnabled, true);
    soundOn = store->getBoolForKey(kSoundEnabled, true);
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // The button was created with its "on" picture, which is replaced here to match the stored
    // switch.
    musicButton->setNormalImage(menus::frameSprite(musicOn ? "music.png" : "musicoff.png"));
    audio->setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
    soundButton->setNormalImage(menus::frameSprite(soundOn ? "sound.png" : "soundoff.png"));
    audio->setEffectsVolume(soundOn ? 1.0f : 0.0f);
}

// Said once the screen takes input (after its fade in): a player's log and
// the window tests read when the title is there to be used.
void TitleScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::log("title screen: ready");
}

void TitleScene::onEnter() {
    eng::Layer::onEnter();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    AdvertisementWrapper::setAdmobBannerVisible(false);
    // Offline nothing is made and the first-entry flag stays, so a later
    // title screen with a network may still show the launch advertisement.
    if (AdvertisementWrapper::checkNetworkStatus() && !adsLayer) {
        // The null check above keeps this to one advertisement layer per title screen, even if the
        // layer enters again.
        adsLayer = PelomarAds::create();
        if (adsLayer) {
            addChild(adsLayer, kAdsLayerZ);
            adsLayer->showLaunchAd = firstEntry;
            if (!adsLayer->adLoaded) adsLayer->startAdLoad();
        }
        // Cleared even if create returned null. The music is not affected, since init read the
        // flag earlier.
        firstEntry = false;
    }
}

void TitleScene::onExit() {
    eng::Layer::onExit();
    // Empties the whole cache, where onEnter drops only unused textures.
    eng::TextureCache::getInstance()->removeAllTextures();
}

void TitleScene::menuPlayCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    SceneFlow::go(SceneFlow::Route::kTitleToMap);
}

void TitleScene::menuSettingCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    settingLayer->setVisible(true);
    // Keeps the start and option buttons from reacting behind the panel; menuCloseCallback enables
    // them again.
    mainMenu->setEnabled(false);
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    // Ends any earlier slide, so that two moves never pull at the panel's position together.
    settingPanel->stopAllActions();
    settingPanel->runAction(
        eng::EaseIn::create(eng::MoveTo::create(kPanelSlideSeconds, centre), kPanelEaseRate));
}

void TitleScene::menuCloseCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    settingLayer->setVisible(false);
    // A slide still under way would carry the hidden panel back in.
    settingPanel->stopAllActions();
    const eng::Vec2 centre = menus::visibleCentre(visibleSize, visibleOrigin);
    // Back to the starting place, so the next opening slides in from the left again.
    settingPanel->setPosition(centre.x - visibleSize.width, centre.y);
    mainMenu->setEnabled(true);
}

void TitleScene::menuSoundCallback(eng::Ref*) {
    soundOn = !soundOn;
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    if (soundOn) {
        soundButton->setNormalImage(menus::frameSprite("sound.png"));
        // The volume is raised before the click is played, otherwise the click would be silent.
        // Switching off plays none.
        audio->setEffectsVolume(1.0f);
        menus::playEffect(menus::kClickSound);
    } else {
        soundButton->setNormalImage(menus::frameSprite("soundoff.png"));
        audio->setEffectsVolume(0.0f);
    }
    // Stored at once, and setOption reads the same key when the next title screen is built.
    eng::UserDefault::getInstance()->setBoolForKey(kSoundEnabled, soundOn);
}

void TitleScene::menuMusicCallback(eng::Ref*) {
    musicOn = !musicOn;
    // Only the volume changes: the music keeps running underneath and comes
    // back from where it has got to.
    musicButton->setNormalImage(menus::frameSprite(musicOn ? "music.png" : "musicoff.png"));
    eng::AudioEngine::getInstance()->setBackgroundMusicVolume(musicOn ? 1.0f : 0.0f);
    // Played for both directions of the switch, since music and effects have separate volumes.
    menus::playEffect(menus::kClickSound);
    eng::UserDefault::getInstance()->setBoolForKey(kMusicEnabled, musicOn);
}

void TitleScene::menuMoreCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    SceneFlow::go(SceneFlow::Route::kTitleToMoreApps);
}

// Called by the rate button. It leaves the settings panel open and asks for no change of scene.
void TitleScene::menuAboutCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    AdvertisementWrapper::showRateScreen();
}

void TitleScene::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    // Every other key is ignored here. For back, one release undoes one thing: with the panel open
    // over a launch advertisement, the first closes the panel, the second hides the advertisement
    // and the third quits.
    if (eng::inputActionOf(key) != eng::InputAction::BACK) return;
    if (isSettingOpen()) {
        // The callback ignores its sender, so null is fine.
        menuCloseCallback(nullptr);
        return;
    }
    if (adsLayer && adsLayer->adLoaded && adsLayer->isShowingLauchAd()) {
        adsLayer->setLaunchAdVisible(false);
        return;
    }
    quit();
}

void TitleScene::quit() {
    eng::log("title screen: quit");
    eng::Director::getInstance()->end();
    // Closing the store makes sure every write of this session is on disk
    // before the process goes.
    eng::UserDefault::getInstance()->flush();
    // Last, after the flush. The methods here fetch the store anew each time and keep no pointer
    // to it in a field.
    eng::UserDefault::destroyInstance();
}

// Also false before settingHUD has made the layer.
bool TitleScene::isSettingOpen() const { return settingLayer && settingLayer->isVisible(); }
