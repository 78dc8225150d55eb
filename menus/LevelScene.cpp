/*
 * Builds the level map from pictures, a list of marker positions and the stored progress, and
 * turns touches and keys into scrolling or an opened briefing. Scrolling changes the x of mapNode,
 * which clampMap keeps in range. A drag sets x directly, while flicks and arrow keys set
 * scrollVelocity and scrollDamping, which update plays out frame by frame. A tap is looked up in
 * levelMarkers and handed to menuLevelCallback, which reads the level number from the marker's
 * tag. Whether dialogLayer is visible decides how a touch or key is taken.
 */
#include "menus/LevelScene.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "app/SettingsKeys.h"
#include "engine/events/InputAction.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "menus/MenuSupport.h"
#include "platform/AdvertisementWrapper.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

constexpr int kMapPictureCount = 10;
constexpr const char* kLevelPositionsFile = "Graphics/levels.plist";
constexpr int kStartingCoins = 8000;
constexpr int kMaxStars = 3;
// The move action of the per-frame glide, so that a finger can take the map
// over from it (see onTouchMoved).
constexpr int kGlideActionTag = 0x6c1de;

enum ZOrder { kMapZ = 0, kMarkerZ = 1, kNumberZ = 2 };
enum LayerZOrder { kMapNodeZ = 0, kMenuZ = 2, kCoinPanelZ = 2, kDialogZ = 3 };
constexpr int kMapCoinLabelZ = 1;  // on the coin panel

// Stars from the store: values outside 0..3 fill none.
int shownStars(int stored) { return stored >= 0 && stored <= kMaxStars ? stored : 0; }

}  // namespace

eng::Scene* LevelScene::scene() {
    return screen::sceneWith<LevelScene>();
}

LevelScene* LevelScene::create() {
    return screen::initAndAutorelease(new (std::nothrow) LevelScene());
}

LevelScene::~LevelScene() = default;

// The steps depend on their order: the sprite sheets are loaded before a frame is asked for by
// name, coins is read before the coin panel shows it, and mapNode and dialogLayer exist before
// anything is added to them.
bool LevelScene::init() {
    if (!eng::Layer::init()) return false;

    eng::TextureCache::getInstance()->removeUnusedTextures();
    AdvertisementWrapper::setAdmobBannerVisible(false);

    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    GlobalConfig::getInstance()->setSceneTag("LevelScene");

    frameCache = eng::SpriteFrameCache::getInstance();
    frameCache->addSpriteFramesWithFile("Graphics/image_hud_1.plist");
    frameCache->addSpriteFramesWithFile("Graphics/image_hud_2.plist");

    // Writing the value straight back is what gives a fresh profile its money.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    coins = store->getIntegerForKey(kCurrentCoin, kStartingCoins);
    store->setIntegerForKey(kCurrentCoin, coins);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);
    dialogLayer = eng::Layer::create();
    dialogLayer->setVisible(false);
    addChild(dialogLayer, kDialogZ);
    mapNode = eng::Node::create();
    addChild(mapNode, kMapNodeZ);

    initMapPictures();
    const float lastVisitX = initLevelMarkers();
    // With no speed and a divisor of 1 the map stands still. The divisor must not stay at its
    // initial 0: update would compute 0 / 0 and carry the NaN into the map's position.
    scrollVelocity = 0;
    scrollDamping = 1;
    initCoinPanel();
    initBackButton(menu);
    initConfirmScene();

    setKeyboardEnabled(true);
    // The buttons lie in front of the map and take their touches first; the map
    // must not swallow, or a drag that starts on the map would starve them.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    scheduleUpdate();

    // Puts the last visited marker in the middle of the screen: with a width of 1200 and a marker
    // at 3000, x becomes 600 - 3000 = -2400. Without a last visit it becomes 600, which clampMap
    // brings back to 0.
    mapNode->setPositionX(visibleSize.width / 2 - lastVisitX);
    clampMap();
    decodeMapPicturesNearView();
    return true;
}

