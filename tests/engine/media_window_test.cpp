// The window backend on SDL's dummy video driver, fed synthetic SDL events.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "engine/actions/ActionInterval.h"
#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlRenderTarget.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/media_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using eng::Vec2;

namespace {

// Collects the lifecycle callbacks in the order they arrive, so a test can compare the whole
// sequence at once. The test merely constructs one on its stack and passes it to nobody; the calls
// reach it through the Application base.
class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

// Gives each test a 568 x 320 window, a director showing it, and two listeners that copy whatever
// is dispatched into touches_ and keys_. A test pushes SDL events, calls pollEvents() on the view
// once or more, then compares the recorded lists.
class MediaWindow : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        auto backend = eng::createWindowBackend("test", 568, 320, false);
        // Skipping returns from SetUp() with view_ still null, and gtest runs TearDown() even so,
        // which is why the release there is guarded.
        if (!backend) GTEST_SKIP() << "no window on this video driver";
        view_ = eng::GLView::createWithBackend(std::move(backend));
        // The fixture holds a reference of its own, given back in TearDown(), so view_ outlives
        // the director's use of it.
        view_->retain();
        eng::Director::getInstance()->setOpenGLView(view_);
        auto* touch = eng::EventListenerTouchOneByOne::create();
        // Returning true claims the touch; a listener that declines it is not sent the moves and
        // the end that follow.
        touch->onTouchBegan = [this](eng::Touch* t, eng::Event*) { record("began", t); return true; };
        touch->onTouchMoved = [this](eng::Touch* t, eng::Event*) { record("moved", t); };
        touch->onTouchEnded = [this](eng::Touch* t, eng::Event*) { record("ended", t); };
        touch->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { record("cancelled", t); };
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](eng::EventKeyboard::KeyCode k, eng::Event*) { keys_.push_back({k, true}); };
        keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode k, eng::Event*) { keys_.push_back({k, false}); };
        auto* events = eng::Director::getInstance()->getEventDispatcher();
        events->addEventListenerWithFixedPriority(touch, 1);
        events->addEventListenerWithFixedPriority(keys, 1);
        // Opening a window can queue events of its own, such as shown or focus changes. Dropping
        // them last in the setup leaves the queue holding just what the test pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The director goes first, while the fixture's reference still keeps the view alive. The
        // pool is drained after that, once neither of them needs the objects in it.
        eng::Director::destroyInstance();
        if (view_) view_->release();
        drainPool();
        ScratchTest::TearDown();
    }
    // Copies the id and position out at once, because the same touch goes on to move and end after
    // this call.
    void record(const char* what, eng::Touch* t) { touches_.push_back({what, t->getId(), t->getLocation()}); }

    // SDL copies the event into its queue, so callers may alter and push the same variable again.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // SDL_Event is a union, and motion and button events lay out their fields differently, so x
    // and y must go into the member that matches the type. The device defaults to 0, an ordinary
    // mouse; SDL_TOUCH_MOUSEID marks a copy SDL made of a finger.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Scancode, modifiers and the repeat flag stay zero; a test that needs them sets them on the
    // returned event.
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }

    struct Seen {
        std::string what;
        int id;
        Vec2 at;
    };
    eng::GLView* view_ = nullptr;
    std::vector<Seen> touches_;
    std::vector<std::pair<eng::EventKeyboard::KeyCode, bool>> keys_;
};

// Sets an environment variable (nullptr: unsets it) until the end of the scope.
class ScopedEnv {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer and must outlive the object; the callers pass
    // literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means the variable was not set at all, which differs from being set to an empty
    // string: the first is undone with unsetenv, the second with setenv.
    std::optional<std::string> old_;
};

// Also false when there is no render target or it is of another kind, because dynamic_cast then
// yields null.
bool drawsInSoftware(eng::Backend& backend) {
    auto* target = dynamic_cast<eng::SdlRenderTarget*>(backend.getRenderTarget());
    return target && target->drawsInSoftware();
}

