#pragma once
// Fair reach for people, the rule the level tool builds to
// (tools/levels/reach.py holds the same numbers). A greedy player with a
// perfect tap fetches a diamond from the swing's turning point far out or
// between rocks; a person cannot count on that. So every diamond an item
// target asks for, or a spare of its kind, lies within kFairReach of the winch
// and kFairAngle of straight down with a clear line to it and out of reach of
// every blast (a walker carrying one counts when its shortest walk passes
// such a point), and no explosive lies where it shields the centre of the
// swing near the winch.
#include <map>
#include <string>
#include <vector>

#include "tests/resources/levels_solver.h"

namespace levels {

constexpr double kFairReach = 400;       // units from the winch to the diamond's centre
constexpr double kFairAngle = 60;        // degrees from straight down
constexpr double kLineClearance = 5;     // the line passes other hit circles by this much
constexpr double kShortestWalk = 250;    // the game draws a walk of 250 to 499 units
constexpr double kSwingCentre = 15;      // degrees either side of straight down
constexpr double kShieldDepth = 300;     // nearer explosives shield what lies behind them
constexpr double kBlastRoom = 150;       // a blast destroys what lies within 140 units
constexpr double kLongestWalk = 499;     // a walker with a bomb may be anywhere on a walk this long

// True when the straight line from the winch to `to` passes clear of every
// visible object lying still, other than objects[skip].
bool clearLine(const std::vector<FieldObject>& objects, eng::Vec2 to, size_t skip);
// No explosive lying within kBlastRoom of p, no walker with a bomb passing that close.
bool safeFromBlasts(const std::vector<FieldObject>& objects, eng::Vec2 p);
// Whether objects[i] (a diamond or a walker carrying one) is fairly within reach.
bool fairlyReachable(const std::vector<FieldObject>& objects, size_t i);
// One line per item kind with fewer fairly reachable diamonds than it asks for.
std::vector<std::string> reachProblems(const std::vector<FieldObject>& objects, const std::map<int, int>& items);
// One line per explosive lying where it shields the centre of the swing.
std::vector<std::string> shieldProblems(const std::vector<FieldObject>& objects);

}  // namespace levels
