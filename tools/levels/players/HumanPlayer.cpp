#include "tools/levels/players/HumanPlayer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/assets/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"
#include "tests/support/Harness.h"

namespace levels {
namespace {

constexpr double kStepsPerSecond = 60;
constexpr float kTapX = 568, kTapY = 200;  // below the head-up display
constexpr double kShootSpeed = 6.8;        // units per step out
constexpr double kEmptyReel = 5;           // units per step back, less the weight
constexpr double kRewardSeconds = 1.0;     // the money bubble holds the claw
constexpr double kSwingLimit = 75;         // the swing turns beyond this
// Nobody taps sooner than this after deciding, however quick.
constexpr double kFastestReactionMs = 100;
// How much the player's sense of what a shot is worth wanders from look to look.
constexpr double kTasteSpread = 0.3;
// How well the player reads a creature's speed.
constexpr double kSpeedReadSpread = 0.15;
// Something counts as in the way when the line to the target passes this close
// to its picture's edge.
constexpr double kBlockMargin = 8;
// A diamond the item bar still asks for is taken before any money.
constexpr double kNeededItemWorth = 2500;
// Clearing what stands in front of a prize is worth part of the prize.
constexpr double kDigShare = 0.5;
// Seconds of game clock between two runs, so the game draws anew for each.
constexpr double kClockBase = 1'600'000'000.0;
constexpr double kClockPerRun = 86'400.0;

// What the player thinks an object is worth, from its picture alone: gold by
// its size, any diamond (carried or lying) as a prize, a bag or pearl as a
// small surprise, rocks and the rest as next to nothing.
double lookWorth(const BaseObject& o) {
    const ObjectTypeInfo* info = BaseObject::typeInfo(o.objectType);
    const double r = info->radius;
    if (info->lucky) return 150;
    if (info->explosive) return 0;
    switch (info->book) {
        case BookKind::Gold: return 0.12 * r * r;
        case BookKind::Rock: return 0.01 * r * r;
        case BookKind::Gem: return 500;
        case BookKind::None: break;
    }
    if (o.objectType == GoldTiny) return 0.12 * r * r;
    return 10;  // junk, a plain mouse or fish
}

double angleTo(eng::Vec2 pivot, eng::Vec2 p) {
    return std::atan2(-(p.x - pivot.x), pivot.y - p.y) * 180 / M_PI;
}

// The item bar as the player reads it. The verdict itself is the game's; this
// only dates when the targets were met and tells a short item bar from short money.
bool itemsCollected(const GameScene& s) {
    return s.itemCount1 >= s.targetItem1 && s.itemCount2 >= s.targetItem2 && s.itemCount3 >= s.targetItem3 &&
           s.itemCount4 >= s.targetItem4;
}

long mix(long level, long run) { return level * 1'000'003L + run * 7'919L + 12'345L; }

struct Seen {
    BaseObject* object;
    eng::Vec2 pos;
    double distance;
    double angle;
    double sinA, cosA;
};

}  // namespace

HumanPlayer::HumanPlayer(test::Harness& harness, const Skill& skill) : harness_(harness), skill_(skill) {}

double HumanPlayer::draw(double meanMs, double spreadMs) {
    std::normal_distribution<double> delay(meanMs, spreadMs);
    return std::max(kFastestReactionMs, delay(rng_));
}

RunResult HumanPlayer::play(int level, int run) {
    rng_.seed(static_cast<std::uint64_t>(mix(level, run)));
    RunResult result;
    result.level = level;
    result.run = run;

    // A player with nothing bought and no stars yet for this level, so the
    // stars the game stores at the end are this run's.
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const char* key : {kCurrentRock, kCurrentGold, kCurrentGems, kCurrentLuck, kCurrentPower})
        store->setBoolForKey(key, false);
    for (const char* key : {kCurrentDynamite, kCurrentLamp, kCurrentTime}) store->setIntegerForKey(key, 0);
    store->setIntegerForKey(levelStarKey(level).c_str(), 0);

    // The previous level goes first, all of it: the engine steps actions in
    // the order their nodes joined it, and leftovers of an earlier run would
    // reorder this one's (a blast tested before or after a walker's step), so
    // a run would depend on what its process played before.
    harness_.run(eng::Scene::create());
    harness_.step();
    harness_.clock().set(kClockBase + run * kClockPerRun + level);
    harness_.clearLog();
    harness_.run(GameScene::scene(level));
    harness_.step();
    GameScene* scene = harness_.findFirst<GameScene>();
    if (!scene) return result;
    for (int guard = 0; guard < 600 && !scene->levelStarted; ++guard) harness_.step();

