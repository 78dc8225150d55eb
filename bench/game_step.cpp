// The fixed step of the busiest level, with the claw shooting and reeling the
// whole time: time per frame and heap allocations per frame, overall and in
// steady frames (no shot, hook, arrival or reward starting or ending), summed
// over every iteration.
//
//   BM_HookTest   the hook test of one shooting step: the claw tip once, then
//                 every object of the busiest level, as the step does it.
//   BM_LevelOpen  level 48 opened with an empty picture cache: the time from
//                 making the scene to the end of its first frame, and the
//                 longest of its first 60 frames (creation counted in the
//                 first), wall and main-thread CPU; with drawing off and on.
//   BM_MapIdle,   the level map standing still, and dragged to and fro by a
//   BM_MapDrag    finger: heap allocations per frame.
//   BM_MapTouch   one short drag on the map without frames: the dispatcher's
//                 cost of a touch.
//   BM_PlayFrameDraws  one frame of level 48 in play drawn into a counting
//                 target: draw calls, quads and distinct textures of the frame,
//                 and the area drawn with and without blending in screens
//                 (CQ_BENCH_LIST_DRAWS=1 prints each call's picture, quads, area).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include <time.h>

#include "bench/AllocationCounter.h"
#include "bench/HeadlessWorld.h"
#include "engine/assets/Animation.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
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

    explicit World(int startLevel = 0) {
        dataDir = benchworld::startHeadlessEngine(clock, session);
        level = busiestLevel(objectCount);
        if (startLevel > 0) level = startLevel;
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
        // A level's pictures decode on worker threads and arrive over its
        // first frames, 16 ms apart in play; here thousands of steps would
        // run meanwhile, counting the decoders' allocations (the counter
        // counts every thread) and the arrivals as steps of play.
        eng::TextureCache* pictures = eng::TextureCache::getInstance();
        pictures->finishAllPictures();
        while (pictures->hasPicturesInFlight()) frame();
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
    // The step's own rule (claw.cpp): squared distance under radius² + 400.
    constexpr double kHookTolerance = 400;
    for (auto _ : state) {
        const eng::Vec2 tip = game->clawTip();
        for (const auto& object : game->objects) {
            const double r = object->radius;
            hits += GameScene::distanceBetweenPoints(tip, object->getPosition()) < r * r + kHookTolerance;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["allocs"] = double(benchalloc::allocations() - before);
    state.counters["objects"] = double(game->objects.size());
}

BENCHMARK(BM_HookTest)->Iterations(10000);

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void dropPictures() {
    eng::AutoreleasePool::getInstance().clear();
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeAllTextures();
}

// Wall time and this thread's CPU time, in milliseconds.
struct Stopwatch {
    double wall = nowMs(), cpu = threadCpuMs();
    static double threadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
};

// Frames are paced at 60 a second, as in a window. Arg 0: drawing off, as
// the headless game runs. Arg 1: frames drawn (by the software renderer) as
// in a window, where a frame that would show a picture not yet in its texture
// keeps the last frame (held) until the pictures are in, or waits for them
// after half a second.
// The wall figures include what a busy machine takes away from the thread;
// the CPU figures are the main thread's own work.
void BM_LevelOpen(benchmark::State& state) {
    World world(48);
    eng::Director* director = eng::Director::getInstance();
    const bool drawing = state.range(0) != 0;
    double openMs = 0, worstMs = 0, worstCpuMs = 0, firstDrawn = 0;
    int worstFrame = 0;
    if (drawing) {
        // What the process draws once in its life (the first label atlas
        // page) is not the level's: a game that opens a level has drawn its
        // menus before.
        director->setDrawingEnabled(true);
        for (int i = 0; i < 60; ++i) world.frame();
    }
    for (auto _ : state) {
        state.PauseTiming();
        director->setDrawingEnabled(false);
        director->replaceScene(eng::Scene::create());
        world.frame();
        world.frame();
        dropPictures();
        director->setDrawingEnabled(drawing);
        state.ResumeTiming();
        int drawnAt = -1;
        const auto paceStart = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_until(paceStart + std::chrono::microseconds(16667 * i));
            const Stopwatch start;
            if (i == 0) director->replaceScene(GameScene::scene(world.level));
            world.frame();
            const double wall = nowMs() - start.wall, cpu = Stopwatch::threadCpuMs() - start.cpu;
            if (i == 0) {
                openMs += wall;
                state.PauseTiming();
            }
            if (wall > worstMs) {
                worstMs = wall;
                worstFrame = i;
            }
            worstCpuMs = std::max(worstCpuMs, cpu);
            if (drawnAt < 0 && director->didDrawLastFrame()) drawnAt = i;
        }
        firstDrawn = std::max(firstDrawn, double(drawnAt));
        state.ResumeTiming();
    }
    director->setDrawingEnabled(false);
    state.counters["openMs"] = openMs / double(state.iterations());
    state.counters["worstOfFirst60FramesMs"] = worstMs;
    state.counters["worstFrame"] = worstFrame;  // 0: the frame that builds the scene
    state.counters["worstOfFirst60FramesCpuMs"] = worstCpuMs;
    // Drawn: the latest frame (over the iterations) that first showed the level.
    if (drawing) state.counters["firstDrawnFrame"] = firstDrawn;
}
BENCHMARK(BM_LevelOpen)->Arg(0)->Arg(1)->ArgName("drawn")->Iterations(10)->Unit(benchmark::kMillisecond);

// The map with a finger on it or not; allocations per frame over every iteration.
void mapFrames(benchmark::State& state, bool drag) {
    World world;
    eng::Director* director = eng::Director::getInstance();
    director->replaceScene(LevelScene::scene());
    for (int i = 0; i < 120; ++i) world.frame();  // in, settled, the first glide done
    // The pictures near the view decode on workers; what is counted is the
    // frames once they are in, not the one frame each arrives in.
    eng::TextureCache::getInstance()->finishAllPictures();
    eng::EventDispatcher* events = director->getEventDispatcher();
    const eng::Vec2 start(600, 320);
    if (drag) events->dispatchTouchBegan(1, start, start);
    long frames = 0;
    const long before = benchalloc::allocations();
    for (auto _ : state) {
        if (drag) {
            // To and fro by up to 300 units, so the map never reaches its end.
            const float x = start.x + 300 * std::sin(float(frames) * 0.05f);
            events->dispatchTouchMoved(1, eng::Vec2(x, start.y), eng::Vec2(x, start.y));
        }
        world.frame();
        ++frames;
    }
    state.counters["allocsPerFrame"] = double(benchalloc::allocations() - before) / double(frames);
    if (drag) events->dispatchTouchEnded(1, start, start);
}

// A short drag on the map, begun, moved past the tap radius and lifted, with
// no frame between: what one touch costs the dispatcher (its listener order
// among it), not the map's frame.
void BM_MapTouch(benchmark::State& state) {
    World world;
    eng::Director* director = eng::Director::getInstance();
    director->replaceScene(LevelScene::scene());
    for (int i = 0; i < 120; ++i) world.frame();
    eng::TextureCache::getInstance()->finishAllPictures();  // as in mapFrames
    eng::EventDispatcher* events = director->getEventDispatcher();
    const eng::Vec2 from(600, 320), to(640, 320);
    long touches = 0;
    const long before = benchalloc::allocations();
    for (auto _ : state) {
        events->dispatchTouchBegan(1, from, from);
        events->dispatchTouchMoved(1, to, to);
        events->dispatchTouchEnded(1, to, to);
        ++touches;
    }
    state.counters["allocsPerTouch"] = double(benchalloc::allocations() - before) / double(touches);
}
BENCHMARK(BM_MapTouch)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_MapIdle(benchmark::State& state) { mapFrames(state, false); }
void BM_MapDrag(benchmark::State& state) { mapFrames(state, true); }
BENCHMARK(BM_MapIdle)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDrag)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Counts what would reach the screen; rasterises nothing.
class CountingTarget : public eng::RenderTarget {
public:
    struct Call {
        const eng::Texture2D* texture;
        eng::BlendMode blend;
        int quads;
        float area;  // design units covered, overlaps counted as often as drawn
    };
    void beginFrame(const eng::Color4B&) override { calls.clear(); }
    void drawGeometry(eng::Texture2D* texture, eng::BlendMode blend, const eng::Vertex* v, int vertexCount, const int*,
                      int) override {
        float area = 0;
        for (int q = 0; q + 3 < vertexCount; q += 4) {
            // Two triangles: corners 0 1 2 and 2 1 3.
            auto triangle = [](const eng::Vertex& a, const eng::Vertex& b, const eng::Vertex& c) {
                return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            };
            area += triangle(v[q], v[q + 1], v[q + 2]) + triangle(v[q + 2], v[q + 1], v[q + 3]);
        }
        calls.push_back({texture, blend, vertexCount / 4, area});
    }
    void endFrame() override {}
    void setDesignSize(const eng::Size&) override {}
    std::vector<Call> calls;
};

