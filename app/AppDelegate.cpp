/*
 * Starts the game and carries it through background and foreground. The start-up hook hands launch
 * a maker for the loading screen; launch finds or opens the view, sets the design resolution and
 * the frame rate, and then asks for the first scene. The two foreground hooks act on the same
 * director and audio singletons, one undoing what the other did.
 */
#include "app/AppDelegate.h"

#include "app/LoadingScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

namespace {
constexpr float kDesignWidth = 1136;
constexpr float kDesignHeight = 640;
constexpr float kDefaultFrameWidth = 900;
constexpr float kDefaultFrameHeight = 500;
}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    return launch([] { return LoadingScene::createScene(); });
}

bool AppDelegate::launch(const std::function<eng::Scene*()>& makeFirstScene) {
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    if (!view) {
        view = eng::GLView::create("My Game");
        if (!view) {
            eng::log("AppDelegate: no view could be opened");
            return false;
        }
        view->setFrameSize(kDefaultFrameWidth, kDefaultFrameHeight);
        director->setOpenGLView(view);
    }
    // EXACT_FIT scales each axis by itself: on the 900 x 500 view x shrinks by 900/1136, about
    // 0.79, and y by 500/640, about 0.78.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      eng::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0 / 60);
    // The maker runs last because a screen's init may read the visible size, as LoadingScene does,
    // and that depends on the view and the design resolution set above.
    director->runWithScene(makeFirstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
}

AppDelegate* onLibraryLoaded() {
    static AppDelegate* application = [] {
        eng::log("main: Claw Quarry native library loaded");
        return new AppDelegate();
    }();
    return application;
}
