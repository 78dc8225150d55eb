/*
 * Checks the screen that stands between two others: where it leads, when it leaves and what it
 * does to the sprite frame cache. The factory puts the target and its arguments into static
 * fields, and the running screen later reads them to build the next scene. Because those statics
 * and the singletons outlive a single scene, the table tests destroy the configuration and build a
 * new harness for each row. Timing is measured in harness steps of a sixtieth of a second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "app/TransferScene.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "tests/support/Harness.h"

namespace {

class TransferSceneTest : public testing::Test {
protected:
    test::Harness h_;
};

// True when the scene has exactly one child and that child is a Layer of the given type. A null
// scene gives false, so a failed cast can be passed in directly.
template <class Layer>
bool sceneHolds(eng::Scene* scene) {
    return scene && scene->getChildrenCount() == 1 &&
           dynamic_cast<Layer*>(scene->getChildren()[0]) != nullptr;
}

TEST_F(TransferSceneTest, FactoryStoresItsArgumentsAndTagsTheScreen) {
    // The three numbers differ, so arguments stored in the wrong order would show.
    h_.run(TransferScene::createScene(TransferScene::SHOP, 17, 1, 99));
    EXPECT_EQ(TransferScene::nextScene, TransferScene::SHOP);
    EXPECT_EQ(TransferScene::arg1, 17);
    EXPECT_EQ(TransferScene::arg2, 1);
    EXPECT_EQ(TransferScene::arg3, 99);
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag(), "TransferScene0");
}

// One row of the table: what the factory is given, and how to recognise the result both in the
// next scene and in the static fields it was set up with.
struct Target {
    const char* label;
    TransferScene::NextScene next;
    int arg1;
    // Checked on the scene the director runs after the change.
    std::function<bool(eng::Scene*)> isExpected;
    std::function<bool()> staticsHold;
};

TEST(TransferSceneTargets, ChangeSceneGoesWhereItWasToldAndHidesItself) {
    const std::vector<Target> table = {
        {"title, first entry", TransferScene::TITLE, 1, sceneHolds<TitleScene>,
         [] { return TitleScene::firstEntry; }},
        {"title, later entry", TransferScene::TITLE, 0, sceneHolds<TitleScene>,
         [] { return !TitleScene::firstEntry; }},
        {"level map", TransferScene::LEVEL_MAP, 0, sceneHolds<LevelScene>, [] { return true; }},
        {"shop", TransferScene::SHOP, 12, sceneHolds<ShopScene>, [] { return ShopScene::_level == 12; }},
        {"level play, in a 0.4 s fade", TransferScene::GAME, 5,
         [](eng::Scene* s) {
             // With a fade the director runs the transition itself, so the level has to be looked
             // for in its incoming scene. One step after the change the 0.4 s are far from over
             // and the transition is still the running scene.
             auto* fade = dynamic_cast<eng::TransitionFade*>(s);
             return fade && fade->getDuration() == 0.4f && sceneHolds<GameScene>(fade->getInScene());
         },
         [] { return GameScene::_level == 5; }},
        {"unknown target falls back to the title", static_cast<TransferScene::NextScene>(9), 0,
         sceneHolds<TitleScene>, [] { return !TitleScene::firstEntry; }},
    };
    for (const Target& row : table) {
        SCOPED_TRACE(row.label);
        // Drops the configuration left by the row before, so each row starts from a new one.
        GlobalConfig::destroyInstance();
        test::Harness h;
        h.run(TransferScene::createScene(row.next, row.arg1, 0, 0));
        h.step();
        // Holds a reference, so the layer can still be asked about its visibility after
        // changeScene has told the director to replace its scene.
        eng::RefPtr<TransferScene> transfer = h.findFirst<TransferScene>();
        ASSERT_TRUE(transfer);
        // For the first row arg1 is 1, so this stores false and changeScene must turn it to true;
        // for the rows with 0 it is the other way round.
        TitleScene::firstEntry = row.arg1 == 0;  // the opposite of what must be stored
        // No row uses -1 as a level, so a value left over from an earlier row can't satisfy the
        // check.
        ShopScene::_level = GameScene::_level = -1;

        // Called directly instead of waiting for the delay. The statics and the hidden layer are
        // checked at once; the new scene is checked only after the next step, when the director
        // has made the change.
        transfer->changeScene();
        EXPECT_TRUE(row.staticsHold());
        EXPECT_FALSE(transfer->isVisible());
        h.step();
        EXPECT_TRUE(row.isExpected(eng::Director::getInstance()->getRunningScene()));
    }
    GlobalConfig::destroyInstance();
}

TEST(TransferSceneTiming, WaitsHalfASecondWhenAskedElseThreeTenths) {
    struct Case {
        int arg2;
        int framesStillWaiting;
        int framesGone;
    };
    // At 60 steps a second, 29 and 31 frames are 0.483 s and 0.517 s, on either side of 0.5 s; 17
    // and 19 are 0.283 s and 0.317 s, around 0.3 s. The -4 shows that a negative value asks for
    // the long wait too.
    for (const Case& c : {Case{1, 29, 31}, Case{0, 17, 19}, Case{-4, 29, 31}}) {
        SCOPED_TRACE(c.arg2);
        GlobalConfig::destroyInstance();
        test::Harness h;
        h.run(TransferScene::createScene(TransferScene::LEVEL_MAP, 0, c.arg2, 0));
        h.step(c.framesStillWaiting);
        EXPECT_NE(h.findFirst<TransferScene>(), nullptr);
        EXPECT_EQ(h.findFirst<LevelScene>(), nullptr);
        // Steps only the difference, since the frames already run still count: 29 + 2 = 31.
        h.step(c.framesGone - c.framesStillWaiting);
        EXPECT_NE(h.findFirst<LevelScene>(), nullptr);
    }
    GlobalConfig::destroyInstance();
}

TEST_F(TransferSceneTest, CleanerDiscardsTheFrameCacheButSpritesKeepTheirFrames) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("Graphics/image_hud_1.plist"));
    ASSERT_GT(cache->getFrameCount(), 0u);
    // A frame in use when the cache goes must live on with its sprite.
    eng::SpriteFrame* frame = eng::SpriteFrame::createWithTexture(nullptr, eng::Rect(0, 0, 4, 4));
    cache->addSpriteFrame(frame, "transfer-test-frame");
    // The sprite takes its own reference to the frame, which is what must keep it alive once the
    // cache has let go.
    eng::RefPtr<eng::Sprite> held = eng::Sprite::createWithSpriteFrame(frame);

    h_.run(TransferScene::createScene(TransferScene::TITLE, 0, 1, 0));
    h_.step();  // entering runs the cleaner
    // Fetched again, because the pointer taken before the cleaner ran may no longer be the current
    // cache.
    eng::SpriteFrameCache* fresh = eng::SpriteFrameCache::getInstance();
    EXPECT_EQ(fresh->getFrameCount(), 0u);
    EXPECT_FALSE(fresh->isSpriteFramesWithFileLoaded("Graphics/image_hud_1.plist"));
    EXPECT_EQ(held->getSpriteFrame(), frame);
    EXPECT_GE(frame->getReferenceCount(), 1u);
}

}  // namespace

namespace {

TEST_F(TransferSceneTest, AfterPreloadingItLoadsEverySheetCleansAtATenthAndLeavesAtHalfASecond) {
    h_.run(TransferScene::createScene(TransferScene::LEVEL_MAP, 0, 1, 0));
    h_.step();
    TransferScene* transfer = h_.findFirst<TransferScene>();
    ASSERT_NE(transfer, nullptr);
    transfer->stopAllActions();  // only the preload variant's timing counts here

    // Called by hand in place of a finished preload; the sheets must be loaded by the time it
    // returns.
    transfer->finishPreloadCallback(nullptr);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (const char* sheet : {"Graphics/image_hud_1.plist", "Graphics/image_hud_2.plist",
                              "Graphics/image_effect.plist", "Graphics/image_miner.plist",
                              "Graphics/image_object_1.plist", "Graphics/image_object_2.plist",
                              "Graphics/image_object_3.plist", "Graphics/image_shopkeeper.plist"})
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(sheet)) << sheet;

    h_.step(4);  // 0.067 s
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
        "Graphics/image_hud_1.plist"));
    h_.step(3);  // 0.117 s: the cleaner has run
    EXPECT_EQ(eng::SpriteFrameCache::getInstance()->getFrameCount(), 0u);
    // 4 + 3 + 22 = 29 frames since the callback, just short of half a second. The two steps that
    // follow bring it to 31, or 0.517 s.
    h_.step(22);  // 0.483 s
    EXPECT_EQ(h_.findFirst<LevelScene>(), nullptr);
    h_.step(2);
    EXPECT_NE(h_.findFirst<LevelScene>(), nullptr);
}

}  // namespace
