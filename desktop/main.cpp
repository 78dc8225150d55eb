// The desktop front end: flags, the window or headless loop, the desktop host.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/ContentScale.h"
#include "app/GlobalConfig.h"
#include "app/ScriptPlayer.h"
#include "app/WindowState.h"
#include "engine/assets/Animation.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/EngineShutdown.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "platform/DesktopHostMethods.h"
#include "widgets/WidgetsDemo.h"

#ifndef CQ_RESOURCE_DIR
#define CQ_RESOURCE_DIR "resources"
#endif
#ifndef CQ_INSTALLED_RESOURCES
#define CQ_INSTALLED_RESOURCES "../share/claw-quarry/resources"
#endif

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 1;
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 500;
constexpr int kDesignWidth = 1136;
constexpr const char* kWindowTitle = "Claw Quarry";
constexpr int kDesignHeight = 640;
constexpr double kFrameSeconds = 1.0 / 60;

const char* kNoDisplayHint =
    "claw-quarry: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
    "  To run without a window and look at the result, try:\n"
    "    claw-quarry --headless --screenshot out.png\n"
    "  (from the source tree: scripts/play --headless --screenshot out.png)\n";

// Real time, starting at a chosen second: --seed in a window still gives the
// same random sequence at start-up.
class OffsetClock : public eng::Clock {
public:
    explicit OffsetClock(double startSeconds)
        : start_(startSeconds), base_(std::chrono::steady_clock::now()) {}
    double nowSeconds() const override {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - base_;
        return start_ + elapsed.count();
    }

private:
    double start_;
    std::chrono::steady_clock::time_point base_;
};

// How the window opens; filled before the engine asks for it.
eng::WindowOptions windowOptions;

std::unique_ptr<eng::Backend> makeWindowBackend(const std::string& title) {
    eng::WindowOptions options = windowOptions;
    options.title = title;
    return eng::createWindowBackend(options);
}

// The last place of the window, unless --size asks for a size of its own.
void prepareWindow(const CommandLineOptions& o, const std::string& statePath, const std::string& resources) {
    windowOptions.width = kWindowWidth;
    windowOptions.height = kWindowHeight;
    if (const std::optional<WindowState> last = loadWindowState(statePath)) {
        windowOptions.hasPosition = true;
        windowOptions.x = last->x;
        windowOptions.y = last->y;
        windowOptions.width = last->width;
        windowOptions.height = last->height;
        windowOptions.fullscreen = last->fullscreen;
        windowOptions.keepSize = true;
    }
    if (o.width > 0) {
        windowOptions.width = o.width;
        windowOptions.height = o.height;
        windowOptions.fullscreen = false;
        windowOptions.keepSize = true;
    }
    windowOptions.iconPath = resources + "icons/claw-quarry-128.png";
}

