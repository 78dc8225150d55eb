#pragma once
#include <cstddef>
#include <vector>

#include "engine/assets/Animation.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Layer.h"
#include "level/BaseObject.h"

struct LevelReward;

namespace eng {
class AudioEngine;
class Event;
class Label;
class Menu;
class Scene;
class Sprite;
class SpriteFrameCache;
class Touch;
}  // namespace eng

// The level-play screen: one layer per played level. Its state is split across
// game/*.cpp by concern (setup, claw and frame step, creatures, HUD, animations,
// and the level end, pause, power-up, explosion and reward files).
//
// Ownership: objects still in the ground are held by `objects` (counted) and by
// the layer (children at z 4); the sixteen scene animations are held from
// initAnimations until the scene is left. Every other pointer field is a node
// of this layer's tree, valid while the layer lives (nullptr before it is built).
class GameScene : public eng::Layer {
public:
    // Stores the level number in _level and wraps a new GameScene in a new scene.
    static eng::Scene* scene(int level);
    static GameScene* create();
    static int _level;

    ~GameScene() override = default;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    // Keys and pad buttons: shoot, pause, the three stock power-ups; a lost
    // window focus pauses.
    void onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event* event) override;
    // Starts the claw on its way when it is swinging; a tap below the HUD does this.
    void shootClaw();

    // Depths, back to front, for every file of the scene: first of the
    // layer's own children, then inside the head-up display and the summary.
    enum LayerZOrder : int {
        kBackgroundZ = 0,
        kPauseButtonZ = 1,
        kMinerZ = 2,      // the miner and his rope
        kClawZ = 3,
        kObjectZ = 4,     // objects in the ground, thrown dynamite, blasts, the money bubble
        kHudZ = 5,        // hudLayer: bars, cells and stock buttons, their labels drawn after them all
        kPauseZ = 9,
        kTimeBonusZ = 10,
        kFlyingZ = 20,    // diamonds and icons on their way to the HUD, the lamp's flash
        kSummaryZ = 20,

        // Inside hudLayer.
        kHudBarZ = 0,     // the target, money, clock and item-target bars
        kHudCellZ = 1,    // the item cells with their icons
        kHudButtonsZ = 2, // the menu of the stock buttons, over their cells
        // A label or icon on the bar, cell or button that holds it.
        kOnItsPictureZ = 2,

        // Inside summaryLayer: the dimmer just under the dialog frame.
        kSummaryDimmerZ = 19,
        kSummaryFrameZ = 21,
        // On the dialog frame.
        kFrameDecorZ = 1,  // the badge, the empty star slots, texts
        kFrameMenuZ = 2,
        kFlyingStarZ = 2,

        // Inside the claw head: the open and closed claw and its right jaw,
        // the catch over them, the left jaw in front of the catch.
        kClawPartZ = 1,
        kCaughtObjectZ = 2,
        kClawFrontJawZ = 3,
        // On an object: the glow of a one-level power-up.
        kObjectGlowZ = 2,
        // Inside pauseLayer: the dimmer, the dialog frame, its buttons on it.
        kPauseDimmerZ = 1,
        kPauseFrameZ = 2,
        kPauseMenuZ = 2,
    };
    // Units per fixed step the claw comes home at with nothing on it; an object
    // takes its weight off this.
    static constexpr float kBaseReelSpeed = 5.0f;
    // What the claw is doing; clawState holds one of these.
    enum ClawState : int { kSwinging = 0, kShooting = 1, kReeling = 2 };
    // The miner's poses, the keys of runMinerAnimation.
    enum MinerPose : int { kPoseShoot = 0, kPosePull = 1, kPoseThrow = 3, kPoseIdle = 4 };
    // Frames of the four target item kinds, in kind order.
    static constexpr const char* kTargetItemIconFrames[4] = {"ic_target_item_1.png", "ic_target_item_2.png",
                                                             "ic_target_item_3.png", "ic_target_item_4.png"};
    // Light text vanishes against the sky and the dialogs' light card: a dark
    // rim keeps it readable.
    static constexpr eng::Color4B kTextRim{92, 52, 18, 255};

    // --- setup (game/setup.cpp)
    void initVariables();
    void initBackground();
    void initGameObjects();
    // Steps of initGameObjects: the hidden pause dialog and the pause button.
    void initPauseDialog();
    void initPauseButton();
    // Reads a level file and lays its objects out; false when the file cannot be
    // read at all (the field then stays empty). Bad entries are logged and skipped.
    bool loadMapData(const char* path);
    // Where a level-file position lands in the design area (shift by level).
    static eng::Vec2 placeObject(int level, float posX, float posY);
    // Background picture for a level number.
    static const char* backgroundFileForLevel(int level);

    // --- claw and the frame step (game/claw.cpp)
    void createMinerAt(const eng::Vec2& position);
    bool grabbedItem(BaseObject* object);
    void connect2PointsWithSprite(const eng::Vec2& from, const eng::Vec2& to, eng::Sprite* sprite,
                                  bool horizontal);
    static float vectorToAngle(const eng::Vec2& v);
    // Squared distance (no square root).
    static double distanceBetweenPoints(const eng::Vec2& a, const eng::Vec2& b);
    // The claw tip in scene coordinates.
    eng::Vec2 clawTip() const;
    void runFixedStep();
    void stepSwinging();
    void stepShooting();
    void stepReeling();
    void payOut(BaseObject* object);
    void flyDiamondToItemBar(int kind);
    void showIdleClaw();
    void showOpenClaw();
    void showGrippingClaw();
    bool hasVisibleObject() const;
    // Reel speed per fixed step for what hangs on the claw.
    float reelSpeed() const;

    // --- creatures (game/creatures.cpp)
    void runCreatureActions(BaseObject* creature);
    eng::Animation* creatureAnimation(int type) const;

    // --- head-up display (game/hud.cpp)
    void initHUD();
    // The money, target and clock bars with their labels, and the reward label.
    void initHudBars();
    // The dynamite, extra-time and lamp buttons with their cells and counters.
    void initStockButtons(eng::Menu* menu);
    // The five passive items' cells, dim unless active.
    void initPassiveCells();
    void initMod();
    void checkItemLeft();
    void updateHUD(float dt);
    void updateDianamiteDisplay(float dt);
    // The numbers the HUD's counters show: a step formats a text only when its
    // number changed (time, money, three stocks, four item counts).
    int shownSeconds = -1, shownMoney = -1;
    int shownCounts[7] = {-1, -1, -1, -1, -1, -1, -1};

    // --- animations (game/animations.cpp)
    void initAnimations();
    void runMinerAnimation(int key);
    void resetMinerAnimation();
    void releaseSceneAnimations();

    // --- level end, pause, power-ups, explosions, rewards
    // (game/summary.cpp, pause.cpp, powerups.cpp, explosions.cpp, rewards.cpp;
    // members of these concerns may be added inside this block only)
    void processGameSum();
    // Ends the level once nothing visible is left and every catch has been paid
    // out (nothing on the claw, no reward showing, the count-up caught up, no
    // blast settling). Checked every fixed step, whatever the last catch paid;
    // a field that never held a visible object is left to the clock.
    void endLevelIfFieldCleared();
    bool isCatchUnderway() const;
    void showSummaryDialog(bool won);
    // The dialogs' common beginning: ads, the frozen level and HUD, the dimmer.
    void freezeForSummary();
    void showWonDialog(const LevelReward& reward);
    void showLostDialog();
    void addItemTargets(eng::Node* frame);
    // Everything the end of a level writes, in one transaction: the item save,
    // and for a won level (reward set) its stars, the bank and the unlock.
    void saveLevelEnd(const LevelReward* reward);
    void showAdmobFullscreen();
    void goToShopScene(eng::Ref* sender);
    void replay(eng::Ref* sender);
    void menuReplayCallback(eng::Ref* sender);
    void gameOver(eng::Ref* sender);
    void quitGameFalse(eng::Ref* sender);
    void quitGame(eng::Ref* sender);
    void menuPauseCallback(eng::Ref* sender);
    void resumeGame(eng::Ref* sender);
    void menuDynamiteCallback(eng::Ref* sender);
    void throwDynamite();
    void dynamiteExplode(eng::Ref* sender);
    void clearItem(eng::Ref* sender);
    void menuTimeCallback(eng::Ref* sender);
    void menuLampCallback(eng::Ref* sender);
    // The lamp flash's sheet: its frames now, its picture when first drawn.
    void addLampFlashSheet();
    // The lamp button is pressed: if the lamp can be used, its flash starts
    // decoding on a worker, so that the release finds it (mostly) ready.
    void prepareLampFlash();
    void runExplosionEffect(const eng::Vec2& position);
    void destroyExplodeItems(eng::Ref* sender);
    // The lucky reward rule: turns a lucky bag's or pearl's code (0..7) into the
    // reward argument of runRewardAnimation; codes 5..7 add their money to `money`.
    int luckyReward(int code);
    void runRewardAnimation(int reward);
    void waitForMoneyBubble();
    // The "+amount" bubble that rises from the claw; the claw waits for it.
    void showMoneyBubble(int amount);
    // The item save: the stocks left and the one-level items cleared, all eight
    // keys in one transaction (nothing for a level file that could not be read).
    void saveItems();
    // A won power-up's icon flying from the claw into its cell; the lamp's
    // variant shrinks and fades a little faster.
    void flyRewardIcon(const char* frameName, eng::Node* cell, bool lampVariant);
    // --- end of the level end, pause, power-ups, explosions, rewards block

    // --- level state (all zero until init)
    std::vector<eng::RefPtr<BaseObject>> objects;
    int clawState = kSwinging;  // a ClawState
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    eng::SpriteFrameCache* frameCache = nullptr;
    eng::AudioEngine* audioEngine = nullptr;
    int coins = 0;
    bool levelFinished = false;
    int stepCount = 0;
    double stepAccumulator = 0;
    float baseReelSpeed = 0;
    eng::Rect playArea;
    int money = 0;
    int targetScore1 = 0;
    int targetScore2 = 0;
    int targetScore3 = 0;
    int displayedMoney = 0;
    float timeLeft = 0;
    bool levelStarted = false;
    bool paused = false;
    bool clawLocked = false;
    int dynamiteCount = 0;
    int lampCount = 0;
    int timeItemCount = 0;
    bool rockBookActive = false;
    bool goldBookActive = false;
    bool gemBookActive = false;
    bool luckyLeafActive = false;
    bool energyDrinkActive = false;
    bool lampUsed = false;
    eng::Node* hudLayer = nullptr;
    eng::Label* timeLabel = nullptr;
    eng::Label* moneyLabel = nullptr;
    eng::Label* targetLabel = nullptr;
    eng::Label* rewardLabel = nullptr;
    eng::Label* dynamiteCountLabel = nullptr;
    eng::Label* timeItemCountLabel = nullptr;
    eng::Label* lampCountLabel = nullptr;
    eng::Node* pauseLayer = nullptr;
    eng::Menu* pauseButtonMenu = nullptr;
    eng::Menu* pauseMenu = nullptr;
    eng::Sprite* pointBar = nullptr;
    eng::Sprite* targetBar = nullptr;
    eng::Sprite* clockBar = nullptr;
    eng::Node* summaryLayer = nullptr;
    eng::Sprite* energyDrinkCell = nullptr;
    eng::Sprite* luckyLeafCell = nullptr;
    eng::Sprite* rockBookCell = nullptr;
    eng::Sprite* goldBookCell = nullptr;
    eng::Sprite* gemBookCell = nullptr;
    eng::Sprite* dynamiteCell = nullptr;
    eng::Sprite* timeItemCell = nullptr;
    eng::Sprite* lampCell = nullptr;
    eng::Sprite* energyDrinkIcon = nullptr;
    eng::Sprite* rockBookIcon = nullptr;
    eng::Sprite* goldBookIcon = nullptr;
    eng::Sprite* gemBookIcon = nullptr;
    eng::Sprite* luckyLeafIcon = nullptr;
    eng::Sprite* targetItemIcon1 = nullptr;
    eng::Sprite* targetItemIcon2 = nullptr;
    eng::Sprite* targetItemIcon3 = nullptr;
    eng::Sprite* targetItemIcon4 = nullptr;
    eng::Sprite* miner = nullptr;
    eng::Sprite* clawClosed = nullptr;
    eng::Sprite* clawOpen = nullptr;
    eng::Sprite* clawRight = nullptr;
    eng::Sprite* clawLeft = nullptr;
    eng::Sprite* rope = nullptr;
    eng::Node* clawPivot = nullptr;
    eng::Node* clawHead = nullptr;
    BaseObject* grabbedObject = nullptr;  // a child of clawHead while set
    eng::AnimationCache* animationCache = nullptr;
    eng::RefPtr<eng::Animation> mouseAnimation;
    eng::RefPtr<eng::Animation> mouseBombAnimation;
    eng::RefPtr<eng::Animation> mouseDiamondAnimation;
    eng::RefPtr<eng::Animation> mouseDiamond1Animation;
    eng::RefPtr<eng::Animation> mouseDiamond2Animation;
    eng::RefPtr<eng::Animation> mouseDiamond3Animation;
    eng::RefPtr<eng::Animation> mouseDiamond4Animation;
    eng::RefPtr<eng::Animation> appearAnimation;
    eng::RefPtr<eng::Animation> tntAnimation;
    eng::RefPtr<eng::Animation> minerLampAnimation;
    eng::RefPtr<eng::Animation> fishAnimation;
    eng::RefPtr<eng::Animation> fishBombAnimation;
    eng::RefPtr<eng::Animation> fishDiamond1Animation;
    eng::RefPtr<eng::Animation> fishDiamond2Animation;
    eng::RefPtr<eng::Animation> fishDiamond3Animation;
    eng::RefPtr<eng::Animation> fishDiamond4Animation;
    eng::Sprite* targetItemBar = nullptr;
    int mode = 0;
    int targetItem1 = 0;
    int targetItem2 = 0;
    int targetItem3 = 0;
    int targetItem4 = 0;
    int targetItemKinds = 0;
    int itemCount1 = 0;
    int itemCount2 = 0;
    int itemCount3 = 0;
    int itemCount4 = 0;
    eng::Label* targetItemLabel1 = nullptr;
    eng::Label* targetItemLabel2 = nullptr;
    eng::Label* targetItemLabel3 = nullptr;
    eng::Label* targetItemLabel4 = nullptr;
    int pullSoundId = 0;
    float swingStep = 0;
    // Explosions whose fireballs are still to clear; the field is not judged
    // cleared until they have.
    int blastsSettling = 0;
    // Objects hooked or blown up so far.
    int objectsTaken = 0;
    // The level file could not be read: the level ends at once and costs nothing.
    bool levelFileBroken = false;

    // Fixed step of the claw, the count-up and the end checks (seconds).
    static constexpr double kFixedStep = 1.0 / 60.0;

protected:
    GameScene() = default;
};
