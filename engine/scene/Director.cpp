/*
 * Runs the frame loop and owns the scene stack with the services that scenes use. Requests to run,
 * replace, push or pop a scene are only queued; the loop serves them at the start of a frame,
 * before actions and scheduled callbacks run, so a scene is not swapped out from under its own
 * update. A transition takes a place on the stack like a scene and holds back other requests until
 * its finish command is served. Each frame then uploads pictures, draws if something changed, and
 * clears the autorelease pool last.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"

namespace eng {

namespace {
Director* gInstance = nullptr;
// More commands than this in one frame means scenes keep asking for each
// other from their hooks; the rest wait a frame instead of looping here.
constexpr int kMaxCommandsPerFrame = 16;
}  // namespace

Director* Director::getInstance() {
    if (!gInstance) gInstance = new Director();
    return gInstance;
}

// Does not create the director, unlike getInstance(), so the result can be null.
Director* Director::peekInstance() { return gInstance; }

void Director::destroyInstance() {
    if (!gInstance) return;
    // The pointer is cleared only after the destructor has run, so hooks called from it that ask
    // for the instance reach this one and do not create a second.
    delete gInstance;
    gInstance = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      ownClock_(std::make_unique<SystemClock>()) {}

Director::~Director() {
    // Leave the running scene the way a replace would, so exit hooks balance.
    if (auto* transition = dynamic_cast<TransitionScene*>(runningScene_)) {
        // Both scenes of a running transition may be entered at once, so each is exited if it
        // runs, then the transition itself. Cleanup starts only when all the exits are done.
        RefPtr<Scene> keep(transition);
        if (transition->outScene_ && transition->outScene_->isRunning()) transition->outScene_->onExit();
        if (transition->inScene_ && transition->inScene_->isRunning()) transition->inScene_->onExit();
        if (transition->isRunning()) transition->onExit();
        if (transition->outScene_) transition->outScene_->cleanup();
        if (transition->inScene_) transition->inScene_->cleanup();
        transition->cleanup();
    } else if (runningScene_ && runningScene_->isRunning()) {
        RefPtr<Scene> keep(runningScene_);
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
    }
    // Reaches scenes waiting lower on the stack, and also the plain running scene, which was
    // exited above without a cleanup.
    for (const RefPtr<Scene>& scene : sceneStack_) scene->cleanup();
    runningScene_ = nullptr;
    // Swapped out first, so a scene's destructor sees an empty stack.
    std::vector<RefPtr<Scene>> stack;
    stack.swap(sceneStack_);
    stack.clear();
    std::vector<SceneCommand> commands;
    // Queued commands hold references to scenes too; they are released here, while the services
    // still exist.
    commands.swap(commands_);
    commands.clear();
    view_.reset();
    // Services go one by one; nodes destroyed meanwhile see null services.
    eventDispatcher_.reset();
    actionManager_.reset();
    scheduler_.reset();
}

// --- view and coordinates

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    view_ = view;
    // A design size set before there was a view reaches it here.
    if (view_) view_->setDesignResolutionSize(designSize_.width, designSize_.height, policy_);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Written as a negated comparison so that NaN is refused as well; the size is a divisor's
    // source in the coordinate conversions.
    if (!(width > 0) || !(height > 0)) {
        log("Director::setDesignResolutionSize: %g x %g is not a size; ignored", double(width), double(height));
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    if (view_) view_->setDesignResolutionSize(width, height, policy);
}

Size Director::getFrameSize() const { return view_ ? view_->getFrameSize() : designSize_; }

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NO_BORDER) return designSize_;
    Size frame = getFrameSize();
    Viewport v = viewportFor(frame, designSize_, policy_);
    // Only NO_BORDER can push part of the design area outside the window. The visible part is the
    // frame in design units: an 800 x 600 frame at scale 2 shows 400 x 300.
    return {frame.width / v.scaleX, frame.height / v.scaleY};
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::NO_BORDER) return Vec2::ZERO;
    Size visible = getVisibleSize();
    // The hidden part is split evenly between both sides: a 400 x 400 design with 400 x 300
    // visible starts at (0, 50).
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

// Window y grows downwards and design y upwards, so y is flipped after offset and scale are
// undone. With design height 320, scale 2 and offset (0, 10), window point (100, 110) becomes (50,
// 270). convertToUI() is the exact inverse.
Vec2 Director::convertToGL(const Vec2& windowPoint) const {
    Viewport v = viewportFor(getFrameSize(), designSize_, policy_);
    float x = (windowPoint.x - v.offsetX) / v.scaleX;
    float yDown = (windowPoint.y - v.offsetY) / v.scaleY;
    return {x, designSize_.height - yDown};
}

Vec2 Director::convertToUI(const Vec2& designPoint) const {
    Viewport v = viewportFor(getFrameSize(), designSize_, policy_);
    return {v.offsetX + designPoint.x * v.scaleX, v.offsetY + (designSize_.height - designPoint.y) * v.scaleY};
}

// --- scenes

void Director::queueCommand(SceneCommand::Kind kind, Scene* scene) {
    // The command's reference keeps the scene alive until it is served, even when the autorelease
    // pool is cleared before that.
    commands_.push_back({kind, RefPtr<Scene>(scene)});
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    queueCommand(SceneCommand::Kind::RUN, scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    queueCommand(SceneCommand::Kind::REPLACE, scene);
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    queueCommand(SceneCommand::Kind::PUSH, scene);
}

// Whether there is a scene to go back to is decided when the command is served, since earlier
// commands in the queue can still change the stack.
void Director::popScene() { queueCommand(SceneCommand::Kind::POP, nullptr); }

bool Director::isInTransition() const { return dynamic_cast<TransitionScene*>(runningScene_) != nullptr; }

void Director::end() { ended_ = true; }

void Director::serveSceneCommands() {
    if (commands_.empty()) return;
    int served = 0;
    // While a transition runs, only its own finish command is served, ahead of its turn; the
    // others keep their order and wait. If it has not been queued yet, nothing happens this frame.
    if (isInTransition()) {
        auto it = std::find_if(commands_.begin(), commands_.end(), [&](const SceneCommand& c) {
            return c.kind == SceneCommand::Kind::FINISH_TRANSITION && c.scene == runningScene_;
        });
        if (it == commands_.end()) return;
        // Taken out of the queue before it is served: hooks run by serve() may queue more
        // commands, which can move the vector's elements. The local copy also keeps the scene
        // alive meanwhile.
        const SceneCommand command = std::move(*it);
        commands_.erase(it);
        serve(command);
        ++served;
    }
    // Checked again each round, because a served command may start a transition, and what follows
    // must wait for it. Commands queued by hooks are served in the same frame as long as the limit
    // allows.
    while (!commands_.empty() && !isInTransition() && served < kMaxCommandsPerFrame) {
        const SceneCommand command = std::move(commands_.front());
        commands_.erase(commands_.begin());
        serve(command);
        ++served;
    }
}

void Director::serve(const SceneCommand& command) {
    using Kind = SceneCommand::Kind;
    Scene* scene = command.scene;
    if (scene && command.kind != Kind::FINISH_TRANSITION) {
        // A scene (or a transition's incoming scene) that is already on the
        // stack would be entered twice and then left without a running scene.
        Scene* shown = scene;
        if (auto* t = dynamic_cast<TransitionScene*>(scene)) shown = t->inScene_;
        bool onStack = std::find(sceneStack_.begin(), sceneStack_.end(), shown) != sceneStack_.end();
        // One case passes: running or replacing with the very scene that is on top. It is harmless
        // and ends below without any change. A transition leading to a scene already on the stack
        // is refused, even if that scene is on top.
        if (onStack && !(command.kind != Kind::PUSH && shown == scene && !sceneStack_.empty() &&
                         sceneStack_.back() == scene)) {
            log("Director: the scene is already on the stack; command ignored");
            return;
        }
    }
    switch (command.kind) {
        case Kind::RUN:
        case Kind::REPLACE: {
            if (sceneStack_.empty()) {
                sceneStack_.emplace_back(scene);
                // Nothing is left behind, so there is no outgoing scene to exit or clean up.
                setNextScene(scene, nullptr, false);
                return;
            }
            if (command.kind == Kind::RUN) log("Director::runWithScene: a scene already runs; replacing it");
            if (sceneStack_.back() == scene) return;
            // Kept alive until it has been exited.
            const RefPtr<Scene> old = sceneStack_.back();
            sceneStack_.back() = scene;
            setNextScene(scene, old, true);
            return;
        }
        case Kind::PUSH: {
            // A plain pointer is enough, as the old scene stays on the stack. It is exited but not
            // cleaned up, so that a later pop can enter it again.
            Scene* old = sceneStack_.empty() ? nullptr : sceneStack_.back().get();
            sceneStack_.emplace_back(scene);
            setNextScene(scene, old, false);
            return;
        }
        case Kind::POP: {
            if (sceneStack_.size() <= 1) {
                log("Director::popScene: the last scene stays; ignored");
                return;
            }
            // The local reference takes over from the stack, so the scene lives through its exit
            // and cleanup.
            const RefPtr<Scene> old = std::move(sceneStack_.back());
            sceneStack_.pop_back();
            setNextScene(sceneStack_.back(), old, true);
            return;
        }
        case Kind::FINISH_TRANSITION:
            finishTransition(scene);
            return;
    }
}

// A plain scene is swapped at once: the old one gets its exit hooks, then the new one its enter
// hooks. With a transition the old scene is not exited here; it is handed over with the cleanup
// choice, and finishTransition() completes the change.
void Director::setNextScene(Scene* incoming, Scene* outgoing, bool cleanupOutgoing) {
    if (auto* transition = dynamic_cast<TransitionScene*>(incoming)) {
        transition->outScene_ = outgoing;
        transition->cleanupOutScene_ = cleanupOutgoing;
        // Input is off for the whole transition; whoever held a finger hears a cancel.
        eventDispatcher_->cancelAllTouches();
        eventDispatcher_->setEnabled(false);
        runningScene_ = transition;
        transition->onEnter();
        return;
    }
    if (outgoing && outgoing->isRunning()) {
        RefPtr<Scene> keep(outgoing);
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        if (cleanupOutgoing) outgoing->cleanup();
    }
    // Set before the enter hooks, so that code they call already sees the new scene as the running
    // one.
    runningScene_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition(Scene* scene) {
    auto* transition = dynamic_cast<TransitionScene*>(scene);
    // A finish command for a transition that is no longer the running scene is ignored.
    if (!transition || transition != runningScene_) return;
    // Giving the stack slot to the incoming scene drops the stack's reference to the transition,
    // which is still used afterwards.
    RefPtr<TransitionScene> keep(transition);
    Scene* in = transition->inScene_;
    Scene* out = transition->outScene_;  // both held by the transition, kept above
    transition->restoreScenes();
    if (out && out->isRunning()) {
        RefPtr<Scene> keepOut(out);
        out->onExit();
        // The choice made when the transition began: true after a replace or pop, false after a
        // push, whose old scene remains on the stack.
        if (transition->cleanupOutScene_) out->cleanup();
    }
    auto slot = std::find(sceneStack_.begin(), sceneStack_.end(), static_cast<Scene*>(transition));
    if (slot != sceneStack_.end()) *slot = in;
    // From here isInTransition() is false, so serveSceneCommands() can go on with the waiting
    // commands in the same frame.
    runningScene_ = in;
    transition->onExit();
    transition->cleanup();
    // Input is back before the hook, so the new scene can already rely on it there.
    eventDispatcher_->setEnabled(true);
    in->onEnterTransitionDidFinish();
}

// --- loop

void Director::setAnimationInterval(double intervalSeconds) {
    if (!(intervalSeconds > 0)) {
        log("Director::setAnimationInterval: %g is not a frame time; ignored", intervalSeconds);
        return;
    }
    animationInterval_ = intervalSeconds;
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
    // The time spent stopped (in the background) is not a frame.
    if (!animating_) firstFrameAfterStart_ = true;
    // The flag above is set only when the loop was really stopped; a second start leaves the frame
    // timing alone.
    animating_ = true;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (paused_) firstFrameAfterStart_ = true;
    paused_ = false;
}

// Measures the time since the last call and passes it on. The first frame after a start, a resume
// or a change of clock counts as 0 seconds, but still records the time the next one is measured
// from.
void Director::mainLoop() {
    if (!animating_) return;
    double now = getClock().nowSeconds();
    double dt = 0;
    if (firstFrameAfterStart_) {
        firstFrameAfterStart_ = false;
    } else {
        dt = now - lastFrameSeconds_;
    }
    lastFrameSeconds_ = now;
    mainLoop(static_cast<float>(dt));
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (!(dt > 0)) dt = 0;  // also NaN
    // A long stall is cut to the limit, so actions and timers do not jump ahead by all of it.
    dt = std::min(dt, maxFrameDelta_);
    deltaTime_ = dt;

    serveSceneCommands();
    // Pausing stops only actions and scheduled callbacks; scene changes, uploads and drawing go
    // on.
    if (!paused_) {
        actionManager_->update(dt);
        scheduler_->update(dt);
    }
    drewLastFrame_ = false;
    TextureCache* pictures = TextureCache::getInstance();
    // Comes before the decision to draw, so a picture completed now can end the hold in this very
    // frame.
    pictures->uploadFinishedPictures();
    if (drawingEnabled_ && renderer_) {
        const bool changed = !drewAnyFrame_ || drawnScene_ != runningScene_ || drawnRevision_ != Node::sceneRevision();
        // A screen whose pictures are still arriving is not shown half drawn,
        // nor does its first frame stall for them: the last frame stays a
        // little longer. Pictures asked for once a screen shows (a power-up's)
        // hold nothing.
        const bool arriving = drawnScene_ != runningScene_ && pictures->hasPicturesInFlight();
        if (!arriving) framesHeldForPictures_ = 0;
        // drawnScene_ changes only in drawScene(), so a new scene counts as not yet shown for as
        // long as it is held. Once the count reaches the limit it is drawn even if pictures are
        // missing.
        const bool hold = arriving && framesHeldForPictures_ < kMaxFramesHeldForPictures;
        if (hold) ++framesHeldForPictures_;
        if ((!drawOnlyWhenChanged_ || changed) && !hold) drawScene();
    }
    // Counts passes of the loop, including those that drew nothing.
    ++totalFrames_;
    // Last, so autoreleased objects made during the frame stay valid until its end; what must live
    // longer needs a reference of its own.
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene() {
    if (!renderer_) return;
    // Label pictures reach the device before the first draw of the frame.
    Label::prepareChangedLabels();
    renderer_->beginFrame(Color4B(0, 0, 0, 255));
    // Without a scene the frame is still cleared, to plain black.
    if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::IDENTITY);
    renderer_->endFrame();
    drewLastFrame_ = drewAnyFrame_ = true;
    drawnScene_ = runningScene_;
    // Read after the visit, so changes that raised the revision before or during it count as
    // drawn; a later one makes the next frame draw again.
    drawnRevision_ = Node::sceneRevision();
}

// --- services

void Director::setClock(Clock* clock) {
    clock_ = clock;
    // Readings of two clocks have no common zero, so the first frame must not subtract one from
    // the other. Null goes back to the director's own clock.
    firstFrameAfterStart_ = true;
}

Clock& Director::getClock() const { return clock_ ? *clock_ : *ownClock_; }

double Director::getCurrentTimeSeconds() const { return getClock().nowSeconds(); }

void Director::applicationDidEnterBackground() {
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Director::applicationWillEnterForeground() {
    // Set before the application is told, so the time in the background is not counted even if the
    // loop was never stopped.
    firstFrameAfterStart_ = true;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

}  // namespace eng
