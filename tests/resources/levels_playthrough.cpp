// Plays every shipped level in the real level-play scene with the greedy
// player at the controls: it watches the swing, taps when the claw points at
// the shot it chose, and must pass the level before the countdown ends. This
// proves the levels against the game itself (its claw, hook test, walks,
// lucky rewards), not only against the solver's model of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"
#include "level/LevelFile.h"
#include "tests/resources/levels_solver.h"
#include "tests/support/Harness.h"

namespace {

using levels::kLevelCount;
// Below the head-up display, where a tap shoots the claw.
constexpr float kTapX = 568, kTapY = 200;

struct Outcome {
    bool passed = false;
    double seconds = 0;  // of play when the targets were met (or when it stopped)
    int money = 0;
};

std::map<int, int> openItems(const GameScene& s) {
    const int targets[4] = {s.targetItem1, s.targetItem2, s.targetItem3, s.targetItem4};
    const int counts[4] = {s.itemCount1, s.itemCount2, s.itemCount3, s.itemCount4};
    std::map<int, int> need;
    for (int k = 0; k < 4; ++k)
        if (targets[k] > counts[k]) need[k + 1] = targets[k] - counts[k];
    return need;
}

// The game's own verdict, as it stored it: a won level unlocks the next one
// (level 48 unlocks a 49th).
bool gameJudgedWon(int level) {
    return eng::UserDefault::getInstance()->getBoolForKey(unlockedLevelKey(level + 1).c_str(), false);
}

Outcome playLevel(test::Harness& harness, int level, int playSeconds) {
    harness.run(GameScene::scene(level));
    harness.step();
    GameScene* scene = harness.findFirst<GameScene>();
    Outcome out;
    if (!scene) return out;
    for (int guard = 0; guard < 600 && !scene->levelStarted; ++guard) harness.step();
    const float startTime = scene->timeLeft;
    std::optional<levels::ShotChoice> plan;
    bool planOnCreature = false;
    std::map<const BaseObject*, eng::Vec2> lastSeen;
    for (int frame = 0; frame < 60 * (playSeconds + 20); ++frame) {
        // Where the creatures are heading, as a player sees them move.
        std::map<const BaseObject*, float> speed;
        for (const auto& o : scene->objects) {
            auto it = lastSeen.find(o.get());
            if (it != lastSeen.end()) speed[o.get()] = (o->getPosition().x - it->second.x) * 60;
            lastSeen[o.get()] = o->getPosition();
        }
        out.seconds = startTime - scene->timeLeft;
        out.money = scene->money;
        if (scene->money >= scene->targetScore1 && openItems(*scene).empty()) {
            // The player would stop here; the clock is run out so that the
            // game itself judges the level, as it does when time is up.
            scene->timeLeft = 0;
            for (int guard = 0; guard < 60 * 20 && !scene->levelFinished; ++guard) harness.step();
            out.passed = scene->levelFinished && gameJudgedWon(level);
            return out;
        }
        if (scene->levelFinished) {
            out.passed = gameJudgedWon(level);
            return out;
        }
        if (out.seconds > playSeconds) return out;
        if (scene->clawState == GameScene::kSwinging && !scene->clawLocked) {
            const int angle = static_cast<int>(std::lround(scene->clawPivot->getRotation()));
            if (!plan || planOnCreature) {
                // A moving target is aimed at again every frame.
                std::vector<levels::FieldObject> field;
                for (const auto& o : scene->objects)
                    field.push_back({o->objectType, o->getPosition(), o->hidden, false, speed[o.get()]});
                plan = levels::chooseShot(field, angle, static_cast<int>(scene->swingStep), 0,
                                          openItems(*scene));
                if (!plan) return out;  // nothing worth taking is in reach
                planOnCreature = BaseObject::isCreature(field[plan->objectIndex].type);
            }
            if (angle == plan->angle) {
                harness.touchDown(kTapX, kTapY);
                harness.step();
                harness.touchUp(kTapX, kTapY);
                plan.reset();
                continue;
            }
        }
        harness.step();
    }
    return out;
}

TEST(LevelPlaythrough, TheGreedyPlayerPassesEveryLevelInTheGameWithinItsTime) {
    test::Harness harness;
    std::printf("%5s %8s %8s %8s\n", "level", "target", "money", "seconds");
    for (int level = 1; level <= kLevelCount; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelFile file;
        ASSERT_TRUE(readLevelFile(levelFilePath(level), file));
        const int time = file.timeSeconds;
        const int target = file.targetScores[0];
        const Outcome out = playLevel(harness, level, time);
        EXPECT_TRUE(out.passed) << "made " << out.money << " of " << target << " in " << out.seconds << " s";
        std::printf("%5d %8d %8d %7.1fs\n", level, target, out.money, out.seconds);
    }
}

}  // namespace
