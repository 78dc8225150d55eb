// Timers, per-frame updates, pausing and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/Harness.h"
#include "tests/support/NodeFixture.h"

using namespace eng;

namespace {

using test::kFrame;

class SchedulerTest : public test::NodeFixture {
protected:
    void frames(int count, float dt = kFrame) { stepFrames(count, dt); }
    // Captures the name by value, because the callback runs frames later. Entries come out as name
    // and frame number, such as "t@15".
    Node::TimerCallback record(const std::string& name) {
        return [this, name](float) { note(name); };
    }
};

// A frame is 1/60 s, so 0.25 s is 15 frames. The repeat count comes on top of the first run: two
// repeats after a delay of 0.5 s give three runs, at frames 30, 36 and 42. A single frame of 0.2 s
// holds four intervals of 0.05 s, so that timer runs four times within the one frame.
TEST_F(SchedulerTest, TimersFireOnTheirSchedule) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        float dt;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"every quarter second", 0.25f, kRepeatForever, 0, 61, kFrame, {"t@15", "t@30", "t@45", "t@60"}},
        {"delay then two repeats", 0.1f, 2, 0.5f, 60, kFrame, {"t@30", "t@36", "t@42"}},
        {"once after a delay", 0, 0, 0.2f, 60, kFrame, {"t@12"}},
        {"every frame", 0, 3, 0, 10, kFrame, {"t@1", "t@2", "t@3", "t@4"}},
        {"a long frame catches up", 0.05f, kRepeatForever, 0, 1, 0.2f, {"t@1", "t@1", "t@1", "t@1"}},
    };
    for (const Case& c : cases) {
        fired.clear();
        // Frame numbers in the expected lists count from the moment of scheduling, so each row
        // starts again at zero.
        frame = 0;
        node->schedule(record("t"), c.interval, c.repeat, c.delay, "t");
        frames(c.frames, c.dt);
        EXPECT_EQ(fired, c.expected) << c.name;
        // Every row uses the key "t", so the timer of this row has to go before the next one is
        // scheduled.
        node->unscheduleAllCallbacks();
    }
}

// A delayed timer is handed all the time since it was scheduled, about 0.5, and not the length of
// the last frame. The starting value of -1 would show a callback that never ran.
TEST_F(SchedulerTest, ScheduleOnceAndUpdatePassTime) {
    float once = -1;
    node->scheduleOnce([&](float dt) { once = dt; }, 0.5f, "once");
    frames(40);
    EXPECT_NEAR(once, 0.5f, 1e-3);
    EXPECT_FALSE(node->isScheduled("once"));

    float total = 0;
    node->schedule([&](float dt) { total += dt; }, 0, "sum");
    frames(30);
    EXPECT_NEAR(total, 0.5f, 1e-4);
}

// This relies on the node scheduled first being ticked first. Its callback removes the other timer
// before that one's turn, so the other never runs, although it was due in the same tick.
TEST_F(SchedulerTest, UnscheduleInsideATickTakesEffectAtOnce) {
    Node* other = Node::create();
    scene->addChild(other);
    int selfRuns = 0, otherRuns = 0;
    node->schedule(
        [&](float) {
            ++selfRuns;
            node->unschedule("self");
            other->unschedule("other");  // due later in this same tick
        },
        0, "self");
    other->schedule([&](float) { ++otherRuns; }, 0, "other");
    frames(5);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(otherRuns, 0);
}

// The callback schedules itself again under its own key. It runs in frame 1, the new interval of
// 0.5 s takes 30 frames, and so frames 2 to 30 are quiet and the second run comes in frame 31.
TEST_F(SchedulerTest, RescheduleFromItsOwnCallbackReplacesIt) {
    int runs = 0;
    std::function<void(float)> cb;
    cb = [&](float) {
        ++runs;
        node->schedule(cb, 0.5f, "k");  // new interval from now on
    };
    node->schedule(cb, 0, "k");
    frames(1);
    EXPECT_EQ(runs, 1);
    frames(29);
    EXPECT_EQ(runs, 1);
    frames(1);
    EXPECT_EQ(runs, 2);
}

