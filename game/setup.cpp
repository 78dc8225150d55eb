/*
 * Builds a level scene from its number, and drops the textures and animations when the scene
 * exits. scene() keeps the number in a static member, which init() and the level helpers read.
 * init() queues the pictures for decoding, resets the state, loads the level's objects and then
 * builds the display, which needs the loaded targets. A level file that cannot be read still gives
 * a working scene, with its clock already out. Input is switched on in onEnter(), while
 * levelStarted waits until the transition has finished.
 */
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "app/Screen.h"
#include "app/SettingsKeys.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"
#include "level/LevelFile.h"
#include "platform/AdvertisementWrapper.h"
#include "widgets/ButtonFocus.h"
#include "widgets/CustomMenuItemSprite.h"

// Shared by the whole class: the latest call of scene() decides which level the next init()
// builds.
int GameScene::_level = 1;

namespace {

// Each sheet's picture must have the same path with .png in place of .plist, because init()
// derives one from the other.
constexpr const char* kSheets[] = {
    "Graphics/image_miner.plist",    "Graphics/image_hud_1.plist",    "Graphics/image_object_1.plist",
    "Graphics/image_object_2.plist", "Graphics/image_object_3.plist", "Graphics/image_effect.plist",
};
constexpr const char* kDimmerPicture = "Graphics/semi_bg.png";
constexpr const char* kPauseFramePicture = "Graphics/level_pause_frame.png";
// Lists what init() preloads for initPauseDialog(); a picture added to the dialog belongs here
// too, to be decoded along with the others.
constexpr const char* kPausePictures[] = {kDimmerPicture, kPauseFramePicture};

// Object positions in the files were laid out for a narrower field.
constexpr float kLevelShiftX = 130;
// The countdown starts this long past the level's "time": the grace before the
// clock is felt.
constexpr double kTimeGraceSeconds = 15.0;

}  // namespace

eng::Scene* GameScene::scene(int level) {
    // Stored before the scene is made, since init() takes no argument and reads the level from
    // here.
    _level = level;
    return screen::sceneWith<GameScene>();
}

GameScene* GameScene::create() {
    return screen::initAndAutorelease(new (std::nothrow) GameScene());
}

bool GameScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    frameCache = eng::SpriteFrameCache::getInstance();
    audioEngine = eng::AudioEngine::getInstance();
    // The sheets are read and all of the level's pictures decode at once on
    // worker threads while the scene is built; each texture gets its pixels
    // over the next frames, and the level is first drawn once they are all in.
    const std::vector<std::string> sheets(std::begin(kSheets), std::end(kSheets));
    frameCache->preloadSpriteSheets(sheets);
    std::vector<std::string> pictures = {backgroundFileForLevel(_level)};
    // Cuts the name at its last dot: "Graphics/image_miner.plist" becomes
    // "Graphics/image_miner.png".
    for (const std::string& sheet : sheets) pictures.push_back(sheet.substr(0, sheet.rfind('.')) + ".png");
    // The pause dialog's, though hidden until the first pause.
    pictures.insert(pictures.end(), std::begin(kPausePictures), std::end(kPausePictures));
    eng::TextureCache::getInstance()->preloadImages(pictures);
    // Frames must be registered before the steps below, which create sprites by frame name.
    for (const std::string& sheet : sheets) frameCache->addSpriteFramesWithFile(sheet);
    addLampFlashSheet();

    char event[48];
    std::snprintf(event, sizeof event, "Game Scene Level %d", _level);
    AdvertisementWrapper::sendTrack(event);
    eng::UserDefault::getInstance()->setIntegerForKey(kLastVisit, _level);
    AdvertisementWrapper::setAdmobBannerVisible(true);
    GlobalConfig::getInstance()->setSceneTag("GameScene");
    lampUsed = false;

    // The order matters: initVariables() empties objects and clears levelFileBroken,
    // loadMapData(), called from initGameObjects(), fills in the level, and initHUD() reads the
    // result.
    initVariables();
    initAnimations();
    initGameObjects();
    initHUD();
    // Can come last although it lies behind the rest, because the z value and not the order of
    // adding decides what covers what.
    initBackground();
    scheduleUpdate();
    return true;
}

