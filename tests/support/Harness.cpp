/*
 * Starts the engine from a clean state for a test, drives it by hand and takes it down again. The
 * constructor clears what an earlier test left before it installs paths, host, audio backend and
 * clock; the destructor undoes this in a fixed order. In between, time moves only through step(),
 * which advances the manual clock and runs the director's loop. Touches and keys go straight to
 * the event dispatcher, and searches walk the running scene's tree as it stands at the call.
 */
#include "tests/support/Harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/GlobalConfig.h"
#include "engine/assets/Animation.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/host/HostInterface.h"
#include "engine/platform/EngineShutdown.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"

namespace test {

namespace {
// mkdtemp overwrites the six X's in place, so the pattern has to be a writable string. Returns an
// empty string on failure, which the destructor takes as nothing to remove.
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "claw-quarry-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Stops at eight rounds, so objects that keep queueing others cannot hang a test.
void drainPool() {
    // Releasing may queue more objects (a scene's last reference); a few rounds
    // settle it.
    for (int i = 0; i < 8 && eng::AutoreleasePool::getInstance().size() > 0; ++i)
        eng::AutoreleasePool::getInstance().clear();
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options) : options_(options), clock_(options.clockStartSeconds) {
    // Every line goes to the capture; CQ_TEST_LOG=1 also echoes it.
    const bool echo = std::getenv("CQ_TEST_LOG") != nullptr;
    // Installed first, so lines logged during the rest of the setup are captured too. The lambda
    // holds this, which is why the destructor has to take it out again.
    eng::setLogSink([this, echo](const std::string& line) {
        logLines_.push_back(line);
        if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    });

    // The director goes before the pool is drained, as letting go of its scenes can queue objects
    // there.
    eng::Director::destroyInstance();
    drainPool();

    writableDir_ = makeTempDir();
    auto* files = eng::FileUtils::getInstance();
    files->setWritablePath(writableDir_ + "/");
    std::string resources = options_.resourceDir.empty() ? std::string(CQ_RESOURCE_DIR) : options_.resourceDir;
    // Guarantees a trailing slash: /a/res becomes /a/res/, and a path that already ends in one is
    // left alone.
    if (!resources.empty() && resources.back() != '/') resources += '/';
    files->setSearchPaths({resources});
    eng::UserDefault::destroyInstance();
    // The configuration caches the writable directory; an earlier test's one is gone.
    GlobalConfig::destroyInstance();

    host_ = std::make_shared<eng::RecordingHost>();
    eng::HostInterface::set(host_);

    auto backend = std::make_unique<eng::RecordingAudioBackend>();
    // Taken before the move, which leaves backend null; the engine owns the object from then on.
    audio_ = backend.get();
    eng::AudioEngine::getInstance()->setBackend(std::move(backend));

    eng::Director* director = eng::Director::getInstance();
    // The director keeps the address of a member, so it must be gone before this harness is.
    director->setClock(&clock_);
    director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::EXACT_FIT);
    // Frames are stepped without drawing; screenshot() draws the one it saves.
    director->setDrawingEnabled(false);
    // Same size as the design resolution, so a design unit maps to one pixel.
    if (options_.withRenderer) session_ = std::make_unique<eng::HeadlessSession>(1136, 640);
}

Harness::~Harness() {
    // The engine in its one order, then the renderer the textures were made for.
    eng::shutDownEngine();
    // The pointed-to backend belonged to the engine that was just shut down.
    audio_ = nullptr;
    session_.reset();
    GlobalConfig::destroyInstance();
    eng::HostInterface::set(nullptr);
    host_.reset();
    if (!writableDir_.empty()) {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the test program.
        std::error_code ec;
        std::filesystem::remove_all(writableDir_, ec);
    }
    // Last, so that lines logged during shutdown still reach logLines_, which is alive until this
    // body ends.
    eng::setLogSink(nullptr);
}

void Harness::run(eng::Scene* scene) {
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // A frame of zero length serves the command, so the scene is running on return.
    director->mainLoop(0.0f);
}

void Harness::step(int frames, float dt) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        // The clock moves before the frame runs, so code that reads it during the frame sees the
        // frame's own time.
        clock_.advance(dt);
        director->mainLoop(dt);
    }
}

