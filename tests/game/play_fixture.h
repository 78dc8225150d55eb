#pragma once
// Small level files and frames written by a test into its own directory, and a
// fixture that starts a level from them through the harness.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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

namespace play {

struct FixtureObject {
    int type = 1;
    double posX = 0;
    double posY = 0;
    int hidden = 0;
};

struct FixtureLevel {
    int mode = 0;
    int items[4] = {0, 0, 0, 0};
    int scores[3] = {100, 200, 300};
    int time = 60;
    std::vector<FixtureObject> objects;
};

inline std::string plistHeader() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
}

inline std::string levelPlist(const FixtureLevel& level) {
    std::string s = plistHeader() + "<dict>\n<key>objects</key>\n<dict>\n";
    char buf[256];
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const FixtureObject& o = level.objects[i];
        std::snprintf(buf, sizeof buf,
                      "<key>object_%zu</key><dict><key>hidden</key><integer>%d</integer>"
                      "<key>posX</key><real>%.3f</real><key>posY</key><real>%.3f</real>"
                      "<key>type</key><integer>%d</integer></dict>\n",
                      i, o.hidden, o.posX, o.posY, o.type);
        s += buf;
    }
    s += "</dict>\n<key>settings</key>\n<dict>\n";
    std::snprintf(buf, sizeof buf, "<key>mode</key><integer>%d</integer>\n", level.mode);
    s += buf;
    for (int k = 0; k < 4; ++k) {
        std::snprintf(buf, sizeof buf, "<key>target_item_%d</key><integer>%d</integer>\n", k + 1, level.items[k]);
        s += buf;
    }
    for (int k = 0; k < 3; ++k) {
        std::snprintf(buf, sizeof buf, "<key>target_score_%d</key><integer>%d</integer>\n", k + 1,
                      level.scores[k]);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, "<key>time</key><integer>%d</integer>\n", level.time);
    s += buf;
    s += "</dict>\n</dict>\n</plist>\n";
    return s;
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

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
    explicit PlayFixture(const test::Harness::Options& options = {}) : harness(options) {
        levelDir = harness.writableDir() + "fixture/";
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->createDirectory(levelDir);
        files->createDirectory(levelDir + "levels/");
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), levelDir);
        files->setSearchPaths(paths);
    }

    void writeLevel(int number, const FixtureLevel& level) { writeRaw(number, levelPlist(level)); }
    void writeRaw(int number, const std::string& text) {
        writeText(levelDir + "levels/level_" + std::to_string(number) + ".plist", text);
    }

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
        } while (game->clawState != 0 && frames < limit);
        return frames;
    }

    test::Harness harness;
    std::string levelDir;
};

}  // namespace play
