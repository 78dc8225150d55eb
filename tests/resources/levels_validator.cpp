// Checks every shipped level file as the game reads it (the engine's property
// list reader, the game's catalogue and placement), and proves each level can
// be won by a greedy player within 70% of its time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "game/GameScene.h"
#include "level/BaseObject.h"
#include "tests/resources/levels_reach.h"
#include "tests/resources/levels_solver.h"
#include "tests/support/Harness.h"

namespace {

using eng::Value;
using levels::FieldObject;

using levels::kLevelCount;
// Each of these has to be in the settings dictionary as an integer. The names passed to
// Level::setting below are taken from this list, and a name outside it would read as 0 without
// being reported.
const char* const kSettingKeys[] = {"mode", "target_item_1", "target_item_2", "target_item_3",
                                    "target_item_4", "target_score_1", "target_score_2",
                                    "target_score_3", "time"};

// One level as read from its file. An entry that is not a dictionary adds nothing to objects, so
// objects[i] matches the file's object_i only as long as no entry before it was skipped.
struct Level {
    int number = 0;
    std::map<std::string, int> settings;
    std::vector<FieldObject> objects;  // on screen, after the level's shift
    std::vector<std::string> problems;

    // An absent key reads as 0, so the checks can run on a level that was only partly read. What
    // was wrong with the file is told by problems, not by this value.
    int setting(const std::string& key) const {
        auto it = settings.find(key);
        return it == settings.end() ? 0 : it->second;
    }
    // Kinds with a target of 0 or less are left out, so an empty map means that the level sets no
    // item target. With target_item_2 = 3 and the others 0 the result is {2: 3}.
    std::map<int, int> itemTargets() const {
        std::map<int, int> items;
        for (int k = 1; k <= 4; ++k)
            if (int n = setting("target_item_" + std::to_string(k)); n > 0) items[k] = n;
        return items;
    }
};

// Reads one level, noting every missing key or value of the wrong kind.
Level readLevel(int number, const std::string& path) {
    // Filled step by step and returned even when parts of it are bad. A problem is noted and
    // reading goes on where it can, so one run reports what is wrong with a file together.
    Level level;
    level.number = number;
    const eng::ValueMap root = eng::FileUtils::getInstance()->getValueMapFromFile(path);
    // Gives a pointer into root, not a copy, so it may be used only while root lives, which is to
    // the end of readLevel. Null means that the problem has been noted and the caller just skips
    // that part.
    auto dict = [&](const eng::ValueMap& m, const std::string& key) -> const eng::ValueMap* {
        auto it = m.find(key);
        if (it == m.end() || it->second.getType() != Value::Type::MAP) {
            level.problems.push_back("\"" + key + "\" missing or not a dictionary");
            return nullptr;
        }
        return &it->second.asValueMap();
    };
    // The kind must match exactly: a posX stored as an integer is reported and read as 0, though
    // it could be converted. The 0 stands in for the value so that the remaining keys are still
    // checked.
    auto number_of = [&](const eng::ValueMap& m, const std::string& where, const std::string& key,
                         Value::Type kind) -> double {
        auto it = m.find(key);
        if (it == m.end()) {
            level.problems.push_back(where + "/" + key + " missing");
            return 0;
        }
        if (it->second.getType() != kind) {
            level.problems.push_back(where + "/" + key + " has the wrong kind");
            return 0;
        }
        return it->second.asDouble();
    };
    // Stops here with a single problem, since otherwise both dictionaries would be reported as
    // missing too. An empty dictionary ends here as well.
    if (root.empty()) {
        level.problems.push_back("not readable as a dictionary");
        return level;
    }
    if (const eng::ValueMap* settings = dict(root, "settings"))
        for (const char* key : kSettingKeys)
            level.settings[key] = static_cast<int>(number_of(*settings, "settings", key, Value::Type::INTEGER));
    if (const eng::ValueMap* objects = dict(root, "objects")) {
        // The number of entries sets the range of names, so the names must run from object_0
        // without a gap. With only object_0 and object_2 the loop asks for object_0 and object_1,
        // and reports object_1.
        for (size_t i = 0; i < objects->size(); ++i) {
            const std::string key = "object_" + std::to_string(i);
            const eng::ValueMap* entry = dict(*objects, key);
            if (!entry) continue;
            FieldObject o;
            o.type = static_cast<int>(number_of(*entry, key, "type", Value::Type::INTEGER));
            o.hidden = number_of(*entry, key, "hidden", Value::Type::INTEGER) != 0;
            const double x = number_of(*entry, key, "posX", Value::Type::REAL);
            const double y = number_of(*entry, key, "posY", Value::Type::REAL);
            // The game's own placement applies the shift for this level number, so the checks and
            // the greedy player work with the coordinates the claw meets on screen.
            o.pos = GameScene::placeObject(number, static_cast<float>(x), static_cast<float>(y));
            // The object is still added after this, which keeps the indices in step with the file.
            // Code that looks up the type info must therefore expect null.
            if (!BaseObject::typeInfo(o.type)) level.problems.push_back(key + " has an unknown type");
            level.objects.push_back(o);
        }
    }
    return level;
}

// gtest builds a new fixture for each test, so the levels are read again every time and nothing a
// test does to them carries over to the next one.
class ShippedLevels : public ::testing::Test {
protected:
    void SetUp() override {
        // Numbers start at 1 and the vector at 0, so level n is levels_[n - 1].
        for (int n = 1; n <= kLevelCount; ++n)
            levels_.push_back(readLevel(n, "levels/level_" + std::to_string(n) + ".plist"));
    }
    test::Harness harness_;
    std::vector<Level> levels_;
};

TEST_F(ShippedLevels, EveryKeyIsPresentWithItsKindAndEveryTypeIsInTheCatalogue) {
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        // Problems noted while reading become failures only here. The other tests run on the
        // values that were read, zeros included, so a failure here may explain failures there.
        EXPECT_TRUE(level.problems.empty()) << ::testing::PrintToString(level.problems);
        EXPECT_FALSE(level.objects.empty());
        EXPECT_GT(level.setting("time"), 0);
    }
}

