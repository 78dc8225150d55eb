#pragma once
// Helpers shared by the level-end, pause, power-up, explosion and reward tests.
#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Label.h"
#include "engine/storage/UserDefault.h"
#include "tests/game/play_fixture.h"
#include "tests/support/Queries.h"
#include "widgets/CustomMenuItemSprite.h"

namespace end {

inline eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

using test::all;
using test::descendants;
using test::labelWithText;
using test::textsIn;
using test::timesPlayed;

// Epoch seconds of a local time of day (on an arbitrary fixed date).
inline double localTimeOfDay(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 15;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<double>(std::mktime(&t));
}

class EndFixture : public play::PlayFixture {
protected:
    explicit EndFixture(const test::Harness::Options& options = {}) : PlayFixture(options) {}
    // Shoots straight down and steps until something is hooked or the claw
    // turns back (kReeling); returns the frames it took.
    int shootUntilReeling(GameScene* game, int limit = 400) {
        aimStraightDown(game);
        shoot();
        int frames = 0;
        while (game->clawState != GameScene::kReeling && frames < limit) {
            harness.step(1);
            ++frames;
        }
        return frames;
    }
    // Runs a queued scene change and returns the new scene's layer of type T.
    template <class T>
    T* sceneAfterChange() {
        harness.step(1);
        return harness.findFirst<T>();
    }
};

}  // namespace end