// The GL_RENDERER of the current context ("" without one).
std::string currentGlRenderer() {
    using GetString = const unsigned char*(SDLCALL*)(unsigned);
    // Asking SDL for the function's address spares the test from linking against OpenGL.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // The context is checked first because glGetString has no defined result without a current
    // one.
    const unsigned char* name = SDL_GL_GetCurrentContext() && getString ? getString(0x1F01) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Where OpenGL is itself rasterised on the processor (Mesa's llvmpipe on the
// offscreen video driver), a window draws with SDL's software renderer, a
// fraction of the work; a renderer the player named is kept.
class WindowRenderer : public mediatest::ScratchTest {};

// Works in two steps. A window with OpenGL forced first shows whether OpenGL here runs on the
// processor, and the test is skipped if not. Then windows are opened with no renderer named and
// with the software one named, and both must draw in software.
TEST_F(WindowRenderer, OpenGlDrawnOnTheCpuGivesWayToTheSoftwareRenderer) {
#if defined(__SANITIZE_ADDRESS__)
    // Mesa's EGL driver keeps what it read of its configuration after SDL has
    // unloaded it: not ours to free, and its frames no longer have a module.
    struct LeaksOfTheDriver {
        // Tied to a scope so that leak checking resumes on every way out, including the skips.
        // Declared before the windows, it is destroyed after them and so covers their teardown as
        // well.
        LeaksOfTheDriver() { __lsan_disable(); }
        ~LeaksOfTheDriver() { __lsan_enable(); }
    } ignored;
#endif
    ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    {
        ScopedEnv chosen("SDL_RENDER_DRIVER", "opengl");
        auto backend = eng::createWindowBackend("test", 64, 48, false);
        // Drawing in software although "opengl" was named means that SDL could not provide OpenGL.
        if (!backend || drawsInSoftware(*backend)) GTEST_SKIP() << "no OpenGL on the offscreen driver here";
        // Read while the backend is alive, as its context is the one being asked.
        const std::string gl = currentGlRenderer();
        if (gl.find("llvmpipe") == std::string::npos && gl.find("softpipe") == std::string::npos)
            GTEST_SKIP() << "OpenGL here is not drawn on the processor: " << gl;
        EXPECT_EQ(logCount("software renderer"), 0) << "the player's choice is kept";
    }
    struct Case {
        const char* name;
        const char* driver;  // SDL_RENDER_DRIVER
        bool said;           // the switch is logged
    };
    // A null driver unsets the variable and leaves the choice to the backend, which must log its
    // switch. Naming "software" gives the same renderer, but nothing was switched and so nothing
    // is logged.
    const Case cases[] = {{"nothing chosen", nullptr, true}, {"software chosen", "software", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the line logged in the first case would still be counted in the second.
        clearLog();
        ScopedEnv chosen("SDL_RENDER_DRIVER", c.driver);
        auto backend = eng::createWindowBackend("test", 64, 48, false);
        ASSERT_NE(backend, nullptr);
        EXPECT_TRUE(drawsInSoftware(*backend));
        // The message names one of the two rasterisers, so the counts add up to 1 (1 + 0 or 0 + 1)
        // when the switch was logged once, and to 0 when it was not.
        EXPECT_EQ(logCount("OpenGL is drawn on the CPU here (llvmpipe") + logCount("OpenGL is drawn on the CPU here (softpipe"),
                  c.said ? 1 : 0);
    }
}

TEST_F(MediaWindow, MouseBecomesOneTouchInDesignUnits) {
    push(mouse(SDL_MOUSEMOTION, 10, 10));  // no button: not a touch
    push(mouse(SDL_MOUSEBUTTONDOWN, 284, 80));
    push(mouse(SDL_MOUSEMOTION, 142, 240));
    push(mouse(SDL_MOUSEBUTTONUP, 142, 240));
    // SDL's mouse copies of fingers are dropped: fingers come on their own.
    push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(view_->pollEvents());
    // Five events go in and three touches come out: the motion before the press and the copy of a
    // finger leave no trace.
    ASSERT_EQ(touches_.size(), 3u);
    EXPECT_EQ(touches_[0].what, "began");
    // Design units are twice the window's pixels: x is 284 * 2 = 568, and y is (320 - 80) * 2 =
    // 480.
    EXPECT_EQ(touches_[0].at, Vec2(568, 480));  // window 568 x 320 onto 1136 x 640, y up
    EXPECT_EQ(touches_[1].what, "moved");
    // Likewise 142 * 2 = 284 and (320 - 240) * 2 = 160.
    EXPECT_EQ(touches_[1].at, Vec2(284, 160));
    EXPECT_EQ(touches_[2].what, "ended");
    EXPECT_EQ(touches_[0].id, touches_[2].id);
}

TEST_F(MediaWindow, FingersAreTouchesOfTheirOwn) {
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, from the top left: 0.5 * 1136 = 568
    // across and (1 - 0.25) * 640 = 480 up.
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.25f;
    push(down);
    SDL_Event second = down;
    second.tfinger.fingerId = 78;
    second.tfinger.x = 0.75f;
    push(second);
    // Copied from the first finger, so it keeps fingerId 77 and must end that touch while finger
    // 78 stays down.
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    push(up);
    view_->pollEvents();
    ASSERT_EQ(touches_.size(), 3u);
    EXPECT_EQ(touches_[0].at, Vec2(568, 480));
    EXPECT_NE(touches_[0].id, touches_[1].id);
    EXPECT_EQ(touches_[2].what, "ended");
    EXPECT_EQ(touches_[2].id, touches_[0].id);
}

TEST_F(MediaWindow, EscapeAndAndroidBackAreTheBackKey) {
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYUP, SDLK_ESCAPE));
    // A release without a press before it still comes through, as the third entry expected below.
    push(key(SDL_KEYUP, SDLK_AC_BACK));
    SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
    repeat.key.repeat = 1;  // auto-repeat is not a new press
    push(repeat);
    view_->pollEvents();
    using K = eng::EventKeyboard::KeyCode;
    const std::vector<std::pair<K, bool>> want = {{K::KEY_BACK, true}, {K::KEY_BACK, false}, {K::KEY_BACK, false}};
    EXPECT_EQ(keys_, want);
}

TEST_F(MediaWindow, BackgroundForegroundAndQuit) {
    // Must exist before pollEvents(), which is where the callbacks are made.
    RecordingApp app;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(e);
    push(e);  // reported once
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    push(e);
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);  // the release may never come: the touch is cancelled
    // Minimising and losing the focus do not end the game: the result stays true until SDL_QUIT is
    // seen.
    EXPECT_TRUE(view_->pollEvents());
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    // One "began" from the press and one "cancelled" from the lost focus, with no "ended".
    ASSERT_EQ(touches_.size(), 2u);
    EXPECT_EQ(touches_[1].what, "cancelled");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(view_->pollEvents());
}