    const float startTime = scene->timeLeft;
    seenNow_.clear();
    Plan plan;
    bool planned = false, shot = false, judged = false;
    long lookUntil = -1;
    size_t objectsBeforeStep = scene->objects.size();
    const long lastFrame = static_cast<long>((startTime + 30) * kStepsPerSecond);
    for (long frame = 0; frame < lastFrame && !scene->levelFinished; ++frame) {
        seenBefore_.swap(seenNow_);
        seenNow_.clear();
        for (const auto& o : scene->objects)
            if (BaseObject::isCreature(o->objectType)) seenNow_.push_back({o.get(), o->getPosition()});
        const double played = startTime - scene->timeLeft;
        if (result.targetSeconds < 0 && scene->money >= scene->targetScore1 && itemsCollected(*scene))
            result.targetSeconds = played;

        // What the shot brought: the claw turns back in the step it touches
        // something or leaves the field.
        if (shot && !judged && scene->clawState == GameScene::kReeling) {
            judged = true;
            const BaseObject* hooked = scene->grabbedObject;
            const bool targetGone = std::none_of(scene->objects.begin(), scene->objects.end(),
                                                 [&](const auto& o) { return o.get() == plan.target; });
            if (trace_)
                std::fprintf(trace_, "%6.2f s  shot at %s (%.0f,%.0f): %s\n", played,
                             BaseObject::typeInfo(plan.targetType)->name, plan.aim.x, plan.aim.y,
                             hooked ? BaseObject::typeInfo(hooked->objectType)->name
                             : scene->objects.size() < objectsBeforeStep ? "set off an explosive"
                                                                           : "nothing");
            if (hooked) {
                if (hooked != plan.target) ++result.wrongCatches;
            } else if (scene->objects.size() < objectsBeforeStep) {
                if (!targetGone) ++result.wrongCatches;  // set off an explosive it did not aim at
            } else {
                ++result.misses;
            }
        }
        if (shot && judged && scene->clawState == GameScene::kSwinging) shot = planned = false;

        const bool clawFree = scene->clawState == GameScene::kSwinging && !scene->clawLocked;
        if (clawFree && !shot) {
            if (planned && std::none_of(scene->objects.begin(), scene->objects.end(),
                                        [&](const auto& o) { return o.get() == plan.target; }))
                planned = false;  // blown up or gone before the tap
            if (!planned) {
                // The player notices the claw is free, then looks the field over.
                if (lookUntil < 0)
                    lookUntil = frame + std::lround(draw(skill_.reactionMs, skill_.spreadMs) / 1000 * kStepsPerSecond);
                if (frame >= lookUntil) {
                    lookUntil = -1;
                    planned = choose(*scene, frame, plan);
                    if (!planned) lookUntil = frame + 30;  // nothing worth it yet: look again
                }
            }
            if (planned && frame >= plan.tapFrame) {
                objectsBeforeStep = scene->objects.size();
                harness_.touchDown(kTapX, kTapY);
                harness_.step();
                harness_.touchUp(kTapX, kTapY);
                ++result.shots;
                shot = true;
                judged = false;
                continue;
            }
        }
        objectsBeforeStep = scene->objects.size();
        harness_.step();
    }
    result.playedSeconds = startTime - scene->timeLeft;
    if (trace_)
        std::fprintf(trace_, "level %d run %d: %d money of %d, targets met at %.1f s, %d stars\n", level, run,
                     scene->money, scene->targetScore1, result.targetSeconds,
                     scene->levelFinished ? store->getIntegerForKey(levelStarKey(level).c_str(), 0) : -1);
    result.money = scene->money;
    result.itemsMet = itemsCollected(*scene);
    if (scene->levelFinished) result.stars = store->getIntegerForKey(levelStarKey(level).c_str(), 0);
    return result;
}