void rememberWindow(eng::Backend* backend, const std::string& statePath) {
    const eng::WindowPlacement p = backend->getPlacement();
    if (p.width < WindowState::kMinSide || p.height < WindowState::kMinSide) return;
    saveWindowState(statePath, WindowState{p.x, p.y, p.width, p.height, p.fullscreen});
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Absolute, ending in '/': the writable path ends up in cache file names, and
// a relative one would move with the working directory.
std::string asDirectory(const std::string& dir) {
    std::error_code error;
    std::string full = std::filesystem::absolute(dir, error).lexically_normal().string();
    if (error) full = dir;
    if (full.empty() || full.back() != '/') full += '/';
    return full;
}

int usageError(const std::string& program, const std::string& message) {
    std::fprintf(stderr, "claw-quarry: %s\n\n%s", message.c_str(), usageText(program).c_str());
    return kExitUsage;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    return true;
}

// Installs a clock into the director for as long as it lives, so no early
// return leaves the director with a clock that is gone.
class ClockInstall {
public:
    explicit ClockInstall(eng::Clock* clock) { eng::Director::getInstance()->setClock(clock); }
    ~ClockInstall() { eng::Director::getInstance()->setClock(nullptr); }
    ClockInstall(const ClockInstall&) = delete;
    ClockInstall& operator=(const ClockInstall&) = delete;
};

// The first scene: the widgets demo, a level, or the loading screen.
bool launchGame(const CommandLineOptions& o, AppDelegate& app) {
    if (o.widgetsDemo) return app.launch([] { return WidgetsDemo::createScene(); });
    if (o.level > 0) return app.launch([&] { return GameScene::scene(o.level); });
    return app.applicationDidFinishLaunching();
}

double wallClockSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An installed game finds its resources from where it lies (<prefix>/bin and
// <prefix>/share/claw-quarry/resources), whatever the working directory and
// wherever the prefix was moved. A game in a build tree uses the source
// tree's; when that tree has moved, it looks beside itself.
std::string defaultResources() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return CQ_RESOURCE_DIR;
    const std::filesystem::path dir = program.parent_path();
    const std::filesystem::path installed = (dir / CQ_INSTALLED_RESOURCES).lexically_normal();
    if (isDirectory(installed.string())) return installed.string();
    if (isDirectory(CQ_RESOURCE_DIR)) return CQ_RESOURCE_DIR;
    for (const auto& candidate : {dir / "resources", dir.parent_path().parent_path() / "resources"})
        if (isDirectory(candidate.string())) return candidate.string();
    return CQ_RESOURCE_DIR;
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

int runHeadless(const CommandLineOptions& o, AppDelegate& app, ScriptPlayer& script) {
    eng::ManualClock clock(o.hasSeed ? static_cast<double>(o.seedSeconds) : wallClockSeconds());
    const ClockInstall installed(&clock);
    eng::Director* director = eng::Director::getInstance();
    int status = 0;
    {
        const int width = o.width > 0 ? o.width : kDesignWidth, height = o.height > 0 ? o.height : kDesignHeight;
        eng::HeadlessSession session(width, height);
        contentscale::apply(eng::Size(float(width), float(height)), asDirectory(o.resourcesDir));
        // Drawing costs milliseconds a frame in software; only the saved frame is drawn.
        director->setDrawingEnabled(false);
        const bool launched = launchGame(o, app);
        if (!launched) return 1;

        // Without --frames: long enough for the hand-over to the title screen,
        // and for a second after the script's last event.
        const int frames = o.frames > 0 ? o.frames
                                        : std::max(CommandLineOptions::kDefaultHeadlessFrames,
                                                   script.lastFrame() + 61);
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames && !director->isEnded(); ++frame) {
            script.dispatchFrame(frame);
            clock.advance(kFrameSeconds);
            director->mainLoop(static_cast<float>(kFrameSeconds));
            if (o.realtime)
                std::this_thread::sleep_until(
                    start + std::chrono::duration<double>((frame + 1) * kFrameSeconds));
        }
        if (!o.screenshotPath.empty()) {
            if (session.screenshot(o.screenshotPath)) {
                std::printf("claw-quarry: saved %s\n", o.screenshotPath.c_str());
            } else {
                std::fprintf(stderr, "claw-quarry: could not write %s\n", o.screenshotPath.c_str());
                status = 1;
            }
        }
        // While the surface the textures were made for still exists.
        eng::shutDownEngine();
    }
    return status;
}

int runWindow(const CommandLineOptions& o, AppDelegate& app, ScriptPlayer& script) {
    const std::string statePath = eng::FileUtils::getInstance()->getWritablePath() + WindowState::kFileName;
    prepareWindow(o, statePath, asDirectory(o.resourcesDir));
    std::unique_ptr<eng::Clock> clock;
    if (o.hasSeed) clock = std::make_unique<OffsetClock>(static_cast<double>(o.seedSeconds));
    else clock = std::make_unique<eng::SystemClock>();
    const ClockInstall installed(clock.get());
    eng::Director* director = eng::Director::getInstance();

    eng::GLView::setDefaultBackendFactory(makeWindowBackend);
    // The window is opened here rather than by the application, so that the
    // first screen already loads the art set its size wants.
    if (!director->getOpenGLView()) director->setOpenGLView(eng::GLView::create(kWindowTitle));
    const std::string resources = asDirectory(o.resourcesDir);
    if (eng::GLView* opened = director->getOpenGLView())
        contentscale::apply(opened->getBackend()->getDrawableSize(), resources);
    const bool launched = launchGame(o, app);
    // The engine falls back to an offscreen surface when no window opens;
    // running that unseen until killed would help nobody.
    if (!launched || !director->getOpenGLView() ||
        director->getOpenGLView()->getBackend()->isHeadless()) {
        std::fputs(kNoDisplayHint, stderr);
        return kExitNoDisplay;
    }
    eng::GLView* view = director->getOpenGLView();
    // The view draws through a renderer of ours unless the engine set one up.
    std::unique_ptr<eng::Renderer> renderer;
    if (!director->getRenderer()) {
        renderer = std::make_unique<eng::Renderer>(view->getBackend()->getRenderTarget());
        director->setRenderer(renderer.get());
    }
    int status = 0;
    // A window shows the last frame until something changes: drawing and
    // presenting an unchanged picture 60 times a second would keep a core busy.
    director->setDrawOnlyWhenChanged(true);
    auto nextFrame = std::chrono::steady_clock::now();
    for (int frame = 0; !director->isEnded(); ++frame) {
        if (!view->pollEvents()) break;
        // A window made larger (fullscreen) or smaller takes the other art set
        // from its next screen on.
        contentscale::apply(view->getBackend()->getDrawableSize(), resources);
        script.dispatchFrame(frame);
        const bool last = o.frames > 0 && frame + 1 >= o.frames;
        // The screenshot reads the back buffer, so the frame it saves is drawn.
        if (last && !o.screenshotPath.empty()) eng::Node::markSceneChanged();
        director->mainLoop();
        // A frame held while pictures arrive draws nothing; the saved one must.
        if (last && !o.screenshotPath.empty() && !director->didDrawLastFrame()) director->drawScene();
        if (last && !o.screenshotPath.empty() &&
            !view->getBackend()->saveScreenshot(o.screenshotPath)) {
            std::fprintf(stderr, "claw-quarry: could not write %s\n", o.screenshotPath.c_str());
            status = 1;
        }
        view->present();
        if (last) break;
        // vsync normally paces us; this keeps the rate when it is unavailable
        // and keeps a backgrounded game from spinning.
        nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        const auto now = std::chrono::steady_clock::now();
        if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
        else nextFrame = now;
    }
    rememberWindow(view->getBackend(), statePath);
    view->end();
    const eng::RefPtr<eng::GLView> keepWindow = view;  // the director lets go of it
    eng::shutDownEngine();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = "claw-quarry";
    const CommandLineResult parsed =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), defaultResources());
    switch (parsed.action) {
        case CommandLineResult::Action::HELP:
            std::fputs(usageText(program).c_str(), stdout);
            return 0;
        case CommandLineResult::Action::VERSION:
            std::printf("claw-quarry %s\n", CQ_VERSION);
            return 0;
        case CommandLineResult::Action::USAGE_ERROR: return usageError(program, parsed.error);
        case CommandLineResult::Action::RUN: break;
    }
    CommandLineOptions o = parsed.options;
    if (!isDirectory(o.resourcesDir))
        return usageError(program, "--resources: '" + o.resourcesDir + "' is not a directory");
    ScriptParseResult script;
    if (!o.scriptPath.empty()) {
        std::string text;
        if (!readFile(o.scriptPath, text))
            return usageError(program, "--script: cannot read '" + o.scriptPath + "'");
        script = parseInputScript(text);
        if (!script.ok) return usageError(program, "--script " + o.scriptPath + ": " + script.error);
    }
    if (!o.headless && !hasDisplay()) {
        std::fputs(kNoDisplayHint, stderr);
        return kExitNoDisplay;
    }
    if (o.headless) {
        // Nothing to hear unless the frames run at wall-clock speed: then no
        // mixer at all, since even SDL's dummy device mixes in real time and
        // takes a while to close.
        if (!o.realtime) eng::AudioEngine::getInstance()->setBackend(eng::createSilentAudioBackend());
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    }

    AppDelegate* app = onLibraryLoaded();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({asDirectory(o.resourcesDir)});
    eng::log("Resources: %s", asDirectory(o.resourcesDir).c_str());
    if (!o.dataDir.empty()) {
        const std::string dir = asDirectory(o.dataDir);
        if (!isDirectory(dir) && !files->createDirectory(dir))
            return usageError(program, "--data-dir: cannot create '" + o.dataDir + "'");
        files->setWritablePath(dir);
    }

    DesktopHostSettings host;
    host.promoUrl = o.promoUrl;
    host.rateUrl = o.rateUrl;
    host.version = CQ_VERSION;
    host.language = languageFromLocale(std::getenv("LANG"));
    eng::HostInterface::set(createDesktopHost(host));
    GlobalConfig::getInstance()->promoServerUrl = o.promoUrl;

    // The profile file exists after every run, even one that writes nothing:
    // opening the store makes it. Opened here, before the run, and not again
    // after it, so a store that cannot be written says so once.
    eng::UserDefault::getInstance();
    ScriptPlayer player(script.events);
    const int status = o.headless ? runHeadless(o, *app, player) : runWindow(o, *app, player);

    // Again for what a run left (a failed launch); each step skips what is gone.
    eng::shutDownEngine();
    return status;
}
