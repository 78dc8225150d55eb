/*
 * Opens an SDL window with a renderer and turns what SDL reports into the engine's touches, keys
 * and background or foreground changes. The factory at the end builds a backend and opens it, and
 * open must succeed before anything is drawn or presented. Each poll drains SDL's queue through
 * one handler, which keeps track of what is held (mouse button, fingers, stick directions) and
 * passes the changes to the Director's event dispatcher. Drawing goes through the render target to
 * the renderer chosen at opening, and present then shows the frame. The window's plain place is
 * tracked alongside, so that fullscreen can be left again and the place reported.
 */
#include "engine/backend/sdl/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// Finger ids start at 1 and wrap back to 1, so the mouse's 0 never meets a finger's id.
constexpr int kMouseTouchId = 0;

// The main keys and their keypad twins share one code, as do Escape and Android's back key. An
// unlisted key becomes KEY_OTHER and is still dispatched, unlike an unlisted pad button.
EventKeyboard::KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return EventKeyboard::KeyCode::KEY_BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return EventKeyboard::KeyCode::KEY_ENTER;
        case SDLK_SPACE: return EventKeyboard::KeyCode::KEY_SPACE;
        case SDLK_F11: return EventKeyboard::KeyCode::KEY_F11;
        case SDLK_LEFT: return EventKeyboard::KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT: return EventKeyboard::KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP: return EventKeyboard::KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN: return EventKeyboard::KeyCode::KEY_DOWN_ARROW;
        case SDLK_p: return EventKeyboard::KeyCode::KEY_P;
        case SDLK_1:
        case SDLK_KP_1: return EventKeyboard::KeyCode::KEY_1;
        case SDLK_2:
        case SDLK_KP_2: return EventKeyboard::KeyCode::KEY_2;
        case SDLK_3:
        case SDLK_KP_3: return EventKeyboard::KeyCode::KEY_3;
        default: return EventKeyboard::KeyCode::KEY_OTHER;
    }
}

// OpenGL that Mesa rasterises on the CPU names itself in GL_RENDERER; the
// name (for the log) goes to *name.
bool drawsOpenGlOnTheCpu(SDL_Renderer* renderer, std::string* name) {
    SDL_RendererInfo info;
    // Six letters are compared, so the OpenGL ES drivers, whose names also begin with "opengl",
    // pass too.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    // glGetString answers for the context current on this thread, so without one there is nothing
    // to ask.
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const unsigned char*(SDLCALL*)(unsigned);
    // The function is looked up at run time, so this code needs no link to an OpenGL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* gl = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!gl) return false;
    *name = gl;
    // Matched anywhere in the string, because Mesa adds version details around the name.
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(gl, cpu)) return true;
    return false;
}

// Where OpenGL is itself drawn on the CPU (no GPU, or no driver for it), SDL's
// own software renderer draws our scenes, copies of pictures, with a fraction
// of the work, straight into the window's shared image (the hint keeps SDL
// from showing that image through yet another GL texture). A renderer the
// player chose (SDL_RENDER_DRIVER) is kept.
SDL_Renderer* preferSoftwareOverCpuOpenGl(SDL_Window* window, SDL_Renderer* renderer, Uint32 flags) {
    std::string gl;
    // The hint is tested first, so a chosen driver is kept without querying OpenGL. SDL_GetHint
    // also sees the environment variable of that name.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) || !drawsOpenGlOnTheCpu(renderer, &gl)) return renderer;
    // SDL allows one renderer per window, so the old one has to go before another is made. The
    // caller's pointer is dead from here on and must be replaced by the returned one.
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
        log("Window: OpenGL is drawn on the CPU here (%s); using SDL's software renderer", gl.c_str());
        return software;
    }
    log("Window: no software renderer (%s); staying with OpenGL (%s)", SDL_GetError(), gl.c_str());
    // This may be null as well; open then makes its own last attempt with the software renderer.
    return SDL_CreateRenderer(window, -1, flags);
}

