// Action timing, composition, eases, frame animation, and safety of call-backs
// that change the tree while the action manager steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/NodeFixture.h"

using namespace eng;

namespace {

using test::kFrame;

// Call-backs record into the inherited fired list, so a test can compare names, order and frame in
// a single check.
class ActionTest : public test::NodeFixture {
public:
    // Copies name into the closure, because the call-back runs long after the argument is gone. An
    // entry reads "a@6": the name, then the frame it fired on.
    CallFunc* mark(const std::string& name) {
        return CallFunc::create([this, name] { note(name); });
    }
};

// A row of the timing table: build an action, run it for frames steps of dt seconds, then compare
// what fired and, where check is set, the state of the node.
struct TimingCase {
    const char* name;
    // A function rather than a ready action: the table is built before any fixture exists, and
    // mark needs one.
    std::function<Action*(ActionTest&)> make;
    float dt;
    int frames;
    // The exact list in order, so an extra, missing or late call-back fails the row; an empty list
    // demands that nothing fired.
    std::vector<std::string> expectedFired;
    std::function<void(Node*)> check;  // may be empty
};

class ActionTimingTest : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

// Runs one row on a fresh fixture. The action is made here, inside the test, and check is skipped
// when the row left it empty.
TEST_P(ActionTimingTest, FiresAndEndsWhereExpected) {
    const TimingCase& c = GetParam();
    node->runAction(c.make(*this));
    stepFrames(c.frames, c.dt);
    EXPECT_EQ(fired, c.expectedFired);
    if (c.check) c.check(node);
}

// Positions are sums of many float steps, hence a tolerance in place of equality.
void expectPosition(Node* n, float x, float y) {
    EXPECT_NEAR(n->getPositionX(), x, 1e-3);
    EXPECT_NEAR(n->getPositionY(), y, 1e-3);
}

// Sixty steps of kFrame make one second, so a time in seconds times 60 gives the expected frame.
// The overshoot rows use coarse steps that miss the boundaries: three steps of 0.1 s are 0.3 s,
// which ends the first 0.25 s move and leaves 0.05 s, a fifth of the second, hence (100, 20).
// Dropping the remainder at a boundary would leave y at 0.
const TimingCase kTimingCases[] = {
    {"InstantsInSequenceFireOnceWhenPassed",
     [](ActionTest& t) {
         // Each delay is 6 frames, so the marks fall on 6 and 12. The run goes on to 30 so that a
         // second firing would show up in the list.
         return Sequence::create(DelayTime::create(0.1f), t.mark("a"), DelayTime::create(0.1f), t.mark("b"), nullptr);
     },
     kFrame, 30, {"a@6", "b@12"}, nullptr},
    {"LeadingInstantsFireOnTheFirstStep",
     [](ActionTest& t) {
         // Instants take no time, so both leading marks, one of them nested, fire on the first
         // step. That step also counts its own time: c comes on frame 6, not 7.
         return Sequence::create(t.mark("a"), Sequence::create(t.mark("b"), DelayTime::create(0.1f)), t.mark("c"));
     },
     kFrame, 10, {"a@1", "b@1", "c@6"}, nullptr},
    {"OneSecondAtSixtyFramesEndsOnFrameSixty",
     [](ActionTest& t) { return Sequence::create(MoveBy::create(1, Vec2(60, 0)), t.mark("end")); }, kFrame, 61,
     {"end@60"}, [](Node* n) { expectPosition(n, 60, 0); }},
    {"ZeroLengthIntervalCompletesOnFirstStep",
     [](ActionTest& t) { return Sequence::create(MoveBy::create(0, Vec2(10, 0)), t.mark("a")); }, kFrame, 1,
     {"a@1"}, [](Node* n) { expectPosition(n, 10, 0); }},
    {"NegativeDurationActsAsZero",
     [](ActionTest& t) { return Sequence::create(MoveTo::create(-3, Vec2(5, 5)), t.mark("a")); }, kFrame, 1,
     {"a@1"}, [](Node* n) { expectPosition(n, 5, 5); }},
    {"OvershootCarriesIntoTheNextAction",
     [](ActionTest&) { return Sequence::create(MoveBy::create(0.25f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100))); },
     0.1f, 3, {}, [](Node* n) { expectPosition(n, 100, 20); }},
    {"OvershootCarriesIntoTheNextRepeatRound",
     [](ActionTest&) { return Repeat::create(MoveBy::create(0.25f, Vec2(100, 0)), 3); }, 0.1f, 3, {},
     [](Node* n) { expectPosition(n, 120, 0); }},
    {"RepeatStopsAfterItsRounds",
     [](ActionTest&) { return Repeat::create(MoveBy::create(0.25f, Vec2(100, 0)), 3); }, 0.1f, 20, {},
     [](Node* n) { expectPosition(n, 300, 0); }},
    {"OneLongFrameRunsSeveralRounds",
     [](ActionTest& t) { return Repeat::create(Sequence::create(DelayTime::create(0.05f), t.mark("r")), 5); }, 0.18f,
     1, {"r@1", "r@1", "r@1"}, nullptr},
    {"RepeatOfInstantsRunsAllRoundsAtOnce",
     [](ActionTest& t) { return Repeat::create(t.mark("i"), 3); }, kFrame, 3, {"i@1", "i@1", "i@1"}, nullptr},
    {"RepeatForeverOfZeroLengthRunsOneRoundPerFrame",
     [](ActionTest& t) { return RepeatForever::create(Sequence::create(ScaleTo::create(0, 2), t.mark("s"))); },
     kFrame, 3, {"s@1", "s@2", "s@3"}, [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 2); }},
    {"RepeatForeverOfSequenceWithZeroLengthScales",
     [](ActionTest& t) {
         // A round lasts 0.2 s, or 12 frames, however many zero-length scales it holds. Frame 61
         // is one step into the sixth round, so the scale is back at 2 and not at the 1 that
         // closed the fifth.
         return RepeatForever::create(Sequence::create(ScaleTo::create(0, 2), DelayTime::create(0.1f),
                                                       ScaleTo::create(0, 1), DelayTime::create(0.1f), t.mark("p")));
     },
     kFrame, 61, {"p@12", "p@24", "p@36", "p@48", "p@60"}, [](Node* n) { EXPECT_FLOAT_EQ(n->getScale(), 2); }},
    {"RepeatForeverCarriesOvershootAcrossRounds",
     [](ActionTest&) { return RepeatForever::create(MoveBy::create(0.25f, Vec2(100, 0))); }, 0.1f, 7, {},
     [](Node* n) { expectPosition(n, 280, 0); }},
    {"SpawnEndsWithItsLongestMember",
     [](ActionTest& t) {
         // The move is done after two steps of 0.05 s, but the mark has to wait for the 0.3 s
         // delay, six steps in. The node meanwhile stays at x = 10.
         return Sequence::create(Spawn::create(MoveBy::create(0.1f, Vec2(10, 0)), DelayTime::create(0.3f)), t.mark("end"));
     },
     0.05f, 8, {"end@6"}, [](Node* n) { expectPosition(n, 10, 0); }},
    {"SpeedScalesTime",
     [](ActionTest& t) { return Speed::create(Sequence::create(DelayTime::create(1), t.mark("s")), 2); }, 0.1f, 6,
     {"s@5"}, nullptr},
    {"ShowHideAndCallFuncNInOrder",
     [](ActionTest& t) {
         // This call-back writes to fired directly instead of through mark, so its entry carries
         // no "@frame" suffix.
         return Sequence::create(Hide::create(), CallFuncN::create([&t](Node* sender) {
                                     t.fired.push_back(sender->isVisible() ? "visible" : "hidden");
                                 }),
                                 Show::create());
     },
     kFrame, 2, {"hidden"}, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
    {"FadeAndRotateReachTheirEnds",
     [](ActionTest&) {
         // The longest members last 0.2 s, which is 12 frames; the thirteenth step runs past their
         // end.
         return Spawn::create(FadeTo::create(0.2f, 55), RotateBy::create(0.2f, 450), RotateTo::create(0.1f, 10));
     },
     kFrame, 13, {}, [](Node* n) { EXPECT_EQ(n->getOpacity(), 55); }},
};