TEST_F(ShippedLevels, EveryObjectLiesInTheFieldAfterTheShiftAndCreaturesWalkOnScreen) {
    for (const Level& level : levels_) {
        for (size_t i = 0; i < level.objects.size(); ++i) {
            const FieldObject& o = level.objects[i];
            const ObjectTypeInfo* info = BaseObject::typeInfo(o.type);
            // Unknown types are already noted by readLevel, and without the info there is no
            // radius to test with.
            if (!info) continue;
            SCOPED_TRACE("level " + std::to_string(level.number) + " object_" + std::to_string(i));
            // The margin on each side is the radius, so the whole circle has to lie inside the
            // field and below the surface, not just its centre.
            const float r = info->radius;
            EXPECT_GE(o.pos.x, r);
            EXPECT_LE(o.pos.x, levels::kFieldWidth - r);
            EXPECT_GE(o.pos.y, r);
            EXPECT_LE(o.pos.y, levels::kSurfaceY - r) << "above the surface";
            if (info->creature) {
                // The walk heads right from the left half, left from the right half.
                const float far = o.pos.x < levels::kFieldWidth / 2 ? o.pos.x + levels::kCreatureWalkMax
                                                                   : o.pos.x - levels::kCreatureWalkMax;
                // Only the longest walk is tested, because a shorter one ends between the start
                // and this point. A start at x = 100 gives 599, one at x = 600 gives 101, and one
                // at exactly 568 counts as the right half and gives 69.
                EXPECT_GE(far, r);
                EXPECT_LE(far, levels::kFieldWidth - r);
            }
        }
    }
}

