/*
 * Builds the loading screen and hands over to the title without waiting for any work to finish.
 * init lays out the caption and background, seeds the random numbers and starts a timed sequence
 * on the layer, which ends by asking SceneFlow for the title route.
 */
#include "app/LoadingScene.h"

#include <cstdlib>
#include <new>

#include "app/GameFont.h"
#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

eng::Scene* LoadingScene::createScene() {
    return screen::sceneWith<LoadingScene>();
}

// A failed allocation gives null here, which initAndAutorelease passes through.
LoadingScene* LoadingScene::create() {
    return screen::initAndAutorelease(new (std::nothrow) LoadingScene());
}

namespace {
// The caption is added before the background, so these values and not the order of adding keep it
// in front.
enum LoadingZOrder { kLoadingBackgroundZ = 0, kLoadingCaptionZ = 1 };
}  // namespace

bool LoadingScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visibleSize = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    // The origin is added because the visible area need not start at 0,0.
    const eng::Vec2 centre(origin.x + visibleSize.width / 2, origin.y + visibleSize.height / 2);

    GlobalConfig::getInstance()->setSceneTag("LoadingScene");

    eng::Label* label = eng::Label::createWithTTF("Loading...", kGameFont, 40,
                                                  eng::Size::ZERO, eng::TextHAlignment::CENTER,
                                                  eng::TextVAlignment::TOP);
    // The picture behind is busy; a dark rim keeps the word readable on it.
    label->enableOutline(eng::Color4B(62, 36, 14, 255), 3);
    label->setPosition(centre);
    addChild(label, kLoadingCaptionZ);

    // Scaled by width alone, with the height following: a picture half as wide as the visible area
    // is drawn at twice its size.
    eng::Sprite* background = eng::Sprite::create("Graphics/background.png");
    background->setPosition(centre);
    // A missing picture is an empty sprite of width 0: leave its scale alone.
    if (background->getContentSize().width > 0)
        background->setScale(visibleSize.width / background->getContentSize().width);
    addChild(background, kLoadingBackgroundZ);

    // Seeding from the director's clock makes a run repeatable when that clock starts at a fixed
    // time.
    srand48(static_cast<long>(director->getCurrentTimeSeconds()));

    finishPreloadCallback(nullptr);
    return true;
}

void LoadingScene::finishPreloadCallback(eng::Node* /*sender*/) {
    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds),
                                    eng::CallFunc::create([this] { changeScene(); })));
}

void LoadingScene::changeScene() {
    SceneFlow::go(SceneFlow::Route::kLoadingToTitle);
}