TEST_F(SchedulerTest, TimerRemovingItsOwnNodeIsSafe) {
    int64_t before = Ref::liveObjectCount();
    int runs = 0;
    {
        Node* doomed = Node::create();
        scene->addChild(doomed);
        doomed->schedule(
            [doomed, &runs](float) {
                ++runs;
                doomed->removeFromParent();
            },
            0, "die");
        // Gives the node a per-frame update besides the timer, so its removal has to clear both
        // while the scheduler is in the middle of a tick.
        doomed->scheduleUpdate();
    }
    frames(5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// Lower priorities go first, and equal ones keep their order of arrival, so a comes before c at 5.
// The timer is scheduled before any of the updates and still runs after them; the queued work
// comes last in the frame.
TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Scheduler* s = Director::getInstance()->getScheduler();
    std::vector<std::string> order;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    node->schedule([&](float) { order.push_back("timer"); }, 0, "t");
    s->scheduleUpdate(a, 5, false, [&](float) { order.push_back("a5"); });
    s->scheduleUpdate(b, -1, false, [&](float) { order.push_back("b-1"); });
    s->scheduleUpdate(c, 5, false, [&](float) { order.push_back("c5"); });
    s->performFunctionInMainThread([&] { order.push_back("queued"); });
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"b-1", "a5", "c5", "timer", "queued"}));
}

TEST_F(SchedulerTest, NodeUpdateIsCalledEveryFrameUntilUnscheduled) {
    struct Ticker : Node {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    auto* t = new Ticker();
    t->init();
    t->autorelease();
    scene->addChild(t);
    t->scheduleUpdate();
    frames(3);
    t->unscheduleUpdate();
    frames(3);
    EXPECT_EQ(t->ticks, 3);
}

// 20 frames before the pause and 10 after it make the 30 frames of 0.5 s. The 60 paused frames
// count for nothing and are not caught up on resuming.
TEST_F(SchedulerTest, PausedTargetsKeepTheirTime) {
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 0.5f, "half");
    frames(20);
    node->pause();
    frames(60);
    EXPECT_EQ(runs, 0);
    node->resume();
    frames(10);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Director::getInstance()->getScheduler()->isTargetPaused(node) == false);
}

// 30 frames are half a second of real time, which a scale of 2 turns into the full second the
// timer waits for.
TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    int runs = 0;
    node->schedule([&](float) { ++runs; }, 1, "sec");
    Director::getInstance()->getScheduler()->setTimeScale(2);
    frames(30);
    EXPECT_EQ(runs, 1);
    // The scheduler is reached through a singleton, so the scale is put back and not left for
    // whatever runs next.
    Director::getInstance()->getScheduler()->setTimeScale(1);
}

TEST_F(SchedulerTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrder) {
    Scheduler* s = Director::getInstance()->getScheduler();
    std::vector<int> seen;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> allOnMain{true};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            s->performFunctionInMainThread([&, i] {
                if (std::this_thread::get_id() != mainThread) allOnMain = false;
                seen.push_back(i);
            });
    });
    // After the join all 100 jobs are queued, and yet none may have run: they wait for the next
    // frame on the main thread. That is also why the plain vector needs no lock.
    worker.join();
    EXPECT_TRUE(seen.empty());
    frames(1);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    EXPECT_TRUE(allOnMain);
}

// Work added while the queue is being run belongs to the next frame, so a job that queues itself
// again cannot hold up the current one.
TEST_F(SchedulerTest, QueuedWorkQueuedFromTheQueueWaitsAFrame) {
    Scheduler* s = Director::getInstance()->getScheduler();
    int runs = 0;
    s->performFunctionInMainThread([&] {
        ++runs;
        s->performFunctionInMainThread([&] { ++runs; });
    });
    frames(1);
    EXPECT_EQ(runs, 1);
    frames(1);
    EXPECT_EQ(runs, 2);
}

// A null callback and a null target each leave a log line and register nothing. Removing a key
// that was never scheduled is accepted too; the last call merely has to return.
TEST_F(SchedulerTest, BadArgumentsAreLoggedAndIgnored) {
    Scheduler* s = Director::getInstance()->getScheduler();
    h.clearLog();
    s->schedule(nullptr, node, 1, 0, 0, false, "x");
    s->scheduleUpdate(nullptr, 0, false, [](float) {});
    EXPECT_FALSE(s->isScheduled("x", node));
    EXPECT_GE(h.logLines().size(), 2u);
    int runs = 0;
    node->schedule([&](float) { ++runs; }, -1, "neg");  // negative interval: every frame
    frames(2);
    EXPECT_EQ(runs, 2);
    node->unschedule("never scheduled");
}

}  // namespace