TEST_F(ShippedLevels, TargetsRiseAndItemTargetsMatchTheDiamondsOfTheLevel) {
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        EXPECT_LT(level.setting("target_score_1"), level.setting("target_score_2"));
        EXPECT_LT(level.setting("target_score_2"), level.setting("target_score_3"));
        const auto items = level.itemTargets();
        // Item mode is the only mode that shows item targets, and it needs one.
        EXPECT_EQ(level.setting("mode") == 1, !items.empty());
        for (auto [kind, count] : items) {
            int present = 0;
            // The comparison adds 1 or 0. Hidden objects are counted too, so this only shows that
            // enough of the kind exist; whether they can be fetched is checked by the fair-reach
            // test.
            for (const FieldObject& o : level.objects) present += BaseObject::itemKind(o.type) == kind;
            EXPECT_LE(count, present) << "item kind " << kind;
        }
    }
}

TEST_F(ShippedLevels, EachLevelIsWinnableByAGreedyPlayerInSeventyPercentOfItsTime) {
    std::printf("%5s %-14s %-18s %5s %5s %4s %7s %8s\n", "level", "items", "targets", "time", "objs",
                "hid", "value", "greedy");
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        int value = 0, hidden = 0;
        for (const FieldObject& o : level.objects) {
            const ObjectTypeInfo* info = BaseObject::typeInfo(o.type);
            hidden += o.hidden;
            // Only money that is certain and can be hooked is summed. The claw passes through
            // hidden objects, an explosive is not a catch, and the worth of a lucky bag is not
            // fixed.
            if (info && !o.hidden && !info->explosive && !info->lucky) value += static_cast<int>(info->value);
        }
        const int t1 = level.setting("target_score_1"), t3 = level.setting("target_score_3");
        // The margin is measured on the highest target: a third target of 1000 needs 1300 of
        // visible money. The greedy run below is held to the lowest target only, together with the
        // item targets.
        EXPECT_GE(value, 1.3 * t3) << "too little visible money for three stars";
        // A level of 60 seconds leaves the greedy player 42.
        const double budget = 0.7 * level.setting("time");
        const auto result = levels::playGreedy(level.objects, t1, level.itemTargets(), budget);
        if (!result.seconds) {
            ADD_FAILURE() << "the greedy player did not reach the targets in time";
            continue;
        }
        // Not implied by the success above: playGreedy compares the clock with the budget before
        // it picks a shot, so the last catch can meet the targets and still be paid out after the
        // budget has run out.
        EXPECT_LE(*result.seconds, budget);

        std::string items;
        for (auto [kind, count] : level.itemTargets())
            items += (items.empty() ? "" : ",") + std::to_string(kind) + ":" + std::to_string(count);
        // Large enough for any three 32-bit ints: 11 characters each, two slashes and the end mark
        // make 36.
        char targets[40];
        std::snprintf(targets, sizeof targets, "%d/%d/%d", t1, level.setting("target_score_2"), t3);
        std::printf("%5d %-14s %-18s %5d %5zu %4d %7d %7.1fs\n", level.number,
                    items.empty() ? "-" : items.c_str(), targets, level.setting("time"),
                    level.objects.size(), hidden, value, *result.seconds);
    }
}

TEST_F(ShippedLevels, TheDiamondsEveryItemTargetAsksForAreWithinFairReachOnAClearLine) {
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        // An empty list means every kind has at least as many fairly reachable diamonds as it asks
        // for, spares included. The second call builds the message and runs only on failure,
        // because gtest evaluates streamed values only then.
        EXPECT_TRUE(levels::reachProblems(level.objects, level.itemTargets()).empty())
            << ::testing::PrintToString(levels::reachProblems(level.objects, level.itemTargets()));
    }
}

TEST_F(ShippedLevels, NoExplosiveShieldsTheCentreOfTheSwing) {
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        EXPECT_TRUE(levels::shieldProblems(level.objects).empty())
            << ::testing::PrintToString(levels::shieldProblems(level.objects));
    }
}

