/*
 * Checks objects built by type number and whole levels opened from plist text. The catalogue tests
 * make objects directly, while most level tests write a level through the fixture, start a
 * GameScene on it and read the scene's fields back. Many of the broken levels are a loadable text
 * with one value replaced, so a failing case points at that value. Purchases are stored before
 * such a level starts and looked up again after it has run. Later tests also read a level through
 * readLevelFile alone and through the LevelScene briefing.
 */
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/storage/UserDefault.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "level/LevelFile.h"
#include "menus/LevelScene.h"
#include "tests/game/play_fixture.h"
#include "tests/support/ParamName.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

class LevelFileTest : public play::PlayFixture {};

// Builds one object of each type and works out its bonus again from its plain value, range by
// range. The ranges depend on the order of the type numbers, so a type inserted inside one of them
// takes on that range's rule.
TEST(ObjectCatalogue, BonusValuesFollowTheBookRules) {
    test::Harness harness;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        SCOPED_TRACE(BaseObject::typeInfo(type)->name);
        // The second argument is the hidden flag; false builds the object as a visible one.
        BaseObject* o = BaseObject::objectWithID(type, false);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->objectType, type);
        EXPECT_EQ(o->getScale(), BaseObject::typeInfo(type)->scale);
        // Starting from the object's own bonus lets a type without a rule below compare equal to
        // itself, so for such types this loop tests the other fields.
        int expected = o->bonusValue;
        if (type >= GoldSmall && type <= GoldHuge) expected = o->value + 100;
        if (type >= RockMedium && type <= RockHuge) expected = o->value * 3;
        // The product is formed before the whole-number division: a value of 5 gives 15 / 2 = 7,
        // whereas 5 * (3 / 2) would give 5.
        if ((type >= Diamond1 && type <= Diamond4) || type == DiamondPlain) expected = o->value * 3 / 2;
        if ((type >= MouseDiamond1 && type <= MouseDiamond4) || (type >= FishDiamond1 && type <= FishDiamond4))
            expected = o->value + 300;
        // MouseDiamond gets 10 more than the numbered mouse and fish diamonds. This rule comes
        // last, so it would win over an earlier one that also matched.
        if (type == MouseDiamond) expected = o->value + 310;
        EXPECT_EQ(o->bonusValue, expected);
        // The reel speed must stay positive, or the claw would never come home.
        EXPECT_LT(o->weight, 5);
    }
}

// Sorts every type number into the groups it belongs to, then compares whole sets, so both a type
// missing from a group and one too many in it fail.
TEST(ObjectCatalogue, GroupsUsedAcrossTheGame) {
    // Index 0 of items collects the types that are none of the four target items. itemKind must
    // answer 0 to 4, because its result is used as an index straight away.
    std::set<int> explosive, creature, lucky, items[5];
    for (int type = 0; type < kObjectTypeCount; ++type) {
        if (BaseObject::isExplosive(type)) explosive.insert(type);
        if (BaseObject::isCreature(type)) creature.insert(type);
        if (BaseObject::isLucky(type)) lucky.insert(type);
        items[BaseObject::itemKind(type)].insert(type);
    }
    // The members are written as numbers because level files store types as numbers: reordering
    // the enum would change what existing levels contain, and these sets would show it.
    EXPECT_EQ(explosive, (std::set<int>{15, 20, 24, 28}));
    EXPECT_EQ(creature, (std::set<int>{14, 15, 16, 17, 18, 19, 27, 28, 29, 30, 31, 32, 34}));
    EXPECT_EQ(lucky, (std::set<int>{13, 26}));
    EXPECT_EQ(items[1], (std::set<int>{9, 16, 29}));
    EXPECT_EQ(items[2], (std::set<int>{10, 17, 30}));
    EXPECT_EQ(items[3], (std::set<int>{11, 18, 31}));
    EXPECT_EQ(items[4], (std::set<int>{12, 19, 32}));
    // GoldTiny and Mouse stand for types that no book affects, while the diamond carriers count as
    // gems just as loose diamonds would.
    EXPECT_EQ(BaseObject::bookKind(GoldTiny), BookKind::None);
    EXPECT_EQ(BaseObject::bookKind(RockSmall), BookKind::Rock);
    EXPECT_EQ(BaseObject::bookKind(FishDiamond2), BookKind::Gem);
    EXPECT_EQ(BaseObject::bookKind(MouseDiamond), BookKind::Gem);
    EXPECT_EQ(BaseObject::bookKind(Mouse), BookKind::None);
}

