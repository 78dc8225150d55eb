// The scene stack, hook order, transitions, the frame loop and coordinates.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "tests/support/Harness.h"

using namespace eng;

namespace {

using test::kFrame;

// Records its hooks into a shared journal and counts enters and exits.
class JournalScene : public Scene {
public:
    // The scene is returned autoreleased, so a caller that needs it beyond the current pool must
    // hold its own reference, as the fixture's make() does. The journal is not owned and has to
    // outlive the scene.
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* s = new JournalScene();
        s->init();
        s->name_ = name;
        s->journal_ = journal;
        s->autorelease();
        return s;
    }
    // The entry is written before the base class runs, so whatever Scene::onEnter sets off is
    // recorded after it. The other hooks keep the same order.
    void onEnter() override {
        journal_->push_back(name_ + ".enter");
        ++enters;
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back(name_ + ".entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal_->push_back(name_ + ".leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        journal_->push_back(name_ + ".exit");
        ++exits;
        Scene::onExit();
    }
    void cleanup() override {
        journal_->push_back(name_ + ".cleanup");
        Scene::cleanup();
    }
    // Tests compare these two: a scene that has been fully let go must have left as often as it
    // entered.
    int enters = 0, exits = 0;

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    Director* director() { return Director::getInstance(); }
    // Kept alive by the fixture: a scene made before h.run() would otherwise
    // be drained by the first frame's autorelease pool.
    JournalScene* make(const std::string& name) {
        JournalScene* s = JournalScene::create(name, &journal);
        keep.emplace_back(s);
        return s;
    }

    // Declared before the harness: the director's teardown still writes to it.
    std::vector<std::string> journal;
    test::Harness h;
    // Declared last, so it is destroyed first. Scenes the director still holds then live on until
    // the harness is torn down, while the journal is still there to write to.
    std::vector<RefPtr<JournalScene>> keep;
};

using Journal = std::vector<std::string>;

TEST_F(DirectorTest, ReplaceExitsTheOldSceneBeforeEnteringTheNew) {
    JournalScene* a = make("A");
    h.run(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    // This drops the entries from A's own start, so the journal holds just what the replacement
    // causes.
    journal.clear();
    director()->replaceScene(make("B"));
    EXPECT_EQ(director()->getRunningScene(), a);  // served between frames
    h.step();
    // A goes through its whole departure, cleanup included, before B's first hook. A plain
    // replacement has no moment with both scenes entered.
    EXPECT_EQ(journal, (Journal{"A.leaving", "A.exit", "A.cleanup", "B.enter", "B.entered"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheSceneAndPopComesBack) {
    JournalScene* a = make("A");
    h.run(a);
    Node* mover = Node::create();
    a->addChild(mover);
    // The speed is 60 units a second, which at 1/60 s a frame is one unit per frame, so the
    // position counts the frames that reached the action.
    mover->runAction(MoveBy::create(1, Vec2(60, 0)));
    h.step(10, kFrame);
    journal.clear();
    director()->pushScene(make("B"));
    h.step(30, kFrame);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // Ten frames ran before the push, and the thirty under B added nothing.
    EXPECT_NEAR(mover->getPositionX(), 10, 1e-3);  // paused under the pushed scene, not cleaned up
    director()->popScene();
    h.step(10, kFrame);
    EXPECT_EQ(director()->getRunningScene(), a);
    // The action goes on from 10 where it stopped, and ten more frames bring it to 20.
    EXPECT_NEAR(mover->getPositionX(), 20, 1e-3);
    // There is no "A.cleanup" entry, which is why A's action could resume. The popped B does get
    // its cleanup, because it leaves the stack for good.
    EXPECT_EQ(journal, (Journal{"A.leaving", "A.exit", "B.enter", "B.entered", "B.leaving", "B.exit", "B.cleanup",
                                "A.enter", "A.entered"}));
}

TEST_F(DirectorTest, CommandsInOneFrameAreServedInOrderWithBalancedHooks) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    JournalScene* c = make("C");
    h.run(a);
    director()->pushScene(b);
    // Both requests are still waiting when the frame starts. Replacing acts on the top of the
    // stack as the push before it leaves it, so served in order they give A with C on top, a count
    // of 2.
    director()->replaceScene(c);  // replaces B on top of A
    h.step();
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    EXPECT_EQ(b->enters, 1);
    EXPECT_EQ(b->exits, 1);
    director()->popScene();
    h.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    // The director is destroyed by hand so that the counters can be read afterwards; the scenes
    // themselves survive through the fixture's references.
    Director::destroyInstance();
    for (JournalScene* s : {a, b, c}) EXPECT_EQ(s->enters, s->exits);
}

TEST_F(DirectorTest, PoppingTheLastSceneIsLoggedAndIgnored) {
    JournalScene* a = make("A");
    h.run(a);
    h.clearLog();
    director()->popScene();
    h.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(h.logContains("popScene"));
    // Null scenes are ignored in the same way and leave A running.
    director()->replaceScene(nullptr);
    director()->pushScene(nullptr);
    h.step();
    EXPECT_EQ(director()->getRunningScene(), a);
}

TEST_F(DirectorTest, SceneAskingForAnotherFromItsHookIsServed) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    h.run(a);
    // The request comes from inside a scheduled call-back, in the middle of a frame. The wait of
    // 0.1 s is six frames of 1/60 s, and eight steps leave room for the replacement to be served.
    a->scheduleOnce([b](float) { Director::getInstance()->replaceScene(b); }, 0.1f, "go");
    h.step(8, kFrame);
    EXPECT_EQ(director()->getRunningScene(), b);
}

struct TransitionCase {
    const char* name;
    // Takes the duration and the incoming scene, and returns the transition scene that is handed
    // to the director in its place.
    std::function<Scene*(float, Scene*)> make;
};

// Joins the director fixture with a parameter, so the same test body runs once for each kind of
// transition.
class TransitionTest : public DirectorTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(TransitionTest, HooksInOrderAndInputOffWhileRunning) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    h.run(a);
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    // A fixed priority ties the listener to no node, so it outlasts the change from A to B and can
    // count touches both during and after the transition.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    journal.clear();
    director()->replaceScene(GetParam().make(0.5f, b));
    h.step();
    EXPECT_TRUE(director()->isInTransition());
    // Unlike a plain replacement, the new scene enters while the old one has merely started
    // leaving, since both are needed on screen. A's exit and cleanup come at the end.
    EXPECT_EQ(journal, (Journal{"A.leaving", "B.enter"}));
    h.tap(100, 100);
    h.pressBack();
    // The tap was swallowed by the running transition. The same tap after it ends must get
    // through, which shows that input was switched back on.
    EXPECT_EQ(touches, 0);

    // Half a second in all: the frames so far, then the hand-over at the start
    // of the frame after the animation ended.
    h.step(28, kFrame);
    EXPECT_TRUE(director()->isInTransition());
    h.step();
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(journal, (Journal{"A.leaving", "B.enter", "A.exit", "A.cleanup", "B.entered"}));
    // An effect may have scaled or hidden the scene while it ran, so B must be handed over at full
    // width and visible.
    EXPECT_FLOAT_EQ(b->getScaleX(), 1);
    EXPECT_TRUE(b->isVisible());
    h.tap(100, 100);
    EXPECT_EQ(touches, 1);
    // The transition scene was on the stack just for its duration; B has taken its place and not
    // been added above it.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

// The last argument turns the case name into the end of the test's name, such as "Fade".
// GoogleTest allows only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionTest,
    ::testing::Values(TransitionCase{"Fade", [](float d, Scene* s) -> Scene* { return TransitionFade::create(d, s); }},
                      TransitionCase{"FlipX", [](float d, Scene* s) -> Scene* { return TransitionFlipX::create(d, s); }}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, CommandsDuringATransitionWaitForItsEnd) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    JournalScene* c = make("C");
    h.run(a);
    director()->replaceScene(TransitionFade::create(0.1f, b));
    h.step();
    director()->replaceScene(c);
    // Four frames in all are short of the six that 0.1 s takes, so the request for C is still
    // waiting here.
    h.step(3, kFrame);
    EXPECT_TRUE(director()->isInTransition());
    h.step(10, kFrame);
    EXPECT_EQ(director()->getRunningScene(), c);
    // B is entered by the transition and must be left again for C: the waiting request neither
    // skips it nor enters it twice.
    EXPECT_EQ(b->enters, 1);
    EXPECT_EQ(b->exits, 1);
    EXPECT_EQ(a->exits, 1);
}

TEST_F(DirectorTest, PushWithATransitionThenPopReturns) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    h.run(a);
    director()->pushScene(TransitionFlipX::create(0.2f, b));
    // The flip takes 0.2 s, or twelve frames, so twenty steps see it finished.
    h.step(20, kFrame);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The flip narrows the outgoing scene. A stays on the stack and will be shown again, so its
    // scale has to be put back.
    EXPECT_FLOAT_EQ(a->getScaleX(), 1);
    director()->popScene();
    h.step();
    EXPECT_EQ(director()->getRunningScene(), a);
    // A was entered by run() and once more by the pop, and it was left once, for B.
    EXPECT_EQ(a->enters, 2);
    EXPECT_EQ(a->exits, 1);
}

TEST_F(DirectorTest, DestroyingDuringATransitionBalancesHooks) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    h.run(a);
    director()->replaceScene(TransitionFade::create(1, b));
    // Five frames into a one-second fade both scenes have been entered and neither has finished,
    // so the teardown owes an exit to A as well as to B.
    h.step(5, kFrame);
    Director::destroyInstance();
    EXPECT_EQ(a->enters, a->exits);
    EXPECT_EQ(b->enters, b->exits);
}