TEST_F(ShippedLevels, EveryMechanicIsMetWithinTheFirstTwentyFourLevels) {
    std::set<int> types;
    bool hidden = false, itemMode = false;
    // Indices 0 to 23 are levels 1 to 24.
    for (int n = 0; n < 24; ++n) {
        for (const FieldObject& o : levels_[n].objects) {
            types.insert(o.type);
            hidden |= o.hidden;
        }
        itemMode |= levels_[n].setting("mode") == 1;
    }
    EXPECT_TRUE(hidden) << "no hidden object for the lamp";
    EXPECT_TRUE(itemMode) << "no item-mode level";
    // Types are matched exactly, so a walker carrying another kind of diamond does not stand in
    // for MouseDiamond. Hidden objects count as met, since the set above takes in every object.
    const std::map<int, const char*> mechanics = {
        {Mouse, "mouse"},         {Fish, "fish"},     {MouseBomb, "mouse with a bomb"},
        {FishBomb, "fish with a bomb"}, {Tnt, "tnt"}, {Moldy, "moldy"},
        {LuckyBag, "lucky bag"},  {Pearl, "pearl"},   {MouseDiamond, "mouse with a diamond"}};
    for (auto [type, name] : mechanics) EXPECT_TRUE(types.count(type)) << "no " << name;
}

TEST_F(ShippedLevels, TheGameLoadsEveryObjectOfEveryLevelWhereTheChecksPutIt) {
    for (const Level& level : levels_) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        // Without this, a complaint logged while an earlier level was loading would be blamed on
        // this one.
        harness_.clearLog();
        harness_.run(GameScene::scene(level.number));
        harness_.step();
        GameScene* scene = harness_.findFirst<GameScene>();
        // An assertion rather than an expectation, because scene is dereferenced below. It leaves
        // the whole test, so the levels after this one are not looked at.
        ASSERT_NE(scene, nullptr);
        for (const std::string& line : harness_.logLines())
            EXPECT_EQ(line.find("Level file"), std::string::npos) << line;
        EXPECT_EQ(scene->targetScore1, level.setting("target_score_1"));
        // The loop below pairs both lists by index, so a different count must stop the test before
        // it reads past the shorter one.
        ASSERT_EQ(scene->objects.size(), level.objects.size());
        int offCentre = 0;
        for (size_t i = 0; i < level.objects.size(); ++i) {
            const BaseObject* o = scene->objects[i].get();
            EXPECT_EQ(o->objectType, level.objects[i].type) << "object_" << i;
            EXPECT_EQ(o->hidden, level.objects[i].hidden) << "object_" << i;
            // The game has already run a step, so a creature may have left its starting point.
            // Only objects that lie still can be compared by position.
            if (!BaseObject::isCreature(o->objectType)) {
                EXPECT_FLOAT_EQ(o->getPosition().x, level.objects[i].pos.x) << "object_" << i;
                EXPECT_FLOAT_EQ(o->getPosition().y, level.objects[i].pos.y) << "object_" << i;
            }
            EXPECT_GT(o->getContentSize().width, 0) << "object_" << i << " shows no picture";
            offCentre += o->getAnchorPoint() != eng::Vec2::ANCHOR_MIDDLE;
        }
        // The picture is centred on the point the claw tests, or the player aims
        // at a nugget and the claw passes beside it.
        EXPECT_EQ(offCentre, 0) << "objects whose picture is not centred on their position";
    }
}

// The greedy player itself, on small fields where the answer is known.
struct GreedyCase {
    const char* name;
    std::vector<FieldObject> objects;
    // Money to reach. When items is not empty, both the money and the item counts must be met for
    // a win.
    int target;
    std::map<int, int> items;
    bool wins;
};