bool HumanPlayer::choose(GameScene& scene, long frame, Plan& plan) {
    const eng::Vec2 pivot = scene.clawPivot->getPosition();
    std::vector<Seen> seen;
    for (const auto& o : scene.objects) {
        if (!o->isVisible()) continue;
        const eng::Vec2 p = o->getPosition();
        const double dx = p.x - pivot.x, dy = p.y - pivot.y;
        const double distance = std::hypot(dx, dy);
        const double a = angleTo(pivot, p);
        seen.push_back({o.get(), p, distance, a, std::sin(a * M_PI / 180), std::cos(a * M_PI / 180)});
    }
    // What stands in the way of each object: anything nearer to the winch whose
    // picture the straight line to it passes through.
    std::vector<std::vector<size_t>> blockers(seen.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        for (size_t j = 0; j < seen.size(); ++j) {
            if (i == j) continue;
            const double qx = seen[j].pos.x - pivot.x, qy = seen[j].pos.y - pivot.y;
            const double along = -qx * seen[i].sinA - qy * seen[i].cosA;
            if (along <= 0 || along >= seen[i].distance) continue;
            const double perp = std::sqrt(std::max(0.0, qx * qx + qy * qy - along * along));
            if (perp < seen[j].object->radius + kBlockMargin) blockers[i].push_back(j);
        }
    }
    const int targets[4] = {scene.targetItem1, scene.targetItem2, scene.targetItem3, scene.targetItem4};
    const int counts[4] = {scene.itemCount1, scene.itemCount2, scene.itemCount3, scene.itemCount4};
    auto worth = [&](const Seen& s) {
        double w = lookWorth(*s.object);
        const int kind = BaseObject::itemKind(s.object->objectType);
        if (kind && targets[kind - 1] > counts[kind - 1]) w += kNeededItemWorth;
        return w;
    };
    // Digging: the nearest thing in front of a prize is worth a share of it,
    // less the more there is to clear.
    std::vector<double> dig(seen.size(), 0);
    for (size_t i = 0; i < seen.size(); ++i) {
        if (blockers[i].empty()) continue;
        const size_t first = *std::min_element(blockers[i].begin(), blockers[i].end(),
                                               [&](size_t a, size_t b) { return seen[a].distance < seen[b].distance; });
        dig[first] = std::max(dig[first], kDigShare * worth(seen[i]) / static_cast<double>(blockers[i].size()));
    }

    std::lognormal_distribution<double> taste(0, kTasteSpread);
    int best = -1;
    double bestScore = 0;
    bool bestExplosive = true;
    for (size_t i = 0; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        if (!blockers[i].empty() || std::abs(s.angle) > kSwingLimit) continue;
        const bool explosive = BaseObject::isExplosive(s.object->objectType);
        const double seconds = (s.distance / kShootSpeed + s.distance / (kEmptyReel - s.object->weight)) /
                                   kStepsPerSecond + kRewardSeconds;
        const double score = (explosive ? 1 : worth(s) + dig[i]) / seconds * taste(rng_);
        // A barrel is only shot when nothing else is open.
        if (best < 0 || (bestExplosive && !explosive) || (explosive == bestExplosive && score > bestScore)) {
            best = static_cast<int>(i);
            bestScore = score;
            bestExplosive = explosive;
        }
    }
    if (best < 0) return false;
    if (trace_) {
        for (size_t i = 0; i < seen.size(); ++i) {
            std::fprintf(trace_, "    sees %-14s at (%4.0f,%4.0f) %4.0f deg, worth %4.0f, digging %4.0f%s",
                         BaseObject::typeInfo(seen[i].object->objectType)->name, seen[i].pos.x, seen[i].pos.y,
                         seen[i].angle, worth(seen[i]), dig[i], blockers[i].empty() ? "" : ", behind");
            for (size_t j : blockers[i]) std::fprintf(trace_, " %s", BaseObject::typeInfo(seen[j].object->objectType)->name);
            std::fprintf(trace_, "\n");
        }
    }
    const Seen& target = seen[static_cast<size_t>(best)];

    // Wait for the swing to come round to it. The player needs to see it
    // coming for the time of the lead; a walker is aimed where it will be when
    // the claw gets there.
    const bool walks = BaseObject::isCreature(target.object->objectType);
    std::normal_distribution<double> speedRead(1, kSpeedReadSpread);
    eng::Vec2 v;
    if (walks) {
        for (const auto& [object, pos] : seenBefore_)
            if (object == target.object) v = target.pos - pos;
        v = v * static_cast<float>(speedRead(rng_));
    }
    double a = scene.clawPivot->getRotation();
    double step = scene.swingStep;
    const long leadSteps = std::lround(skill_.lead() / 1000 * kStepsPerSecond);
    for (long k = 0; k < leadSteps + 2 * 155; ++k) {
        if (k >= leadSteps) {
            double want = target.angle;
            if (walks) {
                const eng::Vec2 p = target.pos + v * static_cast<float>(k + target.distance / kShootSpeed);
                want = angleTo(pivot, p);
            }
            if (std::abs(a - want) <= 0.5) {
                const double late = draw(skill_.reactionMs, skill_.spreadMs) - skill_.lead();
                plan.target = target.object;
                plan.targetType = target.object->objectType;
                plan.aim = target.pos;
                plan.tapFrame = std::max(frame, frame + k + std::lround(late / 1000 * kStepsPerSecond));
                return true;
            }
        }
        if (a < -kSwingLimit || a > kSwingLimit) step = -step;
        a += step;
    }
    return false;
}

void useStandInPictures(const test::Harness& harness) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(harness.writableDir()) / "stand-in";
    const fs::path plain = fs::path(CQ_RESOURCE_DIR) / "Graphics" / "semi_bg.png";
    std::error_code ec;
    for (const char* name : {"background/game_bg_1.png", "background/game_bg_2.png", "background/game_bg_3.png",
                             "background/game_bg_4.png", "Graphics/level_pause_frame.png",
                             "Graphics/level_win_frame.png", "Graphics/level_failed_frame.png"}) {
        fs::create_directories((root / name).parent_path(), ec);
        fs::copy_file(plain, root / name, fs::copy_options::overwrite_existing, ec);
    }
    std::vector<std::string> paths = eng::FileUtils::getInstance()->getSearchPaths();
    paths.insert(paths.begin(), root.string() + "/");
    eng::FileUtils::getInstance()->setSearchPaths(paths);
}

}  // namespace levels
