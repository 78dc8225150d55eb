// The engine's logic half under load: N sprite-sized nodes, each running a
// repeat-forever move sequence and a repeat-forever frame animation, stepped
// one 1/60 s frame at a time. Reports time per frame and heap allocations per
// steady frame (counted by replacing operator new). The scene walk is timed
// separately with a renderer that has no target, since drawing proper is the
// render benchmark's business; its frames have real textures, so every sprite
// makes its vertices. BM_FirstVisit is the first walk of a fresh tree, whose
// children must be put in draw order once.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/Animation.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// N animated, moving sprites in a running scene; torn down with the director.
class World {
public:
    explicit World(int nodes) {
        eng::Director* director = eng::Director::getInstance();
        director->setClock(&clock_);
        director->setDrawingEnabled(false);
        // A real texture (no renderer: it keeps only its size), so sprites make vertices.
        eng::Image* image = eng::Image::create();
        std::vector<uint8_t> pixels(128 * 32 * 4, 255);
        image->initWithRawData(pixels.data(), 128, 32);
        texture_ = eng::Texture2D::createWithImage(image);
        std::vector<eng::SpriteFrame*> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(eng::SpriteFrame::createWithTexture(texture_.get(), eng::Rect(float(i) * 32, 0, 32, 32)));
        animation_ = eng::Animation::createWithSpriteFrames(frames, 0.1f);
        scene_ = eng::Scene::create();
        for (int i = 0; i < nodes; ++i) {
            eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames[0]);
            sprite->setPosition(float(i % 1136), float((i * 7) % 640));
            sprite->setScale(0.5f + float(i % 5) * 0.25f);
            sprite->setRotation(float(i % 360));
            scene_->addChild(sprite, i % 4);
            // Durations differ a little per node so rounds end on different frames.
            float d = 0.4f + float(i % 7) * 0.05f;
            sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::MoveBy::create(d, eng::Vec2(40, 0)), eng::MoveBy::create(d, eng::Vec2(-40, 0)))));
            sprite->runAction(eng::RepeatForever::create(eng::Animate::create(animation_)));
        }
        director->runWithScene(scene_);
        // Past every first round, so what follows is the steady state.
        for (int i = 0; i < 120; ++i) frame();
    }
    ~World() {
        eng::Director::destroyInstance();
        eng::AutoreleasePool::getInstance().clear();
        eng::AutoreleasePool::getInstance().clear();
    }
    void frame() {
        clock_.advance(kFrame);
        eng::Director::getInstance()->mainLoop(kFrame);
    }
    eng::Scene* scene() const { return scene_; }

private:
    eng::ManualClock clock_{1'700'000'000.0};
    eng::RefPtr<eng::Texture2D> texture_;
    eng::RefPtr<eng::Animation> animation_;
    eng::Scene* scene_ = nullptr;
};

void reportAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()), benchmark::Counter::kDefaults);
}

void BM_StepFrame(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    World world(int(state.range(0)));
    long before = benchalloc::allocations();
    for (auto _ : state) world.frame();
    reportAllocations(state, benchalloc::allocations() - before);
    state.counters["nodes"] = double(state.range(0));
    state.SetComplexityN(state.range(0));
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_StepFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

void BM_VisitScene(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    World world(int(state.range(0)));
    eng::Renderer renderer(nullptr);
    // The first walk sorts the children and grows the buffers: not the steady state.
    renderer.beginFrame();
    world.scene()->visit(renderer, eng::AffineTransform::IDENTITY);
    renderer.endFrame();
    long before = benchalloc::allocations();
    for (auto _ : state) {
        renderer.beginFrame();
        world.scene()->visit(renderer, eng::AffineTransform::IDENTITY);
        renderer.endFrame();
    }
    reportAllocations(state, benchalloc::allocations() - before);
    state.counters["quads"] = renderer.lastFrameStats().quads;
    state.SetComplexityN(state.range(0));
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_VisitScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// The first walk of N siblings on four z-orders, added in turn (z = i % 4),
// as a screen builds them: the walk must bring them into draw order.
void BM_FirstVisit(benchmark::State& state) {
    eng::setLogSink([](const std::string&) {});
    const int nodes = int(state.range(0));
    eng::Renderer renderer(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        eng::Node* parent = eng::Node::create();
        parent->retain();
        for (int i = 0; i < nodes; ++i) parent->addChild(eng::Node::create(), i % 4);
        eng::AutoreleasePool::getInstance().clear();
        state.ResumeTiming();
        renderer.beginFrame();
        parent->visit(renderer, eng::AffineTransform::IDENTITY);
        renderer.endFrame();
        state.PauseTiming();
        parent->release();
        state.ResumeTiming();
    }
    state.SetComplexityN(nodes);
    eng::setLogSink(nullptr);
}
BENCHMARK(BM_FirstVisit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
