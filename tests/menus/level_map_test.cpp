/*
 * Drives the level map screen through a test harness with a made-up set of marker positions, and
 * checks money, markers, stars, scrolling, taps, picture loading and the ways out. A test first
 * stores the settings it needs, then opens the map, since the scene takes its opening state from
 * them, and then touches the screen and steps frames. Marker positions are in map space, so
 * touches are first shifted by the map's own position. Expected values are worked out for a screen
 * 1136 units wide over a map 8800 wide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "menus/LevelScene.h"
#include "menus/TitleScene.h"
#include "widgets/CustomMenuItemSprite.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/Harness.h"
#include "tests/support/ParamName.h"

using menutest::readInt;
using menutest::showsFrame;
using menutest::storeBool;
using menutest::storeInt;

namespace {

// Markers of the fixture map, level 1 first. Levels 2 and 3 stand 40 apart so
// one tap can reach both; 4 is the centring example, 5 sits near the right end.
const std::vector<eng::Vec2> kPositions = {
    {400, 300}, {700, 300}, {740, 300}, {3000, 300}, {8500, 300}, {1000, 400}, {668, 150},
};
// Centring on level 7 puts the map at -100: level 1 on screen, away from the clamp.
constexpr int kCentresAtMinus100 = 7;

class LevelMapTest : public ::testing::Test {
protected:
    // The constructor with options exists for the picture tests further down, which need a harness
    // that draws; the other tests take the default.
    LevelMapTest() : LevelMapTest(test::Harness::Options{}) {}
    explicit LevelMapTest(const test::Harness::Options& options) : h(options), files(h) {
        files.levelPositions(kPositions);
    }

    // Store settings before calling this. A second call runs a fresh scene, so a test that changes
    // a setting must open the map again and use the new pointer.
    LevelScene* openMap() {
        h.run(LevelScene::scene());
        h.step();
        return h.findFirst<LevelScene>();
    }
    // Where a point of the map is on the screen right now.
    eng::Vec2 onScreen(LevelScene* map, eng::Vec2 mapPoint) const {
        // Scrolling moves mapNode itself, so a plain sum is enough: with the map at -100, level 1
        // at (400, 300) is touched at (300, 300).
        return mapPoint + map->mapNode->getPosition();
    }
    // Sprites of the map drawn at a map position (markers, stars).
    std::vector<eng::Sprite*> spritesAt(LevelScene* map, eng::Vec2 p) const {
        // Searches the direct children of mapNode and allows half a unit of rounding. The list may
        // be empty, so callers check its size before indexing.
        std::vector<eng::Sprite*> out;
        for (eng::Node* child : map->mapNode->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child))
                if (std::fabs(s->getPositionX() - p.x) < 0.5f && std::fabs(s->getPositionY() - p.y) < 0.5f)
                    out.push_back(s);
        return out;
    }
    // Levels count from 1, positions from 0. The three stars sit 55 above the marker and 30 apart:
    // for level 1 at x 370, 400 and 430, y 355. Even for levels 2 and 3, just 40 apart, the star
    // places do not coincide.
    int filledStars(LevelScene* map, int level) const {
        const eng::Vec2 p = kPositions[level - 1];
        int on = 0;
        for (float dx : {-30.0f, 0.0f, 30.0f})
            for (eng::Sprite* s : spritesAt(map, {p.x + dx, p.y + 55}))
                if (showsFrame(s, "star_on.png")) ++on;
        return on;
    }
    // Counts sprites at the star places whatever picture they show, so 3 means a full row, filled
    // or not, and a star drawn twice would show up as a larger number.
    int starSprites(LevelScene* map, int level) const {
        const eng::Vec2 p = kPositions[level - 1];
        size_t n = 0;
        for (float dx : {-30.0f, 0.0f, 30.0f}) n += spritesAt(map, {p.x + dx, p.y + 55}).size();
        return static_cast<int>(n);
    }
    // The play button's tag carries the level being briefed. 0 stands for a closed dialog, which
    // no level number can be confused with.
    int dialogLevel(LevelScene* map) const {
        return map->isDialogOpen() ? map->playButton->getTag() : 0;
    }

    // The order of these two members matters: files is built from h, and members are constructed
    // in the order of declaration.
    test::Harness h;
    menutest::Fixture files;
};

TEST_F(LevelMapTest, FirstStartStores8000AndUnlocksOnlyLevelOne) {
    LevelScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->coins, 8000);
    EXPECT_EQ(readInt(kCurrentCoin), 8000);
    EXPECT_EQ(map->coinLabel->getString(), "8000");
    ASSERT_EQ(map->levelMarkers.size(), 1u);
    EXPECT_EQ(map->levelMarkers[0]->getTag(), 1);
    EXPECT_TRUE(showsFrame(map->levelMarkers[0].get(), "cocvang.png"));
    EXPECT_EQ(starSprites(map, 1), 3);
    EXPECT_EQ(filledStars(map, 1), 0);
    // Locked levels are still drawn, as one sprite with the other picture and no stars, but they
    // are absent from levelMarkers.
    for (int level = 2; level <= static_cast<int>(kPositions.size()); ++level) {
        SCOPED_TRACE(level);
        std::vector<eng::Sprite*> marker = spritesAt(map, kPositions[level - 1]);
        ASSERT_EQ(marker.size(), 1u);
        EXPECT_TRUE(showsFrame(marker[0], "cocda.png"));
        EXPECT_EQ(starSprites(map, level), 0);
    }
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 0);
    EXPECT_FLOAT_EQ(map->scrollVelocity, 0);
}

// A stored 0 is not the same as nothing stored: a player who has spent everything must not be
// given the starting 8000 again.
TEST_F(LevelMapTest, StoredMoneyIsShownAndKept) {
    storeInt(kCurrentCoin, 0);
    LevelScene* map = openMap();
    EXPECT_EQ(map->coins, 0);
    EXPECT_EQ(map->coinLabel->getString(), "0");
    EXPECT_EQ(readInt(kCurrentCoin), 0);
}

// levelMarkers skips locked levels, so an index is not a level number: here index 1 holds level 4.
// Code using the list must go by the tag.
TEST_F(LevelMapTest, LevelOneCountsAsUnlockedEvenWhenStoredLocked) {
    storeBool(unlockedLevelKey(1), false);
    storeBool(unlockedLevelKey(4), true);
    LevelScene* map = openMap();
    ASSERT_EQ(map->levelMarkers.size(), 2u);
    EXPECT_EQ(map->levelMarkers[0]->getTag(), 1);
    EXPECT_EQ(map->levelMarkers[1]->getTag(), 4);
}

// expectedX is the x of mapNode after opening, which is zero or negative because the map slides
// left under the screen.
struct CentringCase {
    int lastVisit;
    float expectedX;
};

class MapCentringTest : public LevelMapTest, public ::testing::WithParamInterface<CentringCase> {};

// The rule is 568 minus the marker's x, held between 1136 - 8800 = -7664 and 0. Level 5 at 8500
// would give -7932, past the right end, so -7664 is expected.
TEST_P(MapCentringTest, CentresOnLastVisitWithinTheEnds) {
    storeInt(kLastVisit, GetParam().lastVisit);
    LevelScene* map = openMap();
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), GetParam().expectedX);
}

INSTANTIATE_TEST_SUITE_P(LastVisit, MapCentringTest,
                         ::testing::Values(CentringCase{4, 1136.0f / 2 - 3000},  // -2432
                                           CentringCase{5, 1136.0f - 8800},      // right end
                                           CentringCase{1, 0},    // 568 - 400 > 0: left end
                                           CentringCase{0, 0},    // first start
                                           CentringCase{99, 0}),  // no such level
                         [](const ::testing::TestParamInfo<CentringCase>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, so a new case needs a different lastVisit that is not
                             // negative.
                             return "LastVisit" + std::to_string(info.param.lastVisit);
                         });

// The offsets count from where the finger went down, not from the previous move: {35, 70} ends 70
// away, not 105.
struct TapCase {
    const char* name;
    std::vector<float> moves;  // x offsets of the finger, one move per frame
    bool opens;
};

class MapTapOrDragTest : public LevelMapTest, public ::testing::WithParamInterface<TapCase> {};

// The finger starts on level 1's marker; the map follows it while it moves,
// so a lift after a short move still lands on the marker in map space.
TEST_P(MapTapOrDragTest, SeventyUnitsIsStillATap) {
    // At -100 the map has 100 units of room to the right, more than the 71 of the longest move, so
    // the end stop cannot disturb the result.
    storeInt(kLastVisit, kCentresAtMinus100);
    LevelScene* map = openMap();
    ASSERT_FLOAT_EQ(map->mapNode->getPositionX(), -100);
    const eng::Vec2 s = onScreen(map, kPositions[0]);
    h.touchDown(s.x, s.y);
    // Stays 0 for the case without moves, so the finger then lifts where it went down.
    float last = 0;
    for (float dx : GetParam().moves) {
        h.step();
        h.touchMove(s.x + dx, s.y);
        last = dx;
    }
    h.step();
    h.touchUp(s.x + last, s.y);
    EXPECT_EQ(map->isDialogOpen(), GetParam().opens);
    EXPECT_EQ(map->dragged, !GetParam().opens);
}

// Exactly 70 is a tap in either direction and 71 is a drag. The last case shows that a drag is
// remembered: coming back to the start does not turn it into a tap.
INSTANTIATE_TEST_SUITE_P(Moves, MapTapOrDragTest,
                         ::testing::Values(TapCase{"still", {}, true},
                                           TapCase{"right70", {35, 70}, true},
                                           TapCase{"left70", {-70}, true},
                                           TapCase{"right71", {71}, false},
                                           TapCase{"left71", {-71}, false},
                                           TapCase{"out71AndBack", {71, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finger goes 200 up and returns before lifting, so the lift is on the marker and the distance
// travelled is the one thing that could spoil the tap.
TEST_F(LevelMapTest, VerticalMovementNeverCountsAsADrag) {
    LevelScene* map = openMap();
    const eng::Vec2 s = onScreen(map, kPositions[0]);
    h.touchDown(s.x, s.y);
    h.step();
    h.touchMove(s.x, s.y + 200);
    h.step();
    h.touchMove(s.x, s.y);
    h.step();
    h.touchUp(s.x, s.y);
    EXPECT_FALSE(map->dragged);
    EXPECT_EQ(dialogLevel(map), 1);
}

struct MarkerHitCase {
    float dx, dy;
    bool opens;
};

class MarkerHitTest : public LevelMapTest, public ::testing::WithParamInterface<MarkerHitCase> {};

// The distance is measured as a circle: dx * dx + dy * dy may be at most 70 * 70 = 4900. The click
// is expected in the log for misses as well as hits.
TEST_P(MarkerHitTest, TapOpensAMarkerWithinSeventyUnits) {
    LevelScene* map = openMap();
    const eng::Vec2 p = onScreen(map, kPositions[0]) + eng::Vec2(GetParam().dx, GetParam().dy);
    h.tap(p.x, p.y);
    EXPECT_EQ(dialogLevel(map), GetParam().opens ? 1 : 0);
    EXPECT_TRUE(h.logContains("click click"));
}

INSTANTIATE_TEST_SUITE_P(Offsets, MarkerHitTest,
                         ::testing::Values(MarkerHitCase{69, 20, false},   // 5161 > 4900
                                           MarkerHitCase{60, 30, true},    // 4500
                                           MarkerHitCase{-60, -30, true},
                                           MarkerHitCase{70, 0, true},     // on the circle
                                           MarkerHitCase{0, -70, true},
                                           MarkerHitCase{70, 1, false},    // 4901
                                           MarkerHitCase{70.9f, 0, false},  // 70 on the axis, 5026 on the circle
                                           MarkerHitCase{71, 0, false},
                                           MarkerHitCase{0, 0, true}),
                         [](const ::testing::TestParamInfo<MarkerHitCase>& info) {
                             // Offsets can be negative or fractional, and a minus sign or a point
                             // is not allowed in a test name, hence the helper.
                             return "Dx" + test::paramNumber(info.param.dx) + "_Dy" +
                                    test::paramNumber(info.param.dy);
                         });

TEST_F(LevelMapTest, TapOnALockedMarkerOpensNothing) {
    LevelScene* map = openMap();
    const eng::Vec2 p = onScreen(map, kPositions[5]);
    h.tap(p.x, p.y);
    EXPECT_FALSE(map->isDialogOpen());
}

// At x 720 both markers are 20 away. At 745 level 3 is 5 away and level 2 is 45, still in reach,
// so the lower number decides and not the distance. The briefing is closed in between, or the
// second check would merely see the first tap's dialog.
TEST_F(LevelMapTest, LowerLevelWinsBetweenTwoMarkers) {
    storeBool(unlockedLevelKey(2), true);
    storeBool(unlockedLevelKey(3), true);
    LevelScene* map = openMap();
    const eng::Vec2 between = onScreen(map, {720, 300});
    h.tap(between.x, between.y);
    EXPECT_EQ(dialogLevel(map), 2);

    // Closer to level 3 than to level 2 still gives level 2 when both are in reach.
    map->menuCloseCallback(nullptr);
    const eng::Vec2 nearThree = onScreen(map, {745, 300});
    h.tap(nearThree.x, nearThree.y);
    EXPECT_EQ(dialogLevel(map), 2);
}

// The same point as above, but with level 2 locked: a locked marker must not swallow a tap meant
// for an unlocked neighbour.
TEST_F(LevelMapTest, LockedLowerLevelLeavesTheTapToTheNext) {
    storeBool(unlockedLevelKey(3), true);
    LevelScene* map = openMap();
    const eng::Vec2 between = onScreen(map, {720, 300});
    h.tap(between.x, between.y);
    EXPECT_EQ(dialogLevel(map), 3);
}

// The speed is in units per frame: -300 in 0.5 s is -600 a second, or -10 for each of 60 frames.
// Each step then keeps nine tenths of it.
TEST_F(LevelMapTest, FlickSpeedFallsByATenthEachFrame) {
    storeInt(kLastVisit, 4);
    LevelScene* map = openMap();
    ASSERT_FLOAT_EQ(map->mapNode->getPositionX(), -2432);
    // 300 units to the left over 30 frames: 0.5 s.
    h.drag({800, 300}, {500, 300}, 30);
    EXPECT_NEAR(map->scrollVelocity, -10, 1e-3);
    EXPECT_FLOAT_EQ(map->scrollDamping, 10);
    h.step();
    EXPECT_NEAR(map->scrollVelocity, -9, 1e-3);
    h.step();
    EXPECT_NEAR(map->scrollVelocity, -8.1, 1e-3);
    h.step();
    EXPECT_NEAR(map->scrollVelocity, -7.29, 1e-3);
}

TEST_F(LevelMapTest, FlickedMapGlidesAndComesToRest) {
    storeInt(kLastVisit, 4);
    LevelScene* map = openMap();
    h.drag({800, 300}, {500, 300}, 30);
    const float released = map->mapNode->getPositionX();
    EXPECT_NEAR(released, -2432 - 300, 1);
    // After 240 frames the speed is practically nothing. The tolerance of 2 also settles the order
    // within a frame: the map moves by the full 10 before the speed shrinks, as the other order
    // would glide just 90.
    h.step(240);
    // The speeds 10, 9, 8.1 ... add up to 100 units.
    EXPECT_NEAR(map->mapNode->getPositionX(), released - 100, 2);
    EXPECT_NEAR(map->scrollVelocity, 0, 1e-3);
    const float rest = map->mapNode->getPositionX();
    h.step(10);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), rest);
}

TEST_F(LevelMapTest, ShortTouchKeepsThePreviousSpeed) {
    storeInt(kLastVisit, 4);
    LevelScene* map = openMap();
    h.drag({800, 300}, {500, 300}, 30);
    ASSERT_NEAR(map->scrollVelocity, -10, 1e-3);
    // A quick swipe the other way, 0.04 s long.
    h.touchDown(300, 300);
    h.step(2, 0.02f);
    h.touchMove(600, 300);
    // Read right before the lift, so whatever the two frames did to the speed does not matter. A
    // swipe to the right taken as a flick would make it positive.
    const float before = map->scrollVelocity;
    h.touchUp(600, 300);
    EXPECT_FLOAT_EQ(map->scrollVelocity, before);
    EXPECT_LT(map->scrollVelocity, 0);
}

// The position is held at the end while the speed keeps its sign, and the frames that follow must
// not push the map beyond the end either.
TEST_F(LevelMapTest, DragStopsAtTheEndsWithoutZeroingTheSpeed) {
    LevelScene* map = openMap();
    h.drag({300, 300}, {900, 300}, 20);  // pulls the left end to the right
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 0);
    EXPECT_GT(map->scrollVelocity, 0);
    h.step(5);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 0);

    storeInt(kLastVisit, 5);
    map = openMap();
    ASSERT_FLOAT_EQ(map->mapNode->getPositionX(), 1136 - 8800);
    h.drag({900, 300}, {200, 300}, 20);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 1136 - 8800);
    EXPECT_LT(map->scrollVelocity, 0);
    h.step(5);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 1136 - 8800);
}

// A visit mostly shows a screen or two of the ten pictures: only those within a
// screen's width of the view are read, and more as the view moves on.
std::string picturesRead(LevelScene* map) {
    // One mark a picture, in map order: '#' once its texture is loaded, '.' while there is none or
    // it still waits for its first draw.
    std::string out;
    for (eng::Sprite* picture : map->mapPictures)
        out += picture->getTexture() && !picture->getTexture()->isWaitingForFirstDraw() ? '#' : '.';
    return out;
}

struct NearViewCase {
    const char* name;
    int lastVisit;     // 0: none, the left end
    const char* read;  // one mark a picture, left to right
};

// Pictures are only read ahead for a renderer: without one they could not be drawn.
class MapPicturesTest : public LevelMapTest, public ::testing::WithParamInterface<NearViewCase> {
protected:
    MapPicturesTest() : LevelMapTest(test::Harness::Options::drawing()) {}
};

TEST_P(MapPicturesTest, OnlyThoseNearTheViewAreRead) {
    // With 0 the key is left unset, as for a new player, instead of storing a zero.
    if (GetParam().lastVisit) storeInt(kLastVisit, GetParam().lastVisit);
    LevelScene* map = openMap();
    ASSERT_EQ(map->mapPictures.size(), 10u);
    for (eng::Sprite* picture : map->mapPictures) EXPECT_FLOAT_EQ(picture->getContentSize().width, 880);
#if CQ_THREADS
    EXPECT_EQ(picturesRead(map), GetParam().read);
#else
    EXPECT_EQ(picturesRead(map), "..........");  // without workers each is read when drawn
#endif
}

// The range read is the view widened by 1136 on both sides, in pictures 880 wide. For the middle
// case that is 1296 to 4704, which touches the second picture (880 to 1760) through the sixth
// (4400 to 5280).
INSTANTIATE_TEST_SUITE_P(Views, MapPicturesTest,
                         ::testing::Values(NearViewCase{"LeftEnd", 0, "###......."},        // 0 to 1136 shown
                                           NearViewCase{"Middle", 4, ".#####...."},         // 2432 to 3568
                                           NearViewCase{"RightEnd", 5, ".......###"}),      // 7664 to 8800
                         [](const auto& info) { return test::paramName(info.param.name); });

class MapPicturesDrawnTest : public LevelMapTest {
protected:
    MapPicturesDrawnTest() : LevelMapTest(test::Harness::Options::drawing()) {}
};

TEST_F(MapPicturesDrawnTest, MapPicturesAreReadAsTheViewMovesOn) {
    LevelScene* map = openMap();
    h.drag({1000, 300}, {100, 300}, 20);
    h.step(60);
    // At -900 the view ends at 2036, and a screen further is 3172, past 2640 where the fourth
    // picture begins. The fifth and sixth marks are left unchecked below.
    ASSERT_LT(map->mapNode->getPositionX(), -900);
#if CQ_THREADS
    EXPECT_EQ(picturesRead(map).substr(0, 4), "####");
    EXPECT_EQ(picturesRead(map).substr(6), "....");
#endif
}

// The map's place follows from the touch-down point at 600: 500 gives -100, then 650 gives +50,
// not +150. Vertical movement of the finger leaves the map's y at 0.
TEST_F(LevelMapTest, DragMovesTheMapWithTheFinger) {
    storeInt(kLastVisit, 4);
    LevelScene* map = openMap();
    h.touchDown(600, 300);
    h.step();
    h.touchMove(500, 320);
    h.step();
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), -2432 - 100);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionY(), 0);
    h.touchMove(650, 280);
    h.step();
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), -2432 + 50);
    h.touchUp(650, 280);
}

struct MapStarsCase {
    int stored;
    int filled;
};

class MapStarsTest : public LevelMapTest, public ::testing::WithParamInterface<MapStarsCase> {};

// Stored values outside 0 to 3 fill nothing; 5 is not cut down to three stars. The count alone
// would accept a single star in the middle, so the leftmost one is checked separately.
TEST_P(MapStarsTest, StoredStarsFillFromTheLeft) {
    storeInt(levelStarKey(1), GetParam().stored);
    LevelScene* map = openMap();
    EXPECT_EQ(starSprites(map, 1), 3);
    EXPECT_EQ(filledStars(map, 1), GetParam().filled);
    if (GetParam().filled > 0) {
        const eng::Vec2 p = kPositions[0];
        ASSERT_EQ(spritesAt(map, {p.x - 30, p.y + 55}).size(), 1u);
        EXPECT_TRUE(showsFrame(spritesAt(map, {p.x - 30, p.y + 55})[0], "star_on.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stored, MapStarsTest,
                         ::testing::Values(MapStarsCase{0, 0}, MapStarsCase{1, 1}, MapStarsCase{2, 2},
                                           MapStarsCase{3, 3}, MapStarsCase{5, 0}, MapStarsCase{-1, 0}),
                         [](const ::testing::TestParamInfo<MapStarsCase>& info) {
                             return "Stored" + test::paramNumber(static_cast<float>(info.param.stored));
                         });

// Back works in two stages: the first press closes the briefing and leaves the same scene running,
// the second goes to the title.
TEST_F(LevelMapTest, WhileTheBriefingIsOpenTheMapIgnoresDragsAndBackClosesIt) {
    storeInt(kLastVisit, kCentresAtMinus100);
    LevelScene* map = openMap();
    const eng::Vec2 s = onScreen(map, kPositions[0]);
    h.tap(s.x, s.y);
    ASSERT_TRUE(map->isDialogOpen());

    h.drag({1000, 600}, {700, 600}, 10);
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), -100);

    h.pressBack();
    h.step();
    EXPECT_FALSE(map->isDialogOpen());
    EXPECT_EQ(h.findFirst<LevelScene>(), map);

    h.pressBack();
    h.step(2);
    EXPECT_EQ(h.findFirst<LevelScene>(), nullptr);
    ASSERT_NE(h.findFirst<TitleScene>(), nullptr);
    EXPECT_FALSE(TitleScene::firstEntry);
}

TEST_F(LevelMapTest, BackButtonLeavesForTheTitleWithAClick) {
    openMap();
    // Cleared after opening, so that the first effect recorded belongs to the tap on the back
    // button at (68, 50).
    h.audio().clear();
    h.tap(1136.0f / 2 - 500, 320 - 270);
    h.step(2);
    EXPECT_NE(h.findFirst<TitleScene>(), nullptr);
    const std::vector<std::string> played = h.audio().playedEffects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.front(), "sound/click.wav");
}

TEST_F(LevelMapTest, MissingPositionFileShowsAnEmptyMap) {
    // Called again before the map opens, so the scene finds an empty list in place of kPositions.
    // It must still open, at the left end and without markers.
    files.levelPositions({});
    LevelScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->levelMarkers.empty());
    EXPECT_FLOAT_EQ(map->mapNode->getPositionX(), 0);
}

}  // namespace