// The row's name becomes the test's name, so it must be unique in the table and hold only
// characters that GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Timing, ActionTimingTest, ::testing::ValuesIn(kTimingCases),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// Stops halfway, where the direction of the turn shows: from 350 to 10 the short way passes 360,
// while plain interpolation would be at 180.
TEST_F(ActionTest, RotateToTakesTheShortWay) {
    struct Case {
        float from, to, halfway;
    };
    for (const Case& c : std::vector<Case>{{0, 90, 45}, {350, 10, 360}, {10, 350, 0}, {-170, 170, -180}}) {
        // The previous case is only halfway through its second and would go on turning the node
        // during this one.
        node->stopAllActions();
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        h.step(30, kFrame);
        // The remainder brings the difference into -180..180, so angles a full turn apart count as
        // equal, such as 360 and 0.
        EXPECT_NEAR(std::remainder(node->getRotation() - c.halfway, 360.0f), 0, 1e-2) << c.from << " -> " << c.to;
    }
}

// The move covers 100 units in one second, so x is the eased fraction times 100. For example, ease
// in with rate 2 at half time gives 0.5 squared, or x = 25.
TEST_F(ActionTest, EaseCurvesAtKnownPoints) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float t;
        // Share of the distance, not of the time. It may exceed 1: the elastic curve is at
        // 1.015625 halfway, past its target.
        float expectedFraction;
    };
    const std::vector<Case> cases = {
        {"ease in 2 at 0.5", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.5f, 0.25f},
        {"ease in 0.5 at 0.25", [](ActionInterval* a) { return EaseIn::create(a, 0.5f); }, 0.25f, 0.5f},
        {"ease out 2 at 0.5", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.5f, std::sqrt(0.5f)},
        // 2^-5 * sin((0.5 - 0.075) * 2pi / 0.3) + 1 = 1 + 1/32 * sin(8.90118) = 1 + 1/64
        {"elastic out at 0.5", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f},
        {"elastic out ends exactly", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); }, 1.0f, 1.0f},
        {"ease in ends exactly", [](ActionInterval* a) { return EaseIn::create(a, 3); }, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        node->stopAllActions();
        // MoveTo starts from wherever the node stands, so the fractions hold only from x = 0.
        node->setPosition(0, 0);
        node->runAction(c.wrap(MoveTo::create(1, Vec2(100, 0))));
        // Twenty steps make the second: t = 0.25 is 5 steps. Rounding keeps a product just under a
        // whole number from losing a step.
        h.step(static_cast<int>(std::lround(c.t * 20)), 0.05f);
        EXPECT_NEAR(node->getPositionX(), 100 * c.expectedFraction, 1e-2) << c.name;
    }
}

