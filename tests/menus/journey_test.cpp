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

using test::kCx;
using test::kCy;
// Objects worth the trip: the medium gold and up (level 1 holds enough of them).
constexpr int kWorthwhileValue = 100;

// Taps through the harness and writes each one down as a line of an input
// script, by frame, so the executable can be played the same way.
class Player {
public:
    explicit Player(test::Harness& harness) : h(harness) {}
    // Frames are counted from the first frame of the scene just run.
    void start(eng::Scene* first) {
        h.run(first);
        baseFrame = eng::Director::getInstance()->getTotalFrames();
    }
    void tap(float x, float y) {
        script += std::to_string(frame()) + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
        h.tap(x, y);
    }
    void tapNode(eng::Node* node) {
        const eng::Vec2 c = test::Harness::centreOf(node);
        tap(c.x, c.y);
        h.step();
    }
    unsigned frame() const { return eng::Director::getInstance()->getTotalFrames() - baseFrame; }

    test::Harness& h;
    unsigned baseFrame = 0;
    std::string script;
};

// The won dialog's next button, found by its picture.
CustomMenuItemSprite* nextButton(test::Harness& h) {
    for (CustomMenuItemSprite* item : h.findAll<CustomMenuItemSprite>())
        if (item->isEffectivelyVisible() &&
            menutest::showsFrame(item->getNormalImage(), "popup_next_btn.png"))
            return item;
    return nullptr;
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
GameScene* playLevel(Player& player, int maxSeconds) {
    test::Harness& h = player.h;
    for (int frame = 0; frame < maxSeconds * 60; ++frame) {
        GameScene* game = h.findFirst<GameScene>();
        if (!game) return nullptr;
        if (game->levelFinished) return game;
        if (game->levelStarted && !game->paused && !game->clawLocked && game->clawState == GameScene::kSwinging) {
            BaseObject* target = aimedObject(game);
            // Well clear of the head-up area at the top and of the buttons.
            if (target && target->value >= kWorthwhileValue) {
                player.tap(kCx, kCy - 40);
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
    fs::create_directories(dataDir / "first");
    int bank = 0, stars = 0;
    std::string script;
    unsigned lastFrame = 0;
    {
        // The rehearsal: the same journey in this process, where every step
        // can be checked, written down as the input script of the first run.
        test::Harness h;
        Player player(h);
        player.start(LoadingScene::createScene());
        TitleScene* title = waitFor<TitleScene>(h, 200);
        ASSERT_NE(title, nullptr);
        h.stepSeconds(0.7f);  // the fade is over, input is taken again
        player.tapNode(title->startButton);

        LevelScene* map = waitFor<LevelScene>(h, 200);
        ASSERT_NE(map, nullptr);
        h.stepSeconds(0.7f);
        EXPECT_EQ(map->coins, 8000);
        ASSERT_FALSE(map->levelMarkers.empty());
        const eng::Vec2 marker = map->levelMarkers[0]->getPosition() + map->mapNode->getPosition();
        player.tap(marker.x, marker.y);
        ASSERT_TRUE(map->isDialogOpen());
        player.tapNode(map->playButton);

        ShopScene* shop = waitFor<ShopScene>(h);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(ShopScene::_level, 1);
        player.tapNode(shop->itemButtons[ShopScene::kDynamite - 1]);
        player.tapNode(shop->buyButton);
        EXPECT_EQ(readInt(kCurrentDynamite), 1);
        EXPECT_EQ(shop->coins, 7500);
        player.tap(kCx + 480, kCy - 250);  // play

        GameScene* game = waitFor<GameScene>(h);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(GameScene::_level, 1);
        EXPECT_EQ(readInt(kCurrentCoin), 7500);
        EXPECT_EQ(game->dynamiteCount, 1);

        game = playLevel(player, 90);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->levelFinished);
        EXPECT_GE(game->money, game->targetScore1);
        h.stepSeconds(1.5f);  // the dialog has come in
        EXPECT_TRUE(readBool(unlockedLevelKey(2)));
        stars = readInt(levelStarKey(1), 0);
        EXPECT_GE(stars, 1);
        bank = readInt(kCurrentCoin);
        EXPECT_GT(bank, 7500);  // bonuses of a won level

        CustomMenuItemSprite* next = nextButton(h);
        ASSERT_NE(next, nullptr);
        player.tapNode(next);
        shop = waitFor<ShopScene>(h);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(ShopScene::_level, 2);
        EXPECT_EQ(shop->coins, bank);
        EXPECT_EQ(readInt(kLastVisit), 2);
        script = player.script;
        lastFrame = player.frame();
    }

    // First run of the executable on a fresh data directory, with the same
    // clock start as the rehearsal.
    const std::string journey = writeScript(dataDir, "journey.txt", script);
    const std::string data = "'" + (dataDir / "first").string() + "'";
    const std::string common = "--headless --seed 1700000000 --data-dir " + data;
    RunResult first = runGame(common + " --frames " + std::to_string(lastFrame + 30) + " --script '" +
                                  journey + "'",
                              (dataDir / "first.log").string());
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("level map: bank 8000, unlocked levels (stars): 1(0)\n"),
              std::string::npos)
        << first.output;

    // Second run: loading (1 s with the fade), title, start, and the map.
    const std::string toMap = writeScript(dataDir, "to_map.txt", "90 tap 828 450\n");
    const std::string shot = (dataDir / "map_after_restart.png").string();
    RunResult second = runGame(common + " --frames 160 --script '" + toMap + "' --screenshot '" + shot + "'",
                               (dataDir / "second.log").string());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    const std::string progress = "level map: bank " + std::to_string(bank) +
                                 ", unlocked levels (stars): 1(" + std::to_string(stars) + ") 2(0)";
    EXPECT_NE(second.output.find(progress), std::string::npos) << "script:\n" << script << second.output;
    EXPECT_TRUE(fs::exists(shot));

    // Third run: back from the map to the title, back again quits cleanly.
    const std::string quit = writeScript(dataDir, "quit.txt", "90 tap 828 450\n160 back\n200 back\n");
    RunResult third = runGame(common + " --frames 2000 --script '" + quit + "'",
                              (dataDir / "third.log").string());
    EXPECT_EQ(third.exitCode, 0) << third.output;
    EXPECT_NE(third.output.find(progress), std::string::npos) << third.output;
    EXPECT_NE(third.output.find("title screen: quit"), std::string::npos) << third.output;

    if (!HasFailure() && !std::getenv("CQ_KEEP_JOURNEY")) fs::remove_all(dataDir);
}

}  // namespace