void Harness::stepSeconds(float seconds) {
    constexpr float kDt = 1.0f / 60;
    // Rounds up to whole frames: 0.51 s is 30.6 and gives 31. The small subtraction absorbs float
    // error, so 0.5 s stays at 30 when the quotient lands just above it.
    int frames = static_cast<int>(std::ceil(seconds / kDt - 1e-4));
    step(frames, kDt);
}

namespace {
// The dispatcher is given each touch twice, as this converted view point and as the plain design
// coordinates.
eng::Vec2 viewPoint(float x, float y) { return eng::Director::getInstance()->convertToUI(eng::Vec2(x, y)); }
eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }
}  // namespace

void Harness::touchDown(float x, float y, int id) { dispatcher()->dispatchTouchBegan(id, viewPoint(x, y), {x, y}); }

void Harness::touchMove(float x, float y, int id) { dispatcher()->dispatchTouchMoved(id, viewPoint(x, y), {x, y}); }

void Harness::touchUp(float x, float y, int id) { dispatcher()->dispatchTouchEnded(id, viewPoint(x, y), {x, y}); }

// No frame follows the release; a caller that needs its effects settled steps once more, as
// tapNode does.
void Harness::tap(float x, float y) {
    touchDown(x, y);
    step(1);
    touchUp(x, y);
}

// The bounding box is in the parent's space, so it is the parent that converts its middle to world
// space. A node without a parent is taken to be in world space already.
eng::Vec2 Harness::centreOf(const eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Node* parent = node->getParent();
    const eng::Vec2 mid(box.getMidX(), box.getMidY());
    return parent ? parent->convertToWorldSpace(mid) : mid;
}

void Harness::tapNode(const eng::Node* node) {
    // Worked out before the touch: the node is not read again, so a tap may remove it.
    const eng::Vec2 c = centreOf(node);
    tap(c.x, c.y);
    step();
}

// Each move comes after its frame, and the last lands on the end point: from x 0 to 100 in 4
// frames gives 25, 50, 75 and 100. With 0 frames there is just a down and an up.
void Harness::drag(eng::Vec2 from, eng::Vec2 to, int frames) {
    touchDown(from.x, from.y);
    for (int i = 1; i <= frames; ++i) {
        step(1);
        float t = static_cast<float>(i) / static_cast<float>(frames);
        eng::Vec2 p = from + (to - from) * t;
        touchMove(p.x, p.y);
    }
    touchUp(to.x, to.y);
}

// Press and release are sent back to back with no frame between them.
void Harness::pressBack() {
    dispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
}

eng::Scene* Harness::runningScene() const { return eng::Director::getInstance()->getRunningScene(); }

std::vector<eng::Node*> Harness::allNodes() const {
    std::vector<eng::Node*> out;
    eng::Scene* scene = runningScene();
    if (!scene) return out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        out.push_back(n);
        // Sorts before walking, so siblings come in their sorted order even if no frame has run
        // since they were added. A parent always precedes its children. The pointers carry no
        // ownership and can go stale once a frame runs.
        n->sortAllChildren();
        for (eng::Node* c : n->getChildren()) walk(c);
    };
    walk(scene);
    return out;
}

// The first match in walk order wins, and the scene itself can match. Null if there is no match or
// no running scene.
eng::Node* Harness::findByTag(int tag) const {
    for (eng::Node* n : allNodes())
        if (n->getTag() == tag) return n;
    return nullptr;
}

eng::Node* Harness::findByName(const std::string& name) const {
    for (eng::Node* n : allNodes())
        if (n->getName() == name) return n;
    return nullptr;
}

// A case-sensitive substring search within single lines, covering what was logged since
// construction or the last clearLog().
bool Harness::logContains(const std::string& text) const {
    for (const std::string& line : logLines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool Harness::screenshot(const std::string& path) {
    if (!session_) {
        eng::log("Harness::screenshot: no renderer (construct with withRenderer = true)");
        return false;
    }
    return session_->screenshot(path);
}

void Harness::draw() {
    if (session_) session_->draw();
}

eng::Color4B Harness::pixelAt(int x, int y) {
    // Without a renderer the result is a default colour, not an error.
    if (!session_) return {};
    return session_->pixelAt(x, y);
}

}  // namespace test
