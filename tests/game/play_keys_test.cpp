// Level play by keyboard and gamepad, fed through the input script as the
// front end feeds it.
#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "tests/game/end_fixture.h"
#include "widgets/ButtonFocus.h"

namespace {

using end::store;
using play::FixtureLevel;
using play::FixtureObject;

class PlayKeysTest : public end::EndFixture {
protected:
    PlayKeysTest() { ButtonFocus::hide(); }
    ~PlayKeysTest() override { ButtonFocus::hide(); }
    // A huge rock under the claw and a small one far off that keeps the level open.
    GameScene* startWithRockBelow() {
        GameScene* game = start(5, FixtureLevel{});
        FixtureLevel level;
        level.objects = {objectAt(RockHuge, belowPivot(game, 150)), FixtureObject{RockSmall, 170, 40, 0}};
        game = start(5, level);
        aimStraightDown(game);
        return game;
    }
    // Plays one script line in the next frame.
    void play(const std::string& line) {
        const ScriptParseResult parsed = parseInputScript("0 " + line + "\n");
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ScriptPlayer player(parsed.events);
        player.dispatchFrame(0);
        harness.step(1);
    }
    static void press(eng::EventKeyboard::KeyCode key) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(key, true);
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(key, false);
    }
};

TEST_F(PlayKeysTest, EveryShootKeyAndTheAButtonShootTheClaw) {
    for (const char* line : {"key space", "key enter", "key down", "pad a", "pad down"}) {
        SCOPED_TRACE(line);
        GameScene* game = startWithRockBelow();
        ASSERT_EQ(game->clawState, GameScene::kSwinging);
        play(line);
        EXPECT_NE(game->clawState, GameScene::kSwinging);
        EXPECT_EQ(end::timesPlayed(harness.audio(), "sound/rope.wav"), 1);
        harness.audio().clear();
    }
}

TEST_F(PlayKeysTest, KeysThatAreNoShotLeaveTheClawSwinging) {
    GameScene* game = startWithRockBelow();
    for (const char* line : {"key left", "key right", "key up", "pad left", "pad b"}) {
        play(line);
        EXPECT_EQ(game->clawState, GameScene::kSwinging) << line;
    }
}

TEST_F(PlayKeysTest, PauseByKeyOrStartStopsTheShotAndResumes) {
    for (const char* line : {"key p", "pad start"}) {
        SCOPED_TRACE(line);
        GameScene* game = startWithRockBelow();
        play(line);
        EXPECT_TRUE(game->paused);
        EXPECT_TRUE(game->pauseLayer->isVisible());
        const float clock = game->timeLeft;
        // Down walks the dialog's focus now; it must not shoot under the dialog.
        play("key down");
        harness.step(30);
        EXPECT_EQ(game->clawState, GameScene::kSwinging);
        EXPECT_EQ(game->timeLeft, clock);
        play(line);
        EXPECT_FALSE(game->paused);
        EXPECT_FALSE(game->pauseLayer->isVisible());
        play("key space");
        EXPECT_NE(game->clawState, GameScene::kSwinging);
    }
}

TEST_F(PlayKeysTest, LosingTheWindowFocusPausesAndTheFocusComingBackDoesNot) {
    GameScene* game = startWithRockBelow();
    press(eng::EventKeyboard::KeyCode::KEY_FOCUS_LOST);
    EXPECT_TRUE(game->paused);
    EXPECT_TRUE(game->pauseLayer->isVisible());
    press(eng::EventKeyboard::KeyCode::KEY_FOCUS_LOST);  // a second loss keeps it paused
    EXPECT_TRUE(game->paused);
}

TEST_F(PlayKeysTest, ThePauseDialogIsWorkedByItsFocus) {
    GameScene* game = startWithRockBelow();
    play("key p");  // a key opened it: the focus shows on the top button, resume
    ButtonFocus* focus = nullptr;
    for (ButtonFocus* f : end::all<ButtonFocus>(game->pauseLayer)) focus = f;
    ASSERT_NE(focus, nullptr);
    auto buttons = end::all<CustomMenuItemSprite>(game->pauseMenu);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(focus->getFocusedItem(), buttons[0]);
    play("key up");  // nothing above: stays
    EXPECT_EQ(focus->getFocusedItem(), buttons[0]);
    play("key down");
    EXPECT_EQ(focus->getFocusedItem(), buttons[1]);
    play("key up");
    play("key enter");
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(game->pauseLayer->isVisible());
}

TEST_F(PlayKeysTest, ThePowerUpKeysUseTheirStock) {
    store()->setIntegerForKey(kCurrentDynamite, 2);
    store()->setIntegerForKey(kCurrentTime, 1);
    store()->setIntegerForKey(kCurrentLamp, 1);
    GameScene* game = startWithRockBelow();
    const float clock = game->timeLeft;
    play("key 2");
    EXPECT_EQ(game->timeItemCount, 0);
    EXPECT_GT(game->timeLeft, clock + 9);
    play("pad rb");
    EXPECT_EQ(game->lampCount, 0);
    EXPECT_TRUE(game->lampUsed);
    // Dynamite only goes at something on its way up.
    play("key 1");
    EXPECT_EQ(game->dynamiteCount, 2);
    shootUntilReeling(game);
    ASSERT_NE(game->grabbedObject, nullptr);
    play("pad x");
    EXPECT_EQ(game->dynamiteCount, 1);
}

// The end-of-level dialogs, won and lost, are worked by keys too: every
// button can be reached, and nothing underneath answers the keys.
TEST_F(PlayKeysTest, TheSummaryIsWorkedByItsFocus) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        GameScene* game = startWithRockBelow();
        game->money = won ? 1000 : 0;
        game->timeLeft = 0;
        game->processGameSum();
        ASSERT_TRUE(game->summaryLayer->isVisible());
        harness.step(60);  // the dialog's buttons have come in
        play("key down");
        ButtonFocus* focus = end::all<ButtonFocus>(game->summaryLayer).front();
        eng::MenuItem* first = focus->getFocusedItem();
        ASSERT_NE(first, nullptr);
        const auto buttons = focus->focusableItems();
        ASSERT_GE(buttons.size(), 2u);
        // Walk from every button reached in every direction.
        std::set<eng::MenuItem*> reached;
        std::vector<eng::MenuItem*> todo{first};
        while (!todo.empty()) {
            eng::MenuItem* from = todo.back();
            todo.pop_back();
            if (!from || !reached.insert(from).second) continue;
            for (auto direction : {eng::InputAction::LEFT, eng::InputAction::RIGHT, eng::InputAction::UP,
                                   eng::InputAction::DOWN}) {
                focus->setFocusedItem(from);
                focus->handle(direction);
                todo.push_back(focus->getFocusedItem());
            }
        }
        EXPECT_EQ(reached, std::set<eng::MenuItem*>(buttons.begin(), buttons.end()));
        EXPECT_EQ(game->clawState, 0);  // down walked the focus, it did not shoot
    }
}

TEST_F(PlayKeysTest, PowerUpKeysDoNothingWhilePaused) {
    store()->setIntegerForKey(kCurrentTime, 1);
    GameScene* game = startWithRockBelow();
    play("key p");
    play("key 2");
    EXPECT_EQ(game->timeItemCount, 1);
}

}  // namespace