TEST(GreedyPlayer, WinsOnlyWhatTheClawCanReach) {
    // The winch is at (576, 498), so this point lies 298 units straight down.
    const eng::Vec2 below{levels::kPivot.x, 200};
    // The braces give type, position and hidden; walks keeps its default of true, so the mouse is
    // followed along its planned walk. With one object on the field nothing is left after the
    // first catch. That is why the second kind of diamond does not win against a target for the
    // first kind: the money is there, the need stays open and no shot remains.
    const std::vector<GreedyCase> cases = {
        {"one nugget straight below", {{GoldLarge, below, false}}, 250, {}, true},
        {"short of the target", {{GoldLarge, below, false}}, 300, {}, false},
        {"hidden gold cannot be taken", {{GoldLarge, below, true}}, 250, {}, false},
        {"gold level with the winch is out of the swing", {{GoldLarge, {60, 470}, false}}, 250, {}, false},
        // A barrel right in front of the only nugget: every line to the gold
        // touches the barrel first, so the greedy player never takes it.
        {"gold behind a barrel", {{Tnt, {levels::kPivot.x, 330}, false}, {GoldSmall, {levels::kPivot.x, 200}, false}},
         50, {}, false},
        {"item target met by the right diamond", {{Diamond2, below, false}}, 600, {{2, 1}}, true},
        {"item target of another kind", {{Diamond2, below, false}}, 600, {{1, 1}}, false},
        {"a walking mouse is caught", {{MouseDiamond, {200, 200}, false}}, 610, {}, true},
    };
    for (const GreedyCase& c : cases) {
        // The budget of 60 seconds is generous for a single catch, so the outcome depends on what
        // can be hooked and what it pays, not on time.
        const auto result = levels::playGreedy(c.objects, c.target, c.items, 60);
        EXPECT_EQ(result.seconds.has_value(), c.wins) << c.name;
    }
}

// The fair-reach rule on small fields. Straight below the winch is (576, y).
struct ReachCase {
    const char* name;
    std::vector<FieldObject> objects;
    std::map<int, int> items;
    // True when reachProblems should report nothing for the field.
    bool fair;
};

TEST(FairReach, AnItemDiamondCountsOnlyNearOnAClearLineAndInTheSwingsMiddle) {
    const float x = levels::kPivot.x, top = levels::kPivot.y;
    // Places a point by angle and distance from the winch, with the claw's sign: positive angles
    // lie to the left. at(30, 250) is about (451, 281) and at(-20, 300) about (679, 216).
    auto at = [&](double degrees, double distance) {
        const double a = degrees * M_PI / 180;
        return eng::Vec2{static_cast<float>(x - distance * std::sin(a)), static_cast<float>(top - distance * std::cos(a))};
    };
    // Many cases sit close to a limit. The hidden barrel at 20 degrees is about 149 units from the
    // diamond, just inside the blast room of 150, while the bomb two rows below walks 160 units
    // under it. The walker from (150, 250) is at x = 400 after its shortest walk, about 304 units
    // and 35 degrees from the winch. The one from (60, 400) gets to x = 310, near enough but still
    // about 70 degrees out.
    const std::vector<ReachCase> cases = {
        {"straight below, 300 away", {{Diamond1, at(0, 300), false}}, {{1, 1}}, true},
        {"390 away at 55 degrees", {{Diamond1, at(55, 390), false}}, {{1, 1}}, true},
        {"too far: 420 away", {{Diamond1, at(0, 420), false}}, {{1, 1}}, false},
        {"out at the turning point: 70 degrees", {{Diamond1, at(70, 300), false}}, {{1, 1}}, false},
        {"behind a rock", {{RockLarge, at(-20, 150), false}, {Diamond2, at(-20, 300), false}}, {{2, 1}}, false},
        {"a rock beside the line passes", {{RockLarge, at(-40, 150), false}, {Diamond2, at(-20, 300), false}},
         {{2, 1}}, true},
        {"a rock beyond it does not count", {{RockLarge, at(-20, 380), false}, {Diamond2, at(-20, 300), false}},
         {{2, 1}}, true},
        {"a hidden rock does not block", {{RockLarge, at(10, 150), true}, {Diamond3, at(10, 300), false}},
         {{3, 1}}, true},
        {"a hidden diamond does not count", {{Diamond3, at(10, 300), true}}, {{3, 1}}, false},
        {"a walker passing the line does not block",
         {{Mouse, at(10, 150), false}, {Diamond3, at(10, 300), false}}, {{3, 1}}, true},
        {"the far one blocked, a spare of its kind clear",
         {{Diamond4, at(-70, 300), false}, {Diamond4, at(30, 250), false}}, {{4, 1}}, true},
        {"two asked for, one of them fair",
         {{Diamond4, at(-70, 300), false}, {Diamond4, at(30, 250), false}}, {{4, 2}}, false},
        {"a diamond of another kind does not stand in", {{Diamond1, at(0, 300), false}}, {{2, 1}}, false},
        {"a barrel beside it", {{Tnt, at(-15, 260), false}, {Diamond1, at(0, 300), false}}, {{1, 1}}, false},
        {"a barrel well away", {{Tnt, at(-50, 200), false}, {Diamond1, at(0, 300), false}}, {{1, 1}}, true},
        {"a hidden barrel beside it still blows", {{Tnt, at(20, 390), true}, {Diamond1, at(0, 300), false}},
         {{1, 1}}, false},
        {"a bomb walking past it", {{MouseBomb, {200, top - 300}, false}, {Diamond1, at(0, 300), false}},
         {{1, 1}}, false},
        {"a bomb walking two rows below", {{MouseBomb, {200, top - 460}, false}, {Diamond1, at(0, 300), false}},
         {{1, 1}}, true},
        {"a walker whose walk comes into reach", {{MouseDiamond1, {150, 250}, false}}, {{1, 1}}, true},
        {"a walker that stays out at the side", {{MouseDiamond1, {60, 430 - 30}, false}}, {{1, 1}}, false},
    };
    for (const ReachCase& c : cases)
        EXPECT_EQ(levels::reachProblems(c.objects, c.items).empty(), c.fair) << c.name;
}