void LevelScene::decodeMapPicturesNearView() {
#if CQ_THREADS
    // What is on screen, in the map's units, and a screen's width either way:
    // time enough for a worker to decode a picture before a glide reaches it.
    const float shown = visibleOrigin.x - mapNode->getPositionX();
    // With a width of 1200, an origin of 0 and the map at -2400, the range runs from 1200 to 4800.
    // A picture from 0 to 880 is passed over, one from 880 to 1760 is near enough.
    const float from = shown - visibleSize.width, to = shown + 2 * visibleSize.width;
    for (eng::Sprite* picture : mapPictures) {
        eng::Texture2D* texture = picture->getTexture();
        if (!texture || !texture->isWaitingForFirstDraw()) continue;
        const float left = picture->getPositionX(), right = left + picture->getContentSize().width;
        if (right < from || left > to) continue;
        eng::TextureCache::getInstance()->preloadImages({texture->getPath()});
    }
#endif
    // Without workers each picture is read when it is first drawn.
}

// Lays the pictures end to end. clampMap uses the fixed MAP_WIDTH, not the sum of widths made
// here, so the ten pictures have to average 880 units for the two to agree.
void LevelScene::initMapPictures() {
    float pictureX = 0;
    const float middleY = visibleOrigin.y + visibleSize.height / 2;
    for (int n = 1; n <= kMapPictureCount; ++n) {
        char file[32];
        std::snprintf(file, sizeof file, "Graphics/map%d.png", n);
        // A visit to the map mostly shows a screen or two of it: a picture is
        // read when the view comes near it (decodeMapPicturesNearView), at the
        // latest when it is first drawn.
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImageWhenFirstDrawn(file);
        eng::Sprite* picture = texture ? eng::Sprite::createWithTexture(texture) : eng::Sprite::create();
        mapPictures.push_back(picture);
        picture->setAnchorPoint({0, 0.5f});
        picture->setPosition(pictureX, middleY);
        mapNode->addChild(picture, kMapZ);
        pictureX += picture->getContentSize().width;
    }
}

// The place of an entry in the list is its level number, starting at 1, and the unlock and star
// keys are built from it. An entry put in the middle would shift the stored progress of the levels
// after it.
float LevelScene::initLevelMarkers() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const eng::ValueVector positions =
        eng::FileUtils::getInstance()->getValueVectorFromFile(kLevelPositionsFile);
    if (positions.empty()) eng::log("level map: no level positions in %s", kLevelPositionsFile);
    const int lastVisit = store->getIntegerForKey(kLastVisit, 0);
    float lastVisitX = 0;
    int n = 0;
    // One line of the player's progress as the map shows it, for bug reports.
    std::string progress;
    for (const eng::Value& entry : positions) {
        ++n;
        const eng::ValueMap& position = entry.asValueMap();
        auto coordinate = [&position](const char* key) {
            auto it = position.find(key);
            return it == position.end() ? 0 : it->second.asInt();
        };
        const eng::Vec2 at(static_cast<float>(coordinate("x")), static_cast<float>(coordinate("y")));
        if (n == lastVisit) lastVisitX = at.x;
        const bool unlocked = n == 1 || store->getBoolForKey(unlockedLevelKey(n).c_str(), false);
        const int filled = shownStars(store->getIntegerForKey(levelStarKey(n).c_str(), 0));
        addLevelMarker(n, at, unlocked, filled);
        if (unlocked) progress += " " + std::to_string(n) + "(" + std::to_string(filled) + ")";
    }
    eng::log("level map: bank %d, unlocked levels (stars):%s", coins, progress.c_str());
    return lastVisitX;
}

