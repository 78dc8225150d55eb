#pragma once
// A human-like player for the shipped levels. Where the greedy player of the
// level checks is perfect (it knows the catalogue and taps on the exact step),
// this one plays as a practised casual player does: it looks at the field,
// picks what looks valuable and is not blocked, waits for the swing and taps a
// little early or late, and so hooks the wrong thing now and then. It drives
// the real level-play scene through the test harness, uses no power-ups and
// never visits the shop; the game itself says whether the level was won.
#include <cstdint>
#include <cstdio>
#include <utility>
#include <random>
#include <vector>

#include "engine/base/Types.h"

namespace test {
class Harness;
}
class GameScene;
class BaseObject;

namespace levels {

// How quick and steady the player is.
struct Skill {
    double reactionMs = 250;  // mean delay from seeing the moment to the tap landing
    double spreadMs = 80;     // its standard deviation
    // How far ahead of the moment the player starts the tap; practice teaches
    // about the mean delay, so what is left is the spread. Negative: the mean.
    double leadMs = -1;

    double lead() const { return leadMs < 0 ? reactionMs : leadMs; }
};

// One play of one level, start to end.
struct RunResult {
    int level = 0;
    int run = 0;
    int stars = 0;              // the game's verdict: 0 lost, 1 to 3 won
    double targetSeconds = -1;  // of play when the one-star targets were met; -1 never
    double playedSeconds = 0;   // of play when the level ended
    int money = 0;
    bool itemsMet = false;      // the item bar full at the end (always, outside item mode)
    int shots = 0;
    int wrongCatches = 0;  // hooked something other than what it aimed at
    int misses = 0;        // the claw came back empty (nothing touched)
};

class HumanPlayer {
public:
    // The same skill, level and run give the same play (the game's own draws
    // are seeded from the clock, which the player sets from the run).
    HumanPlayer(test::Harness& harness, const Skill& skill);

    RunResult play(int level, int run);
    // Writes one line per look and per shot to the stream (nullptr: none).
    void setTrace(std::FILE* to) { trace_ = to; }

private:
    struct Plan {
        BaseObject* target = nullptr;  // compared, never followed: it may be gone
        int targetType = 0;
        eng::Vec2 aim;
        long tapFrame = 0;
    };
    bool choose(GameScene& scene, long frame, Plan& plan);
    double draw(double meanMs, double spreadMs);

    test::Harness& harness_;
    Skill skill_;
    std::mt19937_64 rng_;
    // Where the walkers are now and were a step ago, as the player sees them move.
    std::vector<std::pair<const BaseObject*, eng::Vec2>> seenNow_, seenBefore_;
    std::FILE* trace_ = nullptr;
};

// The player never looks at the backdrop or the dialog frames, and the level
// scene empties the picture cache when it is left, so every run would decode
// them again (most of a run's time): puts a plain picture in their place, in
// front of the harness's resource path. The game's rules read no picture's size.
void useStandInPictures(const test::Harness& harness);

}  // namespace levels