TEST_F(MediaWindow, DrawsAndSavesAScreenshot) {
    EXPECT_EQ(view_->getFrameSize(), eng::Size(568, 320));
    eng::RenderTarget* target = view_->getBackend()->getRenderTarget();
    ASSERT_NE(target, nullptr);
    // Nothing is drawn between begin and end, so the clear colour, opaque blue, is the whole
    // picture.
    target->beginFrame(eng::Color4B(0, 0, 255, 255));
    target->endFrame();
    EXPECT_TRUE(view_->getBackend()->saveScreenshot(path("window.png")));
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithImageFile(path("window.png")));
    EXPECT_EQ(image->getWidth(), 568);
    // Pixels are stored as red, green, blue, alpha, so byte 2 is the blue of the first pixel.
    EXPECT_EQ(image->getData()[2], 255);
    // Done after the screenshot, because SDL leaves the back buffer's contents undefined once a
    // frame has been presented.
    view_->present();
}

// A window draws and presents a frame only when something on screen changed.
TEST_F(MediaWindow, AStaticScreenPresentsNothingNewAndEveryKindOfChangePresentsAFrame) {
    eng::Director* director = eng::Director::getInstance();
    // Lives on this stack frame while the director holds its address, hence the reset to null at
    // the end of the test.
    eng::Renderer renderer(view_->getBackend()->getRenderTarget());
    director->setRenderer(&renderer);
    director->setDrawOnlyWhenChanged(true);
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithRawData(mediatest::Picture(8, 8, mediatest::kRed).rgba.data(), 8, 8));
    eng::Sprite* sprite = eng::Sprite::createWithTexture(eng::Texture2D::createWithImage(image));
    eng::Label* label = eng::Label::createWithSystemFont("1", "Arial", 20);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(sprite);
    scene->addChild(label);
    director->runWithScene(scene);
    eng::Backend* backend = view_->getBackend();
    // Runs the loop a given number of times at 60 frames a second and returns how far the
    // backend's counter moved. present() is called on every pass, so a smaller result means that
    // passes without a change were not counted as frames.
    auto presentedOver = [&](int frames) {
        const long before = backend->presentedFrames();
        for (int i = 0; i < frames; ++i) {
            view_->pollEvents();
            director->mainLoop(1.0f / 60);
            view_->present();
        }
        return backend->presentedFrames() - before;
    };
    EXPECT_EQ(presentedOver(1), 1);   // the first picture
    EXPECT_EQ(presentedOver(60), 0);  // a second without input

    struct Change {
        const char* name;
        std::function<void()> make;
        long presented;  // over the next half second
    };
    // The entries run in order and build on each other: "shown" needs "hidden" before it, "the
    // same text" needs the label to hold "2" already, and letting go needs the touch. Reordering
    // them changes the expected counts.
    const std::vector<Change> changes = {
        {"the same position again", [&] { sprite->setPosition(sprite->getPosition()); }, 0},
        {"a move", [&] { sprite->setPosition(40, 30); }, 1},
        {"opacity", [&] { sprite->setOpacity(100); }, 1},
        {"hidden", [&] { sprite->setVisible(false); }, 1},
        {"shown", [&] { sprite->setVisible(true); }, 1},
        {"a label's text", [&] { label->setString("2"); }, 1},
        {"the same text", [&] { label->setString("2"); }, 0},
        {"a new child", [&] { scene->addChild(eng::Node::create()); }, 1},
        {"a timer that changes a node",
         [&] { scene->scheduleOnce([&](float) { sprite->setRotation(30); }, 0.1f, "turn"); }, 1},
        {"a timer that changes nothing", [&] { scene->scheduleOnce([](float) {}, 0.1f, "idle"); }, 0},
        // A quarter of a second of movement: one frame each, then nothing.
        {"an action", [&] { sprite->runAction(eng::MoveBy::create(0.25f, Vec2(30, 0))); }, 15},
        {"a touch", [&] { push(mouse(SDL_MOUSEBUTTONDOWN, 20, 20)); }, 1},
        {"the touch let go", [&] { push(mouse(SDL_MOUSEBUTTONUP, 20, 20)); }, 1},
        {"a resize",
         [&] {
             // The window itself keeps its size; the event alone must be enough to cause one new
             // frame.
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
             push(e);
         },
         1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        // Thirty frames are half a second, enough for the 0.1 second timers to fire and for the
        // 0.25 second move to finish: 0.25 * 60 = 15 frames.
        EXPECT_EQ(presentedOver(30), c.presented);
        // The next half second must be still, which shows that a change does not leave the screen
        // redrawing.
        EXPECT_EQ(presentedOver(30), 0);
    }
    director->setRenderer(nullptr);
}

