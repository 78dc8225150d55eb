/*
 * Checks that a shake moves a node about its starting point and leaves it exactly there, and that
 * the random helpers keep to their range. The node cases step frames through the fixture and
 * compare positions; the last two call the helpers with no engine running. Random draws come from
 * the one generator that srand48 seeds, so reseeding replays a sequence and the order of draws
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/NodeFixture.h"
#include "widgets/Shake.h"

namespace {

using ShakeTest = test::NodeFixture;

// Steps a one-second shake through 59 frames, about 0.983 s, checking each offset, then steps over
// the end.
TEST_F(ShakeTest, StaysWithinItsStrengthAndEndsExactlyWhereItStarted) {
    const struct {
        float strengthX, strengthY;
    } cases[] = {{5, 5}, {2, 7}, {0, 3}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.strengthX) + ", " + std::to_string(c.strengthY));
        const eng::Vec2 start(103.25f, 211.5f);
        node->setPosition(start);
        srand48(1'700'000'000);
        node->runAction(Shake::actionWithDuration(1, c.strengthX, c.strengthY));
        float largestX = 0, largestY = 0;
        for (int i = 0; i < 59; ++i) {
            stepFrames(1, 1.0f / 60);
            const eng::Vec2 d = node->getPosition() - start;
            // -strength can be reached, +strength cannot.
            EXPECT_GE(d.x, -c.strengthX);
            EXPECT_GE(d.y, -c.strengthY);
            // With strength 0 the only offset is 0, which is not below the strength, so the strict
            // bound applies only to an axis that shakes.
            if (c.strengthX > 0) {
                EXPECT_LT(d.x, c.strengthX);
            }
            if (c.strengthY > 0) {
                EXPECT_LT(d.y, c.strengthY);
            }
            largestX = std::max(largestX, std::abs(d.x));
            largestY = std::max(largestY, std::abs(d.y));
        }
        if (c.strengthX > 0) {
            EXPECT_GT(largestX, c.strengthX / 2);  // it does shake
        }
        if (c.strengthX == 0) {
            EXPECT_EQ(largestX, 0.0f);
        }
        if (c.strengthY == 0) {
            EXPECT_EQ(largestY, 0.0f);
        }
        // One frame is left of the second; the spare one keeps rounding in the summed 1/60 steps
        // from leaving the action just short of its end.
        stepFrames(2, 1.0f / 60);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), start);
    }
}

TEST_F(ShakeTest, EachFrameDrawsXThenYFromTheSeededGenerator) {
    node->setPosition(50, 60);
    srand48(42);
    node->runAction(Shake::actionWithDuration(2, 4, 9));
    stepFrames(3, 1.0f / 60);
    const eng::Vec2 shaken = node->getPosition();
    srand48(42);
    // Three frames use six draws. The loop overwrites dx and dy because each offset is taken from
    // the start, not added to the one before, so the last pair alone gives the position.
    float dx = 0, dy = 0;
    for (int i = 0; i < 3; ++i) {
        dx = fgRangeRand(-4, 4);
        dy = fgRangeRand(-9, 9);
    }
    EXPECT_EQ(shaken, eng::Vec2(50 + dx, 60 + dy));
}

TEST_F(ShakeTest, StoppedEarlyPutsTheNodeBack) {
    node->setPosition(10, 20);
    eng::Action* shake = node->runAction(Shake::actionWithDuration(5, 30));
    stepFrames(4, 1.0f / 60);
    EXPECT_NE(node->getPosition(), eng::Vec2(10, 20));
    // Four of about 300 frames have run. No frame follows the stop, so stopping itself must
    // restore the position.
    node->stopAction(shake);
    EXPECT_EQ(node->getPosition(), eng::Vec2(10, 20));
}

TEST_F(ShakeTest, CopyAndReverseAreTheSameShake) {
    // Held: the pool lets go of unowned actions at the end of each frame.
    const eng::RefPtr<Shake> shake = Shake::actionWithDuration(0.75f, 3, 8);
    for (const eng::RefPtr<Shake>& other : {eng::RefPtr<Shake>(shake->clone()), eng::RefPtr<Shake>(shake->reverse())}) {
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other.get(), shake.get());
        EXPECT_EQ(other->getDuration(), 0.75f);
        // Same strengths: the same seeded draws move a node the same way.
        eng::Node* a = eng::Node::create();
        eng::Node* b = eng::Node::create();
        scene->addChild(a);
        scene->addChild(b);
        srand48(7);
        a->runAction(shake->clone());
        stepFrames(1, 1.0f / 60);
        const eng::Vec2 shaken = a->getPosition();
        // A shake still running on a would take draws from the shared generator and shift the
        // sequence b gets.
        a->stopAllActions();
        srand48(7);
        b->runAction(other.get());
        stepFrames(1, 1.0f / 60);
        EXPECT_EQ(b->getPosition(), shaken);
    }
}

TEST(RangeRand, StaysInItsHalfOpenRangeOnTheSeededGenerator) {
    const struct {
        float min, max;
    } ranges[] = {{-5, 5}, {0, 1}, {-0.5f, 0.25f}, {100, 1000}, {3, 3}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::to_string(r.min) + " .. " + std::to_string(r.max));
        srand48(1'700'000'000);
        float low = r.max, high = r.min;
        for (int i = 0; i < 20000; ++i) {
            const float v = fgRangeRand(r.min, r.max);
            EXPECT_GE(v, r.min);
            if (r.max > r.min) {
                EXPECT_LT(v, r.max);
            }
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (r.max > r.min) {
            // Draws must come within 1% of both ends: for 100 to 1000, below 109 and above 991.
            EXPECT_LT(low, r.min + (r.max - r.min) * 0.01f);
            EXPECT_GT(high, r.max - (r.max - r.min) * 0.01f);
        }
    }
}

TEST(RangeRand, TheExtremeDrawsMapOntoTheEnds) {
    constexpr long kLargestDraw = 2147483647L;  // lrand48 gives 0 to 2^31 - 1
    EXPECT_EQ(fgRangeFromDraw(0, -5, 5), -5.0f);
    EXPECT_LT(fgRangeFromDraw(kLargestDraw, -5, 5), 5.0f);  // 4.99999999767 would round to 5.0f
    EXPECT_GT(fgRangeFromDraw(kLargestDraw, -5, 5), 4.9999f);
    // Half of 2^31, so the middle of the range: -5 + 10 * 0.5 = 0.
    EXPECT_EQ(fgRangeFromDraw(1073741824L, -5, 5), 0.0f);
    EXPECT_EQ(fgRangeFromDraw(kLargestDraw, 0, 0), 0.0f);
}

}  // namespace