TEST_F(DirectorTest, StoppedLoopRunsNothingAndRestartsWithZeroDelta) {
    Scene* s = Scene::create();
    h.run(s);
    Node* n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    int ticks = 0;
    // An interval of 0 means a call on each frame, so one frame that slipped through would show up
    // in ticks.
    n->schedule([&](float) { ++ticks; }, 0, "tick");

    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    unsigned framesBefore = director()->getTotalFrames();
    // The clock and mainLoop() are driven by hand here, as a platform might keep calling a loop
    // that has been stopped. Half a second passes without a frame being counted.
    for (int i = 0; i < 30; ++i) {
        h.clock().advance(kFrame);
        director()->mainLoop();
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(director()->getTotalFrames(), framesBefore);

    // Ten minutes in the background must not arrive as one frame.
    h.clock().advance(600);
    director()->startAnimation();
    director()->mainLoop();
    // The first frame after a restart measures nothing and just sets the time that the next one
    // counts from.
    EXPECT_EQ(director()->getDeltaTime(), 0);
    h.clock().advance(0.1);
    director()->mainLoop();
    EXPECT_NEAR(director()->getDeltaTime(), 0.1f, 1e-4);
    // The action got 0.1 s at 60 units a second, which is 6. Had the ten minutes counted, it would
    // have finished at 60.
    EXPECT_NEAR(n->getPositionX(), 6, 1e-2);
}

TEST_F(DirectorTest, LongFramesAreClamped) {
    h.run(Scene::create());
    director()->setMaxFrameDelta(0.25f);
    // This frame sets the starting time, so the next one measures the 5 s jump and has it cut to
    // 0.25 s.
    director()->mainLoop();
    h.clock().advance(5);
    director()->mainLoop();
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.25f);
    // A frame length can also be passed in directly; a negative one is treated as 0, so time never
    // runs backwards.
    director()->mainLoop(-1);
    EXPECT_EQ(director()->getDeltaTime(), 0);
}

