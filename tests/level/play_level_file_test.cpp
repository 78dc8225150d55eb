#include <set>
#include <string>

#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "tests/game/play_fixture.h"
#include "tests/support/ParamName.h"

namespace {

using play::FixtureLevel;
using play::FixtureObject;

class LevelFileTest : public play::PlayFixture {};

TEST(ObjectCatalogue, BonusValuesFollowTheBookRules) {
    test::Harness harness;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        SCOPED_TRACE(BaseObject::typeInfo(type)->name);
        BaseObject* o = BaseObject::objectWithID(type, false);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->objectType, type);
        EXPECT_EQ(o->getScale(), BaseObject::typeInfo(type)->scale);
        int expected = o->bonusValue;
        if (type >= GoldSmall && type <= GoldHuge) expected = o->value + 100;
        if (type >= RockMedium && type <= RockHuge) expected = o->value * 3;
        if ((type >= Diamond1 && type <= Diamond4) || type == DiamondPlain) expected = o->value * 3 / 2;
        if ((type >= MouseDiamond1 && type <= MouseDiamond4) || (type >= FishDiamond1 && type <= FishDiamond4))
            expected = o->value + 300;
        if (type == MouseDiamond) expected = o->value + 310;
        EXPECT_EQ(o->bonusValue, expected);
        // The reel speed must stay positive, or the claw would never come home.
        EXPECT_LT(o->weight, 5);
    }
}

TEST(ObjectCatalogue, GroupsUsedAcrossTheGame) {
    std::set<int> explosive, creature, lucky, items[5];
    for (int type = 0; type < kObjectTypeCount; ++type) {
        if (BaseObject::isExplosive(type)) explosive.insert(type);
        if (BaseObject::isCreature(type)) creature.insert(type);
        if (BaseObject::isLucky(type)) lucky.insert(type);
        items[BaseObject::itemKind(type)].insert(type);
    }
    EXPECT_EQ(explosive, (std::set<int>{15, 20, 24, 28}));
    EXPECT_EQ(creature, (std::set<int>{14, 15, 16, 17, 18, 19, 27, 28, 29, 30, 31, 32, 34}));
    EXPECT_EQ(lucky, (std::set<int>{13, 26}));
    EXPECT_EQ(items[1], (std::set<int>{9, 16, 29}));
    EXPECT_EQ(items[2], (std::set<int>{10, 17, 30}));
    EXPECT_EQ(items[3], (std::set<int>{11, 18, 31}));
    EXPECT_EQ(items[4], (std::set<int>{12, 19, 32}));
    EXPECT_EQ(BaseObject::bookKind(GoldTiny), BookKind::None);
    EXPECT_EQ(BaseObject::bookKind(RockSmall), BookKind::Rock);
    EXPECT_EQ(BaseObject::bookKind(FishDiamond2), BookKind::Gem);
    EXPECT_EQ(BaseObject::bookKind(MouseDiamond), BookKind::Gem);
    EXPECT_EQ(BaseObject::bookKind(Mouse), BookKind::None);
}