void GameScene::initVariables() {
    srand48(static_cast<long>(eng::Director::getInstance()->getCurrentTimeSeconds()));
    clawState = kSwinging;
    stepCount = 0;
    stepAccumulator = 0;
    clawLocked = levelStarted = paused = levelFinished = false;
    pullSoundId = -1;
    objects.clear();
    // Room for 64 objects without reallocating; a level may hold more.
    objects.reserve(64);
    baseReelSpeed = kBaseReelSpeed;
    playArea = eng::Rect(0, 0, visibleSize.width, visibleSize.height);
    grabbedObject = nullptr;
    // Counts explosions whose 3.3 seconds (0.3 to the blast and 3 to clear) are still running;
    // runExplosionEffect() raises it and its delayed action lowers it.
    blastsSettling = 0;
    objectsTaken = 0;
    levelFileBroken = false;

    // An item without a stored value starts as 0 or inactive. Using a power-up lowers the member
    // and not the stored number.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    coins = store->getIntegerForKey(kCurrentCoin, 0);
    dynamiteCount = store->getIntegerForKey(kCurrentDynamite, 0);
    lampCount = store->getIntegerForKey(kCurrentLamp, 0);
    timeItemCount = store->getIntegerForKey(kCurrentTime, 0);
    rockBookActive = store->getBoolForKey(kCurrentRock, false);
    goldBookActive = store->getBoolForKey(kCurrentGold, false);
    gemBookActive = store->getBoolForKey(kCurrentGems, false);
    energyDrinkActive = store->getBoolForKey(kCurrentPower, false);
    luckyLeafActive = store->getBoolForKey(kCurrentLuck, false);
    // Earnings start from zero in each level and are kept apart from the stored coins; the
    // displayed amount starts equal to them.
    money = 0;
    displayedMoney = money;
}

// The summary and pause layers are made here, hidden, because the key handlers ask both whether
// they are visible as soon as input is on.
void GameScene::initGameObjects() {
    summaryLayer = eng::Node::create();
    summaryLayer->setVisible(false);
    addChild(summaryLayer, kSummaryZ);
    // The dialogs' buttons answer the keys and the gamepad as well.
    summaryLayer->addChild(ButtonFocus::create(), ButtonFocus::kZOrder);
    initPauseDialog();
    initPauseButton();
    createMinerAt(eng::Vec2(visibleOrigin.x + visibleSize.width / 2 - 25, visibleOrigin.y + visibleSize.height - 180));
    if (!loadMapData(levelFilePath(_level).c_str())) {
        // An unreadable level opens as an empty field whose clock is already
        // out, so it ends on the first frame; it can never be won, so it pays
        // no star bonus and unlocks nothing, and since it was never played it
        // does not use up the items bought for it either.
        levelFileBroken = true;
        timeLeft = 0;
        targetScore1 = targetScore2 = targetScore3 = 1;
    }
}

void GameScene::initPauseDialog() {
    const float centreX = visibleOrigin.x + visibleSize.width / 2;
    const float centreY = visibleOrigin.y + visibleSize.height / 2;
    pauseLayer = eng::Node::create();
    pauseLayer->setVisible(false);
    addChild(pauseLayer, kPauseZ);
    eng::Sprite* dimmer = eng::Sprite::create(kDimmerPicture);
    dimmer->setPosition(centreX, centreY);
    // A picture with no width would mean dividing by zero. Otherwise just the width is stretched:
    // 1280 units on a 1600-unit view give a scale of 1.25.
    if (dimmer->getContentSize().width > 0)
        dimmer->setScaleX(visibleSize.width / dimmer->getContentSize().width);
    pauseLayer->addChild(dimmer, kPauseDimmerZ);
    eng::Sprite* frame = eng::Sprite::create(kPauseFramePicture);
    frame->setPosition(centreX, centreY);
    pauseLayer->addChild(frame, kPauseFrameZ);
    pauseMenu = eng::Menu::create();
    // At the frame's origin, so the buttons below are placed in the frame's own coordinates.
    pauseMenu->setPosition(0, 0);
    frame->addChild(pauseMenu, kPauseMenuZ);
    const float w = frame->getContentSize().width;
    const float h = frame->getContentSize().height;
    struct PauseButton {
        const char* frameName;
        float dy;
        void (GameScene::*callback)(eng::Ref*);
    };
    // dy counts upwards from the frame's middle: resume sits 66 above it, replay 43 and exit 150
    // below.
    const PauseButton buttons[] = {
        {"popup_pause_resume_btn_on.png", 66, &GameScene::resumeGame},
        {"popup_pause_replay_btn_on.png", -43, &GameScene::replay},
        {"popup_pause_exit_btn_on.png", -150, &GameScene::quitGameFalse},
    };
    for (const PauseButton& b : buttons) {
        CustomMenuItemSprite* item = CustomMenuItemSprite::createWithFrameName(b.frameName, this, b.callback);
        item->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        item->setPosition(w / 2, h / 2 + b.dy);
        pauseMenu->addChild(item);
    }
    pauseLayer->addChild(ButtonFocus::create(), ButtonFocus::kZOrder);
}