TEST_F(DirectorTest, EndAndIntervalsAreRecorded) {
    EXPECT_FALSE(director()->isEnded());
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    // An interval of 0 is refused and the last valid one stays in force.
    director()->setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getCurrentTimeSeconds(), h.clock().nowSeconds());
}

TEST_F(DirectorTest, WindowPointsMapToDesignUnitsForAnyFrameSize) {
    struct Case {
        int width, height;
        Vec2 window;
        Vec2 design;
    };
    // Window points count from the top left with y down, design points from the bottom left with y
    // up. For 800x600 and (400, 150): x is 400 / 800 * 1136 = 568, and y is (1 - 150 / 600) * 640
    // = 480.
    const std::vector<Case> cases = {
        {1136, 640, {0, 0}, {0, 640}},
        {1136, 640, {1136, 640}, {1136, 0}},
        {2272, 1280, {1136, 640}, {568, 320}},
        {800, 600, {400, 150}, {568, 480}},
        {640, 1136, {640, 0}, {1136, 640}},
        {1920, 1080, {960, 1080}, {568, 0}},
    };
    for (const Case& c : cases) {
        HeadlessSession session(c.width, c.height);
        EXPECT_EQ(director()->getFrameSize(), Size(float(c.width), float(c.height)));
        Vec2 d = director()->convertToGL(c.window);
        EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.width << "x" << c.height;
        EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.width << "x" << c.height;
        // Converting back must give the starting point, so the two directions are checked against
        // each other as well as against the table.
        Vec2 back = director()->convertToUI(d);
        EXPECT_NEAR(back.x, c.window.x, 1e-3);
        EXPECT_NEAR(back.y, c.window.y, 1e-3);
        // Stretched in both directions: everything of the design is visible.
        EXPECT_EQ(director()->getVisibleSize(), Size(1136, 640));
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
    }
}

}  // namespace

