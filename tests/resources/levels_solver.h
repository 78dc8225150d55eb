#pragma once
// A greedy player for the shipped levels, shared by the level checks: it takes
// the shot with the best money per second, at the claw's own speeds, so that a
// level it wins in time is one a player can win.
#include <map>
#include <optional>
#include <vector>

#include "engine/base/Types.h"

namespace levels {

// One object as the game lays it out: its screen position after the shift.
struct FieldObject {
    int type = 0;
    eng::Vec2 pos;
    bool hidden = false;
    bool walks = true;  // a creature is followed along its walk from pos
    float speedX = 0;   // when it does not walk: seen moving at this speed (units/s)
};

struct Catch {
    int type;
    double seconds;  // since the level started, when it was paid out
    int money;       // collected so far
};

struct GreedyResult {
    std::optional<double> seconds;  // when target and items were met, if at all
    std::vector<Catch> catches;
};

// Geometry of the field the claw works in (design units).
constexpr int kLevelCount = 48;                 // the shipped levels
constexpr float kFieldWidth = 1136;
constexpr float kFieldHeight = 640;
constexpr float kSurfaceY = 430;                  // everything below is underground
constexpr eng::Vec2 kPivot{1136 / 2 - 25 + 33, 640 - 180 + 38};  // the winch
constexpr float kCreatureWalkMax = 499;           // longest stretch a creature walks

// The shot the greedy player takes next: the angle to tap at, the steps it will
// cost (wait, out, back, reward) and the index in objects of what it hooks.
struct ShotChoice {
    int angle;
    long cost;
    size_t objectIndex;
};
// angle and swingStep are the swing's state now; seconds the level time now
// (where creatures are on their walk); need the item targets still open.
std::optional<ShotChoice> chooseShot(const std::vector<FieldObject>& objects, int angle, int swingStep,
                                     double seconds, const std::map<int, int>& need);

// Plays greedily until money >= target and every item target is met, giving up
// after budgetSeconds. items maps item kind (1..4) to the count needed.
GreedyResult playGreedy(const std::vector<FieldObject>& objects, int target,
                        const std::map<int, int>& items, double budgetSeconds);

}  // namespace levels
