// Start-up, the background / foreground hooks and the loading screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/GlobalConfig.h"
#include "app/LoadingScene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/backend/Backend.h"
#include "engine/platform/GLView.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "menus/TitleScene.h"
#include "tests/support/Harness.h"

namespace {

// Frames of 1/60 s until just before and just after the loading screen's
// 0.5 s hand-over (one frame of slack for the queued scene change).
constexpr int kFramesBeforeHandOver = 29;
constexpr int kFramesAfterHandOver = 31;

// Both conditions count: during a fade the loading screen could still be found in the tree
// although it is already being replaced.
bool runningLoadingScreen(const test::Harness& h) {
    return !eng::Director::getInstance()->isInTransition() && h.findFirst<LoadingScene>() != nullptr;
}

class AppFlowTest : public testing::Test {
protected:
    // The default argument gives ordinary tests a harness with a host view, while a derived
    // fixture can pass other options. h_ is declared before app_, so the harness is built first
    // and destroyed last.
    explicit AppFlowTest(const test::Harness::Options& options = test::Harness::Options::drawing()) : h_(options) {}
    test::Harness h_;
    AppDelegate app_;
};

TEST_F(AppFlowTest, LaunchKeepsTheHostsViewAndSetsUpTheDirector) {
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* hostView = director->getOpenGLView();
    ASSERT_NE(hostView, nullptr);
    // Copied before launch, so the comparison below would notice a resize of the same view.
    const eng::Size frame = hostView->getFrameSize();

    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    h_.step();

    EXPECT_EQ(director->getOpenGLView(), hostView);
    EXPECT_EQ(hostView->getFrameSize().width, frame.width);  // never resized to 900 x 500
    EXPECT_EQ(director->getWinSize().width, 1136);
    EXPECT_EQ(director->getWinSize().height, 640);
    // Stretched in both directions: the whole design area is visible.
    EXPECT_EQ(director->getVisibleSize().width, 1136);
    EXPECT_EQ(director->getVisibleSize().height, 640);
    EXPECT_EQ(director->getVisibleOrigin().x, 0);
    EXPECT_EQ(director->getVisibleOrigin().y, 0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_TRUE(runningLoadingScreen(h_));
}

// A window stand-in that remembers the title it was opened with and the
// frame size the game asks for.
std::string gOpenedTitle;
class FakeWindow : public eng::Backend {
public:
    void setFrameSize(int width, int height) override { size_ = eng::Size(float(width), float(height)); }
    eng::Size getFrameSize() const override { return size_; }
    bool pollEvents() override { return true; }
    eng::RenderTarget* getRenderTarget() override { return nullptr; }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
    bool isHeadless() const override { return false; }

private:
    // Starts at a size other than the expected 900 x 500, so the test passes only if launch really
    // asks for that size.
    eng::Size size_{1136, 640};
};
std::unique_ptr<eng::Backend> fakeWindowFactory(const std::string& title) {
    gOpenedTitle = title;
    return std::make_unique<FakeWindow>();
}

class AppFlowWithoutViewTest : public AppFlowTest {
protected:
    // Plain options leave the director without a view, which the test asserts before it launches.
    AppFlowWithoutViewTest() : AppFlowTest(test::Harness::Options{}) {}
};

TEST_F(AppFlowWithoutViewTest, LaunchOpensMyGameAt900By500WhenThereIsNoView) {
    eng::Director* director = eng::Director::getInstance();
    ASSERT_EQ(director->getOpenGLView(), nullptr);
    // Emptied so that a title left from an earlier run cannot satisfy the check.
    gOpenedTitle.clear();
    eng::GLView::setDefaultBackendFactory(fakeWindowFactory);

    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    eng::GLView* view = director->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(gOpenedTitle, "My Game");
    EXPECT_EQ(view->getTitle(), "My Game");
    EXPECT_EQ(view->getFrameSize().width, 900);
    EXPECT_EQ(view->getFrameSize().height, 500);
    // The design area stays 1136 x 640 whatever the window.
    EXPECT_EQ(director->getVisibleSize().width, 1136);
    EXPECT_EQ(director->getVisibleSize().height, 640);
    // The director and the default factory are shared and outlive this test; left as they are, a
    // later test would start with the fake window.
    director->setOpenGLView(nullptr);
    eng::GLView::setDefaultBackendFactory(nullptr);
}

TEST_F(AppFlowTest, BackgroundStopsTheLoopAndPausesOnlyTheMusic) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    h_.step();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->playBackgroundMusic("sound/music.wav");
    const int effect = audio->playEffect("sound/click.wav", true);
    // Forgets the calls that started the sounds, so the counts below cover the background and
    // foreground hooks alone.
    h_.audio().clear();

    app_.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(h_.audio().countOf("pauseBackgroundMusic"), 1);
    // Effects could be silenced by several calls, so each is ruled out by name before the effect
    // itself is asked.
    EXPECT_EQ(h_.audio().countOf("pauseEffect"), 0);
    EXPECT_EQ(h_.audio().countOf("pauseAllEffects"), 0);
    EXPECT_EQ(h_.audio().countOf("stopAllEffects"), 0);
    EXPECT_FALSE(h_.audio().isEffectPaused(effect));

    // Ten seconds in the background: the 0.5 s timer must not have moved.
    h_.step(600);
    EXPECT_TRUE(runningLoadingScreen(h_));

    app_.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    EXPECT_EQ(h_.audio().countOf("resumeBackgroundMusic"), 1);
    // These 27 frames and the one before the pause make 28, about 0.47 s of running time. The next
    // 4 bring it to 32, past the 30 frames of the half second. Background time that counted would
    // have brought the hand-over before this point.
    h_.step(kFramesBeforeHandOver - 2);
    EXPECT_TRUE(runningLoadingScreen(h_));
    h_.step(kFramesAfterHandOver - kFramesBeforeHandOver + 2);
    EXPECT_TRUE(eng::Director::getInstance()->isInTransition());
}

class LoadingSceneTest : public AppFlowTest {};

TEST_F(LoadingSceneTest, ShowsTheLabelOverTheBackgroundAtTheCentre) {
    h_.run(LoadingScene::createScene());
    h_.step();
    auto* label = h_.findFirst<eng::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Loading...");
    EXPECT_FLOAT_EQ(label->getFontSize(), 40);
    // Half of the 1136 x 640 design area, the same centre the background is checked against.
    EXPECT_FLOAT_EQ(label->getPositionX(), 568);
    EXPECT_FLOAT_EQ(label->getPositionY(), 320);
    EXPECT_EQ(label->getLocalZOrder(), 1);

    auto* background = h_.findFirst<eng::Sprite>();
    ASSERT_NE(background, nullptr);
    EXPECT_FLOAT_EQ(background->getPositionX(), 568);
    EXPECT_FLOAT_EQ(background->getPositionY(), 320);
    EXPECT_EQ(background->getLocalZOrder(), 0);
    const float width = background->getContentSize().width;
    EXPECT_GT(width, 0) << "Graphics/background.png is missing";
    // The expectation above does not stop the test, so this guard keeps a missing picture from
    // causing a division by zero.
    if (width > 0) {
        // Both scales come from the width: a picture 568 wide would be doubled both ways, whatever
        // its height.
        EXPECT_FLOAT_EQ(background->getScaleX(), 1136 / width);
        EXPECT_FLOAT_EQ(background->getScaleY(), 1136 / width);  // uniform
    }
}

// The number in the tag counts on from scene to scene, so the expected 0 needs a counter that
// starts afresh for this test. After 31 frames the half-second fade is still running, which shows
// that the title screen takes its tag before the fade ends.
TEST_F(LoadingSceneTest, TakesTheFirstSceneTagAndTheTitleScreenTheSecond) {
    h_.run(LoadingScene::createScene());
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag(), "LoadingScene0");
    h_.step(kFramesAfterHandOver);
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag(), "TitleScene1");
}