// Buttons without a game meaning give KEY_NONE, which handle drops instead of dispatching.
EventKeyboard::KeyCode padCodeOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return EventKeyboard::KeyCode::KEY_PAD_A;
        case SDL_CONTROLLER_BUTTON_B: return EventKeyboard::KeyCode::KEY_PAD_B;
        case SDL_CONTROLLER_BUTTON_X: return EventKeyboard::KeyCode::KEY_PAD_X;
        case SDL_CONTROLLER_BUTTON_Y: return EventKeyboard::KeyCode::KEY_PAD_Y;
        case SDL_CONTROLLER_BUTTON_START: return EventKeyboard::KeyCode::KEY_PAD_START;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return EventKeyboard::KeyCode::KEY_PAD_LEFT;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return EventKeyboard::KeyCode::KEY_PAD_RIGHT;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return EventKeyboard::KeyCode::KEY_PAD_UP;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return EventKeyboard::KeyCode::KEY_PAD_DOWN;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return EventKeyboard::KeyCode::KEY_PAD_LEFT_SHOULDER;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return EventKeyboard::KeyCode::KEY_PAD_RIGHT_SHOULDER;
        default: return EventKeyboard::KeyCode::KEY_NONE;
    }
}

// The stick counts as pushed past half way and as let go below a third, so a
// thumb resting near the threshold does not flicker presses.
constexpr int kStickPress = 16384;
// A push to 17000 presses, easing back to 12000 keeps the direction held, and 10000 lets it go.
// Coming from rest, 12000 presses nothing.
constexpr int kStickRelease = 10923;

void dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
}

