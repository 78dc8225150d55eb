/*
 * Runs the game's singletons inside one object: the constructor points them at the chosen
 * directories and a manual clock, launch() starts the application, and step() moves time and the
 * main loop forward together. Touches and keys go to the director's dispatcher between steps, and
 * the query methods read the running scene as the last step left it. Since the director, caches
 * and settings are process-wide, keep only one instance alive at a time.
 */
#include "tools/reliability/HeadlessGame.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <typeinfo>

#include "app/AppDelegate.h"
#include "app/GlobalConfig.h"
#include "engine/assets/Animation.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#ifndef CQ_RESOURCE_DIR
#define CQ_RESOURCE_DIR "resources"
#endif

namespace {

constexpr float kFrameSeconds = 1.0f / 60;

// Clearing the pool can release objects whose destructors autorelease others, so it is repeated
// until empty, with a limit of 8 passes so that it cannot loop forever.
void drainPool() {
    for (int i = 0; i < 8 && eng::AutoreleasePool::getInstance().size() > 0; ++i)
        eng::AutoreleasePool::getInstance().clear();
}

// From /work, "a/../data" becomes "/work/data/".
std::string asDirectory(std::string dir) {
    std::error_code ec;
    dir = std::filesystem::absolute(dir, ec).lexically_normal().string();
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

eng::EventDispatcher* dispatcher() { return eng::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// Only the type is used, so the caller must pass typeid of the dereferenced object to get its
// dynamic class. The demangler allocates its result with malloc, hence the free; if it fails, the
// mangled name is returned.
std::string classNameOf(const void*, const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

HeadlessGame::HeadlessGame(const Options& options) : options_(options), clock_(options.clockStartSeconds) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    onLibraryLoaded();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({asDirectory(options_.resourceDir.empty() ? CQ_RESOURCE_DIR : options_.resourceDir)});
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        files->setWritablePath(asDirectory(options_.dataDir));
    }
    eng::Director* director = eng::Director::getInstance();
    // The director is given the address of a member, so the destructor destroys the director
    // before clock_ goes away.
    director->setClock(&clock_);
    session_ = std::make_unique<eng::HeadlessSession>();
    director->setDrawingEnabled(false);
}

HeadlessGame::~HeadlessGame() {
    // The order matters: the scenes go first, then the caches, with the pool drained after each,
    // all while the session still exists. Left to the member destructors, session_ would outlast
    // the audio and settings singletons.
    eng::Director::destroyInstance();
    drainPool();
    eng::AnimationCache::destroyInstance();
    eng::SpriteFrameCache::destroyInstance();
    eng::TextureCache::getInstance()->removeAllTextures();
    drainPool();
    session_.reset();
    eng::AudioEngine::destroyInstance();
    eng::UserDefault::destroyInstance();
    GlobalConfig::destroyInstance();
}

bool HeadlessGame::launch() { return onLibraryLoaded()->applicationDidFinishLaunching(); }

// The clock moves before the loop runs, so each frame sees its own time; 60 steps make about one
// second. Stops early once the director has ended, and frame_ counts only frames really run.
void HeadlessGame::step(int frames) {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < frames && !director->isEnded(); ++i) {
        clock_.advance(kFrameSeconds);
        director->mainLoop(kFrameSeconds);
        ++frame_;
    }
}

bool HeadlessGame::isEnded() const { return eng::Director::getInstance()->isEnded(); }

eng::Layer* HeadlessGame::screen() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Looks at direct children only and takes the first layer.
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<eng::Layer*>(child)) return layer;
    return nullptr;
}

std::string HeadlessGame::screenName() const {
    eng::Layer* layer = screen();
    return layer ? classNameOf(layer, typeid(*layer)) : std::string();
}

// The pointers are borrowed from the scene graph; use them before the next step, which may replace
// the screen.
std::vector<eng::MenuItem*> HeadlessGame::pressableItems() const {
    std::vector<eng::MenuItem*> items;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return items;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        // Returning here skips the whole subtree, which is how a hidden ancestor hides its items.
        if (!node->isVisible()) return;
        if (auto* menu = dynamic_cast<eng::Menu*>(node)) {
            if (!menu->isEnabled()) return;
            for (eng::Node* child : menu->getChildren()) {
                auto* item = dynamic_cast<eng::MenuItem*>(child);
                if (!item || !item->isVisible() || !item->isEnabled()) continue;
                const eng::Vec2 c = centreOf(item);
                // Only the centre is tested, with the far edges excluded: in a window 480 wide, x
                // = 479.5 passes and 480 does not.
                if (c.x >= 0 && c.y >= 0 && c.x < win.width && c.y < win.height) items.push_back(item);
            }
        }
        for (eng::Node* child : node->getChildren()) walk(child);
    };
    walk(scene);
    return items;
}

eng::Vec2 HeadlessGame::centreOf(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    // Half the size is a point in the node's own space, (50, 20) for 100 by 40; the conversion
    // then applies the parents' transforms.
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

// Down, move and up all use touch id 0, so they act as one finger.
void HeadlessGame::touchDown(eng::Vec2 at) {
    dispatcher()->dispatchTouchBegan(0, eng::Director::getInstance()->convertToUI(at), at);
}
void HeadlessGame::touchMove(eng::Vec2 at) {
    dispatcher()->dispatchTouchMoved(0, eng::Director::getInstance()->convertToUI(at), at);
}
void HeadlessGame::touchUp(eng::Vec2 at) {
    dispatcher()->dispatchTouchEnded(0, eng::Director::getInstance()->convertToUI(at), at);
}
void HeadlessGame::back() {
    dispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
}
void HeadlessGame::tap(eng::Vec2 at) {
    touchDown(at);
    // The frame lets the game react to the press before the release; what the release starts shows
    // from the next step.
    step(1);
    touchUp(at);
}

long HeadlessGame::residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    // The second field of statm counts pages: 2500 pages of 4096 bytes give 10000. An unreadable
    // file gives 0.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
