// The whole journey of a new player, end to end: loading screen, title, map,
// briefing, shop, level 1 won by a scripted claw, the won dialog and the shop
// for level 2; then the executable is started again on the same data
// directory and must show the progress that was stored.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/LoadingScene.h"
#include "app/SettingsKeys.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/Harness.h"
#include "widgets/CustomMenuItemSprite.h"

using menutest::readBool;
using menutest::readInt;
using menutest::waitFor;

namespace {

namespace fs = std::filesystem;

constexpr float kCx = 1136.0f / 2, kCy = 640.0f / 2;
// Objects worth the trip: the medium gold and up (level 1 holds enough of them).
constexpr int kWorthwhileValue = 100;

void tapNode(test::Harness& h, eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 c = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    h.tap(c.x, c.y);
    h.step();
}

// The object the claw would reach first along its present direction.
BaseObject* aimedObject(GameScene* game) {
    const eng::Vec2 pivot =
        game->clawPivot->getParent()->convertToWorldSpace(game->clawPivot->getPosition());
    const eng::Vec2 tip = game->clawTip();
    const eng::Vec2 dir = (tip - pivot).getNormalized();
    BaseObject* first = nullptr;
    float firstAlong = 1e9f;
    for (const eng::RefPtr<BaseObject>& object : game->objects) {
        if (!object->isVisible() || !object->getParent()) continue;
        const eng::Vec2 p = object->getParent()->convertToWorldSpace(object->getPosition());
        const eng::Vec2 d = p - tip;
        const float along = d.dot(dir);
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        const float reach = std::sqrt(object->radius * object->radius + 400);
        if (along > 0 && across < reach && along < firstAlong) {
            first = object.get();
            firstAlong = along;
        }
    }
    return first;
}

// Plays the running level: shoots whenever the claw points at worthwhile gold
// with nothing in front of it. Returns when the level has ended.
GameScene* playLevel(test::Harness& h, int maxSeconds) {
    for (int frame = 0; frame < maxSeconds * 60; ++frame) {
        GameScene* game = h.findFirst<GameScene>();
        if (!game) return nullptr;
        if (game->levelFinished) return game;
        if (game->levelStarted && !game->paused && !game->clawLocked && game->clawState == 0) {
            BaseObject* target = aimedObject(game);
            // Well clear of the head-up area at the top and of the buttons.
            if (target && target->value >= kWorthwhileValue) {
                h.tap(kCx, kCy - 40);
                continue;
            }
        }
        h.step();
    }
    return h.findFirst<GameScene>();
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult runGame(const std::string& args, const std::string& logFile) {
    const std::string command = std::string(CQ_BINARY_DIR) + "/claw-quarry " + args + " > '" +
                                logFile + "' 2>&1";
    RunResult result;
    const int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

std::string writeScript(const fs::path& dir, const std::string& name, const std::string& text) {
    const fs::path path = dir / name;
    std::ofstream(path) << text;
    return path.string();
}

TEST(JourneyTest, NewPlayerWinsLevelOneAndFindsItAgainAfterARestart) {
    const fs::path dataDir = fs::temp_directory_path() /
                             ("cq-journey-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    int bank = 0, stars = 0;
    {
        test::Harness h;
        h.run(LoadingScene::createScene());
        TitleScene* title = waitFor<TitleScene>(h, 200);
        ASSERT_NE(title, nullptr);
        h.stepSeconds(0.7f);  // the fade is over, input is taken again
        h.tap(kCx + 260, kCy + 130);

        LevelScene* map = waitFor<LevelScene>(h, 200);
        ASSERT_NE(map, nullptr);
        h.stepSeconds(0.7f);
        EXPECT_EQ(map->coins, 8000);
        ASSERT_FALSE(map->levelMarkers.empty());
        const eng::Vec2 marker = map->levelMarkers[0]->getPosition() + map->mapNode->getPosition();
        h.tap(marker.x, marker.y);
        ASSERT_TRUE(map->isDialogOpen());
        tapNode(h, map->playButton);

        ShopScene* shop = waitFor<ShopScene>(h);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(ShopScene::_level, 1);
        tapNode(h, shop->itemButtons[ShopScene::kDynamite - 1]);
        tapNode(h, shop->buyButton);
        EXPECT_EQ(readInt(kCurrentDynamite), 1);
        EXPECT_EQ(shop->coins, 7500);
        h.tap(kCx + 480, kCy - 250);  // play

        GameScene* game = waitFor<GameScene>(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(GameScene::_level, 1);
        EXPECT_EQ(readInt(kCurrentCoin), 7500);
        EXPECT_EQ(game->dynamiteCount, 1);

        game = playLevel(h, 90);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->levelFinished);
        EXPECT_GE(game->money, game->targetScore1);
        h.stepSeconds(1.5f);  // the dialog has come in
        EXPECT_TRUE(readBool(unlockedLevelKey(2)));
        stars = readInt(levelStarKey(1), 0);
        EXPECT_GE(stars, 1);
        bank = readInt(kCurrentCoin);
        EXPECT_GT(bank, 7500);  // bonuses of a won level

        game->goToShopScene(nullptr);  // the won dialog's next button
        shop = waitFor<ShopScene>(h);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(ShopScene::_level, 2);
        EXPECT_EQ(shop->coins, bank);
        EXPECT_EQ(readInt(kLastVisit), 2);

        // Hand the store over to the next run as the game leaves it.
        const fs::path store = eng::UserDefault::getInstance()->getFilePath();
        eng::UserDefault::destroyInstance();
        fs::copy_file(store, dataDir / store.filename(), fs::copy_options::overwrite_existing);
    }

    // Second run: loading (1 s with the fade), title, start, and the map.
    const std::string toMap = writeScript(dataDir, "to_map.txt", "90 tap 828 450\n");
    const std::string shot = (dataDir / "map_after_restart.png").string();
    RunResult second = runGame("--headless --data-dir '" + dataDir.string() + "' --frames 160 --script '" +
                                   toMap + "' --screenshot '" + shot + "'",
                               (dataDir / "second.log").string());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    const std::string progress = "level map: bank " + std::to_string(bank) +
                                 ", unlocked levels (stars): 1(" + std::to_string(stars) + ") 2(0)";
    EXPECT_NE(second.output.find(progress), std::string::npos) << second.output;
    EXPECT_TRUE(fs::exists(shot));

    // Third run: back from the map to the title, back again quits cleanly.
    const std::string quit =
        writeScript(dataDir, "quit.txt", "90 tap 828 450\n160 back\n200 back\n");
    RunResult third = runGame("--headless --data-dir '" + dataDir.string() + "' --frames 2000 --script '" +
                                  quit + "'",
                              (dataDir / "third.log").string());
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(third.output.find(progress), std::string::npos) << third.output;
    EXPECT_NE(third.output.find("title screen: quit"), std::string::npos) << third.output;

    if (!HasFailure()) fs::remove_all(dataDir);
}

}  // namespace
