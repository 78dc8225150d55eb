#include "tests/resources/levels_solver.h"

#include <cmath>
#include <limits>

#include "level/BaseObject.h"

namespace levels {
namespace {

// The claw's numbers: one degree of swing per step between -76 and 76, 6.8
// units out per step, 5 - weight back (5 empty), and the one-second reward
// animation during which the claw stands still.
constexpr double kStep = 1.0 / 60;
constexpr double kShootSpeed = 6.8;
constexpr double kEmptyReel = 5.0;
constexpr int kRewardLockSteps = 60;
constexpr int kSwingLimit = 75;
// Creatures walk at 50 units a second over a stretch the game draws from 250
// to 499; the player plans with the middle one.
constexpr double kWalkSpeed = 50;
constexpr double kPlannedWalk = 375;
// Ranking only: what a lucky bag is worth on average, and how much a diamond
// the item targets still need is preferred over money.
constexpr double kLuckyRank = 47;
constexpr double kNeededItemRank = 3000;

struct Live {
    int index;
    int type;
    eng::Vec2 start;
    double reach2;  // radius^2 + 400, the hook test
    const ObjectTypeInfo* info;

    bool walks;
    float speedX;

    eng::Vec2 at(double seconds) const {
        if (!info->creature) return start;
        if (!walks) return {static_cast<float>(start.x + speedX * seconds), start.y};
        const double period = kPlannedWalk / kWalkSpeed;
        const double phase = std::fmod(seconds, 2 * period);
        const double offset = phase < period ? phase * kWalkSpeed : (2 * period - phase) * kWalkSpeed;
        const double sign = start.x < kFieldWidth / 2 ? 1 : -1;
        return {static_cast<float>(start.x + sign * offset), start.y};
    }
};

eng::Vec2 tipAt(double length, double sinA, double cosA) {
    return {static_cast<float>(kPivot.x - length * sinA), static_cast<float>(kPivot.y - length * cosA)};
}

struct Shot {
    const Live* hit = nullptr;
    int stepsOut = 0;
    double length = 0;
};

// Steps the claw out along one angle and returns what it hooks first: the
// earliest step, and of two objects touched in the same step the one listed
// first, exactly as the claw does.
Shot shoot(const std::vector<Live>& objects, int angle, double startSeconds) {
    const double a = angle * M_PI / 180.0;
    const double sinA = std::sin(a), cosA = std::cos(a);
    // Only objects near the line can be touched (creatures move, so they stay).
    std::vector<const Live*> near;
    for (const Live& o : objects) {
        const double qx = o.start.x - kPivot.x, qy = o.start.y - kPivot.y;
        const double along = -qx * sinA - qy * cosA;
        const double perp2 = qx * qx + qy * qy - along * along;
        if (o.info->creature || perp2 < o.reach2 + 1) near.push_back(&o);
    }
    for (int k = 0;; ++k) {
        const double length = 1 + kShootSpeed * k;
        const eng::Vec2 tip = tipAt(length, sinA, cosA);
        const bool outside = tip.x < 0 || tip.x > kFieldWidth || tip.y < 0 || tip.y > kFieldHeight;
        for (const Live* op : near) {
            const Live& o = *op;
            const eng::Vec2 p = o.at(startSeconds + k * kStep);
            const double dx = tip.x - p.x, dy = tip.y - p.y;
            if (dx * dx + dy * dy < o.reach2) return {op, k + 1, 1 + kShootSpeed * (k + 1)};
        }
        if (outside) return {nullptr, k + 1, 1 + kShootSpeed * (k + 1)};
    }
}

int reelSteps(double length, const Live* hit) {
    const double speed = hit ? kEmptyReel - hit->info->weight : kEmptyReel;
    return static_cast<int>(std::floor((length - 1) / speed)) + 1;
}

std::vector<Live> liveObjects(const std::vector<FieldObject>& objects) {
    std::vector<Live> live;
    for (size_t i = 0; i < objects.size(); ++i) {
        const FieldObject& o = objects[i];
        const ObjectTypeInfo* info = BaseObject::typeInfo(o.type);
        if (!info || o.hidden) continue;  // the claw passes through hidden objects
        live.push_back({static_cast<int>(i), o.type, o.pos, double(info->radius) * info->radius + 400, info,
                        o.walks, o.speedX});
    }
    return live;
}

struct Choice {
    int angle, swingStep;
    const Live* hit;
    long cost;
};

std::optional<Choice> bestChoice(const std::vector<Live>& live, int angle, int swingStep, double seconds,
                                 const std::map<int, int>& need) {
    // Every angle the swing shows in the next full period, with the wait.
    std::optional<Choice> best;
    double bestScore = 0;
    int a = angle, s = swingStep;
    bool seen[2 * kSwingLimit + 3] = {};
    for (int wait = 0; wait < 2 * 153 + 2; ++wait) {
        if (!seen[a + kSwingLimit + 1]) {
            seen[a + kSwingLimit + 1] = true;
            const Shot shot = shoot(live, a, seconds + wait * kStep);
            if (shot.hit && !shot.hit->info->explosive) {
                const long cost = wait + shot.stepsOut + reelSteps(shot.length, shot.hit) + kRewardLockSteps;
                double rank = shot.hit->info->lucky ? kLuckyRank : shot.hit->info->value;
                const int kind = shot.hit->info->itemKind;
                if (kind && need.count(kind) && need.at(kind) > 0) rank += kNeededItemRank;
                const double score = rank / cost;
                if (!best || score > bestScore) {
                    best = Choice{a, s, shot.hit, cost};
                    bestScore = score;
                }
            }
        }
        if (a < -kSwingLimit || a > kSwingLimit) s = -s;
        a += s;
    }
    return best;
}

}  // namespace

std::optional<ShotChoice> chooseShot(const std::vector<FieldObject>& objects, int angle, int swingStep,
                                     double seconds, const std::map<int, int>& need) {
    const std::vector<Live> live = liveObjects(objects);
    const auto best = bestChoice(live, angle, swingStep, seconds, need);
    if (!best) return std::nullopt;
    return ShotChoice{best->angle, best->cost, static_cast<size_t>(best->hit->index)};
}

GreedyResult playGreedy(const std::vector<FieldObject>& objects, int target,
                        const std::map<int, int>& items, double budgetSeconds) {
    std::vector<Live> live = liveObjects(objects);
    GreedyResult result;
    std::map<int, int> need = items;
    int money = 0, angle = 0, swingStep = -1;
    long steps = 0;
    auto done = [&] {
        if (money < target) return false;
        for (auto [kind, count] : need)
            if (count > 0) return false;
        return true;
    };
    while (!done()) {
        if (steps * kStep > budgetSeconds) return result;
        const auto best = bestChoice(live, angle, swingStep, steps * kStep, need);
        if (!best) return result;  // nothing worth taking can be reached
        angle = best->angle;
        swingStep = best->swingStep;
        steps += best->cost;
        const Live caught = *best->hit;
        live.erase(live.begin() + (best->hit - live.data()));
        if (!caught.info->lucky) money += static_cast<int>(caught.info->value);
        if (caught.info->itemKind && need.count(caught.info->itemKind)) --need[caught.info->itemKind];
        result.catches.push_back({caught.type, steps * kStep, money});
    }
    result.seconds = steps * kStep;
    return result;
}

}  // namespace levels