void BM_PlayFrameDraws(benchmark::State& state) {
    World world(48);
    for (int i = 0; i < 60; ++i) world.frame();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    CountingTarget target;
    target.calls.reserve(256);
    eng::Renderer renderer(&target);
    for (auto _ : state) {
        renderer.beginFrame();
        scene->visit(renderer, eng::AffineTransform::IDENTITY);
        renderer.endFrame();
    }
    std::vector<const eng::Texture2D*> textures;
    for (const CountingTarget::Call& call : target.calls)
        if (std::find(textures.begin(), textures.end(), call.texture) == textures.end()) textures.push_back(call.texture);
    float blended = 0, opaque = 0;
    for (const CountingTarget::Call& call : target.calls) (call.blend == eng::BlendMode::NONE ? opaque : blended) += call.area;
    if (std::getenv("CQ_BENCH_LIST_DRAWS"))
        for (const CountingTarget::Call& call : target.calls)
            std::fprintf(stderr, "%3d quads %8.0f units%s  %s\n", call.quads, call.area,
                         call.blend == eng::BlendMode::NONE ? ", opaque" : "",
                         call.texture ? (call.texture->getPath().empty() ? "(label page)" : call.texture->getPath().c_str())
                                      : "(solid colour)");
    const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
    state.counters["drawCalls"] = renderer.lastFrameStats().drawCalls;
    // Screens' worth of area drawn with and without blending.
    state.counters["blendedScreens"] = blended / (screen.width * screen.height);
    state.counters["opaqueScreens"] = opaque / (screen.width * screen.height);
    state.counters["quads"] = renderer.lastFrameStats().quads;
    state.counters["textures"] = double(textures.size());
}
BENCHMARK(BM_PlayFrameDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
