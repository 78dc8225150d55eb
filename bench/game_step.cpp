// The fixed step of the busiest level, with the claw shooting and reeling the
// whole time: time per frame and heap allocations per frame, overall and in
// steady frames (no shot, hook, arrival or reward starting or ending).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Clock.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "level/LevelFile.h"

namespace {

constexpr float kFrame = 1.0f / 60;

int busiestLevel(int& objectCount) {
    int best = 1;
    objectCount = -1;
    for (int level = 1; level <= 48; ++level) {
        LevelFile file;
        if (!readLevelFile(levelFilePath(level), file)) continue;
        const int n = static_cast<int>(file.objects.size());
        if (n > objectCount) {
            objectCount = n;
            best = level;
        }
    }
    return best;
}

struct World {
    eng::ManualClock clock{1'700'000'000.0};
    std::unique_ptr<eng::HeadlessSession> session;
    std::string dataDir;
    GameScene* game = nullptr;
    eng::RefPtr<eng::Touch> touch;
    int level = 1;
    int objectCount = 0;

    World() {
        dataDir = (std::filesystem::temp_directory_path() / "claw-quarry-bench-XXXXXX").string();
        if (!mkdtemp(dataDir.data())) dataDir = std::filesystem::temp_directory_path().string();
        dataDir += '/';
        eng::FileUtils::getInstance()->setSearchPaths({std::string(CQ_RESOURCE_DIR) + "/"});
        eng::FileUtils::getInstance()->setWritablePath(dataDir);
        // Sound is not what is measured.
        eng::AudioEngine::getInstance()->setBackend(eng::createSilentAudioBackend());
        eng::Director* director = eng::Director::getInstance();
        director->setClock(&clock);
        session = std::make_unique<eng::HeadlessSession>();
        director->setDrawingEnabled(false);
        level = busiestLevel(objectCount);
        touch = eng::Touch::create(0, eng::Vec2(568, 320), eng::Vec2(568, 200));
        restart();
    }
    ~World() {
        eng::Director::destroyInstance();
        session.reset();
        eng::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void restart() {
        eng::Director* director = eng::Director::getInstance();
        eng::Scene* scene = GameScene::scene(level);
        if (director->getRunningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        for (int i = 0; i < 3; ++i) frame();
        game = nullptr;
        for (eng::Node* child : director->getRunningScene()->getChildren())
            if (auto* g = dynamic_cast<GameScene*>(child)) game = g;
    }
    void frame() {
        clock.advance(kFrame);
        eng::Director::getInstance()->mainLoop(kFrame);
    }
};

void BM_GameStep(benchmark::State& state) {
    World world;
    if (!world.game) {
        state.SkipWithError("the level scene did not start");
        return;
    }
    int shownLastFrame = 0;
    long allocations = 0, steadyAllocations = 0, steadyFrames = 0, frames = 0, shots = 0, restarts = 0;
    for (auto _ : state) {
        GameScene* game = world.game;
        // Keep the level going: the clock never runs out, and a cleared field
        // is laid out again (outside the measurement).
        game->timeLeft = 1000;
        if (game->levelFinished || game->objects.size() < 4) {
            state.PauseTiming();
            world.restart();
            ++restarts;
            state.ResumeTiming();
            continue;
        }
        if (game->clawState == 0 && !game->clawLocked) {
            game->onTouchBegan(world.touch.get(), nullptr);
            ++shots;
        }
        const int clawState = game->clawState;
        const bool locked = game->clawLocked;
        const size_t remaining = game->objects.size();
        const BaseObject* hooked = game->grabbedObject;
        const int shown = game->displayedMoney;
        const long before = benchalloc::allocations();
        world.frame();
        const long made = benchalloc::allocations() - before;
        allocations += made;
        ++frames;
        // The money label follows displayedMoney one frame late (the HUD is
        // refreshed before the step), so a count-up ends a frame later there.
        const bool steady = clawState == game->clawState && locked == game->clawLocked &&
                            remaining == game->objects.size() && hooked == game->grabbedObject &&
                            shown == game->displayedMoney && shownLastFrame == shown;
        shownLastFrame = game->displayedMoney;
        if (steady) {
            steadyAllocations += made;
            ++steadyFrames;
        }
    }
    state.counters["level"] = world.level;
    state.counters["objects"] = world.objectCount;
    state.counters["allocs_per_step"] = frames ? double(allocations) / double(frames) : 0;
    state.counters["steady_steps"] = double(steadyFrames);
    state.counters["allocs_per_steady_step"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0;
    state.counters["shots"] = double(shots);
    state.counters["restarts"] = double(restarts);
}

BENCHMARK(BM_GameStep)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The hook test alone, over every object of the busiest level.
void BM_HookTest(benchmark::State& state) {
    World world;
    if (!world.game) {
        state.SkipWithError("the level scene did not start");
        return;
    }
    GameScene* game = world.game;
    const long before = benchalloc::allocations();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& object : game->objects) hits += game->grabbedItem(object.get());
        benchmark::DoNotOptimize(hits);
    }
    state.counters["allocs"] = double(benchalloc::allocations() - before);
    state.counters["objects"] = double(game->objects.size());
}

BENCHMARK(BM_HookTest)->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();