TEST(FairReach, AnExplosiveMayNotShieldTheCentreOfTheSwingNearTheWinch) {
    const float x = levels::kPivot.x, top = levels::kPivot.y;
    struct ShieldCase {
        const char* name;
        FieldObject object;
        bool shields;
    };
    // The barrel at x + 90 has its centre at about 24 degrees, outside the 15 of the swing's
    // centre, and counts because its circle reaches over the edge, 35 units away. The one at 320
    // is below the depth of 300. A hidden barrel shields nothing as the claw passes through it,
    // though the fair-reach rule still counts its blast.
    const std::vector<ShieldCase> cases = {
        {"a barrel under the winch", {Tnt, {x, top - 150}, false}, true},
        {"a barrel off to the side", {Tnt, {x - 250, top - 150}, false}, false},
        {"a barrel just covering the centre's edge", {Tnt, {x + 90, top - 200}, false}, true},
        {"a barrel deep down", {Tnt, {x, top - 320}, false}, false},
        {"a moldy lump under the winch", {Moldy, {x + 20, top - 200}, false}, true},
        {"a hidden barrel", {Tnt, {x, top - 150}, true}, false},
        {"a mouse with a bomb walks on", {MouseBomb, {x, top - 150}, false}, false},
        {"gold under the winch", {GoldLarge, {x, top - 150}, false}, false},
    };
    // Each object is tested alone on its field, so a reported line can only be about that object.
    for (const ShieldCase& c : cases)
        EXPECT_EQ(levels::shieldProblems({c.object}).empty(), !c.shields) << c.name;
}

TEST(GreedyPlayer, TimesAShotByTheClawsSpeeds) {
    // Straight down, 298 units away: the tip touches the nugget after 36
    // steps out (245.8 units), goes one step further (252.6), comes back at
    // 5 - 1.5 = 3.5 units a step in 72 steps, and the reward takes 60: 169.
    const auto result = levels::playGreedy({{GoldLarge, {levels::kPivot.x, 200}, false}}, 250, {}, 60);
    // Guards the dereference below. The greedy player starts with the swing at angle 0, straight
    // above the nugget, so no waiting steps come on top of the 169.
    ASSERT_TRUE(result.seconds.has_value());
    // Half a step of tolerance absorbs rounding only: 168 or 170 steps would fail.
    EXPECT_NEAR(*result.seconds, 169.0 / 60, 0.5 / 60);
}

}  // namespace
