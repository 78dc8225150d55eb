// Drawing cost of a busy screen: 2,000 sprites from one sheet plus 50 labels.
//
//   BM_SceneGraphPass  visit, transforms, vertex generation and batching into a
//                      target that rasterises nothing; counters: draw calls,
//                      quads and heap allocations per steady frame.
//   BM_WholeFrame      the same scene on the software renderer (headless).
//   BM_FloorOneCall    the same quads, already transformed, in one call on the
//                      same renderer: the floor BM_WholeFrame is measured against.
//   BM_DrawRatio       the two above in turn, frame by frame: the whole frame
//                      over the floor, in wall time and in main-thread CPU time
//                      (on a machine without a GPU the rasteriser's own threads
//                      dominate wall time; the CPU ratio shows our share).
//   BM_LoadSheet200    reading a 200-frame sheet (plist + texture) from disk.
//
// The real renderer is SDL's software one by default; with CQ_BENCH_GL=1 it is
// SDL's OpenGL renderer on the offscreen video driver (Mesa, no display), with
// CQ_BENCH_GL=window the same in a real window on the display (xvfb-run -a),
// whose present, like the game's, waits until the frame is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"

namespace {

using namespace eng;

constexpr int kSprites = 2000;
constexpr int kLabels = 50;
constexpr int kSheetFrames = 200;

// Counts what reaches it and rasterises nothing.
class CountingTarget : public RenderTarget {
public:
    void beginFrame(const Color4B&) override { calls = vertices = 0; }
    void drawGeometry(Texture2D*, BlendMode, const Vertex*, int n, const int*, int) override {
        ++calls;
        vertices += n;
    }
    void endFrame() override {}
    void setDesignSize(const Size&) override {}
    int calls = 0, vertices = 0;
};

// Keeps every quad of one frame, already transformed.
class CaptureTarget : public RenderTarget {
public:
    void beginFrame(const Color4B&) override { vertices.clear(); }
    void drawGeometry(Texture2D*, BlendMode, const Vertex* v, int n, const int*, int) override {
        vertices.insert(vertices.end(), v, v + n);
    }
    void endFrame() override {}
    void setDesignSize(const Size&) override {}
    std::vector<Vertex> vertices;
};

std::string scratchDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/cq-bench-render-XXXXXX";
        return std::string(mkdtemp(pattern)) + "/";
    }();
    return dir;
}

// A 200-frame sheet of 40 x 40 frames on a 1024 x 512 page; every fifth
// frame is stored turned, as a packer does.
std::string writeSheet(const std::string& name) {
    const int cols = 25, cell = 40;
    std::vector<uint8_t> rgba(1024 * 512 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        size_t px = i / 4;
        rgba[i] = uint8_t(px * 7);
        rgba[i + 1] = uint8_t(px / 1024);
        rgba[i + 2] = 128;
        rgba[i + 3] = (px % 5) ? 255 : 128;
    }
    Image* image = Image::create();
    image->initWithRawData(rgba.data(), 1024, 512);
    image->saveToFile(scratchDir() + name + ".png", false);
    std::string frames;
    for (int i = 0; i < kSheetFrames; ++i) {
        int x = (i % cols) * cell + 2, y = (i / cols) * cell + 2;
        bool rotated = i % 5 == 0;
        char entry[512];
        std::snprintf(entry, sizeof entry,
                      "<key>f%03d.png</key><dict><key>frame</key><string>{{%d,%d},{36,30}}</string>"
                      "<key>offset</key><string>{1,-1}</string><key>rotated</key>%s"
                      "<key>sourceSize</key><string>{40,34}</string></dict>",
                      i, x, y, rotated ? "<true/>" : "<false/>");
        frames += entry;
    }
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                        frames + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                                 "<key>textureFileName</key><string>" + name + ".png</string></dict></dict></plist>";
    std::ofstream(scratchDir() + name + ".plist") << plist;
    return name + ".plist";
}

struct World {
    Scene* scene = nullptr;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<Renderer> screen;
    CountingTarget counter;
    std::unique_ptr<Renderer> counting;
    std::vector<Vertex> floorVertices;
    std::vector<int> floorIndices;
    Texture2D* sheetTexture = nullptr;
};