// The clone is taken while the original is halfway through, and must still play from the start
// with progress of its own.
TEST_F(ActionTest, CloneRunsIndependentlyAndReverseUndoes) {
    Node* other = Node::create();
    scene->addChild(other);
    auto* move = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    node->runAction(move);
    h.step(30, kFrame);
    other->runAction(move->clone());
    // The original needs only 30 of these 60 frames; the clone needs them all.
    h.step(60, kFrame);
    expectPosition(node, 10, 10);
    expectPosition(other, 10, 10);
    auto* by = MoveBy::create(0.2f, Vec2(7, -3));
    // The reverse is built before the forward move has run. The pair takes 0.4 s, 24 of the 30
    // frames, and nets to nothing.
    node->runAction(Sequence::create(by, by->reverse()));
    h.step(30, kFrame);
    expectPosition(node, 10, 10);
}

TEST_F(ActionTest, RunningTheSameActionTwiceIsRefused) {
    auto* move = MoveBy::create(1, Vec2(10, 0));
    Node* other = Node::create();
    scene->addChild(other);
    node->runAction(move);
    // Cleared just before the refused call, so the message found below can only come from it.
    h.clearLog();
    other->runAction(move);
    EXPECT_TRUE(h.logContains("clone"));
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

// Tags need not be unique: a lookup returns the action added first, and stopping by tag ends one
// action, so b is found next.
TEST_F(ActionTest, TagsFindAndStopActions) {
    auto* a = DelayTime::create(1);
    a->setTag(3);
    auto* b = DelayTime::create(1);
    b->setTag(3);
    node->runAction(a);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(3), a);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), b);
    // Tagged only after it was started; the search goes by the tag the action has at that moment.
    node->runAction(DelayTime::create(1))->setTag(3);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Both moves drive one position. Each must add its own share per step; setting start plus progress
// would let one overwrite the other.
TEST_F(ActionTest, AdditiveMovesCombine) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 60)));
    h.step(60, kFrame);
    expectPosition(node, 60, 60);
}

