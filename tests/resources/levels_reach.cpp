/*
 * Judges a level's layout by plain geometry seen from the winch, without simulating the claw.
 * reachProblems counts the diamonds of each wanted kind that fairlyReachable accepts, which tests
 * distance and angle, a clear line past still objects and, for a diamond lying still, the room to
 * explosives. shieldProblems looks separately for explosives near the winch that cover the middle
 * of the swing. The functions keep no state between calls, and an empty result means no complaint.
 */
#include "tests/resources/levels_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/BaseObject.h"

namespace levels {
namespace {

constexpr double kWalkSample = 10;  // units between the points of a walk that are tried

// Matches the solver's hook test, radius squared plus 400: a radius of 15 gives a reach of 25. The
// type must be one that typeInfo knows.
double hitReach(int type) {
    const double r = BaseObject::typeInfo(type)->radius;
    return std::sqrt(r * r + 400);
}

double distanceFromWinch(eng::Vec2 p) { return std::hypot(p.x - kPivot.x, p.y - kPivot.y); }

// Positive to the left of the winch, like the claw's angles in the solver: (476, 398) gives 45 and
// (676, 398) gives -45.
double degreesFromStraightDown(eng::Vec2 p) {
    return std::atan2(-(p.x - kPivot.x), kPivot.y - p.y) * 180 / M_PI;
}

bool inFairReach(eng::Vec2 p) {
    return distanceFromWinch(p) <= kFairReach && std::abs(degreesFromStraightDown(p)) <= kFairAngle;
}

}  // namespace

bool clearLine(const std::vector<FieldObject>& objects, eng::Vec2 to, size_t skip) {
    const double dx = to.x - kPivot.x, dy = to.y - kPivot.y;
    const double dist = std::hypot(dx, dy);
    const double ux = dx / dist, uy = dy / dist;
    for (size_t i = 0; i < objects.size(); ++i) {
        const FieldObject& o = objects[i];
        if (i == skip || o.hidden || BaseObject::isCreature(o.type) || !BaseObject::typeInfo(o.type)) continue;
        const double qx = o.pos.x - kPivot.x, qy = o.pos.y - kPivot.y;
        const double along = qx * ux + qy * uy;
        if (along <= 0 || along >= dist) continue;
        // The cross product with the unit direction is the distance from the line. For a target
        // straight below, an object 30 units to the side with radius 15 needs 25 + 5 = 30 and just
        // passes.
        if (std::abs(qx * uy - qy * ux) < hitReach(o.type) + kLineClearance) return false;
    }
    return true;
}

bool safeFromBlasts(const std::vector<FieldObject>& objects, eng::Vec2 p) {
    for (const FieldObject& o : objects) {
        if (!BaseObject::isExplosive(o.type)) continue;
        // Where it can go off: where it lies, or along a bomb walker's longest walk.
        double endX = o.pos.x;
        if (BaseObject::isCreature(o.type)) endX += o.pos.x < kFieldWidth / 2 ? kLongestWalk : -kLongestWalk;
        // The nearest point of the walk decides. A walk to the left ends at a smaller x than it
        // starts, so the bounds are sorted for clamp; for a still explosive both are its own x.
        const double nearestX = std::clamp(static_cast<double>(p.x), std::min<double>(o.pos.x, endX),
                                           std::max<double>(o.pos.x, endX));
        if (std::hypot(p.x - nearestX, p.y - o.pos.y) < kBlastRoom) return false;
    }
    return true;
}

bool fairlyReachable(const std::vector<FieldObject>& objects, size_t i) {
    const FieldObject& o = objects[i];
    if (o.hidden) return false;
    if (!BaseObject::isCreature(o.type))
        return inFairReach(o.pos) && clearLine(objects, o.pos, i) && safeFromBlasts(objects, o.pos);
    // A walker heads right from the left half, left from the right half.
    const double sign = o.pos.x < kFieldWidth / 2 ? 1 : -1;
    for (double d = 0; d <= kShortestWalk; d += kWalkSample) {
        const eng::Vec2 p{static_cast<float>(o.pos.x + sign * d), o.pos.y};
        if (inFairReach(p) && clearLine(objects, p, i)) return true;
    }
    return false;
}

std::vector<std::string> reachProblems(const std::vector<FieldObject>& objects, const std::map<int, int>& items) {
    std::vector<std::string> problems;
    for (auto [kind, count] : items) {
        int fair = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            fair += BaseObject::itemKind(objects[i].type) == kind && fairlyReachable(objects, i);
        if (fair < count)
            problems.push_back("item " + std::to_string(kind) + ": " + std::to_string(fair) + " of the " +
                               std::to_string(count) + " asked for within reach on a clear line");
    }
    return problems;
}

std::vector<std::string> shieldProblems(const std::vector<FieldObject>& objects) {
    std::vector<std::string> problems;
    for (const FieldObject& o : objects) {
        if (o.hidden || !BaseObject::isExplosive(o.type) || BaseObject::isCreature(o.type)) continue;
        const double dist = distanceFromWinch(o.pos);
        if (dist >= kShieldDepth) continue;
        // Half the angle the hit circle covers as seen from the winch. The cap at 1 keeps asin
        // defined when the winch lies inside the circle, which then counts as 90 degrees.
        const double half = std::asin(std::min(1.0, hitReach(o.type) / dist)) * 180 / M_PI;
        const double a = degreesFromStraightDown(o.pos);
        if (a - half < kSwingCentre && a + half > -kSwingCentre) {
            char line[120];
            std::snprintf(line, sizeof line, "%s at (%.0f, %.0f) shields the centre of the swing",
                          BaseObject::typeInfo(o.type)->name, o.pos.x, o.pos.y);
            problems.push_back(line);
        }
    }
    return problems;
}

}  // namespace levels