// The reward code is held in value and repeated in bonusValue, so a bonus rule applied to these
// two types would break the equality below.
TEST(ObjectCatalogue, LuckyObjectsCarryOneRewardCodeFromZeroToSeven) {
    test::Harness harness;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // Odd rounds build a LuckyBag and even rounds a Pearl, 200 of each. Both feed the same
        // set, so the eight codes have to turn up between them, not in each type separately.
        BaseObject* o = BaseObject::objectWithID(i % 2 ? LuckyBag : Pearl, false);
        EXPECT_GE(o->value, 0);
        EXPECT_LE(o->value, 7);
        EXPECT_EQ(o->value, o->bonusValue);
        seen.insert(o->value);
    }
    // With every value held within 0 to 7, eight different values mean that each code appeared at
    // least once.
    EXPECT_EQ(seen.size(), 8u);
}

// The hidden flag has to reach both the object's field and the node's visibility. An unknown type
// yields a null pointer and a log line, so callers must test the result before using it.
TEST(ObjectCatalogue, HiddenObjectsStartInvisibleAndUnknownTypesAreRefused) {
    test::Harness harness;
    BaseObject* hidden = BaseObject::objectWithID(RockLarge, true);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_FALSE(hidden->isVisible());
    BaseObject* shown = BaseObject::objectWithID(RockLarge, false);
    EXPECT_TRUE(shown->isVisible());
    // Valid types run from 0 to 34, so -1 and 35 are the nearest bad values on either side and
    // 1000 lies far outside.
    for (int bad : {-1, 35, 1000}) {
        // Emptying the log each round ties the message found below to this call.
        harness.clearLog();
        EXPECT_EQ(BaseObject::objectWithID(bad, false), nullptr);
        EXPECT_TRUE(harness.logContains("unknown object type " + std::to_string(bad)));
    }
}

// One position as a level file gives it, with the place where the object should stand in the
// scene. The level number is part of the input because it decides the vertical shift.
struct PlaceCase {
    int level;
    float posX, posY;
    eng::Vec2 placed;
};

class PlacementTest : public play::PlayFixture, public ::testing::WithParamInterface<PlaceCase> {};

// placeObject is static and works from its arguments, so no scene has to be opened here.
TEST_P(PlacementTest, LevelPositionsAreShiftedIntoTheDesignArea) {
    const PlaceCase c = GetParam();
    EXPECT_EQ(GameScene::placeObject(c.level, c.posX, c.posY), c.placed);
}

