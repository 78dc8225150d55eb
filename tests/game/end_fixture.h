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
#include "widgets/CustomMenuItemSprite.h"

namespace end {

inline eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

// Every node below root (root excluded), children in drawing order.
inline std::vector<eng::Node*> descendants(eng::Node* root) {
    std::vector<eng::Node*> out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        n->sortAllChildren();
        for (eng::Node* c : n->getChildren()) {
            out.push_back(c);
            walk(c);
        }
    };
    if (root) walk(root);
    return out;
}

template <class T>
std::vector<T*> all(eng::Node* root) {
    std::vector<T*> out;
    for (eng::Node* n : descendants(root))
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
    return out;
}

inline eng::Label* labelWithText(eng::Node* root, const std::string& text) {
    for (eng::Label* l : all<eng::Label>(root))
        if (l->getString() == text) return l;
    return nullptr;
}

inline std::vector<std::string> textsIn(eng::Node* root) {
    std::vector<std::string> out;
    for (eng::Label* l : all<eng::Label>(root)) out.push_back(l->getString());
    return out;
}

inline int timesPlayed(eng::RecordingAudioBackend& audio, const std::string& path) {
    const std::vector<std::string> played = audio.playedEffects();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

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
    // Shoots straight down and steps until something is hooked or the claw
    // turns back (clawState 2); returns the frames it took.
    int shootUntilReeling(GameScene* game, int limit = 400) {
        aimStraightDown(game);
        shoot();
        int frames = 0;
        while (game->clawState != 2 && frames < limit) {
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