World& world() {
    static World* w = [] {
        setLogSink([](const std::string&) {});
        auto* files = FileUtils::getInstance();
        files->setSearchPaths({scratchDir(), CQ_RESOURCE_DIR});
        files->setWritablePath(scratchDir());
        auto* out = new World();
        const char* gl = std::getenv("CQ_BENCH_GL");
        if (gl && (*gl == '1' || std::string(gl) == "window")) {
            if (*gl == '1') setenv("SDL_VIDEODRIVER", "offscreen", 1);
            // Mesa's GL here draws on the CPU, where the window would take
            // SDL's software renderer instead; what is measured is GL, with
            // the batching SDL turns off for a renderer asked for by name.
            setenv("SDL_RENDER_DRIVER", "opengl", 0);
            setenv("SDL_RENDER_BATCHING", "1", 0);
            out->backend = createWindowBackend("bench", 1136, 640, false);
        }
        if (!out->backend) out->backend = createHeadlessBackend(1136, 640);
        out->screen = std::make_unique<Renderer>(out->backend->getRenderTarget());
        out->counting = std::make_unique<Renderer>(&out->counter);
        std::string sheet = writeSheet("bench-sheet");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        out->scene = Scene::create();
        out->scene->retain();
        srand48(7);
        for (int i = 0; i < kSprites; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%03d.png", int(lrand48() % kSheetFrames));
            Sprite* s = Sprite::createWithSpriteFrameName(name);
            s->setPosition(Vec2(float(lrand48() % 1136), float(lrand48() % 640)));
            s->setRotation(float(lrand48() % 360));
            s->setScale(0.5f + float(lrand48() % 100) / 100.0f);
            if (i % 7 == 0) s->setOpacity(160);
            out->scene->addChild(s);
        }
        out->sheetTexture = SpriteFrameCache::getInstance()->findSpriteFrame("f000.png")->getTexture();
        for (int i = 0; i < kLabels; ++i) {
            Label* l = Label::createWithTTF("$" + std::to_string(1000 + i * 37), "fonts/arial.ttf", 28);
            l->setPosition(Vec2(float(40 + (i % 10) * 110), float(40 + (i / 10) * 120)));
            out->scene->addChild(l, 1);
        }
        out->scene->onEnter();
        Label::prepareChangedLabels();  // as the Director does before a frame
        AutoreleasePool::getInstance().clear();

        CaptureTarget capture;
        Renderer r(&capture);
        r.beginFrame();
        out->scene->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        out->floorVertices = capture.vertices;
        for (int q = 0; q < int(out->floorVertices.size() / 4); ++q) {
            int b = q * 4;
            out->floorIndices.insert(out->floorIndices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
        }
        return out;
    }();
    return *w;
}

void BM_SceneGraphPass(benchmark::State& state) {
    World& w = world();
    Renderer& r = *w.counting;
    for (int i = 0; i < 3; ++i) {  // labels render their textures, buffers reach their size
        r.beginFrame();
        w.scene->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
    }
    // Summed over every iteration, each counted on its own so that what the
    // benchmark library allocates around the loop is left out: one
    // allocation in a thousand frames shows.
    long made = 0;
    for (auto _ : state) {
        const long before = benchalloc::allocations();
        r.beginFrame();
        w.scene->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        made += benchalloc::allocations() - before;
        benchmark::DoNotOptimize(w.counter.vertices);
    }
    state.counters["drawCalls"] = r.lastFrameStats().drawCalls;
    state.counters["quads"] = r.lastFrameStats().quads;
    state.counters["allocsPerFrame"] = double(made) / double(state.iterations());
}
BENCHMARK(BM_SceneGraphPass)->Unit(benchmark::kMicrosecond);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void drawWholeFrame(World& w) {
    Renderer& r = *w.screen;
    r.beginFrame();
    w.scene->visit(r, AffineTransform::IDENTITY);
    r.endFrame();
    Color4B c;
    w.backend->readPixel(0, 0, &c);
    benchmark::DoNotOptimize(c);
}

void drawFloor(World& w) {
    RenderTarget* target = w.backend->getRenderTarget();
    target->beginFrame(Color4B(0, 0, 0, 255));
    target->drawGeometry(w.sheetTexture, BlendMode::ALPHA, w.floorVertices.data(), int(w.floorVertices.size()),
                         w.floorIndices.data(), int(w.floorIndices.size()));
    target->endFrame();
    Color4B c;
    w.backend->readPixel(0, 0, &c);
    benchmark::DoNotOptimize(c);
}

void BM_WholeFrame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) drawWholeFrame(w);  // readPixel waits for the frame to reach the surface
    state.counters["drawCalls"] = w.screen->lastFrameStats().drawCalls;
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond);

void BM_FloorOneCall(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) drawFloor(w);
}
BENCHMARK(BM_FloorOneCall)->Unit(benchmark::kMillisecond);