// A locked level gets no tag and no place in levelMarkers, so markerAt cannot find it. Calls have
// to come in rising level order: markerAt prefers the earliest entry and the confirm key opens the
// last.
void LevelScene::addLevelMarker(int level, const eng::Vec2& at, bool unlocked, int filledStars) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", level);
    eng::Label* numberLabel = menus::label(number, 35);
    numberLabel->setColor(eng::Color3B::RED);
    numberLabel->setPosition(at.x, at.y - 27);
    mapNode->addChild(numberLabel, kNumberZ);

    eng::Sprite* marker = menus::frameSprite(unlocked ? "cocvang.png" : "cocda.png");
    marker->setPosition(at);
    marker->setScale(0.7f);
    mapNode->addChild(marker, kMarkerZ);
    if (!unlocked) return;
    marker->setTag(level);
    levelMarkers.emplace_back(marker);
    for (int s = 0; s < kMaxStars; ++s) {
        eng::Sprite* star = menus::frameSprite(s < filledStars ? "star_on.png" : "star_off.png");
        star->setScale(0.8f);
        star->setPosition(at.x - 30 + 30 * s, at.y + 55);
        mapNode->addChild(star, kNumberZ);
    }
}

void LevelScene::initCoinPanel() {
    coinPanel = menus::frameSprite("diemhientai.png");
    coinPanel->setAnchorPoint({1, 0});
    coinPanel->setPosition(visibleOrigin.x + visibleSize.width - 20, 10);
    addChild(coinPanel, kCoinPanelZ);
    char money[16];
    std::snprintf(money, sizeof money, "%d", coins);
    coinLabel = eng::Label::createWithTTF(money, menus::kFont, 30, eng::Size::ZERO,
                                          eng::TextHAlignment::CENTER);
    coinLabel->setAnchorPoint({0.5f, 0.5f});
    const eng::Size panel = coinPanel->getContentSize();
    coinLabel->setPosition(panel.width / 2 - 22, panel.height / 2 + 1);
    coinPanel->addChild(coinLabel, kMapCoinLabelZ);
}

void LevelScene::initBackButton(eng::Menu* menu) {
    CustomMenuItemSprite* back =
        CustomMenuItemSprite::createWithFrameName("backtarget.png", this, &LevelScene::menuBackCallback);
    back->setAnchorPoint({0.5f, 0.5f});
    back->setPosition(visibleOrigin.x + visibleSize.width / 2 - 500,
                      visibleOrigin.y + visibleSize.height / 2 - 270);
    menu->addChild(back);
}

void LevelScene::onEnter() {
    eng::Layer::onEnter();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

void LevelScene::onExit() {
    eng::Layer::onExit();
    eng::TextureCache::getInstance()->removeAllTextures();
}

// For a visible width of 1200 the allowed x runs from 1200 - 8800 = -7600 up to 0. This needs a
// visible width below MAP_WIDTH.
void LevelScene::clampMap() {
    const float leftmost = visibleSize.width - MAP_WIDTH;
    const float y = mapNode->getPositionY();
    if (mapNode->getPositionX() > 0)
        mapNode->setPosition(0, y);
    else if (mapNode->getPositionX() < leftmost)
        mapNode->setPosition(leftmost, y);
}

// touchTime has to restart here because update adds to it in every frame, touched or not.
bool LevelScene::onTouchBegan(eng::Touch*, eng::Event*) {
    if (dialogLayer->isVisible()) return false;
    dragStartMapX = mapNode->getPositionX();
    touchTime = 0;
    dragged = false;
    // scrollVelocity is kept on purpose: a gliding map goes on gliding.
    return true;
}

// The new x comes from the whole distance since the touch began, not from the last event. If the
// map started at -100 and the finger is 300 to the right, 200 is clamped to 0, and the map moves
// back only once the distance falls below 100.
void LevelScene::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const float dx = touch->getLocation().x - touch->getStartLocation().x;
    // The finger owns the map: a glide step still pending from the last frame
    // would otherwise put it back where the finger took it from.
    mapNode->stopActionByTag(kGlideActionTag);
    mapNode->setPositionX(dragStartMapX + dx);
    // The cast drops the fraction, so 70.9 is still a tap and 71 a drag. Moving back does not
    // clear the flag.
    if (std::abs(static_cast<int>(dx)) > kTapRadius) dragged = true;
    clampMap();
}