// Every case moves x by 130. Levels 21, 29 and 41 also raise y by 65, so (10, 20) in level 41
// becomes (140, 85), while 5, 30 and 45 leave y alone. Levels 47 and 48 add 80 below a posY of
// 100: 99.5 becomes 179.5, but 100 itself stays 100.
INSTANTIATE_TEST_SUITE_P(
    ByLevel, PlacementTest,
    ::testing::Values(PlaceCase{5, 0, 0, {130, 0}}, PlaceCase{21, 0, 0, {130, 65}}, PlaceCase{41, 10, 20, {140, 85}},
                      PlaceCase{47, 0, 0, {130, 80}}, PlaceCase{47, 0, 100, {130, 100}},
                      PlaceCase{48, 0, 99.5f, {130, 179.5f}}, PlaceCase{45, 0, 0, {130, 0}},
                      PlaceCase{29, 0, 0, {130, 65}}, PlaceCase{30, 0, 0, {130, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) {
        // Level 47 appears twice, so the position has to be part of the name to keep the names
        // unique. GoogleTest accepts letters, digits and underscores there, which is why the
        // numbers go through paramNumber.
        const PlaceCase& c = info.param;
        return "Level" + std::to_string(c.level) + "_At" + test::paramNumber(c.posX) + "_" +
               test::paramNumber(c.posY);
    });

// Follows each setting from the file to its field in the scene, then compares the objects one by
// one with the order in which they were numbered.
TEST_F(LevelFileTest, ReadsSettingsAndLaysObjectsOutInKeyOrder) {
    FixtureLevel level;
    level.mode = 1;
    // items counts from 0 and the scene's fields from 1, so items[1] arrives as targetItem2.
    level.items[1] = 3;
    level.scores[0] = 500;
    level.scores[1] = 900;
    level.scores[2] = 1400;
    level.time = 60;
    // More than ten objects, so "object_10" would sort before "object_2" by name.
    for (int i = 0; i < 12; ++i) level.objects.push_back(FixtureObject{i % 9, 10.0 * i, 20, i == 3});
    // Level 21 is one of those that add 65 to y, which is how the objects' 20 becomes 85 below.
    GameScene* game = start(21, level);
    EXPECT_EQ(game->mode, 1);
    EXPECT_EQ(game->targetItem2, 3);
    EXPECT_EQ(game->targetItemKinds, 1);
    EXPECT_EQ(game->targetScore1, 500);
    EXPECT_EQ(game->targetScore2, 900);
    EXPECT_EQ(game->targetScore3, 1400);
    // The file says 60 and the scene adds 15 seconds to it. One frame of 1/60 second has already
    // been taken off by the time start returns.
    EXPECT_NEAR(game->timeLeft, 75 - 1.0f / 60, 1e-4);  // the countdown runs from 75
    // This has to stop the test on failure, since the loop below indexes twelve entries.
    ASSERT_EQ(game->objects.size(), 12u);
    // Type and x both follow from i, so a wrong order shows at once. Sorted by name, index 2 would
    // hold object_10, with type 1 at x 230, instead of object_2, with type 2 at x 150.
    for (int i = 0; i < 12; ++i) {
        BaseObject* o = game->objects[i].get();
        EXPECT_EQ(o->objectType, i % 9);
        EXPECT_EQ(o->getPosition(), eng::Vec2(10.0f * i + 130, 85));
        EXPECT_EQ(o->hidden, i == 3);
        EXPECT_EQ(o->getParent(), game);
        EXPECT_EQ(o->getLocalZOrder(), 4);
    }
}

// targetItemKinds counts the kinds wanted, not the pieces: {2, 0, 1, 0} gives 2. A negative count
// is no target, so {-2, 0, 0, 5} gives 1.
TEST_F(LevelFileTest, CountsTheItemKindsThatHaveATarget) {
    const struct {
        int items[4];
        int kinds;
    } cases[] = {{{0, 0, 0, 0}, 0}, {{0, 3, 0, 0}, 1}, {{2, 0, 1, 0}, 2}, {{1, 1, 1, 1}, 4}, {{-2, 0, 0, 5}, 1}};
    for (const auto& c : cases) {
        FixtureLevel level;
        std::copy(std::begin(c.items), std::end(c.items), level.items);
        // Each round starts level 5 again, so the count must be made afresh and not added to that
        // of the previous scene.
        GameScene* game = start(5, level);
        EXPECT_EQ(game->targetItemKinds, c.kinds);
    }
}

// Covers the state before the player has bought or earned anything: no coins, no items, no active
// boosts, and both overlay layers built but hidden.
TEST_F(LevelFileTest, AFreshProfileStartsWithNothingAndRemembersTheLevel) {
    GameScene* game = start(7, FixtureLevel{});
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(game->dynamiteCount + game->lampCount + game->timeItemCount, 0);
    EXPECT_FALSE(game->rockBookActive || game->goldBookActive || game->gemBookActive ||
                 game->energyDrinkActive || game->luckyLeafActive);
    // Opening the level is enough to store its number; it does not have to be finished first.
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("LastVisit"), 7);
    EXPECT_FALSE(game->pauseLayer->isVisible());
    EXPECT_FALSE(game->summaryLayer->isVisible());
    EXPECT_EQ(game->pauseMenu->getChildrenCount(), 3u);
    EXPECT_EQ(game->pullSoundId, -1);
    // The catalogue test keeps each object's weight below 5, the same number as this base speed,
    // so look at both when changing either.
    EXPECT_EQ(game->baseReelSpeed, 5);
}

// The backgrounds change every twelve levels, and the cases are the first and last level of each
// group, where an off-by-one error would show: 12 still has the first picture and 13 has the
// second.
TEST_F(LevelFileTest, TheBackgroundFollowsTheLevelNumber) {
    const struct {
        int level;
        const char* file;
    } cases[] = {{1, "background/game_bg_1.png"},  {12, "background/game_bg_1.png"}, {13, "background/game_bg_2.png"},
                 {24, "background/game_bg_2.png"}, {25, "background/game_bg_3.png"}, {36, "background/game_bg_3.png"},
                 {37, "background/game_bg_4.png"}, {48, "background/game_bg_4.png"}};
    // EXPECT_STREQ compares the characters; comparing the pointers would depend on where the
    // strings are stored.
    for (const auto& c : cases) EXPECT_STREQ(GameScene::backgroundFileForLevel(c.level), c.file) << c.level;
}

// A broken level file: one log line naming the file and what is wrong; what can
// be read is played, what cannot is skipped; an unreadable level opens empty and
// can never be won.
struct BrokenCase {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    // The name "missing" also tells the test body not to write a file.
    const char* name;
    std::string text;
    // A part of the expected log line, not the whole line; it is searched for as a substring.
    const char* logged;
    int objectsLoaded;  // -1: the level is refused
};

// Builds a complete level text around the given objects. To give time a different element, pass
// dropTime and put the new one in settingsExtra, otherwise the key would stand in the dictionary
// twice.
std::string withObjects(const std::string& objects, const std::string& settingsExtra = "",
                        bool dropTime = false) {
    std::string s = play::plistHeader() + "<dict><key>objects</key><dict>" + objects +
                    "</dict><key>settings</key><dict>"
                    "<key>mode</key><integer>0</integer>"
                    "<key>target_item_1</key><integer>0</integer><key>target_item_2</key><integer>0</integer>"
                    "<key>target_item_3</key><integer>0</integer><key>target_item_4</key><integer>0</integer>"
                    "<key>target_score_1</key><integer>100</integer><key>target_score_2</key><integer>200</integer>"
                    "<key>target_score_3</key><integer>300</integer>";
    if (!dropTime) s += "<key>time</key><integer>60</integer>";
    return s + settingsExtra + "</dict></dict></plist>";
}

// The number is the caller's choice and is not checked against the other entries, which is what
// lets a case leave a gap between object_0 and object_2.
std::string object(int i, const std::string& body) {
    return "<key>object_" + std::to_string(i) + "</key><dict>" + body + "</dict>";
}

// An object body with all four fields present and in range. Cases use it for the object that
// should survive beside a bad one, and as the text into which a single bad field is put.
const std::string kGood = "<key>hidden</key><integer>0</integer><key>posX</key><real>100</real>"
                          "<key>posY</key><real>100</real><key>type</key><integer>2</integer>";

// The text with the value element after <key>key</key> replaced.
std::string replaceValue(std::string text, const std::string& key, const std::string& valueXml) {
    // The key must occur in the text, and its first occurrence is the one changed. The value must
    // be a plain element with nothing nested in it, because the next closing tag is taken as its
    // end.
    const std::string tag = "<key>" + key + "</key>";
    const size_t from = text.find(tag) + tag.size();
    // For posX in kGood, from stands at the opening real tag, closing at the start of its end tag,
    // and to just past that, so the whole element around 100 is swapped and the type of the
    // element can change too.
    const size_t closing = text.find("</", from);
    const size_t to = text.find('>', closing) + 1;
    return text.replace(from, to - from, valueXml);
}

// A good level (one good object) whose setting key holds valueXml instead.
std::string withSetting(const std::string& key, const std::string& valueXml) {
    // The objects come before the settings in this text, so the first match is the setting only as
    // long as no object field has the same name.
    return replaceValue(withObjects(object(0, kGood)), key, valueXml);
}

// The good object with its field key holding valueXml instead.
std::string objectWith(const std::string& key, const std::string& valueXml) {
    return replaceValue(kGood, key, valueXml);
}

// Takes one BrokenCase per test and uses the fixture's own harness, so log lines and stored values
// can be examined after the level has opened.
class BrokenLevelTest : public play::PlayFixture, public ::testing::WithParamInterface<BrokenCase> {};

// Whatever is wrong with the file, a scene must come up and the fault must be reported in exactly
// one line. After that the expectations split into refused levels and levels played with the
// objects that could be read.
TEST_P(BrokenLevelTest, IsLoggedOnceAndNeverCrashes) {
    const BrokenCase& c = GetParam();
    if (std::string(c.name) != "missing") writeRaw(60, c.text);  // no such level ships, so "missing" is missing
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // What the player bought for this level.
    store->setBoolForKey("CurrentGold", true);
    store->setBoolForKey("CurrentPower", true);
    store->setIntegerForKey("CurrentDynamite", 3);
    GameScene* game = start(60);
    ASSERT_NE(game, nullptr);
    // Counts the lines that mention this level's path, so unrelated log output does not matter,
    // while a second report about the same file fails the test.
    int lines = 0;
    for (const std::string& line : harness.logLines())
        if (line.find("levels/level_60.plist") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 1);
    // A refused level gets no time and a first target above the money in hand, so the ordinary
    // end-of-level check is enough to make it a lost one.
    if (c.objectsLoaded < 0) {
        EXPECT_TRUE(game->objects.empty());
        EXPECT_LE(game->timeLeft, 0);  // the level is over at once ...
        EXPECT_GT(game->targetScore1, game->money);  // ... and lost
    } else {
        EXPECT_EQ(static_cast<int>(game->objects.size()), c.objectsLoaded);
        // The file's time is 60 in the playable cases, so more than 60 left shows that the scene's
        // extra seconds were added as usual.
        EXPECT_GT(game->timeLeft, 60);
    }
    harness.step(10);
    if (c.objectsLoaded < 0) {
        // It ended on the first frame, as a lost level: nothing unlocked or paid,
        // and, never played, it cost nothing either (not even when left).
        EXPECT_TRUE(game->levelFinished);
        EXPECT_TRUE(game->summaryLayer->isVisible());
        // Winning level 60 would unlock the one after it, hence the key for 61.
        EXPECT_FALSE(store->getBoolForKey("UnlockedLevel61", false));
        EXPECT_EQ(store->getIntegerForKey("LevelStar60", 0), 0);
        EXPECT_EQ(store->getIntegerForKey("CurrentCoin", 0), 0);
        harness.pressBack();  // save and leave
        harness.step(1);
    }
    // This holds for both kinds of level. A refused one must hand the purchases back untouched,
    // and a playable one has run for just ten frames, far too few to finish it.
    EXPECT_TRUE(store->getBoolForKey("CurrentGold", false));
    EXPECT_TRUE(store->getBoolForKey("CurrentPower", false));
    EXPECT_EQ(store->getIntegerForKey("CurrentDynamite", 0), 3);
}

// A file that cannot be parsed, or a missing or bad setting, refuses the level (-1), while a bad
// object costs that object alone (1 of 2 left). In "gap" the missing object_1 ends the reading, so
// object_2 is not loaded either. "scoreHugeInteger" writes 99999999999 but expects 2147483647 in
// the log: the integer is cut to the largest 32-bit value before its range is checked, and is
// still outside.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelTest,
    ::testing::Values(
        BrokenCase{"missing", "", "not found", -1},
        BrokenCase{"malformed", "<plist><dict><key>objects</key", "not a readable", -1},
        BrokenCase{"noSettings",
                   play::plistHeader() + "<dict><key>objects</key><dict></dict></dict></plist>",
                   "no \"settings\"", -1},
        BrokenCase{"settingsNotDict",
                   play::plistHeader() + "<dict><key>objects</key><dict></dict><key>settings</key>"
                                         "<integer>3</integer></dict></plist>",
                   "\"settings\" is not a dictionary", -1},
        BrokenCase{"noTime", withObjects(object(0, kGood), "", true), "settings has no \"time\"", -1},
        BrokenCase{"timeNotNumber", withObjects(object(0, kGood), "<key>time</key><string>soon</string>", true),
                   "\"time\" is not a number", -1},
        BrokenCase{"typeOutside",
                   withObjects(object(0, kGood) +
                               object(1, "<key>hidden</key><integer>0</integer><key>posX</key><real>1</real>"
                                         "<key>posY</key><real>1</real><key>type</key><integer>35</integer>")),
                   "object_1 has type 35, outside 0 to 34", 1},
        BrokenCase{"typeNegative",
                   withObjects(object(0, "<key>hidden</key><integer>0</integer><key>posX</key><real>1</real>"
                                         "<key>posY</key><real>1</real><key>type</key><integer>-1</integer>") +
                               object(1, kGood)),
                   "object_0 has type -1", 1},
        BrokenCase{"noPosY",
                   withObjects(object(0, kGood) +
                               object(1, "<key>hidden</key><integer>0</integer><key>posX</key><real>1</real>"
                                         "<key>type</key><integer>3</integer>")),
                   "object_1 has no \"posY\"", 1},
        BrokenCase{"posXText",
                   withObjects(object(0, "<key>hidden</key><integer>0</integer><key>posX</key><string>a</string>"
                                         "<key>posY</key><real>1</real><key>type</key><integer>3</integer>") +
                               object(1, kGood)),
                   "object_0 \"posX\" is not a number", 1},
        BrokenCase{"gap", withObjects(object(0, kGood) + object(2, kGood)), "\"object_1\" is missing", 1},
        BrokenCase{"objectNotDict", withObjects(object(0, kGood) + "<key>object_1</key><integer>4</integer>"),
                   "object_1 is not a dictionary", 1},
        // Numbers that would not convert to the field's type, or would make the
        // level meaningless, are refused like any bad value.
        BrokenCase{"scoreNan", withSetting("target_score_1", "<real>nan</real>"),
                   "settings has target_score_1 nan, outside 0 to 99999999", -1},
        BrokenCase{"scoreHuge", withSetting("target_score_1", "<real>1e10</real>"),
                   "settings has target_score_1 10000000000, outside", -1},
        BrokenCase{"scoreHugeInteger", withSetting("target_score_2", "<integer>99999999999</integer>"),
                   "settings has target_score_2 2147483647, outside", -1},
        BrokenCase{"scoreNegative", withSetting("target_score_1", "<integer>-1</integer>"),
                   "settings has target_score_1 -1, outside", -1},
        BrokenCase{"timeInf", withSetting("time", "<real>inf</real>"), "settings has time inf, outside", -1},
        BrokenCase{"timeMinusInf", withSetting("time", "<real>-inf</real>"), "settings has time -inf, outside", -1},
        BrokenCase{"itemNan", withSetting("target_item_3", "<real>nan</real>"), "settings has target_item_3 nan", -1},
        BrokenCase{"modeFraction", withSetting("mode", "<real>1.5</real>"), "settings has mode 1.5, not a whole number",
                   -1},
        BrokenCase{"modeText", withSetting("mode", "<string>1</string>"), "settings \"mode\" is not a number", -1},
        BrokenCase{"posXInf", withObjects(object(0, objectWith("posX", "<real>inf</real>")) + object(1, kGood)),
                   "object_0 has posX inf, outside -10000 to 10000; skipped", 1},
        BrokenCase{"posYNan", withObjects(object(0, kGood) + object(1, objectWith("posY", "<real>nan</real>"))),
                   "object_1 has posY nan, outside", 1},
        BrokenCase{"typeFraction", withObjects(object(0, kGood) + object(1, objectWith("type", "<real>2.5</real>"))),
                   "object_1 has type 2.5, not a whole number", 1},
        BrokenCase{"typeNan", withObjects(object(0, objectWith("type", "<real>nan</real>")) + object(1, kGood)),
                   "object_0 has type nan, outside 0 to 34", 1},
        BrokenCase{"hiddenHuge", withObjects(object(0, objectWith("hidden", "<real>1e300</real>")) + object(1, kGood)),
                   "object_0 has hidden 1e+300, outside", 1}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// Whole numbers may come as reals and reals as whole numbers, as any plist
// writer may produce them; the edges of each range are still good values.
TEST_F(LevelFileTest, EitherNumberKindIsReadInEveryFieldUpToTheEdgesOfItsRange) {
    const struct {
        const char* key;
        const char* xml;
        // Chooses where the element goes: into the settings beside an untouched object, or into
        // the level's single object.
        bool isSetting;
        double read;
    } cases[] = {
        {"time", "<real>60.0</real>", true, 60},          {"time", "<integer>3600</integer>", true, 3600},
        {"time", "<integer>0</integer>", true, 0},         {"mode", "<real>1</real>", true, 1},
        {"target_score_1", "<real>99999999</real>", true, 99999999},
        {"target_item_2", "<integer>-2</integer>", true, -2},
        {"type", "<real>34.0</real>", false, 34},          {"type", "<integer>0</integer>", false, 0},
        {"posX", "<integer>100</integer>", false, 100},    {"posX", "<real>-10000</real>", false, -10000},
        {"posY", "<real>10000</real>", false, 10000},      {"hidden", "<real>1.0</real>", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.xml);
        writeRaw(62, c.isSetting ? withSetting(c.key, c.xml) : withObjects(object(0, objectWith(c.key, c.xml))));
        harness.clearLog();
        // A new LevelFile each round keeps a value from the previous case from passing for this
        // one.
        LevelFile level;
        // Calling the reader directly shows the numbers as stored in the file, before the scene
        // adds its extra seconds or shifts positions.
        ASSERT_TRUE(readLevelFile(levelFilePath(62), level));
        ASSERT_EQ(level.objects.size(), 1u);
        const LevelObjectEntry& o = level.objects[0];
        const std::string key = c.key;
        // The branches have different number types and are brought to double for one comparison. A
        // key not named here falls through to hidden, so a case with a new key needs its own
        // branch.
        const double read = key == "time"             ? level.timeSeconds
                            : key == "mode"           ? level.mode
                            : key == "target_score_1" ? level.targetScores[0]
                            : key == "target_item_2"  ? level.targetItems[1]
                            : key == "type"           ? o.type
                            : key == "posX"           ? o.posX
                            : key == "posY"           ? o.posY
                                                      : double(o.hidden);
        EXPECT_EQ(read, c.read);
        // A value at the edge of its range must pass without even a warning.
        EXPECT_TRUE(harness.logLines().empty());
    }
}

// tests/level/data/plistlib_level.plist was written by Python's plistlib from
// a dictionary holding reals (1.0, 650.0, 2.0 ...) in every integer field and
// integers in most position fields:
//   plistlib.dump({"settings": {"mode": 1.0, "target_score_1": 650.0, ...},
//                  "objects": {"object_0": {"type": 2.0, "posX": 100, ...}}}, f)
TEST_F(LevelFileTest, AFileWrittenByPlistlibOpensInTheBriefingAndInTheLevelAlike) {
    // CQ_SOURCE_DIR has to be defined by the build, so that the data file is found whatever
    // directory the test runs from.
    std::ifstream in(std::string(CQ_SOURCE_DIR) + "/tests/level/data/plistlib_level.plist", std::ios::binary);
    // The extra parentheses around the first argument are needed: without them the line could be
    // read as declaring a function named text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened gives an empty string, so this stops the test before it
    // writes an empty level.
    ASSERT_FALSE(text.empty());
    writeRaw(5, text);

    harness.run(LevelScene::scene());
    harness.step();
    LevelScene* map = harness.findFirst<LevelScene>();
    ASSERT_NE(map, nullptr);
    eng::Sprite* marker = eng::Sprite::create();
    // The callback takes the level number from the sender's tag, so a bare sprite can stand in for
    // a marker on the map.
    marker->setTag(5);
    map->menuLevelCallback(marker);
    EXPECT_EQ(map->targetLabel->getString(), "Get 650 gold");
    EXPECT_TRUE(map->getLabel->isVisible());  // item mode
    // Icon index k belongs to target item k + 1: items 2 and 4 are wanted here, so indexes 1 and 3
    // are visible.
    EXPECT_FALSE(map->itemIcons[0]->isVisible());
    EXPECT_TRUE(map->itemIcons[1]->isVisible());
    EXPECT_EQ(map->itemLabels[1]->getString(), "x3");
    EXPECT_TRUE(map->itemIcons[3]->isVisible());
    EXPECT_EQ(map->itemLabels[3]->getString(), "x2");

    // Opens the file already written for level 5, so the map and the game have read the same text.
    GameScene* game = start(5);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mode, 1);
    EXPECT_EQ(game->targetScore1, 650);
    EXPECT_EQ(game->targetScore2, 900);
    EXPECT_EQ(game->targetScore3, 1200);
    EXPECT_EQ(game->targetItem2, 3);
    EXPECT_EQ(game->targetItem4, 2);
    EXPECT_EQ(game->targetItemKinds, 2);
    EXPECT_GT(game->timeLeft, 74);
    ASSERT_EQ(game->objects.size(), 3u);
    EXPECT_EQ(game->objects[0]->objectType, GoldMedium);
    // Level 5 shifts x by 130 and leaves y alone, so (100, 200) in the file stands at (230, 200).
    EXPECT_EQ(game->objects[0]->getPosition(), eng::Vec2(230, 200));
    EXPECT_TRUE(game->objects[1]->hidden);
    EXPECT_EQ(game->objects[2]->objectType, Diamond4);
    EXPECT_EQ(game->objects[2]->getPosition(), eng::Vec2(642.5f, 80));
    // The log has not been cleared since the file was written, so this covers the briefing as well
    // as the game.
    for (const std::string& line : harness.logLines()) EXPECT_EQ(line.find("level_5.plist"), std::string::npos) << line;
}

}  // namespace