void BM_DrawRatio(benchmark::State& state) {
    World& w = world();
    double frameWall = 0, frameCpu = 0, floorWall = 0, floorCpu = 0;
    for (auto _ : state) {
        double wall = wallSeconds(), cpu = threadCpuSeconds();
        drawWholeFrame(w);
        double wall2 = wallSeconds(), cpu2 = threadCpuSeconds();
        drawFloor(w);
        frameWall += wall2 - wall;
        frameCpu += cpu2 - cpu;
        floorWall += wallSeconds() - wall2;
        floorCpu += threadCpuSeconds() - cpu2;
    }
    state.counters["wallRatio"] = floorWall > 0 ? frameWall / floorWall : 0;
    state.counters["cpuRatio"] = floorCpu > 0 ? frameCpu / floorCpu : 0;
    state.counters["frameCpuMs"] = frameCpu * 1000 / double(state.iterations());
    state.counters["floorCpuMs"] = floorCpu * 1000 / double(state.iterations());
}
BENCHMARK(BM_DrawRatio)->Unit(benchmark::kMillisecond);

// Labels changing their text every frame, each between two sprites of
// another texture as on the head-up display (so every label is a draw call
// of its own), each frame drawn and presented as the Director does it: the
// changed labels turned into pixels and their atlas page uploaded first, then
// the draws. Argument: labels changed per frame. Counters: heap allocations
// per change (a text of the same length needs none), uploads per frame (one
// per changed page), and the time of the parts of a frame: prepareUs (pixels
// and upload), drawUs (the draws, which must never wait for an upload) and
// presentUs. With CQ_BENCH_GL the upload is a real one to a GL texture.
// CQ_BENCH_UPLOAD_IN_DRAW=1 skips the preparation, so each label is rendered
// and uploaded when it is drawn, in the middle of the frame (the order before
// the preparation existed): with GL, the upload then waits until the device
// has drawn the labels before it from the same page.
void BM_LabelTextChange(benchmark::State& state) {
    World& w = world();
    const int count = int(state.range(0));
    const char* inDraw = std::getenv("CQ_BENCH_UPLOAD_IN_DRAW");
    const bool prepare = !(inDraw && *inDraw == '1');
    Node* holder = Node::create();
    w.scene->addChild(holder, 2);  // running, so the preparation sees its labels
    std::vector<Label*> labels;
    for (int i = 0; i < count; ++i) {
        const Vec2 at(float(60 + (i % 10) * 100), float(60 + (i / 10) * 100));
        Sprite* bar = Sprite::createWithSpriteFrameName("f001.png");
        bar->setPosition(at);
        holder->addChild(bar);
        Label* label = Label::createWithTTF("$1000", "fonts/arial.ttf", 28);
        label->setPosition(at);
        holder->addChild(label);
        labels.push_back(label);
    }
    Renderer& r = *w.screen;
    char text[16];
    int value = 1000;
    double prepareSeconds = 0, drawSeconds = 0, presentSeconds = 0;
    auto change = [&] {
        for (Label* label : labels) {
            value = value >= 9999 ? 1000 : value + 7;
            std::snprintf(text, sizeof text, "$%d", value);
            label->setString(text);
        }
        const double start = wallSeconds();
        if (prepare) Label::prepareChangedLabels();
        const double drawStart = wallSeconds();
        r.beginFrame();
        holder->visit(r, AffineTransform::IDENTITY);
        r.endFrame();
        const double presentStart = wallSeconds();
        w.backend->present();
        const double end = wallSeconds();
        prepareSeconds += drawStart - start;
        drawSeconds += presentStart - drawStart;
        presentSeconds += end - presentStart;
    };
    for (int i = 0; i < 3; ++i) change();
    prepareSeconds = drawSeconds = presentSeconds = 0;
    long made = 0;
    const long uploads = Texture2D::uploadCount();
    for (auto _ : state) {
        const long before = benchalloc::allocations();
        change();
        made += benchalloc::allocations() - before;
    }
    const double frames = double(state.iterations());
    state.counters["allocsPerChange"] = double(made) / (frames * count);
    state.counters["uploadsPerFrame"] = double(Texture2D::uploadCount() - uploads) / frames;
    state.counters["prepareUs"] = prepareSeconds * 1e6 / frames;
    state.counters["drawUs"] = drawSeconds * 1e6 / frames;
    state.counters["presentUs"] = presentSeconds * 1e6 / frames;
    holder->removeFromParent();
}
BENCHMARK(BM_LabelTextChange)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_LoadSheet200(benchmark::State& state) {
    World& w = world();
    (void)w;
    std::string sheet = writeSheet("bench-load");
    for (auto _ : state) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        state.PauseTiming();
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
        AutoreleasePool::getInstance().clear();
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
        state.ResumeTiming();
    }
    state.counters["frames"] = kSheetFrames;
}
BENCHMARK(BM_LoadSheet200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