using K = eng::EventKeyboard::KeyCode;

TEST_F(MediaWindow, PlayKeysArriveAsTheirOwnCodes) {
    // Several SDL keys may share a code, as Return and keypad Enter do, and Q stands for keys
    // without a code of their own, which still arrive as KEY_OTHER.
    const std::pair<SDL_Keycode, K> table[] = {
        {SDLK_SPACE, K::KEY_SPACE},       {SDLK_RETURN, K::KEY_ENTER},  {SDLK_KP_ENTER, K::KEY_ENTER},
        {SDLK_LEFT, K::KEY_LEFT_ARROW},   {SDLK_RIGHT, K::KEY_RIGHT_ARROW}, {SDLK_UP, K::KEY_UP_ARROW},
        {SDLK_DOWN, K::KEY_DOWN_ARROW},   {SDLK_p, K::KEY_P},           {SDLK_1, K::KEY_1},
        {SDLK_2, K::KEY_2},               {SDLK_3, K::KEY_3},           {SDLK_KP_3, K::KEY_3},
        {SDLK_q, K::KEY_OTHER},
    };
    std::vector<std::pair<K, bool>> want;
    for (const auto& [sym, code] : table) {
        push(key(SDL_KEYDOWN, sym));
        push(key(SDL_KEYUP, sym));
        want.push_back({code, true});
        want.push_back({code, false});
    }
    // All 26 events are handled in one poll, so their order is checked as well as their codes.
    view_->pollEvents();
    EXPECT_EQ(keys_, want);
}