// --- frame animation

class TestAnimation : public Animation {
public:
    // Derives from Animation to reach frames_ and give each frame its own length. Units multiply
    // delayPerUnit: {1, 2, 1} at 0.1 s gives 0.1, 0.2 and 0.1 s. The result is autoreleased, so a
    // caller that reads it after stepping must hold a RefPtr.
    static TestAnimation* make(const std::vector<float>& units, float delayPerUnit, unsigned loops) {
        auto* a = new TestAnimation();
        for (float u : units) {
            // No texture is needed: the tests tell frames apart by pointer.
            a->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 4, 4)));
            a->frames_.back().delayUnits = u;
        }
        a->setDelayPerUnit(delayPerUnit);
        a->setLoops(loops);
        a->autorelease();
        return a;
    }
};

// A frame starts exactly on its boundary. With uneven delays, step 2 is at 0.1 s and already shows
// frame 1, and step 6 at 0.3 s shows frame 2. With two loops, step 4 is at 0.2 s and shows frame 0
// again, yet the end of the last loop keeps the last frame.
TEST_F(ActionTest, AnimateSwitchesFramesExactlyAtBoundaries) {
    struct Case {
        const char* name;
        std::vector<float> units;
        unsigned loops;
        float dt;
        std::vector<int> expectedFrameAfterEachStep;
    };
    const std::vector<Case> cases = {
        // Boundaries at 0.1 and 0.3 of a 0.4 s run.
        {"uneven delays", {1, 2, 1}, 1, 0.05f, {0, 1, 1, 1, 1, 2, 2, 2}},
        {"sixtieths", {1, 1}, 1, kFrame, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"second loop restarts", {1, 1}, 2, 0.05f, {0, 1, 1, 0, 0, 1, 1, 1}},
        {"long frame skips to the right frame", {1, 1, 1, 1}, 1, 0.25f, {2, 3}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create();
        scene->addChild(sprite);
        RefPtr<TestAnimation> animation(
            TestAnimation::make(c.units, c.name == std::string("sixtieths") ? 1.0f / 12 : 0.1f, c.loops));
        sprite->runAction(Animate::create(animation));
        std::vector<int> seen;
        for (size_t i = 0; i < c.expectedFrameAfterEachStep.size(); ++i) {
            h.step(1, c.dt);
            // Stays -1 if the sprite shows none of the animation's frames, which no expected list
            // contains.
            int index = -1;
            for (size_t f = 0; f < animation->getFrames().size(); ++f)
                if (sprite->getSpriteFrame() == animation->getFrames()[f].spriteFrame) index = static_cast<int>(f);
            seen.push_back(index);
        }
        EXPECT_EQ(seen, c.expectedFrameAfterEachStep) << c.name;
        sprite->removeFromParent();
    }
}

// The animation lasts 0.2 s. Three steps reach 0.15 s, inside the second frame; two more pass the
// end, and only then does the original return.
TEST_F(ActionTest, AnimateRestoresTheOriginalFrameWhenAsked) {
    Sprite* sprite = Sprite::create();
    scene->addChild(sprite);
    SpriteFrame* original = SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 8, 8));
    sprite->setSpriteFrame(original);
    RefPtr<TestAnimation> animation(TestAnimation::make({1, 1}, 0.1f, 1));
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    h.step(3, 0.05f);
    EXPECT_EQ(sprite->getSpriteFrame(), animation->getFrames()[1].spriteFrame);
    h.step(2, 0.05f);
    EXPECT_EQ(sprite->getSpriteFrame(), original);
}

