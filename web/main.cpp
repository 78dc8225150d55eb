// The browser front end: the page's settings, the frame loop on the
// browser's animation frames, saves kept in IndexedDB, the browser's host.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/ContentScale.h"
#include "app/GlobalConfig.h"
#include "app/SettingsKeys.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "menus/LevelScene.h"
#include "menus/ShopScene.h"
#include "menus/TitleScene.h"
#include "platform/DesktopHostMethods.h"
#include "promo/PelomarAds.h"
#include "widgets/CustomMenuItemSprite.h"

// web/library.js: keeps Emscripten helpers that SDL calls in the build.
extern "C" void cq_keep_sdl_helpers();

namespace {

// Where pre.js puts things: the packed resources and the IndexedDB mount.
constexpr const char* kResourceDir = "/resources/";
constexpr const char* kSaveDir = "/saves/";
constexpr const char* kCanvasTitle = "Claw Quarry";
constexpr double kFrameSeconds = 1.0 / 60;
// Animation frames come a little early or late; this much early still counts.
constexpr double kFrameSlackMs = 3;
constexpr int kMaxLevel = 48;

// --- the page (pre.js keeps the JavaScript side of each of these)

EM_JS(char*, cq_page_param, (const char* name), {
    var value = Module.cq.param(UTF8ToString(name));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
EM_JS(char*, cq_page_language, (), {
    var value = navigator.language || "en";
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
EM_JS(void, cq_page_open_link, (const char* url), { Module.cq.openLink(UTF8ToString(url)); });
EM_JS(void, cq_page_persist, (), { Module.cq.persist(); });
EM_JS(void, cq_page_started, (), { Module.cq.started(); });
EM_JS(void, cq_page_ended, (), { Module.cq.ended(); });
EM_JS(void, cq_page_held, (int frame), { Module.cq.held(frame); });
EM_JS(void, cq_page_fit_canvas, (), { Module.cq.fitCanvas(); });

std::string takeString(char* raw) {
    if (!raw) return {};
    std::string value = raw;
    std::free(raw);
    return value;
}

std::string pageParam(const char* name) { return takeString(cq_page_param(name)); }

bool parseWhole(const std::string& text, long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (!end || *end != '\0') return false;
    *out = v;
    return true;
}

// What the page asks for: ?promo=URL (house ads and the more-apps list),
// and for tests and screenshots ?seed=S, ?level=N, ?step=fixed (every
// animation frame advances a virtual clock by 1/60 s, as the headless desktop
// does) and ?frames=N (hold still after N frames).
struct PageOptions {
    std::string promoUrl;
    bool hasSeed = false;
    long long seedSeconds = 0;
    int level = 0;
    bool fixedStep = false;
    long long holdAtFrame = 0;
};

PageOptions readPageOptions() {
    PageOptions o;
    const std::string promo = pageParam("promo");
    if (!promo.empty()) {
        if (isBrowserLink(promo)) o.promoUrl = promo;
        else eng::log("page: ignoring promo=%s (only http and https addresses)", promo.c_str());
    }
    long long n = 0;
    const std::string seed = pageParam("seed");
    if (!seed.empty()) {
        if (parseWhole(seed, &n) && n >= 0) {
            o.hasSeed = true;
            o.seedSeconds = n;
        } else {
            eng::log("page: ignoring seed=%s (a whole number of seconds expected)", seed.c_str());
        }
    }
    const std::string level = pageParam("level");
    if (!level.empty()) {
        if (parseWhole(level, &n) && n >= 1 && n <= kMaxLevel) o.level = int(n);
        else eng::log("page: ignoring level=%s (1 to %d expected)", level.c_str(), kMaxLevel);
    }
    o.fixedStep = pageParam("step") == "fixed";
    const std::string frames = pageParam("frames");
    if (!frames.empty()) {
        if (parseWhole(frames, &n) && n > 0) o.holdAtFrame = n;
        else eng::log("page: ignoring frames=%s (a positive number expected)", frames.c_str());
    }
    return o;
}

// Real time from a chosen start second, so ?seed= repeats the layout.
class OffsetClock : public eng::Clock {
public:
    explicit OffsetClock(double startSeconds) : start_(startSeconds), base_(emscripten_get_now()) {}
    double nowSeconds() const override { return start_ + (emscripten_get_now() - base_) / 1000.0; }

private:
    double start_;
    double base_;
};

std::unique_ptr<eng::Backend> makeCanvasBackend(const std::string& title) {
    // The canvas's size comes from the page; this is only where SDL starts.
    return eng::createWindowBackend(title, 1136, 640, true);
}

// --- the running game

struct Game {
    PageOptions options;
    std::unique_ptr<eng::Clock> clock;
    eng::ManualClock* steppedClock = nullptr;  // set with ?step=fixed
    std::unique_ptr<eng::Renderer> renderer;
    long long frames = 0;
    double lastFrameMs = -1e9;
    bool launched = false;
    bool hidden = false;
    // Milliseconds of work per frame, the last kSamples frames.
    static constexpr int kSamples = 4096;
    std::array<float, kSamples> frameMs{};
    long long sampled = 0;
};

Game* gGame = nullptr;

void endGame() {
    emscripten_cancel_main_loop();
    // The quit path has closed the store; every commit is already on its way
    // to IndexedDB, this copies whatever came last.
    cq_page_persist();
    cq_page_ended();
}

void frame() {
    Game& g = *gGame;
    eng::Director* director = eng::Director::getInstance();
    if (director->isEnded()) {
        endGame();
        return;
    }
    const double started = emscripten_get_now();
    // A display faster than the game's frame rate (120 Hz phones) gets every
    // other animation frame skipped; the game's clock follows real time anyway.
    if (!g.steppedClock) {
        const double intervalMs = director->getAnimationInterval() * 1000;
        if (started - g.lastFrameMs < intervalMs - kFrameSlackMs) return;
        // Kept in step with the interval, so a 90 Hz display still gives 60 frames.
        g.lastFrameMs = std::max(g.lastFrameMs + intervalMs, started - intervalMs);
    }
    eng::GLView* view = director->getOpenGLView();
    view->pollEvents();
    // A canvas made larger or smaller (a resize, another screen's pixel
    // ratio) takes the other art set from its next screen on.
    contentscale::apply(view->getBackend()->getDrawableSize(), kResourceDir);
    if (g.steppedClock) {
        g.steppedClock->advance(kFrameSeconds);
        director->mainLoop(float(kFrameSeconds));
    } else {
        director->mainLoop();
    }
    view->present();
    ++g.frames;
    g.frameMs[size_t(g.sampled++ % Game::kSamples)] = float(emscripten_get_now() - started);
    if (g.options.holdAtFrame > 0 && g.frames >= g.options.holdAtFrame) {
        emscripten_pause_main_loop();
        cq_page_held(int(g.frames));
    }
}

bool launch(Game& g) {
    AppDelegate* app = onLibraryLoaded();
    eng::GLView::setDefaultBackendFactory(makeCanvasBackend);
    // The canvas is made here, sized by the page, so the start-up keeps its
    // size and the first screen already gets the art set the canvas wants.
    eng::Director* director = eng::Director::getInstance();
    if (eng::GLView* view = eng::GLView::create(kCanvasTitle)) {
        director->setOpenGLView(view);
        cq_page_fit_canvas();
        contentscale::apply(view->getBackend()->getDrawableSize(), kResourceDir);
    }
    const int level = g.options.level;
    const bool ok = level > 0 ? app->launch([level] { return GameScene::scene(level); })
                              : app->applicationDidFinishLaunching();
    if (!ok || !director->getOpenGLView()) {
        eng::log("page: the game could not open its canvas");
        return false;
    }
    if (!director->getRenderer()) {
        g.renderer = std::make_unique<eng::Renderer>(director->getOpenGLView()->getBackend()->getRenderTarget());
        director->setRenderer(g.renderer.get());
    }
    return true;
}

void firstFrame() {
    Game& g = *gGame;
    // The main loop exists now, so the renderer's vsync request finds it.
    emscripten_cancel_main_loop();
    if (!launch(g)) {
        cq_page_ended();
        return;
    }
    g.launched = true;
    cq_page_started();
    emscripten_set_main_loop(frame, 0, false);
}

// Writes JSON text for a design point (origin lower left) of a node's centre.
std::string centreOf(const eng::Node* node) {
    if (!node || !node->getParent()) return "null";
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 c = node->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    char text[64];
    std::snprintf(text, sizeof text, "[%.1f,%.1f]", double(c.x), double(c.y));
    return text;
}

template <typename T>
T* runningLayer() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

}  // namespace

// --- what the page calls

extern "C" {

// The page's visibility: a hidden tab is the game in the background.
EMSCRIPTEN_KEEPALIVE void cq_set_hidden(int hidden) {
    if (!gGame || !gGame->launched || bool(hidden) == gGame->hidden) return;
    gGame->hidden = hidden != 0;
    eng::Director* director = eng::Director::getInstance();
    if (hidden) {
        director->getEventDispatcher()->cancelAllTouches();
        director->applicationDidEnterBackground();
        emscripten_pause_main_loop();
    } else {
        director->applicationWillEnterForeground();
        emscripten_resume_main_loop();
    }
}

// The browser's back button, turned into the game's back key.
EMSCRIPTEN_KEEPALIVE void cq_back() {
    if (!gGame || !gGame->launched || gGame->hidden) return;
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
}

// Frame work times for measuring: how many frames ran, and one of the last samples.
EMSCRIPTEN_KEEPALIVE double cq_frame_count() { return gGame ? double(gGame->sampled) : 0; }
EMSCRIPTEN_KEEPALIVE float cq_frame_ms(int ago) {
    if (!gGame || ago < 0 || ago >= Game::kSamples || ago >= gGame->sampled) return -1;
    return gGame->frameMs[size_t((gGame->sampled - 1 - ago) % Game::kSamples)];
}

// What is on the screen, as JSON, for the browser test: the scene and, per
// screen, the state and the design-unit centres of the buttons it taps.
EMSCRIPTEN_KEEPALIVE const char* cq_state() {
    static std::string json;
    json = "{\"frame\":" + std::to_string(gGame ? gGame->frames : 0);
    json += ",\"scene\":\"" + GlobalConfig::getInstance()->getSceneTag() + "\"";
    if (TitleScene* title = runningLayer<TitleScene>()) {
        json += ",\"settingOpen\":" + std::string(title->isSettingOpen() ? "true" : "false");
        json += ",\"soundOn\":" + std::string(title->soundOn ? "true" : "false");
        json += ",\"musicOn\":" + std::string(title->musicOn ? "true" : "false");
        json += ",\"soundButton\":" + centreOf(title->soundButton);
        json += ",\"musicButton\":" + centreOf(title->musicButton);
        if (PelomarAds* ads = title->adsLayer) {
            json += ",\"adLoaded\":" + std::string(ads->adLoaded ? "true" : "false");
            json += ",\"launchAd\":" + std::string(ads->isShowingLauchAd() ? "true" : "false");
        }
    }
    if (LevelScene* map = runningLayer<LevelScene>()) {
        json += ",\"coins\":" + std::to_string(map->coins);
        json += ",\"dialogOpen\":" + std::string(map->isDialogOpen() ? "true" : "false");
        json += ",\"marker1\":" +
                (map->levelMarkers.empty() ? std::string("null") : centreOf(map->levelMarkers[0].get()));
        json += ",\"playButton\":" + centreOf(map->isDialogOpen() ? map->playButton : nullptr);
    }
    if (ShopScene* shop = runningLayer<ShopScene>()) {
        json += ",\"coins\":" + std::to_string(shop->coins);
        json += ",\"level\":" + std::to_string(ShopScene::_level);
        json += ",\"dynamite\":" + std::to_string(shop->dynamiteCount);
        json += ",\"dynamiteButton\":" + centreOf(shop->itemButtons[ShopScene::kDynamite - 1]);
        json += ",\"buyButton\":" + centreOf(shop->buyButton->isEffectivelyVisible() ? shop->buyButton : nullptr);
    }
    if (GameScene* game = runningLayer<GameScene>()) {
        json += ",\"level\":" + std::to_string(GameScene::_level);
        json += ",\"claw\":" + std::to_string(game->clawState);
        json += ",\"started\":" + std::string(game->levelStarted ? "true" : "false");
        json += ",\"paused\":" + std::string(game->paused ? "true" : "false");
    }
    json += ",\"sound\":" + std::string(eng::UserDefault::getInstance()->getBoolForKey(kSoundEnabled, true) ? "true" : "false");
    json += "}";
    return json.c_str();
}

}  // extern "C"

int main() {
    cq_keep_sdl_helpers();
    static Game game;
    gGame = &game;
    game.options = readPageOptions();
    const PageOptions& o = game.options;

    onLibraryLoaded();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({kResourceDir});
    files->setWritablePath(kSaveDir);
    // Each committed change of the settings store goes on to IndexedDB.
    eng::UserDefault::setCommitListener([] { cq_page_persist(); });

    DesktopHostSettings host;
    host.promoUrl = o.promoUrl;
    host.version = CQ_VERSION;
    host.language = languageFromLocale(takeString(cq_page_language()).c_str());
    host.openLink = [](const std::string& url) {
        cq_page_open_link(url.c_str());
        return true;
    };
    eng::HostInterface::set(createDesktopHost(host));
    GlobalConfig::getInstance()->promoServerUrl = o.promoUrl;

    if (o.fixedStep) {
        auto stepped = std::make_unique<eng::ManualClock>(o.hasSeed ? double(o.seedSeconds) : eng::SystemClock().nowSeconds());
        game.steppedClock = stepped.get();
        game.clock = std::move(stepped);
    } else if (o.hasSeed) {
        game.clock = std::make_unique<OffsetClock>(double(o.seedSeconds));
    } else {
        game.clock = std::make_unique<eng::SystemClock>();
    }
    eng::Director::getInstance()->setClock(game.clock.get());

    emscripten_set_main_loop(firstFrame, 0, false);
    return 0;
}