TEST_F(MediaWindow, F11AndAltEnterSwitchTheWindowAndAreNoKeysOfTheGame) {
    eng::Backend* backend = view_->getBackend();
    const bool before = backend->isFullscreen();
    push(key(SDL_KEYDOWN, SDLK_F11));
    push(key(SDL_KEYUP, SDLK_F11));
    SDL_Event altEnter = key(SDL_KEYDOWN, SDLK_RETURN);
    // Alt travels in the event's own modifier field; no separate Alt key event is pushed. Without
    // it, Return would arrive as KEY_ENTER.
    altEnter.key.keysym.mod = KMOD_LALT;
    push(altEnter);
    altEnter.type = SDL_KEYUP;
    // The release has to be swallowed too, or the game would see a key let go that was never
    // pressed.
    push(altEnter);
    view_->pollEvents();
    EXPECT_TRUE(keys_.empty());
    // There and back (or, where the driver refuses, never gone).
    EXPECT_EQ(backend->isFullscreen(), before);
}

TEST_F(MediaWindow, LosingTheFocusIsReportedOnce) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(e);
    view_->pollEvents();
    // Losing the focus arrives as a key press with no release after it, and regaining it adds
    // nothing.
    EXPECT_EQ(keys_, (std::vector<std::pair<K, bool>>{{K::KEY_FOCUS_LOST, true}}));
}

// A virtual gamepad plugged in while the game runs: SDL announces it, the
// backend opens it, and its buttons and stick come through.
TEST_F(MediaWindow, AGamepadPluggedInLaterPlays) {
    // The dummy driver's window never has the focus, and SDL keeps a pad's
    // events from a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Six axes, every controller button and no hats. The result is a device index, or negative on
    // failure.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
    view_->pollEvents();  // the device-added event opens it
    // SDL counts the opens of a device, so this handle is separate from the backend's use of the
    // pad and needs its own close.
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // Each state gets its own update and poll. SDL compares states at the update, so a press and
    // release set between two updates would produce no event.
    auto pressAndRelease = [&](int button) {
        SDL_JoystickSetVirtualButton(stick, button, 1);
        SDL_JoystickUpdate();
        view_->pollEvents();
        SDL_JoystickSetVirtualButton(stick, button, 0);
        SDL_JoystickUpdate();
        view_->pollEvents();
    };
    for (int button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START,
                       SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                       SDL_CONTROLLER_BUTTON_DPAD_DOWN})
        pressAndRelease(button);
    const std::vector<std::pair<K, bool>> buttons = {
        {K::KEY_PAD_A, true},     {K::KEY_PAD_A, false},     {K::KEY_PAD_B, true},
        {K::KEY_PAD_B, false},    {K::KEY_PAD_START, true},  {K::KEY_PAD_START, false},
        {K::KEY_PAD_X, true},     {K::KEY_PAD_X, false},     {K::KEY_PAD_Y, true},
        {K::KEY_PAD_Y, false},    {K::KEY_PAD_RIGHT_SHOULDER, true}, {K::KEY_PAD_RIGHT_SHOULDER, false},
        {K::KEY_PAD_DOWN, true},  {K::KEY_PAD_DOWN, false},
    };
    EXPECT_EQ(keys_, buttons);

    // Drops the button entries so that the stick's can be compared on their own.
    keys_.clear();
    auto axis = [&](int value) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
        SDL_JoystickUpdate();
        view_->pollEvents();
    };
    axis(-30000);  // pushed left
    // Must add no entry: the direction stays held until the stick is nearer the centre than this,
    // so a value hovering near one threshold does not produce a stream of presses.
    axis(-12000);  // eased off, still past the let-go point
    axis(0);       // let go
    axis(30000);   // right, then unplugged while held
    // Unplugging must release what the pad still held; the final KEY_PAD_RIGHT release comes from
    // here, as the stick never returned to the centre.
    SDL_JoystickDetachVirtual(index);
    view_->pollEvents();
    const std::vector<std::pair<K, bool>> moves = {
        {K::KEY_PAD_LEFT, true}, {K::KEY_PAD_LEFT, false}, {K::KEY_PAD_RIGHT, true}, {K::KEY_PAD_RIGHT, false}};
    EXPECT_EQ(keys_, moves);
    // The handle remains the test's to close even though the device is gone.
    SDL_JoystickClose(stick);
    // Hints apply to the whole process, so this one is cleared for the tests that follow.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

}  // namespace