// A plain node has no frame to switch, but the action must still run out its 0.1 s and be dropped.
TEST_F(ActionTest, AnimateOnANonSpriteDoesNothingHarmful) {
    node->runAction(Animate::create(TestAnimation::make({1}, 0.1f, 1)));
    h.step(10, kFrame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// --- call-backs that change the tree mid-step

TEST_F(ActionTest, CallbackRemovesItsOwnNode) {
    // Taken before the node and its actions exist; coming back to this number proves that the
    // removal leaked none of them.
    int64_t before = Ref::liveObjectCount();
    {
        Node* doomed = Node::create();
        scene->addChild(doomed);
        doomed->runAction(Sequence::create(MoveBy::create(0.05f, Vec2(1, 0)),
                                           CallFuncN::create([](Node* sender) { sender->removeFromParent(); }),
                                           MoveBy::create(1, Vec2(1, 0))));
        doomed->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(0, 1))));
    }
    // The removal falls on frame 3, in the middle of a step, with a move still queued and a
    // second, endless action on the same node. The remaining frames give released objects time to
    // go.
    h.step(10, kFrame);
    // The one child left is the fixture's own node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(Ref::liveObjectCount(), before);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfInASequence) {
    Node* doomed = Node::create();
    scene->addChild(doomed);
    // The mark is due at the same instant as the removal, so it would fire on frame 6 if the
    // sequence carried on without its node.
    doomed->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark("after")));
    stepFrames(10, kFrame);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_TRUE(fired.empty());  // the removal stopped the rest of the sequence
}

TEST_F(ActionTest, CallbackRemovesEverythingIncludingLaterTargets) {
    // Plain pointers, good only until the scene is cleared; nothing below the clear may follow
    // them.
    std::vector<Node*> nodes;
    int stepsAfterRemoval = 0;
    for (int i = 0; i < 5; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        nodes.push_back(n);
    }
    // The first node's call-back clears the scene; later nodes were due to
    // step in the same frame and must not.
    nodes[0]->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([this] {
                                             scene->removeAllChildren();
                                         })));
    for (size_t i = 1; i < nodes.size(); ++i)
        nodes[i]->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.05f), CallFunc::create([&] { ++stepsAfterRemoval; }))));
    h.step(3, kFrame);  // the clear happens on frame 3, before the others reach their call-back
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // More than enough frames for a surviving 0.05 s loop to give itself away.
    h.step(10, kFrame);
    EXPECT_EQ(stepsAfterRemoval, 0);
}

// Targets that go between frames take their slots with them; the others
// keep theirs: found by tag, stepped, stopped, and a node new at that moment
// gets a slot of its own.
TEST_F(ActionTest, TargetsGoneBetweenFramesLeaveTheOthersIntact) {
    // These references keep the nodes alive outside the scene, so a node is let go only when its
    // entry is set to null below.
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 6; ++i) {
        nodes.emplace_back(Node::create());
        scene->addChild(nodes.back());
        // Six units in 0.1 s is one unit per frame, so x counts the frames a node was stepped.
        Action* move = RepeatForever::create(MoveBy::create(0.1f, Vec2(6, 0)));
        // Tags are the index plus one: node 4 is found under tag 5.
        move->setTag(i + 1);
        nodes.back()->runAction(move);
    }
    h.step(1, kFrame);
    // Takes out the first target and two neighbours in the middle, leaving survivors on both sides
    // of the gap.
    for (int gone : {0, 2, 3}) {
        nodes[gone]->removeFromParent();
        nodes[gone] = nullptr;
    }
    RefPtr<Node> late(Node::create());
    scene->addChild(late);
    late->runAction(MoveBy::create(0.1f, Vec2(0, 6)));
    h.step(6, kFrame);
    ActionManager* actions = Director::getInstance()->getActionManager();
    for (int kept : {1, 4, 5}) {
        SCOPED_TRACE(kept);
        // One frame before the removals and six after; a skipped or doubled step would show as 6
        // or 8.
        EXPECT_NEAR(nodes[kept]->getPositionX(), 7 * 1.0f, 1e-3);
        EXPECT_NE(actions->getActionByTag(kept + 1, nodes[kept]), nullptr);
    }
    expectPosition(late, 0, 6);
    nodes[4]->stopActionByTag(5);
    // Nodes 1 and 5 remain: the late node's move ended after its six frames, and node 4 was just
    // stopped.
    EXPECT_EQ(actions->getNumberOfRunningActions(), 2u);
    h.step(1, kFrame);
    EXPECT_NEAR(nodes[4]->getPositionX(), 7 * 1.0f, 1e-3);
    EXPECT_NEAR(nodes[5]->getPositionX(), 8 * 1.0f, 1e-3);
}

// The call-back stops the very sequence that is running it, then starts a new action on the same
// node. Were the old one to live on, its long move would carry x far beyond 5.
TEST_F(ActionTest, CallbackStopsAllAndStartsNewAction) {
    node->runAction(Sequence::create(
        CallFunc::create([this] {
            node->stopAllActions();
            node->runAction(MoveBy::create(0.1f, Vec2(5, 0)));
        }),
        MoveBy::create(1, Vec2(1000, 0))));
    h.step(12, kFrame);
    expectPosition(node, 5, 0);
}

