#pragma once
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

namespace eng {

struct WindowOptions {
    std::string title;
    int width = 900;
    int height = 500;
    bool vsync = true;
    bool hasPosition = false;  // else centred on the screen
    int x = 0;
    int y = 0;
    bool fullscreen = false;   // borderless, the size of the desktop
    bool keepSize = false;     // later setFrameSize calls are ignored
    std::string iconPath;      // a PNG for the title bar and task switcher; empty: none
};

// SDL window with an accelerated renderer (software fallback), resizable.
// Mouse and touch become touches; keys and gamepad buttons (hot-plugged,
// SDL's game-controller mapping; the left stick as the d-pad) become key
// events; Escape / AC back is the back key; F11 and Alt+Enter switch between
// the window and a borderless desktop-size fullscreen; losing the focus is
// reported as KEY_FOCUS_LOST.
std::unique_ptr<Backend> createWindowBackend(const WindowOptions& options);
std::unique_ptr<Backend> createWindowBackend(const std::string& title, int width, int height,
                                             bool vsync);

}  // namespace eng