namespace {

TEST_F(DirectorTest, LetterboxAndCropPoliciesMapThroughTheirViewport) {
    struct Case {
        ResolutionPolicy policy;
        Vec2 window, design;
        Size visible;
        Vec2 origin;
    };
    // One design unit covers 1.775 pixels when cropping, and the tolerances for converted points
    // below are widened by the same factor.
    const float s = 1136.0f / 640;  // the crop scale of a square 1136 frame
    // With cropping, 1136 pixels show 1136 / 1.775 = 640 units of width. The visible part starts
    // at (1136 - 640) / 2 = 248, so the right edge of the window is at 248 + 640 = 888.
    const std::vector<Case> cases = {
        // Letterbox: scale 1, bars of 248 px above and below.
        {ResolutionPolicy::SHOW_ALL, {0, 248}, {0, 640}, {1136, 640}, {0, 0}},
        {ResolutionPolicy::SHOW_ALL, {568, 568}, {568, 320}, {1136, 640}, {0, 0}},
        // Crop: height fills, the sides are cut; the visible part is centred.
        {ResolutionPolicy::NO_BORDER, {0, 0}, {248, 640}, {640, 640}, {248, 0}},
        {ResolutionPolicy::NO_BORDER, {1136, 1136}, {888, 0}, {640, 640}, {248, 0}},
    };
    HeadlessSession session(1136, 1136);
    for (const Case& c : cases) {
        director()->setDesignResolutionSize(1136, 640, c.policy);
        Vec2 d = director()->convertToGL(c.window);
        EXPECT_NEAR(d.x, c.design.x, 0.05f * s);
        EXPECT_NEAR(d.y, c.design.y, 0.05f * s);
        EXPECT_NEAR(director()->getVisibleSize().width, c.visible.width, 0.05f);
        EXPECT_NEAR(director()->getVisibleSize().height, c.visible.height, 0.05f);
        EXPECT_NEAR(director()->getVisibleOrigin().x, c.origin.x, 0.05f);
        EXPECT_NEAR(director()->getVisibleOrigin().y, c.origin.y, 0.05f);
    }
    h.clearLog();
    // A design size with a zero side is logged and refused, and the 1136x640 set by the last case
    // stays.
    director()->setDesignResolutionSize(0, 640, ResolutionPolicy::EXACT_FIT);
    EXPECT_TRUE(h.logContains("not a size"));
    EXPECT_EQ(director()->getWinSize(), Size(1136, 640));
}

}  // namespace

namespace {

TEST_F(DirectorTest, ScenesAlreadyOnTheStackAreNotShownTwice) {
    JournalScene* a = make("A");
    JournalScene* b = make("B");
    h.run(a);
    director()->pushScene(b);
    h.step();
    h.clearLog();
    director()->pushScene(b);                              // the running one
    director()->replaceScene(a);                           // the one under it
    director()->replaceScene(TransitionFade::create(0.2f, b));  // a transition into itself
    director()->replaceScene(b);                           // replacing by itself: nothing to do
    // Twenty frames would be enough to finish a 0.2 s fade, so a transition wrongly accepted above
    // would have had time to do its damage to the hooks.
    h.step(20, kFrame);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The one entry is from the push before the log was cleared; none of the four requests made B
    // enter again.
    EXPECT_EQ(b->enters, 1);
    EXPECT_TRUE(h.logContains("already on the stack"));
}

}  // namespace