// --- pausing

TEST_F(ActionTest, PausedTargetsDoNotAdvance) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    h.step(30, kFrame);
    node->pause();
    // Time spent paused is not owed: the node resumes from 30 and does not jump ahead.
    h.step(30, kFrame);
    expectPosition(node, 30, 0);
    node->resume();
    h.step(30, kFrame);
    expectPosition(node, 60, 0);
}

TEST_F(ActionTest, ActionsOfANodeOffStageWaitUntilItEnters) {
    // Nothing else owns the node while it is off stage, so the test holds it across the frames.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    h.step(30, kFrame);
    expectPosition(loose, 0, 0);
    scene->addChild(loose);
    h.step(30, kFrame);
    expectPosition(loose, 30, 0);
}

// The pausing call-back is started first, so the move comes after it in the same frame. One step
// too many would already put x at 1.
TEST_F(ActionTest, PauseFromACallbackTakesEffectInTheSameFrame) {
    node->runAction(CallFunc::create([this] { node->pause(); }));
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    h.step(5, kFrame);
    expectPosition(node, 0, 0);
}

TEST_F(ActionTest, DirectorPauseFreezesActionsButNotDrawingState) {
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    Director::getInstance()->pause();
    h.step(30, kFrame);
    expectPosition(node, 0, 0);
    Director::getInstance()->resume();
    // Half a second after resuming gives 30, not 60: the frames under the pause are not made up.
    h.step(30, kFrame);
    expectPosition(node, 30, 0);
}

}  // namespace

namespace {

TEST_F(ActionTest, BadUseIsANoOpOrALogLine) {
    // The count at the end must cover only the calls of this test.
    h.clearLog();
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    node->stopAction(nullptr);
    node->stopAction(MoveBy::create(1, Vec2(1, 1)));  // never run
    node->stopActionByTag(Action::kInvalidTag);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 1), nullptr);
    // Empty composites finish on their first step.
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    node->runAction(Spawn::create(std::vector<FiniteTimeAction*>{}));
    // Zero rounds means the move is never applied, which is why the node must still be at the
    // origin.
    node->runAction(Repeat::create(MoveBy::create(1, Vec2(5, 0)), 0));
    h.step(1, kFrame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    expectPosition(node, 0, 0);
    // A lower bound, so extra log lines do not break the test.
    EXPECT_GE(h.logLines().size(), 5u);
}

}  // namespace

namespace {

// The ease bends the time of the whole sequence, so the closing mark waits for the curve to reach
// 1. Half the time squared is a quarter, hence x = 25.
TEST_F(ActionTest, EasingASequenceStepsItAlongTheCurve) {
    node->runAction(EaseIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), mark("end")), 2));
    stepFrames(15, kFrame);  // half of the 0.5 s: eased to a quarter
    expectPosition(node, 25, 0);
    EXPECT_TRUE(fired.empty());
    stepFrames(15, kFrame);
    expectPosition(node, 100, 0);
    // Frame numbers run on across the two stepFrames calls, so 15 plus 15 gives 30.
    EXPECT_EQ(fired, (std::vector<std::string>{"end@30"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A child whose create failed is reported and left out; the rest of the list
// still runs (it used to end the list there without a word).
TEST_F(ActionTest, AFailedChildOfACompositeIsLoggedAndTheRestStillRuns) {
    h.clearLog();
    // The failed create yields null in second place. What is left is a, the delay and b, so b
    // still lands on frame 6; the log counts places from 1 and includes the null one in its total.
    node->runAction(Sequence::create(mark("a"), Animate::create(nullptr), DelayTime::create(0.1f), mark("b")));
    node->runAction(Spawn::create(Repeat::create(nullptr, 2), mark("c")));
    stepFrames(10, kFrame);
    EXPECT_EQ(fired, (std::vector<std::string>{"a@1", "c@1", "b@6"}));
    EXPECT_TRUE(h.logContains("Sequence::create: action 2 of 4 is null"));
    EXPECT_TRUE(h.logContains("Spawn::create: action 1 of 2 is null"));
}

}  // namespace