TEST_F(LoadingSceneTest, HandsOverAfterHalfASecondThenFadesForHalfASecond) {
    h_.run(LoadingScene::createScene());
    h_.step(kFramesBeforeHandOver);
    EXPECT_TRUE(runningLoadingScreen(h_));

    h_.step(kFramesAfterHandOver - kFramesBeforeHandOver);
    eng::Director* director = eng::Director::getInstance();
    ASSERT_TRUE(director->isInTransition());
    // During a transition the running scene is the transition itself. The cast gives null for
    // another kind, so this also checks that it is a fade.
    auto* fade = dynamic_cast<eng::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    // Entered from the loading screen: the title screen's first-entry flag.
    ASSERT_NE(fade->getInScene(), nullptr);
    // Asserted before the next line reads child 0, which must exist.
    ASSERT_EQ(fade->getInScene()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<TitleScene*>(fade->getInScene()->getChildren()[0]), nullptr);

    h_.step(35);  // the fade and a few frames more
    EXPECT_FALSE(director->isInTransition());
    EXPECT_NE(h_.findFirst<TitleScene>(), nullptr);
    EXPECT_EQ(h_.findFirst<LoadingScene>(), nullptr);
}

TEST_F(LoadingSceneTest, TheTitleScreenFromStartUpIsAFirstEntry) {
    h_.run(LoadingScene::createScene());
    h_.step(kFramesBeforeHandOver);
    // The flag is static and may already be true, so it is cleared to show that changeScene sets
    // it. The direct call comes one frame short of the timer's own hand-over.
    TitleScene::firstEntry = false;
    h_.findFirst<LoadingScene>()->changeScene();
    EXPECT_TRUE(TitleScene::firstEntry);
}

TEST_F(LoadingSceneTest, SeedsTheRandomSequenceFromTheClock) {
    const double start = 1'712'345'678.25;
    // The quarter second is there to be dropped: the cast makes the seed 1712345678. The two
    // numbers expected from that seed are drawn first, since srand48 and lrand48 share one global
    // state.
    srand48(static_cast<long>(start));
    const long first = lrand48(), second = lrand48();
    srand48(1);  // something else, so a missing seed shows

    // The clock is set before the scene exists, so the seed is right whether it is taken at
    // creation or on entry. No frame is stepped afterwards, because any other draw would shift the
    // sequence.
    h_.clock().set(start);
    h_.run(LoadingScene::createScene());
    EXPECT_EQ(lrand48(), first);
    EXPECT_EQ(lrand48(), second);
}

}  // namespace

namespace {

TEST(LibraryLoad, CreatesTheOneApplicationAndLogsOneLine) {
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });
    AppDelegate* first = onLibraryLoaded();
    AppDelegate* again = onLibraryLoaded();
    // The sink writes to a local vector, so it is removed before the first ASSERT, which would
    // leave the function on failure.
    eng::setLogSink({});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(eng::Application::getInstance(), first);
    // One line for two calls: the second only returns the existing application.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(lines[0].rfind("main: ", 0), 0u) << lines[0];  // under the tag "main"
}

}  // namespace