eng::Sprite* LevelScene::markerAt(const eng::Vec2& mapPoint) const {
    for (const eng::RefPtr<eng::Sprite>& marker : levelMarkers) {
        const eng::Vec2 d = mapPoint - marker->getPosition();
        // The box is a quick first cut and the circle decides: an offset of 50, 50 passes the box
        // but misses, as 5000 is more than 4900, while 40, 50 gives 4100 and hits.
        if (std::abs(static_cast<int>(d.x)) > kTapRadius ||
            std::abs(static_cast<int>(d.y)) > kTapRadius)
            continue;
        if (d.x * d.x + d.y * d.y <= static_cast<float>(kTapRadius * kTapRadius)) return marker.get();
    }
    return nullptr;
}

// A tap on a marker returns early and keeps the current speed. Otherwise a touch longer than
// kMinFlickSeconds replaces the speed, so a finger held still, with dx 0, stops a running glide.
void LevelScene::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (!dragged) {
        eng::log("click click");
        if (eng::Sprite* marker = markerAt(mapNode->convertToNodeSpace(touch->getLocation()))) {
            menuLevelCallback(marker);
            return;
        }
    }
    if (touchTime > kMinFlickSeconds) {
        // 300 units in 0.25 s are 1200 per second, or 20 per frame. As each frame keeps nine
        // tenths, such a flick carries the map about 20 * 10 = 200 units.
        const float dx = touch->getLocation().x - touch->getStartLocation().x;
        // Units per second over the touch, turned into units per 1/60 s frame.
        scrollVelocity = (dx / touchTime) / 60;
        scrollDamping = kFlickDamping;
    }
}

// Each frame drops what is left of the previous move and starts a new one from the current
// position, with the same action object. dt sets only how long the move takes; its length is
// scrollVelocity, so the pace per second follows the frame rate.
void LevelScene::update(float dt) {
    touchTime += dt;
    const eng::Vec2 position = mapNode->getPosition();
    mapNode->stopActionByTag(kGlideActionTag);
    if (!glide) {
        glide = eng::MoveTo::create(dt, position);
        glide->setTag(kGlideActionTag);
    }
    glide->initWithDuration(dt, {position.x + scrollVelocity, position.y});
    mapNode->runAction(glide.get());
    scrollVelocity -= scrollVelocity / scrollDamping;
    clampMap();
    decodeMapPicturesNearView();
}

void LevelScene::onKeyPressed(eng::EventKeyboard::KeyCode key, eng::Event*) {
    // The briefing takes its keys through its own focus.
    if (dialogLayer->isVisible()) return;
    switch (eng::inputActionOf(key)) {
        // Left is positive because the map node moves right to show what lies to its left.
        case eng::InputAction::LEFT: scrollVelocity = kKeyScrollSpeed; break;
        case eng::InputAction::RIGHT: scrollVelocity = -kKeyScrollSpeed; break;
        case eng::InputAction::CONFIRM:
            if (!levelMarkers.empty()) menuLevelCallback(levelMarkers.back().get());
            return;
        default: return;
    }
    scrollDamping = kFlickDamping;
}

// Back closes an open briefing first and leaves the map only when none is open.
void LevelScene::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (eng::inputActionOf(key) != eng::InputAction::BACK) return;
    if (dialogLayer->isVisible())
        menuCloseCallback(nullptr);
    else
        menuBackCallback(nullptr);
}

void LevelScene::menuBackCallback(eng::Ref*) {
    menus::playEffect(menus::kClickSound);
    SceneFlow::go(SceneFlow::Route::kMapToTitle);
}

// Also false before init has made the dialog layer.
bool LevelScene::isDialogOpen() const { return dialogLayer && dialogLayer->isVisible(); }
