#pragma once
#include <functional>

#include "engine/platform/Application.h"

namespace eng {
class Scene;
}

// The game's application object. It holds no data: the hooks set up the
// director and keep the frame loop and the music in step with the app's
// foreground state.
class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Opens the "My Game" 900 x 500 view when the host made none, stretches the
    // 1136 x 640 design area over it, sets 60 frames a second and runs the
    // loading screen. False only when no view could be opened.
    bool applicationDidFinishLaunching() override;
    // The same start-up with another first scene, made once the view and the
    // design resolution are set (the desktop front end's --level).
    bool launch(const std::function<eng::Scene*()>& makeFirstScene);
    // Stops the frame loop and pauses the music; effects are left alone.
    void applicationDidEnterBackground() override;
    // Starts the frame loop and resumes the music.
    void applicationWillEnterForeground() override;
};

// The native entry point's work when the library is loaded: creates the one
// application object (it lives until the process ends) and writes the load
// line to the log. Later calls return the same object.
AppDelegate* onLibraryLoaded();
