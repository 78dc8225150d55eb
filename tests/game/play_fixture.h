#pragma once
// Small level files and frames written by a test into its own directory, and a
// fixture that starts a level from them through the harness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "tests/support/Harness.h"
#include "tests/support/LevelFiles.h"

namespace play {

using test::FixtureLevel;
using test::FixtureObject;
using test::levelPlist;
using test::plistHeader;
using test::writeText;

// A plain frame of the given size in the shared cache, so a test controls the
// sizes the layout depends on.
inline void registerFrame(const std::string& name, int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width * height * 4), 200);
    eng::Image* image = eng::Image::create();
    image->initWithRawData(rgba.data(), width, height);
    eng::Texture2D* texture = eng::Texture2D::createWithImage(image);
    eng::SpriteFrame* frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, float(width), float(height)));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

// Loads the level scene's sheets now, so frames registered afterwards win.
inline void preloadSceneSheets() {
    for (const char* sheet : {"Graphics/image_miner.plist", "Graphics/image_hud_1.plist",
                              "Graphics/image_object_1.plist", "Graphics/image_object_2.plist",
                              "Graphics/image_object_3.plist", "Graphics/image_effect.plist"})
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

class PlayFixture : public ::testing::Test {
protected:
    explicit PlayFixture(const test::Harness::Options& options = {})
        : harness(options), overlay(harness) {}

    void writeLevel(int number, const FixtureLevel& level) { overlay.writeLevel(number, level); }
    void writeRaw(int number, const std::string& text) { overlay.writeLevelText(number, text); }

    // Builds the level's scene and runs its first frame (it is then entered and
    // its transition, there being none, has finished).
    GameScene* start(int number) {
        harness.run(GameScene::scene(number));
        harness.step(1);
        return harness.findFirst<GameScene>();
    }
    GameScene* start(int number, const FixtureLevel& level) {
        writeLevel(number, level);
        return start(number);
    }

    // Holds the claw straight down, swinging stopped, ready to shoot.
    static void aimStraightDown(GameScene* game) {
        game->clawPivot->setRotation(0);
        game->swingStep = 0;
    }
    // The design position below the pivot at the given depth (claw hanging down).
    static eng::Vec2 belowPivot(GameScene* game, float depth) {
        const eng::Vec2 pivot = game->clawPivot->getPosition();
        return {pivot.x, pivot.y - depth};
    }
    // A level-file position that lands at the given design position (no shift level).
    static FixtureObject objectAt(int type, eng::Vec2 design, int hidden = 0) {
        return FixtureObject{type, design.x - 130.0, design.y, hidden};
    }
    // Taps in the field below the HUD band.
    void shoot() { harness.tap(568, 200); }
    // Steps until the claw is back at the winch (or the limit is reached).
    int stepUntilSwinging(GameScene* game, int limit = 2000) {
        int frames = 0;
        do {
            harness.step(1);
            ++frames;
        } while (game->clawState != GameScene::kSwinging && frames < limit);
        return frames;
    }

    test::Harness harness;
    test::ResourceOverlay overlay;
};

}  // namespace play