TEST(ObjectCatalogue, LuckyObjectsCarryOneRewardCodeFromZeroToSeven) {
    test::Harness harness;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        BaseObject* o = BaseObject::objectWithID(i % 2 ? LuckyBag : Pearl, false);
        EXPECT_GE(o->value, 0);
        EXPECT_LE(o->value, 7);
        EXPECT_EQ(o->value, o->bonusValue);
        seen.insert(o->value);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST(ObjectCatalogue, HiddenObjectsStartInvisibleAndUnknownTypesAreRefused) {
    test::Harness harness;
    BaseObject* hidden = BaseObject::objectWithID(RockLarge, true);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_FALSE(hidden->isVisible());
    BaseObject* shown = BaseObject::objectWithID(RockLarge, false);
    EXPECT_TRUE(shown->isVisible());
    for (int bad : {-1, 35, 1000}) {
        harness.clearLog();
        EXPECT_EQ(BaseObject::objectWithID(bad, false), nullptr);
        EXPECT_TRUE(harness.logContains("unknown object type " + std::to_string(bad)));
    }
}

struct PlaceCase {
    int level;
    float posX, posY;
    eng::Vec2 placed;
};

class PlacementTest : public play::PlayFixture, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, LevelPositionsAreShiftedIntoTheDesignArea) {
    const PlaceCase c = GetParam();
    EXPECT_EQ(GameScene::placeObject(c.level, c.posX, c.posY), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    ByLevel, PlacementTest,
    ::testing::Values(PlaceCase{5, 0, 0, {130, 0}}, PlaceCase{21, 0, 0, {130, 65}}, PlaceCase{41, 10, 20, {140, 85}},
                      PlaceCase{47, 0, 0, {130, 80}}, PlaceCase{47, 0, 100, {130, 100}},
                      PlaceCase{48, 0, 99.5f, {130, 179.5f}}, PlaceCase{45, 0, 0, {130, 0}},
                      PlaceCase{29, 0, 0, {130, 65}}, PlaceCase{30, 0, 0, {130, 0}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) {
        const PlaceCase& c = info.param;
        return "Level" + std::to_string(c.level) + "_At" + testsupport::paramNumber(c.posX) + "_" +
               testsupport::paramNumber(c.posY);
    });

TEST_F(LevelFileTest, ReadsSettingsAndLaysObjectsOutInKeyOrder) {
    FixtureLevel level;
    level.mode = 1;
    level.items[1] = 3;
    level.scores[0] = 500;
    level.scores[1] = 900;
    level.scores[2] = 1400;
    level.time = 60;
    // More than ten objects, so "object_10" would sort before "object_2" by name.
    for (int i = 0; i < 12; ++i) level.objects.push_back(FixtureObject{i % 9, 10.0 * i, 20, i == 3});
    GameScene* game = start(21, level);
    EXPECT_EQ(game->mode, 1);
    EXPECT_EQ(game->targetItem2, 3);
    EXPECT_EQ(game->targetItemKinds, 1);
    EXPECT_EQ(game->targetScore1, 500);
    EXPECT_EQ(game->targetScore2, 900);
    EXPECT_EQ(game->targetScore3, 1400);
    EXPECT_NEAR(game->timeLeft, 75 - 1.0f / 60, 1e-4);  // the countdown runs from 75
    ASSERT_EQ(game->objects.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        BaseObject* o = game->objects[i].get();
        EXPECT_EQ(o->objectType, i % 9);
        EXPECT_EQ(o->getPosition(), eng::Vec2(10.0f * i + 130, 85));
        EXPECT_EQ(o->hidden, i == 3);
        EXPECT_EQ(o->getParent(), game);
        EXPECT_EQ(o->getLocalZOrder(), 4);
    }
}

TEST_F(LevelFileTest, CountsTheItemKindsThatHaveATarget) {
    const struct {
        int items[4];
        int kinds;
    } cases[] = {{{0, 0, 0, 0}, 0}, {{0, 3, 0, 0}, 1}, {{2, 0, 1, 0}, 2}, {{1, 1, 1, 1}, 4}, {{-2, 0, 0, 5}, 1}};
    for (const auto& c : cases) {
        FixtureLevel level;
        std::copy(std::begin(c.items), std::end(c.items), level.items);
        GameScene* game = start(5, level);
        EXPECT_EQ(game->targetItemKinds, c.kinds);
    }
}

TEST_F(LevelFileTest, AFreshProfileStartsWithNothingAndRemembersTheLevel) {
    GameScene* game = start(7, FixtureLevel{});
    EXPECT_EQ(game->coins, 0);
    EXPECT_EQ(game->dynamiteCount + game->lampCount + game->timeItemCount, 0);
    EXPECT_FALSE(game->rockBookActive || game->goldBookActive || game->gemBookActive ||
                 game->energyDrinkActive || game->luckyLeafActive);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey("LastVisit"), 7);
    EXPECT_FALSE(game->pauseLayer->isVisible());
    EXPECT_FALSE(game->summaryLayer->isVisible());
    EXPECT_EQ(game->pauseMenu->getChildrenCount(), 3u);
    EXPECT_EQ(game->pullSoundId, -1);
    EXPECT_EQ(game->baseReelSpeed, 5);
}

TEST_F(LevelFileTest, TheBackgroundFollowsTheLevelNumber) {
    const struct {
        int level;
        const char* file;
    } cases[] = {{1, "background/game_bg_1.png"},  {12, "background/game_bg_1.png"}, {13, "background/game_bg_2.png"},
                 {24, "background/game_bg_2.png"}, {25, "background/game_bg_3.png"}, {36, "background/game_bg_3.png"},
                 {37, "background/game_bg_4.png"}, {48, "background/game_bg_4.png"}};
    for (const auto& c : cases) EXPECT_STREQ(GameScene::backgroundFileForLevel(c.level), c.file) << c.level;
}

// A broken level file: one log line naming the file and what is wrong; what can
// be read is played, what cannot is skipped; an unreadable level opens empty and
// can never be won.
struct BrokenCase {
    const char* name;
    std::string text;
    const char* logged;
    int objectsLoaded;  // -1: the level is refused
};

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

std::string object(int i, const std::string& body) {
    return "<key>object_" + std::to_string(i) + "</key><dict>" + body + "</dict>";
}

const std::string kGood = "<key>hidden</key><integer>0</integer><key>posX</key><real>100</real>"
                          "<key>posY</key><real>100</real><key>type</key><integer>2</integer>";

class BrokenLevelTest : public play::PlayFixture, public ::testing::WithParamInterface<BrokenCase> {};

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
    int lines = 0;
    for (const std::string& line : harness.logLines())
        if (line.find("levels/level_60.plist") != std::string::npos) {
            ++lines;
            EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 1);
    if (c.objectsLoaded < 0) {
        EXPECT_TRUE(game->objects.empty());
        EXPECT_LE(game->timeLeft, 0);  // the level is over at once ...
        EXPECT_GT(game->targetScore1, game->money);  // ... and lost
    } else {
        EXPECT_EQ(static_cast<int>(game->objects.size()), c.objectsLoaded);
        EXPECT_GT(game->timeLeft, 60);
    }
    harness.step(10);
    if (c.objectsLoaded < 0) {
        // It ended on the first frame, as a lost level: nothing unlocked or paid,
        // and, never played, it cost nothing either (not even when left).
        EXPECT_TRUE(game->levelFinished);
        EXPECT_TRUE(game->summaryLayer->isVisible());
        EXPECT_FALSE(store->getBoolForKey("UnlockedLevel61", false));
        EXPECT_EQ(store->getIntegerForKey("LevelStar60", 0), 0);
        EXPECT_EQ(store->getIntegerForKey("CurrentCoin", 0), 0);
        harness.pressBack();  // save and leave
        harness.step(1);
    }
    EXPECT_TRUE(store->getBoolForKey("CurrentGold", false));
    EXPECT_TRUE(store->getBoolForKey("CurrentPower", false));
    EXPECT_EQ(store->getIntegerForKey("CurrentDynamite", 0), 3);
}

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
                   "object_1 is not a dictionary", 1}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
