#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Viewport.h"

namespace eng {

class ActionManager;
class Clock;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;

// Runs the frame loop and the scene stack. Scene commands (run, replace, push,
// pop) are queued and served in order at the start of the next mainLoop,
// before the actions, so a call-back may ask for a new scene safely; each
// command gets the full exit / enter hooks, so push-then-replace in one frame
// still balances. While a transition runs, further commands wait for its end.
// Order of one frame (after the front end pumped input): scene commands;
// actions; scheduled updates and timers; main-thread queue (network
// completions); drawing; autorelease pool.
class Director {
public:
    static Director* getInstance();
    // Tears the singleton down (scenes exited and released, caches untouched).
    // Tests call it between cases.
    static void destroyInstance();
    // The singleton if it exists, without creating one (destructors use it).
    static Director* peekInstance();

    // --- view and coordinates
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window pixel (origin top left, y down) to design units (origin bottom left).
    Vec2 convertToGL(const Vec2& windowPoint) const;
    Vec2 convertToUI(const Vec2& designPoint) const;
    Size getFrameSize() const;

    // --- scenes
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Popping the last scene is logged and ignored.
    void popScene();
    // Both reflect the commands served so far (not those still queued).
    Scene* getRunningScene() const { return runningScene_; }
    size_t getSceneCount() const { return sceneStack_.size(); }
    // True while a transition scene runs (touches are ignored then).
    bool isInTransition() const;
    // Asks the loop to end after this frame; the front end then quits.
    void end();
    bool isEnded() const { return ended_; }

    // --- loop
    void setAnimationInterval(double intervalSeconds);
    double getAnimationInterval() const { return animationInterval_; }
    // A stopped loop runs no input, actions, timers or drawing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // One frame with dt taken from the clock (0 on the first frame after start).
    void mainLoop();
    // One frame with an explicit dt (tests, headless front end).
    void mainLoop(float dt);
    // When false, frames skip drawing (the headless front end draws only the
    // frames it saves).
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }
    bool isDrawingEnabled() const { return drawingEnabled_; }
    // Draws the current scene into the renderer now.
    void drawScene();
    // When true, a frame draws only when the scene changed since the last
    // drawn one (Node::sceneRevision(), or another scene in front); a window
    // then presents only the frames that were drawn. Off by default.
    void setDrawOnlyWhenChanged(bool on) { drawOnlyWhenChanged_ = on; }
    bool isDrawOnlyWhenChanged() const { return drawOnlyWhenChanged_; }
    // Whether the last mainLoop drew a frame.
    bool didDrawLastFrame() const { return drewLastFrame_; }
    // Frames in a row a new screen is not drawn while preloaded pictures are
    // still on their way (the last frame stays meanwhile); after that many it
    // is drawn anyway and waits for them.
    static constexpr int kMaxFramesHeldForPictures = 30;
    // Longest dt handed to actions and timers; longer frames are clamped.
    void setMaxFrameDelta(float seconds) { maxFrameDelta_ = seconds; }
    float getDeltaTime() const { return deltaTime_; }
    unsigned getTotalFrames() const { return totalFrames_; }

    // --- services
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void setClock(Clock* clock);
    Clock& getClock() const;
    // Seconds since the epoch on the injected clock.
    double getCurrentTimeSeconds() const;

    // Called by the front end when the app goes to / comes back from the
    // background; forwarded to the Application.
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

private:
    friend class TransitionScene;
    Director();
    ~Director();
    // Scene commands wait here until the start of the next frame; while a
    // transition runs only its own "finished" command is served.
    struct SceneCommand {
        enum class Kind { RUN, REPLACE, PUSH, POP, FINISH_TRANSITION } kind;
        RefPtr<Scene> scene;  // nullptr for POP
    };
    void queueCommand(SceneCommand::Kind kind, Scene* scene);
    void serveSceneCommands();
    void serve(const SceneCommand& command);
    // Exits outgoing (with clean-up if asked) and enters incoming, or starts
    // incoming when it is a transition.
    void setNextScene(Scene* incoming, Scene* outgoing, bool cleanupOutgoing);
    void finishTransition(Scene* transition);
    std::vector<SceneCommand> commands_;

    RefPtr<GLView> view_;
    Size designSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::EXACT_FIT;
    Scene* runningScene_ = nullptr;  // the stack's top, or the transition in front of it
    std::vector<RefPtr<Scene>> sceneStack_;
    bool ended_ = false;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool paused_ = false;
    bool drawingEnabled_ = true;
    bool drawOnlyWhenChanged_ = false;
    bool drewLastFrame_ = false;
    bool drewAnyFrame_ = false;
    unsigned long drawnRevision_ = 0;
    int framesHeldForPictures_ = 0;
    const Scene* drawnScene_ = nullptr;
    bool firstFrameAfterStart_ = true;
    double lastFrameSeconds_ = 0;
    float maxFrameDelta_ = 0.25f;
    float deltaTime_ = 0;
    unsigned totalFrames_ = 0;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Renderer* renderer_ = nullptr;
    Clock* clock_ = nullptr;
    std::unique_ptr<Clock> ownClock_;
};

}  // namespace eng
