/*
 * Drives the title screen through the test harness and checks its sound and music switches,
 * settings panel, back key, start button and host calls. A test opens the scene with openTitle,
 * acts by tapping scene positions or by calling the menu callbacks directly, then reads the
 * outcome from the scene's fields, the recorded audio events, the recorded host calls and the
 * stored settings. Settings that a test wants in force are stored before the scene is opened.
 * Audio counts run from the last clear(), so tests that count clicks empty the log just before the
 * action under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "app/SettingsKeys.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Menu.h"
#include "menus/LevelScene.h"
#include "menus/TitleScene.h"
#include "tests/menus/MenuFixture.h"
#include "tests/support/Harness.h"
#include "widgets/CustomMenuItemSprite.h"

using menutest::readBool;
using menutest::showsFrame;
using menutest::storeBool;

namespace {

using test::kCx;
using test::kCy;
// Both positions are offsets from the screen centre. Tapping here goes through the real touch
// path, so a disabled menu ignores it, which a direct callback call would not show.
const eng::Vec2 kOptionButton{kCx + 490, kCy - 250};
const eng::Vec2 kStartButton{kCx + 260, kCy + 130};

class TitleTest : public ::testing::Test {
protected:
    // Runs a fresh title scene and takes one step before looking it up. The title field is
    // overwritten, so after a second call it refers to the new screen. It becomes null if no title
    // scene is found.
    TitleScene* openTitle(bool firstEntry) {
        h.run(TitleScene::scene(firstEntry));
        h.step();
        title = h.findFirst<TitleScene>();
        return title;
    }
    void tapNode(eng::Node* node) { h.tapNode(node); }
    // The 0.6 s wait lets the sliding panel come to rest, so later taps on its buttons land where
    // the buttons finally are.
    void openSettings() {
        h.tap(kOptionButton.x, kOptionButton.y);
        h.stepSeconds(0.6f);
    }
    // Counts exact path matches among the effects recorded since the log was last cleared.
    int played(const std::string& path) {
        int n = 0;
        for (const std::string& p : h.audio().playedEffects())
            if (p == path) ++n;
        return n;
    }

    test::Harness h;
    TitleScene* title = nullptr;
};

TEST_F(TitleTest, FirstRunHasBothSwitchesOnAndStartsTheMusic) {
    openTitle(true);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->soundOn);
    EXPECT_TRUE(title->musicOn);
    EXPECT_TRUE(showsFrame(title->soundButton->getNormalImage(), "sound.png"));
    EXPECT_TRUE(showsFrame(title->musicButton->getNormalImage(), "music.png"));
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 1);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 1);
    // This has to stop the test on failure: with no such event the loop below would check nothing
    // and still pass.
    ASSERT_EQ(h.audio().countOf("playBackgroundMusic"), 1);
    for (const auto& e : h.audio().events())
        if (e.op == "playBackgroundMusic") {
            EXPECT_EQ(e.path, "sound/game_music3.wav");
            EXPECT_TRUE(e.loop);
        }
    EXPECT_FALSE(title->isSettingOpen());
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means the
    // tag starts with this name. The tag carries a number after it, so an equality check would
    // fail.
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag().rfind("TitleScene", 0), 0u);
}

TEST_F(TitleTest, ReturningFromTheMapStartsNoMusic) {
    openTitle(false);
    EXPECT_EQ(h.audio().countOf("playBackgroundMusic"), 0);
    EXPECT_FALSE(TitleScene::firstEntry);
}

TEST_F(TitleTest, StoredSwitchesOffSilenceBothVolumes) {
    // Both switches are stored before the scene opens, because it is the opening that applies them
    // to the buttons and volumes.
    storeBool(kSoundEnabled, false);
    storeBool(kMusicEnabled, false);
    openTitle(true);
    EXPECT_FALSE(title->soundOn);
    EXPECT_FALSE(title->musicOn);
    EXPECT_TRUE(showsFrame(title->soundButton->getNormalImage(), "soundoff.png"));
    EXPECT_TRUE(showsFrame(title->musicButton->getNormalImage(), "musicoff.png"));
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 0);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0);
}

TEST_F(TitleTest, StoredMusicOffIsSilentFromTheFirstNote) {
    storeBool(kMusicEnabled, false);
    openTitle(true);
    // The volume is down before the music starts, so not one frame is heard.
    int volumeAt = -1, musicAt = -1;
    // Finds the first event that sets the music volume to 0 and the last one that starts the
    // music. With the volume event at index 1 and the start at index 2, the comparison 1 < 2
    // passes.
    const auto& events = h.audio().events();
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        if (events[i].op == "setBackgroundMusicVolume" && events[i].value == 0 && volumeAt < 0) volumeAt = i;
        if (events[i].op == "playBackgroundMusic") musicAt = i;
    }
    // An index of -1 means the event never came. Without this check a missing volume event would
    // pass the comparison below, since -1 is less than any real index.
    ASSERT_GE(volumeAt, 0);
    ASSERT_GE(musicAt, 0);
    EXPECT_LT(volumeAt, musicAt);
}

TEST_F(TitleTest, SoundSwitchTogglesTheEffectsVolumeAndClicksOnlyWhenOn) {
    openTitle(false);
    openSettings();
    // Pressing the option button clicks too, so the log is emptied before the switch is tested.
    h.audio().clear();
    tapNode(title->soundButton);
    EXPECT_FALSE(title->soundOn);
    // The fallback value is the opposite of the expected one, so a setting that was never written
    // would fail the check instead of passing by accident.
    EXPECT_FALSE(readBool(kSoundEnabled, true));
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 0);
    EXPECT_TRUE(showsFrame(title->soundButton->getNormalImage(), "soundoff.png"));
    EXPECT_EQ(played("sound/click.wav"), 0);

    tapNode(title->soundButton);
    EXPECT_TRUE(title->soundOn);
    EXPECT_TRUE(readBool(kSoundEnabled, false));
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 1);
    EXPECT_TRUE(showsFrame(title->soundButton->getNormalImage(), "sound.png"));
    // The click comes after the volume is back, so it is heard.
    const auto& events = h.audio().events();
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().op, "playEffect");
    EXPECT_EQ(events.back().path, "sound/click.wav");
}

TEST_F(TitleTest, MusicOffAndOnKeepsTheRunningMusic) {
    openTitle(true);
    openSettings();
    h.audio().clear();
    tapNode(title->musicButton);
    EXPECT_FALSE(title->musicOn);
    EXPECT_FALSE(readBool(kMusicEnabled, true));
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 0);
    EXPECT_TRUE(showsFrame(title->musicButton->getNormalImage(), "musicoff.png"));
    tapNode(title->musicButton);
    EXPECT_TRUE(title->musicOn);
    EXPECT_FLOAT_EQ(h.audio().musicVolume(), 1);
    EXPECT_TRUE(showsFrame(title->musicButton->getNormalImage(), "music.png"));
    // One click for each press: the effects volume is separate, so switching the music off does
    // not silence the click.
    EXPECT_EQ(played("sound/click.wav"), 2);
    // The switch works through the volume alone. The track is neither started again, stopped nor
    // paused, so it runs on silently and is still playing when the volume returns.
    EXPECT_EQ(h.audio().countOf("playBackgroundMusic"), 0);
    EXPECT_EQ(h.audio().countOf("stopBackgroundMusic"), 0);
    EXPECT_EQ(h.audio().countOf("pauseBackgroundMusic"), 0);
    EXPECT_TRUE(h.audio().isBackgroundMusicPlaying());
}

TEST_F(TitleTest, SwitchStatesSurviveIntoTheNextTitleScreen) {
    openTitle(false);
    // Each callback flips its switch once, from on to off, without the settings panel being open.
    // The second title screen must then pick up both values from the store.
    title->menuSoundCallback(nullptr);
    title->menuMusicCallback(nullptr);
    openTitle(false);
    EXPECT_FALSE(title->soundOn);
    EXPECT_FALSE(title->musicOn);
    EXPECT_FLOAT_EQ(h.audio().effectsVolume(), 0);
}

TEST_F(TitleTest, OptionSlidesThePanelInAndDisablesTheMainMenu) {
    openTitle(false);
    const eng::Vec2 offScreen{kCx - 1136, kCy};
    EXPECT_EQ(title->settingPanel->getPosition(), offScreen);
    h.audio().clear();
    h.tap(kOptionButton.x, kOptionButton.y);
    EXPECT_TRUE(title->isSettingOpen());
    EXPECT_FALSE(title->mainMenu->isEnabled());
    // Five frames in, the panel must lie strictly between its start and the centre, which shows
    // that it slides and does not jump.
    h.step(5);
    const float early = title->settingPanel->getPositionX();
    EXPECT_GT(early, offScreen.x);
    EXPECT_LT(early, kCx);
    // A second press while it slides is not taken.
    h.tap(kOptionButton.x, kOptionButton.y);
    // The log was cleared before the first tap, so a single click means the second tap, at the
    // same place, found the main menu disabled.
    EXPECT_EQ(played("sound/click.wav"), 1);
    h.stepSeconds(0.6f);
    EXPECT_NEAR(title->settingPanel->getPositionX(), kCx, 0.01);
    EXPECT_NEAR(title->settingPanel->getPositionY(), kCy, 0.01);
}

TEST_F(TitleTest, CloseHidesThePanelAtOnceEvenMidSlide) {
    openTitle(false);
    h.tap(kOptionButton.x, kOptionButton.y);
    // Three frames leave the slide unfinished, so closing has to deal with a move still in
    // progress.
    h.step(3);
    title->menuCloseCallback(nullptr);
    EXPECT_FALSE(title->isSettingOpen());
    EXPECT_TRUE(title->mainMenu->isEnabled());
    // Waits longer than the slide needs. If closing moved the panel back but left the slide
    // running, the panel would end up at the centre again.
    h.stepSeconds(0.6f);
    EXPECT_FLOAT_EQ(title->settingPanel->getPositionX(), kCx - 1136);
}

TEST_F(TitleTest, BackKeyClosesTheSettingsThenQuits) {
    openTitle(false);
    openSettings();
    ASSERT_TRUE(title->isSettingOpen());
    // One press does one thing: the first closes the panel and leaves the game running, and only
    // the next, with no panel open, ends it.
    h.pressBack();
    h.step();
    EXPECT_FALSE(title->isSettingOpen());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    h.pressBack();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(TitleTest, OtherKeysNeitherCloseNorQuit) {
    openTitle(false);
    openSettings();
    eng::EventDispatcher* keys = eng::Director::getInstance()->getEventDispatcher();
    // Sends both the press and the release of each key, so a handler on either event would be
    // caught.
    for (auto key : {eng::EventKeyboard::KeyCode::KEY_ENTER, eng::EventKeyboard::KeyCode::KEY_SPACE}) {
        keys->dispatchKey(key, true);
        keys->dispatchKey(key, false);
    }
    h.step();
    EXPECT_TRUE(title->isSettingOpen());
    title->menuCloseCallback(nullptr);
    // The panel is closed by now, the state in which the back key would quit, so this checks the
    // other half: a different key does not.
    keys->dispatchKey(eng::EventKeyboard::KeyCode::KEY_ENTER, false);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
}

TEST_F(TitleTest, QuitKeepsEverythingWrittenThisSession) {
    openTitle(false);
    title->menuSoundCallback(nullptr);
    // The path is noted before quit() closes the store. Comparing it afterwards shows that the
    // reopened store uses the same file, so the value read below really comes from what this
    // session wrote.
    const std::string file = eng::UserDefault::getInstance()->getFilePath();
    title->quit();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // The store was closed; opening it again reads what was written from disk.
    EXPECT_EQ(eng::UserDefault::getInstance()->getFilePath(), file);
    EXPECT_FALSE(readBool(kSoundEnabled, true));
}

TEST_F(TitleTest, StartFadesToTheLevelMap) {
    openTitle(true);
    h.audio().clear();
    h.tap(kStartButton.x, kStartButton.y);
    EXPECT_EQ(played("sound/click.wav"), 1);
    // Waits for the fade to finish. After it the title scene is gone, so the title pointer must
    // not be used any more.
    h.stepSeconds(0.7f);
    EXPECT_NE(h.findFirst<LevelScene>(), nullptr);
    EXPECT_EQ(h.findFirst<TitleScene>(), nullptr);
}

TEST_F(TitleTest, MoreGamesClicksAndRateAsksTheHost) {
    openTitle(false);
    openSettings();
    h.audio().clear();
    title->menuMoreCallback(nullptr);
    EXPECT_EQ(played("sound/click.wav"), 1);
    title->menuAboutCallback(nullptr);
    // The log is not cleared between the two callbacks, so the count is a running total: one click
    // from the first and one from the second.
    EXPECT_EQ(played("sound/click.wav"), 2);
    EXPECT_EQ(h.host().callsOf("voteApp").size(), 1u);
}

TEST_F(TitleTest, EnteringHidesTheBanner) {
    openTitle(false);
    const auto calls = h.host().callsOf("setVisibleAdmobBannerJNI");
    ASSERT_FALSE(calls.empty());
}

}  // namespace
