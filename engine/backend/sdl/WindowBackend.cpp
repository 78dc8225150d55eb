#include "engine/backend/sdl/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unordered_map>

#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Director.h"

namespace eng {
namespace {

constexpr int kMouseTouchId = 0;

EventKeyboard::KeyCode keyCodeOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return EventKeyboard::KeyCode::KEY_BACK;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return EventKeyboard::KeyCode::KEY_ENTER;
        case SDLK_SPACE: return EventKeyboard::KeyCode::KEY_SPACE;
        case SDLK_F11: return EventKeyboard::KeyCode::KEY_F11;
        default: return EventKeyboard::KeyCode::KEY_OTHER;
    }
}

class WindowBackend : public Backend {
public:
    bool open(const std::string& title, int width, int height, bool vsync) {
        // SDL would report each finger a second time as a mouse, and the mouse as a finger.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("Window: video system failed to start (%s)", SDL_GetError());
            return false;
        }
        videoStarted_ = true;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("Window: cannot open a window (%s)", SDL_GetError());
            return false;
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        renderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!renderer_) {
            log("Window: no accelerated renderer (%s); using the software one", SDL_GetError());
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            log("Window: cannot create a renderer (%s)", SDL_GetError());
            return false;
        }
        target_ = std::make_unique<SdlRenderTarget>(renderer_);
        return true;
    }

    ~WindowBackend() override {
        target_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void setFrameSize(int width, int height) override {
        if (window_) SDL_SetWindowSize(window_, width, height);
    }

    Size getFrameSize() const override {
        int w = 0, h = 0;
        if (window_) SDL_GetWindowSize(window_, &w, &h);
        return Size(float(w), float(h));
    }

    bool pollEvents() override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            if (!handle(e)) open = false;
        }
        return open;
    }

    RenderTarget* getRenderTarget() override { return target_.get(); }

    void present() override { SDL_RenderPresent(renderer_); }

    bool isHeadless() const override { return false; }

    // Call after drawing and before present: the back buffer is undefined afterwards.
    bool saveScreenshot(const std::string& path) override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
                  IMG_SavePNG(s, path.c_str()) == 0;
        if (!ok) log("Screenshot %s could not be written (%s)", path.c_str(), SDL_GetError());
        SDL_FreeSurface(s);
        return ok;
    }

    bool readPixel(int x, int y, Color4B* out) override {
        uint8_t p[4];
        SDL_Rect r{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return false;
        *out = Color4B(p[0], p[1], p[2], p[3]);
        return true;
    }

private:
    static void touch(int id, float x, float y, Uint32 type) {
        Director* director = Director::getInstance();
        EventDispatcher* events = director->getEventDispatcher();
        Vec2 view(x, y);
        Vec2 design = director->convertToGL(view);
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_FINGERDOWN) events->dispatchTouchBegan(id, view, design);
        else if (type == SDL_MOUSEMOTION || type == SDL_FINGERMOTION) events->dispatchTouchMoved(id, view, design);
        else events->dispatchTouchEnded(id, view, design);
    }

    int fingerTouchId(SDL_FingerID finger, bool create) {
        auto it = fingers_.find(finger);
        if (it != fingers_.end()) return it->second;
        if (!create) return -1;
        int id = nextFingerId_++;
        if (nextFingerId_ > 1000000) nextFingerId_ = 1;
        fingers_[finger] = id;
        return id;
    }

    void setBackground(bool background) {
        if (background == inBackground_) return;
        inBackground_ = background;
        Director* director = Director::getInstance();
        if (background) {
            director->getEventDispatcher()->cancelAllTouches();
            mouseDown_ = false;
            fingers_.clear();
            director->applicationDidEnterBackground();
        } else {
            director->applicationWillEnterForeground();
        }
    }

    bool handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
                mouseDown_ = true;
                touch(kMouseTouchId, float(e.button.x), float(e.button.y), e.type);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                touch(kMouseTouchId, float(e.motion.x), float(e.motion.y), e.type);
                break;
            case SDL_MOUSEBUTTONUP:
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
                touch(id, e.tfinger.x * frame.width, e.tfinger.y * frame.height, e.type);
                if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                EventKeyboard::KeyCode key = keyCodeOf(e.key.keysym.sym);
                bool pressed = e.type == SDL_KEYDOWN;
                if (key == EventKeyboard::KeyCode::KEY_F11 && pressed) toggleFullscreen();
                Director::getInstance()->getEventDispatcher()->dispatchKey(key, pressed);
                break;
            }
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED: setBackground(true); break;
                    case SDL_WINDOWEVENT_RESTORED: setBackground(false); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // A button released outside the window never arrives.
                        if (mouseDown_) {
                            mouseDown_ = false;
                            Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(kMouseTouchId);
                        }
                        break;
                    default: break;
                }
                break;
            case SDL_APP_DIDENTERBACKGROUND: setBackground(true); break;
            case SDL_APP_WILLENTERFOREGROUND: setBackground(false); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: renderdevice::deviceReset(); break;
            default: break;
        }
        return true;
    }

    void toggleFullscreen() {
        fullscreen_ = !fullscreen_;
        if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            log("Window: fullscreen switch failed (%s)", SDL_GetError());
            fullscreen_ = !fullscreen_;
        }
    }

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderTarget> target_;
    bool mouseDown_ = false;
    bool fullscreen_ = false;
    bool inBackground_ = false;
    std::unordered_map<SDL_FingerID, int> fingers_;
    int nextFingerId_ = 1;
};

}  // namespace

std::unique_ptr<Backend> createWindowBackend(const std::string& title, int width, int height, bool vsync) {
    auto backend = std::make_unique<WindowBackend>();
    if (!backend->open(title, width, height, vsync)) return nullptr;
    return backend;
}

}  // namespace eng
