/*
 * Follows mice and fish along their walks and checks direction, turning points, speed and what a
 * hook or hiding changes. A creature walks 50 units a second over a stretch of 250 to 499 units
 * and back, first to the right from the left half and to the left from the right half. Each
 * stretch is a draw from the lrand48 generator, which the level seeds from the harness's clock, so
 * a test can seed it the same way and make the same draws in advance. Positions in the level file
 * land 130 units further right.
 */
#include <algorithm>
#include <cstdlib>

#include "tests/game/play_fixture.h"

namespace {

using play::FixtureLevel;

class CreatureTest : public play::PlayFixture {
protected:
    struct Track {
        // The limits start inverted, so the first sampled position replaces both.
        float minX = 1e9f, maxX = -1e9f;
        float startScaleX = 0;
        std::vector<float> scaleXAtFarEnd;
    };
    // Follows the objects for the given seconds at 60 fps.
    std::vector<Track> follow(GameScene* game, float seconds) {
        std::vector<BaseObject*> creatures;
        // Pointers are collected once and used for the whole run, so none of the objects may be
        // removed meanwhile.
        for (auto& o : game->objects) creatures.push_back(o.get());
        std::vector<Track> tracks(creatures.size());
        for (size_t i = 0; i < creatures.size(); ++i) tracks[i].startScaleX = creatures[i]->getScaleX();
        const int frames = static_cast<int>(seconds * 60);
        for (int f = 0; f < frames; ++f) {
            harness.step(1);
            for (size_t i = 0; i < creatures.size(); ++i) {
                tracks[i].minX = std::min(tracks[i].minX, creatures[i]->getPositionX());
                tracks[i].maxX = std::max(tracks[i].maxX, creatures[i]->getPositionX());
            }
        }
        return tracks;
    }
};

TEST_F(CreatureTest, AMouseInTheLeftHalfWalksRightAndBackForever) {
    FixtureLevel level;
    level.objects = {{Mouse, 370, 200, 0}};  // lands at x 500
    GameScene* game = start(5, level);
    BaseObject* mouse = game->objects[0].get();
    EXPECT_EQ(mouse->getScaleX(), -1);  // faces right
    // The longest leg is 499 / 50, just under 10 s, so 41 s cover at least two round trips and the
    // mouse is sure to pass its start again.
    const std::vector<Track> t = follow(game, 2 * 20.0f + 1);
    EXPECT_NEAR(t[0].minX, 500, 0.5);
    // The far end lies between 500 + 250 and 500 + 499.
    EXPECT_GE(t[0].maxX, 750 - 0.5);
    EXPECT_LE(t[0].maxX, 999 + 0.5);
    EXPECT_EQ(mouse->getPositionY(), 200);
}

TEST_F(CreatureTest, TheWalkTurnsAtEachEndAndTakesStretchOverFiftySecondsEachWay) {
    FixtureLevel level;
    level.objects = {{Mouse, 370, 200, 0}};
    srand48(static_cast<long>(1'700'000'000.0));  // the harness's clock seeds the level
    // Must mirror the level's own draw exactly; a stretch of 300, for example, gives a leg of 6 s.
    const float stretch = static_cast<float>(lrand48() % 250 + 250);
    const float leg = stretch / 50;
    GameScene* game = start(5, level);
    BaseObject* mouse = game->objects[0].get();
    harness.stepSeconds(leg - 0.1f);
    EXPECT_EQ(mouse->getScaleX(), -1);
    EXPECT_LT(mouse->getPositionX(), 500 + stretch);
    // From 0.1 s before the turn to 0.1 s after it; one more leg then ends 0.1 s past the turn at
    // home.
    harness.stepSeconds(0.2f);
    EXPECT_EQ(mouse->getScaleX(), 1);  // turned at the far end, now faces left
    harness.stepSeconds(leg);
    EXPECT_EQ(mouse->getScaleX(), -1);  // back home, faces right again
    EXPECT_NEAR(mouse->getPositionX(), 500, 50 * 0.2f);
}

TEST_F(CreatureTest, AFishInTheRightHalfSwimsLeftFirst) {
    FixtureLevel level;
    level.objects = {{Fish, 570, 120, 0}};  // lands at x 700
    GameScene* game = start(5, level);
    EXPECT_EQ(game->objects[0]->getScaleX(), 1);
    const std::vector<Track> t = follow(game, 21);
    EXPECT_NEAR(t[0].maxX, 700, 0.5);
    EXPECT_LE(t[0].minX, 700 - 250 + 0.5);
    EXPECT_GE(t[0].minX, 700 - 499 - 0.5);
}

TEST_F(CreatureTest, EachCreatureDrawsItsOwnStretchInLevelFileOrder) {
    FixtureLevel level;
    level.objects = {{Mouse, 0, 100, 0}, {Mouse, 0, 300, 0}};  // both at x 130, walking right
    srand48(static_cast<long>(1'700'000'000.0));
    const float first = static_cast<float>(lrand48() % 250 + 250);
    // Drawn second, so it belongs to the second mouse in the file; another draw in between would
    // break the match.
    const float second = static_cast<float>(lrand48() % 250 + 250);
    GameScene* game = start(5, level);
    const std::vector<Track> t = follow(game, 21);
    EXPECT_NEAR(t[0].maxX - 130, first, 1);
    EXPECT_NEAR(t[1].maxX - 130, second, 1);
}

TEST_F(CreatureTest, AHookedCreatureStopsWhereItIsAndKeepsFacingItsWay) {
    GameScene* game = start(5, FixtureLevel{});
    FixtureLevel level;
    // Walks right from 30 units left of the claw line, under the claw.
    const eng::Vec2 spot = belowPivot(game, 150);
    level.objects = {objectAt(Mouse, {spot.x - 30, spot.y})};
    game = start(5, level);
    aimStraightDown(game);
    // Leaves the mouse 10 units left of the line. The claw needs about 22 steps for 150 units, in
    // which the mouse walks some 18 more, so the two meet near the line.
    harness.stepSeconds(0.4f);  // 20 units on
    BaseObject* mouse = game->objects[0].get();
    shoot();
    int guard = 0;
    while (game->clawState == GameScene::kShooting && guard++ < 300) harness.step(1);
    ASSERT_EQ(game->grabbedObject, mouse);
    EXPECT_EQ(mouse->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(mouse->getScaleX(), -1);
    harness.step(10);
    // The position is now relative to the claw head, so the mouse stays at the origin while it is
    // reeled in.
    EXPECT_EQ(mouse->getPosition(), eng::Vec2(0, 0));
}

TEST_F(CreatureTest, AHiddenCreatureWalksWhileInvisible) {
    FixtureLevel level;
    level.objects = {{Fish, 370, 200, 1}};
    GameScene* game = start(5, level);
    BaseObject* fish = game->objects[0].get();
    harness.stepSeconds(1);
    EXPECT_FALSE(fish->isVisible());
    // From 500 it walks 50 units in this second; the shortest leg lasts 5 s, so no turn can
    // interfere.
    EXPECT_NEAR(fish->getPositionX(), 550, 1);
}

}  // namespace