// Owns the window, the renderer, the render target and the opened gamepads. The target holds a
// bare pointer to the renderer, so the renderer must outlive it.
class WindowBackend : public Backend {
public:
    // Gives up at the first step it cannot do without and returns false. What was already started
    // stays in the members, and the destructor takes it down, so no failure path here cleans up by
    // itself.
    bool open(const WindowOptions& o) {
        // SDL would report each finger a second time as a mouse, and the mouse as a finger.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // With this hint Android's back button arrives as the key SDLK_AC_BACK, which keyCodeOf
        // maps to KEY_BACK, instead of closing the activity.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("Window: video system failed to start (%s)", SDL_GetError());
            return false;
        }
        // Set after the start succeeded, so that the destructor quits just what was started.
        videoStarted_ = true;
        // Without a gamepad subsystem the game still plays by keyboard and mouse.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) padsStarted_ = true;
        else log("Window: no gamepad support (%s)", SDL_GetError());
        // A remembered place on a screen that is no longer there would hide the window.
        const bool place = o.hasPosition && onSomeDisplay(o.x, o.y, o.width, o.height);
        // Both coordinates fall back to centring together; a half-remembered place is never used.
        const int x = place ? o.x : int(SDL_WINDOWPOS_CENTERED);
        const int y = place ? o.y : int(SDL_WINDOWPOS_CENTERED);
        window_ = SDL_CreateWindow(o.title.c_str(), x, y, o.width, o.height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("Window: cannot open a window (%s)", SDL_GetError());
            return false;
        }
        // A first value for the plain window's place; rememberWindowed replaces it as move and
        // size events come in.
        windowed_ = {x, y, o.width, o.height, false};
        keepSize_ = o.keepSize;
        if (!o.iconPath.empty()) setIcon(o.iconPath);
        // A window made fullscreen before it is first shown may keep a drawing
        // surface of its first size; it goes fullscreen after its first frame.
        pendingFullscreen_ = o.fullscreen;
        Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        // Index -1 lets SDL take the first driver that supports the flags.
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (renderer_) renderer_ = preferSoftwareOverCpuOpenGl(window_, renderer_, flags);
        if (!renderer_) {
            log("Window: no accelerated renderer (%s); using the software one", SDL_GetError());
            // Reached when neither the accelerated renderer nor the replacement for CPU-drawn
            // OpenGL could be made. The vsync flag is not asked for here.
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            log("Window: cannot create a renderer (%s)", SDL_GetError());
            return false;
        }
        // Made once the choice of renderer is final, because the target installs that renderer as
        // the device textures are made on. The true asks it to keep a still backdrop, which pays
        // off for a window drawn continually.
        target_ = std::make_unique<SdlRenderTarget>(renderer_, true);
        return true;
    }

    // The order matters: the target destroys its backdrop texture and uninstalls the renderer, so
    // it goes while the renderer lives. Gamepads are closed before their subsystem quits, the
    // renderer goes before its window, and video is shut down last. Each step copes with an open
    // that stopped half way.
    ~WindowBackend() override {
        target_.reset();
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
        pads_.clear();
        if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void setFrameSize(int width, int height) override {
        // The player's own size (remembered or asked for) wins over the
        // application's default.
        if (keepSize_) {
            log("Window: keeping the size %dx%d (asked for %dx%d)", windowed_.width, windowed_.height, width, height);
            return;
        }
        if (window_) SDL_SetWindowSize(window_, width, height);
    }

    // Window units, the same ones mouse events use, not pixels; on a high-density screen
    // getDrawableSize may be larger. Without a window it is 0 x 0.
    Size getFrameSize() const override {
        int w = 0, h = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        return Size(float(w), float(h));
    }

    bool pollEvents() override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            // A quit does not end the loop: events queued behind it are still handled, and the
            // result of this call stays false.
            if (!handle(e)) open = false;
        }
        return open;
    }

    RenderTarget* getRenderTarget() override { return target_.get(); }

    void present() override {
        SDL_RenderPresent(renderer_);
        ++presented_;
        if (pendingFullscreen_) {
            // Cleared before the switch, so a failed attempt is not repeated after each later
            // frame.
            pendingFullscreen_ = false;
            setFullscreen(true);
        }
    }

    long presentedFrames() const override { return presented_; }

    bool isHeadless() const override { return false; }

    Size getDrawableSize() const override {
        int w = 0, h = 0;
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
        return Size(float(w), float(h));
    }

    bool isFullscreen() const override { return fullscreen_; }

    void setFullscreen(bool on) override {
        if (!window_ || on == fullscreen_) return;
        // The place must be noted before the switch, since rememberWindowed does nothing once
        // fullscreen_ is set.
        if (on) rememberWindowed();
        // FULLSCREEN_DESKTOP keeps the desktop's video mode and stretches the window over it; 0
        // returns to a plain window. On failure fullscreen_ keeps its old value, so it still
        // matches the window.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("Window: fullscreen switch failed (%s)", SDL_GetError());
            return;
        }
        fullscreen_ = on;
        log("Window: %s", on ? "fullscreen" : "windowed");
        // A held button may be released on the other side of the switch.
        cancelMouse();
    }

    // While fullscreen this gives the remembered plain place, otherwise the live one. A switch
    // still waiting for the first frame counts as fullscreen, so saving the placement that early
    // does not lose the setting.
    WindowPlacement getPlacement() const override {
        WindowPlacement p = windowed_;
        if (!fullscreen_ && window_) p = current();
        p.fullscreen = fullscreen_ || pendingFullscreen_;
        return p;
    }

    // Call after drawing and before present: the back buffer is undefined afterwards.
    bool saveScreenshot(const std::string& path) override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        // The surface has the format requested from SDL_RenderReadPixels below, so the rows land
        // in it without conversion and red, green, blue, alpha keep their order.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        // The && keeps a failed read from being written out as a picture.
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
                  IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) log("Screenshot %s could not be written (%s)", path.c_str(), SDL_GetError());
        SDL_FreeSurface(s);
        return ok;
    }

    // Takes target pixels with the origin at the top left. The row length is 4 because a single
    // RGBA pixel is read; when SDL reports an error, out is left untouched.
    bool readPixel(int x, int y, Color4B* out) override {
        uint8_t p[4];
        SDL_Rect r{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return false;
        *out = Color4B(p[0], p[1], p[2], p[3]);
        return true;
    }

private:
    // Takes window units and hands the dispatcher both that point and its design position. Mouse
    // and finger releases both fall into the last branch; cancelled touches do not pass through
    // here.
    static void touch(int id, float x, float y, Uint32 type) {
        Director* director = Director::getInstance();
        EventDispatcher* events = director->getEventDispatcher();
        Vec2 view(x, y);
        Vec2 design = director->convertToGL(view);
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_FINGERDOWN) events->dispatchTouchBegan(id, view, design);
        else if (type == SDL_MOUSEMOTION || type == SDL_FINGERMOTION) events->dispatchTouchMoved(id, view, design);
        else events->dispatchTouchEnded(id, view, design);
    }

    // Gives SDL's finger ids small numbers of our own for as long as the finger is down. Only a
    // finger going down creates an entry; a move or release of an unknown finger, such as one
    // forgotten when the game went to the background, yields -1 and is ignored.
    int fingerTouchId(SDL_FingerID finger, bool create) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        int id = nextFingerId_++;
        // After 1000000 is handed out the next id is 1, not 0, which belongs to the mouse.
        if (nextFingerId_ > 1000000) nextFingerId_ = 1;
        fingers_[finger] = id;
        return id;
    }

    void setBackground(bool background) {
        // Minimising and the system's own background event can both report the same change; the
        // Director hears of it once.
        if (background == inBackground_) return;
        inBackground_ = background;
        Director* director = Director::getInstance();
        if (background) {
            // Touches are cancelled before the application is told, and the local state is cleared
            // with them, so a late move or release cannot reach a touch that has already ended.
            director->getEventDispatcher()->cancelAllTouches();
            mouseDown_ = false;
            fingers_.clear();
            director->applicationDidEnterBackground();
        } else {
            director->applicationWillEnterForeground();
        }
    }

    // Works in two passes: the first switch decides whether the scene needs drawing again, the
    // second acts on the event. The result is false for SDL_QUIT alone.
    bool handle(const SDL_Event& e) {
        // Input may change what a frame shows in ways no node records (the
        // focus ring of a key press); a window uncovered or resized needs its
        // picture again. Either way the next frame is drawn.
        switch (e.type) {
            // Moving the mouse with no button held dispatches nothing, so it does not cost a
            // redraw either.
            case SDL_MOUSEMOTION:
                if (mouseDown_) Node::markSceneChanged();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_WINDOWEVENT:
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                Node::markSceneChanged();
                break;
            default: break;
        }
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL derives from a touch are skipped, as the finger events
                // already cover them. A second press while one is held is ignored too, so one
                // touch begins at a time.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
                mouseDown_ = true;
                touch(kMouseTouchId, float(e.button.x), float(e.button.y), e.type);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                touch(kMouseTouchId, float(e.motion.x), float(e.motion.y), e.type);
                break;
            case SDL_MOUSEBUTTONUP:
                // After cancelMouse the flag is down, so the real release that may follow does not
                // end a touch that was already cancelled.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                touch(kMouseTouchId, float(e.button.x), float(e.button.y), e.type);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int id = fingerTouchId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                Size frame = getFrameSize();
                // SDL gives finger positions as fractions of the window: 0.5 across a frame 1136
                // wide becomes 568. That puts them in the units the mouse uses.
                touch(id, e.tfinger.x * frame.width, e.tfinger.y * frame.height, e.type);
                // Forgotten after the dispatch, which still needed the id; the next press of this
                // finger gets a new one.
                if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so holding a key gives one press.
                if (e.key.repeat) break;
                const bool pressed = e.type == SDL_KEYDOWN;
                const SDL_Keycode sym = e.key.keysym.sym;
                const bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
                if (altEnter || sym == SDLK_F11) {
                    if (pressed) setFullscreen(!fullscreen_);
                    // The release is swallowed along with the press, so the game does not see a
                    // release of F11 without its press.
                    break;
                }
                dispatchKey(keyCodeOf(sym), pressed);
                break;
            }
            // For an added device SDL sends a device index, for a removed one the instance id.
            // That is why openPad looks the id up while closePad can use the value directly.
            case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const EventKeyboard::KeyCode key = padCodeOf(e.cbutton.button);
                if (key != EventKeyboard::KeyCode::KEY_NONE) dispatchKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: stick(e.caxis.which, e.caxis.axis, e.caxis.value); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: setBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED: setBackground(false); break;
                    case SDL_WINDOWEVENT_MOVED:
                    // Keeps windowed_ current while the window is plain; rememberWindowed itself
                    // filters out the other states.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: rememberWindowed(); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A button released outside the window never arrives.
                        cancelMouse();
                        // Sent as a press without a matching release: it announces an event, not a
                        // key that is held.
                        dispatchKey(EventKeyboard::KeyCode::KEY_FOCUS_LOST, true);
                        break;
                    default: break;
                }
                break;
            case SDL_APP_DIDENTERBACKGROUND: setBackground(true); break;
            case SDL_APP_WILLENTERFOREGROUND: setBackground(false); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                renderdevice::deviceReset();
                // The backdrop lives in a render-target texture, whose contents such a reset
                // loses; forgetting it has it drawn again.
                if (target_) target_->forgetBackdrop();
                break;
            default: break;
        }
        return true;
    }

    // On a display 1920 wide starting at 0, a window at x = 1860 shows 60 units, fewer than 64, so
    // it is rejected and open centres it instead.
    static bool onSomeDisplay(int x, int y, int w, int h) {
        const SDL_Rect window{x, y, w, h};
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds, overlap;
            // At least a good corner of the title bar must be reachable.
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&window, &bounds, &overlap) &&
                overlap.w >= 64 && overlap.h >= 32)
                return true;
        }
        return false;
    }

    void cancelMouse() {
        if (!mouseDown_) return;
        // Cleared first, so anything the dispatcher's listeners trigger finds the mouse already
        // up.
        mouseDown_ = false;
        Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(kMouseTouchId);
    }

    // The place is the frame's corner, as a window manager places a new window
    // by its frame: the window then opens where it was, not a title bar lower.
    WindowPlacement current() const {
        WindowPlacement p;
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        SDL_GetWindowSize(window_, &p.width, &p.height);
        int top = 0, left = 0;
        // With the content at (108, 130), a left border of 8 and a title bar of 30, the result is
        // (100, 100). Where the system cannot tell the borders, the content's position is used as
        // it is.
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
            p.x -= left;
            p.y -= top;
        }
        return p;
    }

    // Only a plain window's place is worth keeping: a fullscreen or maximised
    // one would come back as a window the size of the screen.
    void rememberWindowed() {
        if (!window_ || fullscreen_) return;
        // SDL's own flags are checked besides fullscreen_, as the player can maximise or minimise
        // the window without going through this class.
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED |
                     SDL_WINDOW_MINIMIZED))
            return;
        windowed_ = current();
    }

    // A missing or unreadable icon is logged and the window opens without it.
    void setIcon(const std::string& path) {
        SDL_Surface* icon = IMG_Load(path.c_str());
        if (!icon) {
            log("Window: no icon %s (%s)", path.c_str(), SDL_GetError());
            return;
        }
        SDL_SetWindowIcon(window_, icon);
        // SDL keeps its own copy of the icon, so ours can be freed at once.
        SDL_FreeSurface(icon);
    }

    // One opened gamepad. stickX and stickY hold the direction last sent as pressed on each axis,
    // KEY_NONE while it is centred, so that exactly that key is released later.
    struct Pad {
        SDL_GameController* controller = nullptr;
        EventKeyboard::KeyCode stickX = EventKeyboard::KeyCode::KEY_NONE;
        EventKeyboard::KeyCode stickY = EventKeyboard::KeyCode::KEY_NONE;
    };

    void openPad(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) {
            log("Gamepad %d could not be opened (%s)", deviceIndex, SDL_GetError());
            return;
        }
        // The device index shifts as pads come and go; the instance id stays with a pad while it
        // is connected and is what later events carry, so it is the map's key.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads_.count(id)) {  // announced twice (present at start-up and added)
            // SDL counts the opens of a controller, so this undoes the second one and leaves the
            // stored pad usable.
            SDL_GameControllerClose(controller);
            return;
        }
        pads_[id].controller = controller;
        const char* name = SDL_GameControllerName(controller);
        log("Gamepad connected: %s", name ? name : "unnamed");
    }

    void closePad(SDL_JoystickID id) {
        auto it = pads_.find(id);
        if (it == pads_.end()) return;
        // A direction held on the stick must not stay pressed for ever.
        releaseStick(it->second.stickX);
        releaseStick(it->second.stickY);
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        log("Gamepad disconnected");
    }

    // Takes the field by reference and empties it, so a second call sends no second release.
    static void releaseStick(EventKeyboard::KeyCode& held) {
        if (held != EventKeyboard::KeyCode::KEY_NONE) dispatchKey(held, false);
        held = EventKeyboard::KeyCode::KEY_NONE;
    }

    // The left stick drives the same four directions as the d-pad.
    void stick(SDL_JoystickID id, Uint8 axis, Sint16 value) {
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        auto it = pads_.find(id);
        if (it == pads_.end()) return;
        const bool horizontal = axis == SDL_CONTROLLER_AXIS_LEFTX;
        // Each axis keeps its own held direction, so a diagonal push holds two keys at once.
        EventKeyboard::KeyCode& held = horizontal ? it->second.stickX : it->second.stickY;
        using K = EventKeyboard::KeyCode;
        // Starting from the held direction means a value between the two thresholds changes
        // nothing.
        K want = held;
        // SDL's vertical axis grows downwards, so a negative value is up.
        if (value <= -kStickPress) want = horizontal ? K::KEY_PAD_LEFT : K::KEY_PAD_UP;
        else if (value >= kStickPress) want = horizontal ? K::KEY_PAD_RIGHT : K::KEY_PAD_DOWN;
        else if (value > -kStickRelease && value < kStickRelease) want = K::KEY_NONE;
        if (want == held) return;
        // The old direction is let go before the new one is pressed: a flick from left to right
        // sends left up, then right down.
        releaseStick(held);
        held = want;
        if (want != K::KEY_NONE) dispatchKey(want, true);
    }

    bool videoStarted_ = false;
    bool padsStarted_ = false;
    bool keepSize_ = false;
    bool pendingFullscreen_ = false;
    std::unordered_map<SDL_JoystickID, Pad> pads_;
    // The last known place of the plain window, measured at its frame; what getPlacement reports
    // while fullscreen.
    WindowPlacement windowed_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderTarget> target_;
    // True between a dispatched press and its release or cancellation; the mouse handlers and
    // cancelMouse rely on it to keep the two paired.
    bool mouseDown_ = false;
    long presented_ = 0;
    bool fullscreen_ = false;
    bool inBackground_ = false;
    std::unordered_map<SDL_FingerID, int> fingers_;
    int nextFingerId_ = 1;
};

}  // namespace

// Null when the window or its renderer could not be made; the half-opened backend is destroyed on
// the way out.
std::unique_ptr<Backend> createWindowBackend(const WindowOptions& options) {
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->open(options)) return nullptr;
    return backend;
}

// A shorthand for a plain window; options not set here, such as position, icon and fullscreen,
// keep the defaults of WindowOptions.
std::unique_ptr<Backend> createWindowBackend(const std::string& title, int width, int height, bool vsync) {
    WindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.vsync = vsync;
    return createWindowBackend(options);
}

}  // namespace eng