void GameScene::initPauseButton() {
    CustomMenuItemSprite* pauseButton =
        CustomMenuItemSprite::createWithFrameName("pause_btn.png", this, &GameScene::menuPauseCallback);
    const eng::Size size = pauseButton->getContentSize();
    // Centred in the 130-unit HUD band, nudged towards the corner.
    const float margin = (130 - size.height) / 2;
    pauseButton->setPosition(visibleOrigin.x + visibleSize.width - margin - size.width / 2 + 10,
                             visibleOrigin.y + visibleSize.height - margin - size.height / 2 + 22);
    // The button has a menu of its own, outside pauseLayer, so that pausing can disable it while
    // the dialog's buttons keep working.
    pauseButtonMenu = eng::Menu::create(pauseButton);
    pauseButtonMenu->setPosition(0, 0);
    addChild(pauseButtonMenu, kPauseButtonZ);
}

void GameScene::initBackground() {
    eng::Sprite* background = eng::Sprite::create(backgroundFileForLevel(_level));
    background->setPosition(visibleOrigin.x + visibleSize.width / 2,
                            visibleOrigin.y + visibleSize.height / 2);
    if (background->getContentSize().width > 0)
        background->setScaleX(visibleSize.width / background->getContentSize().width);
    addChild(background, kBackgroundZ);
}

// Twelve levels share a picture: 12 is the last with the first one, 13 the first with the second,
// and everything from 37 up uses the fourth. init() preloads by this same choice.
const char* GameScene::backgroundFileForLevel(int level) {
    if (level <= 12) return "background/game_bg_1.png";
    if (level <= 24) return "background/game_bg_2.png";
    if (level <= 36) return "background/game_bg_3.png";
    return "background/game_bg_4.png";
}

// Turns a position from the level file into one on the field. The sideways shift applies to every
// level; the listed ones are raised as well. In levels 46 to 48 that holds just for objects lower
// than 100: (200, 90) becomes (330, 170), while (200, 100) becomes (330, 100).
eng::Vec2 GameScene::placeObject(int level, float posX, float posY) {
    switch (level) {
        case 20: case 21: case 22: case 29: case 32: case 34: case 40: case 41:
            return {posX + kLevelShiftX, posY + 65};
        case 46: case 47: case 48:
            if (posY < 100) return {posX + kLevelShiftX, posY + 80};
            break;
        default:
            break;
    }
    return {posX + kLevelShiftX, posY};
}

bool GameScene::loadMapData(const char* path) {
    LevelFile level;
    // On failure no member has been written yet, so the caller has to set the clock and the scores
    // itself.
    if (!readLevelFile(path, level)) return false;
    mode = level.mode;
    // Four members are named here; a larger kItemKinds would leave null pointers at the end for
    // the loop to write through.
    int* const targets[LevelFile::kItemKinds] = {&targetItem1, &targetItem2, &targetItem3, &targetItem4};
    targetItemKinds = 0;
    for (int k = 0; k < LevelFile::kItemKinds; ++k) {
        *targets[k] = level.targetItems[k];
        // Counts the kinds with a target above zero, the same test initMod() uses, so its spacing
        // fits the icons it shows.
        if (*targets[k] > 0) ++targetItemKinds;
    }
    itemCount1 = itemCount2 = itemCount3 = itemCount4 = 0;
    targetScore1 = level.targetScores[0];
    targetScore2 = level.targetScores[1];
    targetScore3 = level.targetScores[2];
    // A level time of 60 starts the clock at 75.
    timeLeft = static_cast<float>(level.timeSeconds + kTimeGraceSeconds);

    for (const LevelObjectEntry& entry : level.objects) {
        BaseObject* object = BaseObject::objectWithID(entry.type, entry.hidden);
        // An entry for which no object could be made is left out and the rest of the level still
        // loads.
        if (!object) continue;
        object->setPosition(placeObject(_level, entry.posX, entry.posY));
        if (BaseObject::isCreature(entry.type)) runCreatureActions(object);
        // An object lives both in the scene, which draws it, and in objects, which blasts and the
        // lamp scan; taking one out of the level must undo both, as destroyExplodeItems() does.
        addChild(object, kObjectZ);
        objects.push_back(object);
    }
    return true;
}

void GameScene::onEnter() {
    eng::Layer::onEnter();
    // The scene is already built at this point, so pictures held by its sprites are in use and
    // stay.
    eng::TextureCache::getInstance()->removeUnusedTextures();
    setTouchEnabled(true);
    setKeyboardEnabled(true);
}

// Input has been on since onEnter(), so levelStarted is what tells the transition from play.
void GameScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    levelStarted = true;
}

void GameScene::onExit() {
    eng::Layer::onExit();
    // Empties the whole texture cache, not just this level's pictures, so whatever is needed later
    // has to be loaded again.
    eng::TextureCache::getInstance()->removeAllTextures();
    releaseSceneAnimations();
}
