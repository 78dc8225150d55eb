/*
 * Bridges two screens with a short pause in which picture caches are emptied. createScene stores
 * the target and its arguments in statics; entering the layer cleans up and starts a timer whose
 * callback routes through SceneFlow. Instances share those statics, which are read on entry and
 * again when the timer fires, so one hand-over must finish before the next is set up.
 * finishPreloadCallback is a second way to the same clean-up and change.
 */
#include "app/TransferScene.h"

#include <cstdlib>
#include <new>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// With these defaults, a layer made by create() alone goes to the plain title after 0.3 s.
TransferScene::NextScene TransferScene::nextScene = TransferScene::TITLE;
int TransferScene::arg1 = 0;
int TransferScene::arg2 = 0;
int TransferScene::arg3 = 0;

namespace {
constexpr float kLongWaitSeconds = 0.5f;
constexpr float kShortWaitSeconds = 0.3f;
constexpr float kCleanAfterSeconds = 0.1f;
constexpr float kChangeAfterSeconds = 0.5f;

constexpr const char* kAllSheets[] = {
    "Graphics/image_hud_1.plist",      "Graphics/image_hud_2.plist",
    "Graphics/image_effect.plist",     "Graphics/image_miner.plist",
    "Graphics/image_object_1.plist",   "Graphics/image_object_2.plist",
    "Graphics/image_object_3.plist",   "Graphics/image_shopkeeper.plist",
};
}  // namespace

eng::Scene* TransferScene::createScene(NextScene next, int first, int second, int third) {
    nextScene = next;
    arg1 = first;
    arg2 = second;
    arg3 = third;
    return screen::sceneWith<TransferScene>();
}

TransferScene* TransferScene::create() {
    return screen::initAndAutorelease(new (std::nothrow) TransferScene());
}

bool TransferScene::init() {
    if (!eng::Layer::init()) return false;
    GlobalConfig::getInstance()->setSceneTag("TransferScene");
    // Seeds from whole seconds, so two layers made in the same second restart the same drand48
    // sequence.
    srand48(static_cast<long>(eng::Director::getInstance()->getCurrentTimeSeconds()));
    return true;
}

void TransferScene::onEnter() {
    eng::Layer::onEnter();
    cleaner();
    runAction(eng::Sequence::create(
        eng::DelayTime::create(arg2 != 0 ? kLongWaitSeconds : kShortWaitSeconds),
        eng::CallFunc::create([this] { changeScene(); })));
}

void TransferScene::cleaner() {
    eng::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    eng::SpriteFrameCache::destroyInstance();
    // Textures go last: a cached frame can still hold its texture, which would then not count as
    // unused.
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

void TransferScene::changeScene() {
    using Route = SceneFlow::Route;
    switch (nextScene) {
        case LEVEL_MAP: SceneFlow::go(Route::kTransferToMap); break;
        case SHOP: SceneFlow::go(Route::kTransferToShop, arg1); break;
        case GAME: SceneFlow::go(Route::kTransferToLevel, arg1); break;
        // Shares the default branch, so a value outside the enum also ends at the title.
        case TITLE:
        default: SceneFlow::go(arg1 != 0 ? Route::kTransferToFirstTitle : Route::kTransferToTitle); break;
    }
    setVisible(false);
}

void TransferScene::finishPreloadCallback(eng::Node* /*sender*/) {
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : kAllSheets) frames->addSpriteFramesWithFile(sheet);
    // Both sequences start together, so the delays are not added: the change comes 0.4 s after the
    // clean-up.
    runAction(eng::Spawn::create(
        eng::Sequence::create(eng::DelayTime::create(kCleanAfterSeconds),
                              eng::CallFunc::create([this] { cleaner(); })),
        eng::Sequence::create(eng::DelayTime::create(kChangeAfterSeconds),
                              eng::CallFunc::create([this] { changeScene(); }))));
}
