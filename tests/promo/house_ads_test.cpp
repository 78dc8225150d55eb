/*
 * Tests the advertisement layer of the title screen against a local promotion server. The fixture
 * prepares a picture and a reply, openTitle runs the scene and hands back its ads layer, and the
 * waiting helpers step frames until the reply or the picture has come in over the network. The
 * overlays do not exist until the reply has been accepted, so a test waits for adLoaded before
 * touching them, and a picture is requested only once its overlay is shown. Results are read from
 * the layer, the cache in GlobalConfig, the server's request counts and the links recorded by the
 * host.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "engine/host/HostInterface.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/TitleScene.h"
#include "promo/MoreAppContainer.h"
#include "promo/PelomarAds.h"
#include "promo/PromoRequest.h"
#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "tests/promo/PromoFixture.h"
#include "widgets/ButtonFocus.h"

namespace {

using test::kCx;
using test::kCy;
using test::kH;
using test::kW;
const eng::Vec2 kOptionButton{kCx + 490, kCy - 250};
// The launch frame is centred and covers 0.7 of the screen each way, so half of that from the
// centre gives its top right corner, where the close button sits.
const eng::Vec2 kLaunchClose{kCx + kW * 0.7f / 2, kCy + kH * 0.7f / 2};
constexpr const char* kAppLink = "http://promo.example/app";

class HouseAdsTest : public promotest::PromoTest {
protected:
    // Delegates to the constructor below, so the server is prepared in one place whichever harness
    // options a subclass passes.
    HouseAdsTest() : HouseAdsTest(test::Harness::Options{}) {}
    explicit HouseAdsTest(const test::Harness::Options& options) : PromoTest(options) {
        server.setPicture("ad.png", promotest::pngBytes(200, 100));
        // The raw string stops right after the opening quote of appUrl. The link is appended and
        // the last piece closes the quote and the object. The server puts its own address in place
        // of {{base}}, as the cached picture address checked below shows.
        server.setReply(promo::kAdPath, R"({"thumbnailUrl":"{{base}}/pictures/ad.png","appUrl":")" +
                                            std::string(kAppLink) + "\"}");
    }
    // Returns null when no title scene is found. Unlike the wait helpers it takes no further step,
    // so a test sees the layer before any reply has been handled.
    PelomarAds* openTitle(bool firstEntry) {
        h.run(TitleScene::scene(firstEntry));
        title = h.findFirst<TitleScene>();
        return title ? title->adsLayer : nullptr;
    }
    // True once the reply has been accepted and the overlays are built, false when the time runs
    // out. The picture may still be on its way.
    bool waitForAd() {
        return stepUntil([&] { return title->adsLayer && title->adsLayer->adLoaded; });
    }
    // The launch menu is empty until the picture arrives as its first child, so a count of 1 means
    // it is in place. This comes true only when the overlay was shown, since a hidden one requests
    // nothing.
    bool waitForLaunchPicture() {
        return stepUntil([&] { return ads()->launchMenu && ads()->launchMenu->getChildrenCount() == 1; });
    }
    PelomarAds* ads() const { return title->adsLayer; }
    // The link is the first argument of each recorded call. Links are listed in the order they
    // were opened, counted from the last time the host's record was cleared.
    std::vector<std::string> linksOpened() {
        std::vector<std::string> links;
        for (const auto& call : h.host().callsOf("showWebview")) links.push_back(call.args.at(0).s);
        return links;
    }

    TitleScene* title = nullptr;
};

TEST_F(HouseAdsTest, TheLaunchAdShowsOverTheFirstTitleScreen) {
    PelomarAds* layer = openTitle(true);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(TitleScene::firstEntry) << "cleared once the layer exists";
    EXPECT_TRUE(layer->showLaunchAd);
    EXPECT_FALSE(layer->adLoaded);
    EXPECT_EQ(layer->getLocalZOrder(), 10);
    ASSERT_TRUE(waitForAd());
    EXPECT_TRUE(layer->isShowingLauchAd());
    EXPECT_FALSE(layer->isShowingQuitAd());
    EXPECT_EQ(server.requestCount(promo::kAdPath), 1);
    EXPECT_EQ(server.lastBody(promo::kAdPath), promotest::kParams) << "the host's parameters, byte for byte";
    EXPECT_EQ(layer->appUrl, kAppLink);

    ASSERT_TRUE(waitForLaunchPicture());
    const eng::Node* picture = layer->launchMenu->getChildren().at(0);
    // The picture is stretched to the frame less 10 units, each axis on its own, so its
    // proportions are not kept. If kW were 1000, the 200 pixel width would be scaled by (700 - 10)
    // / 200 = 3.45.
    EXPECT_FLOAT_EQ(picture->getScaleX(), (kW * 0.7f - 10) / 200);
    EXPECT_FLOAT_EQ(picture->getScaleY(), (kH * 0.7f - 10) / 100);

    GlobalConfig* config = GlobalConfig::getInstance();
    // The accepted reply is also kept in GlobalConfig, from where a later title screen takes it
    // without a request.
    EXPECT_TRUE(config->adCacheValid);
    EXPECT_EQ(config->adAppUrl, kAppLink);
    EXPECT_EQ(config->adThumbnailUrl, pictureUrl("ad.png"));
}

TEST_F(HouseAdsTest, RepliesThatAreNoAdvertisementBuildNothing) {
    struct Case {
        const char* name;
        std::string reply;
        promoserver::Mode mode;
    };
    // The fragment has no braces of its own, so a case can put it behind an ErrorCode or inside an
    // array. Its links are valid, which means those cases are refused for what surrounds them.
    const std::string urls = R"("thumbnailUrl":"{{base}}/pictures/ad.png","appUrl":"http://a/app")";
    // The presence of ErrorCode is enough to refuse a reply, whatever its value: 0 and null are
    // both turned down although good links follow.
    const std::vector<Case> cases = {
        {"ErrorCode with links", "{\"ErrorCode\":0," + urls + "}", promoserver::Mode::NORMAL},
        {"ErrorCode null", "{\"ErrorCode\":null," + urls + "}", promoserver::Mode::NORMAL},
        {"an array", "[{" + urls + "}]", promoserver::Mode::NORMAL},
        {"no picture", R"({"appUrl":"http://a/app"})", promoserver::Mode::NORMAL},
        {"link not a string", R"({"thumbnailUrl":"{{base}}/pictures/ad.png","appUrl":5})", promoserver::Mode::NORMAL},
        {"error object", "", promoserver::Mode::ERROR_OBJECT},
        {"garbage", "", promoserver::Mode::GARBAGE},
        {"huge body", "", promoserver::Mode::HUGE_BODY},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases with an empty text leave the previous reply set and depend on the server mode for
        // their answer.
        if (!c.reply.empty()) server.setReply(promo::kAdPath, c.reply);
        server.setMode(c.mode);
        PelomarAds* layer = openTitle(true);
        ASSERT_NE(layer, nullptr);
        sent += 1;
        // The server's count runs on over the cases, so the third case waits for a total of 3.
        // That the count grows each time also shows that no refused reply was cached, since a
        // cached one would save the request.
        ASSERT_TRUE(stepUntil([&] { return server.requestCount(promo::kAdPath) == sent; }));
        // Nothing visible marks a refused reply, so the test gives it real time to arrive and be
        // handled. The huge body gets longer because it takes longer to transfer.
        settle(c.mode == promoserver::Mode::HUGE_BODY ? 1.0 : 0.3);
        EXPECT_FALSE(layer->adLoaded);
        EXPECT_EQ(layer->launchAd, nullptr);
        EXPECT_EQ(layer->quitAd, nullptr);
        EXPECT_FALSE(GlobalConfig::getInstance()->adCacheValid);
    }
    EXPECT_EQ(pictureRequests("ad.png"), 0);
    // With no advertisement the back key quits at once.
    h.pressBack();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(HouseAdsTest, ALaterTitleScreenTakesTheCachedAdWithoutAskingAgain) {
    openTitle(true);
    ASSERT_TRUE(waitForAd());
    ASSERT_TRUE(waitForLaunchPicture());

    // Replaces the first title scene, so the layer from the first call must not be used after
    // this. The cache outlives it.
    PelomarAds* second = openTitle(false);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->adLoaded) << "built at once from the cache";
    EXPECT_NE(second->launchAd, nullptr);
    EXPECT_FALSE(second->isShowingLauchAd()) << "no launch flag: the overlay stays hidden";
    // Gives an unwanted second request time to reach the server. Without the wait the counts below
    // could pass simply because they were read too early.
    settle();
    EXPECT_EQ(server.requestCount(promo::kAdPath), 1);
    EXPECT_EQ(pictureRequests("ad.png"), 1);
}

TEST_F(HouseAdsTest, WithoutTheLaunchFlagNoPictureIsRequestedAndBackQuits) {
    PelomarAds* layer = openTitle(false);
    ASSERT_TRUE(waitForAd());
    // The overlay is built but stays hidden, and its picture is left unrequested until it is
    // shown. Back therefore has nothing to close and quits at once.
    EXPECT_NE(layer->launchAd, nullptr);
    EXPECT_FALSE(layer->isShowingLauchAd());
    settle();
    EXPECT_EQ(pictureRequests("ad.png"), 0);
    h.pressBack();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(HouseAdsTest, BackHidesTheLaunchAdFirstThenQuits) {
    PelomarAds* layer = openTitle(true);
    ASSERT_TRUE(waitForAd());
    // Pressed without waiting for the picture, so hiding must work while it is still loading.
    h.pressBack();
    EXPECT_FALSE(layer->isShowingLauchAd());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    h.pressBack();
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(HouseAdsTest, ThePictureHidesTheOverlayAndOpensTheLinkTheCloseButtonOnlyHides) {
    PelomarAds* layer = openTitle(true);
    ASSERT_TRUE(waitForAd());
    ASSERT_TRUE(waitForLaunchPicture());
    h.tap(kCx, kCy);
    h.step();
    EXPECT_FALSE(layer->isShowingLauchAd());
    EXPECT_EQ(linksOpened(), std::vector<std::string>{kAppLink});
    EXPECT_TRUE(h.logContains("open link"));

    // Shows the same overlay again to try the other way out. The link list is not cleared, so a
    // size still at 1 proves that the close button opened nothing.
    layer->setLaunchAdVisible(true);
    h.tap(kLaunchClose.x, kLaunchClose.y);
    h.step();
    EXPECT_FALSE(layer->isShowingLauchAd());
    EXPECT_EQ(linksOpened().size(), 1u);
}

TEST_F(HouseAdsTest, TheQuitAdRequestsItsPictureOnce) {
    PelomarAds* layer = openTitle(false);
    ASSERT_TRUE(waitForAd());
    // Hiding an overlay that was never shown must not set off the picture request.
    layer->setQuitAdVisible(false);
    settle(0.1);
    EXPECT_EQ(pictureRequests("ad.png"), 0);
    layer->setQuitAdVisible(true);
    EXPECT_TRUE(layer->isShowingQuitAd());
    ASSERT_TRUE(stepUntil([&] { return layer->quitMenu->getChildrenCount() == 4; })) << "three buttons and the picture";
    layer->setQuitAdVisible(false);
    EXPECT_FALSE(layer->isShowingQuitAd());
    // The second showing reuses the picture: the server still counts one request, and the menu
    // stays at four children and does not gain a second copy.
    layer->setQuitAdVisible(true);
    settle();
    EXPECT_EQ(pictureRequests("ad.png"), 1);
    EXPECT_EQ(layer->quitMenu->getChildrenCount(), 4u);
}

TEST_F(HouseAdsTest, QuitAdButtons) {
    PelomarAds* layer = openTitle(false);
    ASSERT_TRUE(waitForAd());
    // The button row lies 25 units above the bottom edge of the screen.
    const float buttonY = kCy - kH / 2 + 25;

    layer->setQuitAdVisible(true);
    h.tap(kW - 44 - 100, buttonY);  // cancel, anchored at its right end
    h.step();
    EXPECT_FALSE(layer->isShowingQuitAd());
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());

    layer->setQuitAdVisible(true);
    // The picture is a menu item that exists only after its download, so the tap on it has to wait
    // for the fourth child.
    ASSERT_TRUE(stepUntil([&] { return layer->quitMenu->getChildrenCount() == 4; }));
    h.tap(kCx, kCy + 10);  // the picture
    h.step();
    EXPECT_FALSE(layer->isShowingQuitAd());
    EXPECT_EQ(linksOpened(), std::vector<std::string>{kAppLink});

    layer->setQuitAdVisible(true);
    h.tap(kCx, buttonY);  // more
    // Waits for the flip to finish. A scene count of 2 then shows that the title screen is still
    // underneath and was not replaced.
    h.stepSeconds(0.7f);
    EXPECT_FALSE(layer->isShowingQuitAd());
    EXPECT_NE(h.findFirst<MoreAppContainer>(), nullptr) << "pushed behind a flip";
    EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 2u);
}

TEST_F(HouseAdsTest, QuitAdYesEndsTheGame) {
    PelomarAds* layer = openTitle(false);
    ASSERT_TRUE(waitForAd());
    layer->setQuitAdVisible(true);
    // The yes button starts 44 units from the left edge, and the tap lands 100 units inside it,
    // mirroring the cancel button on the right.
    h.tap(44 + 100, kCy - kH / 2 + 25);
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(HouseAdsTest, AReplyAfterTheTitleWasLeftIsIgnored) {
    // In this mode the server takes the request and holds its reply until releaseHeld(), which
    // lets the test decide that the title screen goes first.
    server.setMode(promoserver::Mode::SILENT);
    openTitle(true);
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    // Changes the scene tag as well as the scene, as moving on to the level map would. The reply
    // released afterwards must neither fill the cache nor start a picture request.
    GlobalConfig::getInstance()->setSceneTag("LevelScene");
    h.run(eng::Scene::create());
    h.step(2);
    server.releaseHeld();
    settle();
    EXPECT_FALSE(GlobalConfig::getInstance()->adCacheValid);
    EXPECT_EQ(pictureRequests("ad.png"), 0);
}

TEST_F(HouseAdsTest, AHangingPictureKeepsTheSpinnerTurningAndTheOverlayClosable) {
    // Only the pictures hang. The advertisement reply still comes, so the overlay is built and
    // shows its spinner.
    server.setPictureMode(promoserver::Mode::SILENT);
    PelomarAds* layer = openTitle(true);
    ASSERT_TRUE(waitForAd());
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    eng::Node* spinner = nullptr;
    // The spinner is recognised as the child with a running action, since it is the part that
    // turns.
    for (eng::Node* child : layer->launchAd->getChildren())
        if (child->getNumberOfRunningActions() > 0) spinner = child;
    ASSERT_NE(spinner, nullptr);
    const float before = spinner->getRotation();
    h.stepSeconds(0.75f);  // half a turn
    // Adding 720 before taking the remainder keeps the result positive if the angle has wrapped.
    // Going from 350 to 170 gives -180 + 720 = 540, which leaves 180.
    EXPECT_NEAR(std::fmod(spinner->getRotation() - before + 720.0f, 360.0f), 180.0f, 2.0f);
    h.tap(kLaunchClose.x, kLaunchClose.y);
    h.step();
    EXPECT_FALSE(layer->isShowingLauchAd());
}

TEST_F(HouseAdsTest, KeysWorkTheOverlayNotTheTitleUnderIt) {
    // The focus is static state shared between tests, so it is hidden here to start from a known
    // point and hidden again at the end.
    ButtonFocus::hide();
    PelomarAds* layer = openTitle(true);
    ASSERT_TRUE(waitForAd());
    ASSERT_TRUE(waitForLaunchPicture());
    // Each pass parses a script of one line for frame 0 and plays it at once. The first enter only
    // brings up the focus, and the second presses the button that has it.
    for (const char* line : {"key enter", "key enter"}) {  // show the focus, then press
        const ScriptParseResult parsed = parseInputScript(std::string("0 ") + line + "\n");
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ScriptPlayer(parsed.events).dispatchFrame(0);
        h.step();
    }
    EXPECT_FALSE(layer->isShowingLauchAd()) << "the close button took the key";
    EXPECT_EQ(h.findFirst<TitleScene>(), title) << "nothing under the dimmer was pressed";
    EXPECT_TRUE(linksOpened().empty());
    ButtonFocus::hide();
}

// The same server setup with a harness that really draws, so that pixels can be read back.
class HouseAdsDrawnTest : public HouseAdsTest {
protected:
    HouseAdsDrawnTest() : HouseAdsTest(test::Harness::Options::drawing()) {}
    // Sums the three colour channels, giving 0 for black and 765 for white. Alpha is left out.
    int brightness(int x, int y) {
        const eng::Color4B c = h.pixelAt(x, y);
        return c.r + c.g + c.b;
    }
};

TEST_F(HouseAdsDrawnTest, TheDimmerDarkensTheScreenAndTakesItsTouches) {
    PelomarAds* layer = openTitle(true);
    ASSERT_TRUE(waitForAd());
    // Outside the frame: the sky of the title picture.
    h.draw();
    const int dimmed = brightness(30, 600);
    h.tap(kOptionButton.x, kOptionButton.y);
    h.stepSeconds(0.6f);
    EXPECT_FALSE(title->isSettingOpen()) << "the dimmer took the tap";

    layer->setLaunchAdVisible(false);
    h.draw();
    const int clear = brightness(30, 600);
    // A dark spot in the picture would make the ratio below meaningless, so the undimmed pixel
    // must be reasonably bright first.
    EXPECT_GT(clear, 200);
    // Black at 200 of 255 lets 55/255, about 0.22, through. A clear value of 600 would drop to
    // about 129, well under the limit of 600 * 0.35 = 210.
    EXPECT_LT(dimmed, clear * 0.35) << "black at 200 of 255 leaves about a fifth of the light";
    // The same tap now opens the settings, which proves that the earlier one hit the right place
    // and was stopped by the overlay.
    h.tap(kOptionButton.x, kOptionButton.y);
    h.stepSeconds(0.6f);
    EXPECT_TRUE(title->isSettingOpen());
}

}  // namespace
