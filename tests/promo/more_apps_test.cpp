/*
 * Tests the scrolling list of further apps, from the server's reply to the cells, paging, touch
 * handling and leaving the screen. Small builders make the JSON, openList sets it as the reply and
 * pushes the list over a plain scene, and waitForReply steps until the list is ready or its
 * failure label appears. The list is laid out downwards from listNode, so positions are checked by
 * comparing that node's height with the header's lower edge. Both the list and its icons load over
 * the network, so tests wait for a condition or let real time pass before they count anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "engine/host/HostInterface.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "menus/TitleScene.h"
#include "promo/MoreAppCell.h"
#include "promo/MoreAppContainer.h"
#include "promo/PromoRequest.h"
#include "tests/promo/PromoFixture.h"

namespace {

using test::kH;
using test::kW;
// The header takes the top 55 units. A list at rest has its node exactly at this height, with the
// first cell's top edge touching the header.
constexpr float kHeaderBottom = kH - 55;

// Makes one complete entry whose title, link and text carry n, so that order and identity can be
// checked later. The star value is sent as a string, which lets a test pass text that is not a
// number.
std::string app(int n, const std::string& star = "4") {
    return "{\"appUrl\":\"http://promo.example/app/" + std::to_string(n) +
           "\",\"thumbnailUrl\":\"{{base}}/pictures/icon.png\",\"title\":\"App " + std::to_string(n) +
           "\",\"description\":\"About app " + std::to_string(n) + "\",\"star\":\"" + star + "\"}";
}

// Puts a comma before each element but the first, so a count of 0 gives the valid empty list [].
std::string appList(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + app(i);
    return text + "]";
}

class MoreAppsTest : public promotest::PromoTest {
protected:
    MoreAppsTest() { server.setPicture("icon.png", promotest::pngBytes(64, 64)); }

    // The list pushed over a plain scene, as the title screen pushes it.
    MoreAppContainer* openList(const std::string& reply) {
        // The reply is set before the screen is created, because the screen sends its request by
        // itself.
        server.setReply(promo::kMoreAppsPath, reply);
        h.run(eng::Scene::create());
        // Sets the tag that a title screen underneath would have left, so a test can check that it
        // is given back when the list is popped.
        GlobalConfig::getInstance()->setSceneTag("TitleScene");
        eng::Director::getInstance()->pushScene(MoreAppContainer::createScene());
        h.step();
        list = h.findFirst<MoreAppContainer>();
        return list;
    }
    bool waitForReply() {
        // Accepts either outcome, so a bad reply ends the wait at once. A request that fails
        // outright gives neither sign, so tests of that case wait with settle() instead.
        return stepUntil([&] { return list->listReady || !failureLabels().empty(); });
    }
    std::vector<eng::Label*> failureLabels() {
        std::vector<eng::Label*> found;
        for (eng::Label* l : h.findAll<eng::Label>())
            if (l->getString() == "Load More App Failed!") found.push_back(l);
        return found;
    }
    // Titles in cell order. A cell that was made without data contributes an empty string.
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& cell : list->cells) out.push_back(cell->title);
        return out;
    }
    std::vector<std::string> linksOpened() {
        std::vector<std::string> links;
        for (const auto& call : h.host().callsOf("showWebview")) links.push_back(call.args.at(0).s);
        return links;
    }
    bool loadMoreShown() const { return list->loadMoreMenu->isVisible(); }
    // Presses the load-more button where it hangs now.
    void pressLoadMore() {
        const eng::Node* button = list->loadMoreMenu->getChildren().at(0);
        // The box is in the menu's coordinates, and the menu moves with the list, so its middle
        // has to be converted to scene coordinates before tapping.
        const eng::Rect box = button->getBoundingBox();
        const eng::Vec2 at = list->loadMoreMenu->convertToWorldSpace({box.getMidX(), box.getMidY()});
        // A failure here returns from this helper only, not from the calling test. It catches a
        // button that is scrolled off the screen or under the header, where a tap would miss it.
        ASSERT_TRUE(at.y > 0 && at.y < kHeaderBottom) << "the button is on screen at " << at.y;
        h.tap(at.x, at.y);
        h.step();
    }
    // Scene y of the middle of cell i.
    float cellMiddle(int i) const {
        // Cells are 100 high and 105 apart, so the lower edge of cell i is at -(100 + 105 * i) and
        // its middle 50 above that. For cell 1 this is -205 + 50 = -155 below the list's origin.
        return list->listNode->convertToWorldSpace({0, -(100 + 105.0f * i) + 50}).y;
    }
    float listY() const { return list->listNode->getPositionY(); }

    MoreAppContainer* list = nullptr;
};

TEST_F(MoreAppsTest, TwentyAppsComeEightAPageUntilTheButtonGoes) {
    ASSERT_NE(openList(appList(20)), nullptr);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(server.lastBody(promo::kMoreAppsPath), promotest::kParams);
    // appCount is the number of elements in the reply, while cellCount is the number of cells
    // built so far, here the first page of eight.
    EXPECT_EQ(list->appCount, 20);
    EXPECT_EQ(list->cellCount, 8);
    EXPECT_TRUE(loadMoreShown());
    EXPECT_FALSE(list->spinner->isVisible());

    struct Page {
        int cells;
        bool button;
        int firstNew;  // the cell that comes to the header's edge
    };
    // Each page adds up to eight cells: 8 become 16 with the button still there, then the last
    // four make 20 and the button goes. The scroll position leaves four cells below the header
    // with the button under them.
    for (const Page& page : {Page{16, true, 8}, Page{20, false, 16}}) {
        // Scroll until the button is on screen, as a player would.
        list->listNode->setPositionY(kHeaderBottom + 105.0f * (list->cellCount - 4));
        pressLoadMore();
        EXPECT_EQ(list->cellCount, page.cells);
        EXPECT_EQ(loadMoreShown(), page.button);
        // Lets the list finish the scroll it makes by itself after loading a page.
        h.stepSeconds(0.35f);
        // Moving the list up by 105 for each earlier cell brings the first new one to the top. For
        // cell 8 that is 840, and its top edge lies at -(100 + 840) + 100 = -840, so the two
        // cancel and it meets the header.
        EXPECT_FLOAT_EQ(listY(), kHeaderBottom + 105.0f * page.firstNew);
        EXPECT_NEAR(list->listNode->convertToWorldSpace({0, -(100 + 105.0f * page.firstNew) + 100}).y,
                    kHeaderBottom, 0.01f)
            << "the first new cell's top edge sits under the header";
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back("App " + std::to_string(i));
    EXPECT_EQ(titles(), expected);
    // Icons arrive after their cells. Once the last one is there, its placeholder must be hidden.
    ASSERT_TRUE(stepUntil([&] { return list->cells.back()->icon != nullptr; }));
    EXPECT_FALSE(list->cells.back()->placeholder->isVisible());
}

// The edge of the paging rule: one full page with nothing left over must not offer a page that
// would be empty.
TEST_F(MoreAppsTest, ExactlyEightAppsShowNoLoadMore) {
    openList(appList(8));
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(list->cellCount, 8);
    EXPECT_FALSE(loadMoreShown());
}

TEST_F(MoreAppsTest, SkippedElementsNeitherRepeatAnAppNorKeepTheButton) {
    // A number at index 2, an app without "star" at 9 and an error entry at 12.
    std::string reply = "[";
    for (int i = 0; i < 20; ++i) {
        std::string element = app(i);
        // The three odd elements have different effects. The number and the entry without a star
        // make no cell, while the error entry makes an empty cell that holds its place. Twenty
        // elements therefore give 18 cells.
        if (i == 2) element = "3";
        if (i == 9) element = R"({"appUrl":"u","thumbnailUrl":"t","title":"no star","description":"d"})";
        if (i == 12) element = R"({"ErrorCode":7})";
        reply += (i ? "," : "") + element;
    }
    openList(reply + "]");
    ASSERT_TRUE(waitForReply());
    // A page takes eight elements, not eight cells: indices 0 to 7 were used and index 2 gave
    // nothing, which leaves 7. The next page must start at index 8, or App 7 would appear twice.
    EXPECT_EQ(list->cellCount, 7) << "the number makes no cell but uses up its place";
    EXPECT_TRUE(loadMoreShown());
    list->listNode->setPositionY(kHeaderBottom + 105.0f * 3);
    pressLoadMore();
    list->listNode->setPositionY(kHeaderBottom + 105.0f * (list->cellCount - 4));
    h.stepSeconds(0.35f);
    // Set again because the scroll started by the first press has moved the list in the meantime.
    // With 14 cells by now, the list goes up by 10 cells and the button is back on screen.
    list->listNode->setPositionY(kHeaderBottom + 105.0f * (list->cellCount - 4));
    pressLoadMore();
    // The third page uses up indices 16 to 19. Counting cells against appCount would keep the
    // button, since 18 is less than 20.
    EXPECT_FALSE(loadMoreShown());
    const std::vector<std::string> expected = {"App 0",  "App 1",  "App 3",  "App 4",  "App 5",  "App 6",
                                               "App 7",  "App 8",  "App 10", "App 11", "",       "App 13",
                                               "App 14", "App 15", "App 16", "App 17", "App 18", "App 19"};
    EXPECT_EQ(titles(), expected);
    MoreAppCell* empty = list->cells[10].get();
    EXPECT_FALSE(empty->hasData());
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(empty->getContentSize().height, 100) << "an empty cell keeps its size and place";
    // Tapping it lights nothing and opens nothing.
    h.host().clear();
    // Puts cell 8 at the header's edge, so the empty cell two places below it is on screen and can
    // be touched.
    list->listNode->setPositionY(kHeaderBottom + 105.0f * 8);
    const float y = cellMiddle(10);
    h.touchDown(300, y);
    // The empty cell is still selected by the touch. It is the release that must notice it has no
    // data and open nothing.
    EXPECT_EQ(list->selectedCell, empty);
    h.touchUp(300, y);
    EXPECT_TRUE(linksOpened().empty());
}

TEST_F(MoreAppsTest, RepliesThatAreNoListSayLoadingFailed) {
    struct Case {
        const char* name;
        std::string reply;
        promoserver::Mode mode;
        bool failureLabel;  // false: the request itself failed, the spinner keeps turning
    };
    // The first four replies arrive and turn out not to be a list, which stops the spinner and
    // shows the label. The last one fails as a request, so there is no label and the spinner goes
    // on.
    const std::vector<Case> cases = {
        {"an object", R"({"ErrorCode":1})", promoserver::Mode::NORMAL, true},
        {"garbage", "", promoserver::Mode::GARBAGE, true},
        {"error object", "", promoserver::Mode::ERROR_OBJECT, true},
        {"nested too deep", std::string(64, '[') + std::string(64, ']'), promoserver::Mode::NORMAL, true},
        {"huge body", "", promoserver::Mode::HUGE_BODY, false},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setMode(c.mode);
        // Cases without a text of their own get a perfectly good list, so their failure can come
        // only from the server mode.
        openList(c.reply.empty() ? appList(3) : c.reply);
        ASSERT_NE(list, nullptr);
        sent += 1;
        // Requests are counted over all cases, so each one waits for the total to reach its own
        // number before settling.
        ASSERT_TRUE(stepUntil([&] { return server.requestCount(promo::kMoreAppsPath) == sent; }));
        settle(c.mode == promoserver::Mode::HUGE_BODY ? 1.0 : 0.3);
        EXPECT_EQ(failureLabels().size(), c.failureLabel ? 1u : 0u);
        EXPECT_EQ(list->spinner->isVisible(), !c.failureLabel);
        EXPECT_TRUE(list->cells.empty());
        EXPECT_FALSE(loadMoreShown());
        // Takes the list off the stack, and the step lets the change happen, before the next case
        // pushes its own.
        eng::Director::getInstance()->popScene();
        h.step();
    }
}

TEST_F(MoreAppsTest, AnEmptyListShowsNothingAndStillSettles) {
    openList("[]");
    ASSERT_TRUE(waitForReply());
    EXPECT_TRUE(list->listReady);
    EXPECT_TRUE(failureLabels().empty());
    EXPECT_FALSE(loadMoreShown());
    // Tries both directions: with no cells the list has nowhere to stay, so a pull down and a push
    // up must both end at the header.
    for (float dy : {-150.0f, 150.0f}) {
        h.drag({500, 300}, {500, 300 + dy}, 5);
        h.stepSeconds(0.35f);
        EXPECT_FLOAT_EQ(listY(), kHeaderBottom) << dy;
    }
}

TEST_F(MoreAppsTest, StarsFollowTheLeadingNumber) {
    // Only the number at the start counts: "3" gives 3 stars, "x" gives 0, and "4.5" stops at the
    // point and gives 4.
    openList("[" + app(0, "3") + "," + app(1, "x") + "," + app(2, "4.5") + "]");
    ASSERT_TRUE(waitForReply());
    std::vector<int> stars;
    for (const auto& cell : list->cells) {
        int n = 0;
        for (eng::Node* child : cell->getChildren()) {
            auto* sprite = dynamic_cast<eng::Sprite*>(child);
            // Stars are told from the cell's other sprites by the path of their texture, so a
            // sprite without a texture has to be skipped first.
            if (sprite && sprite->getTexture() &&
                sprite->getTexture()->getPath().find("PelomarAd/star.png") != std::string::npos)
                ++n;
        }
        stars.push_back(n);
    }
    EXPECT_EQ(stars, (std::vector<int>{3, 0, 4}));
}

TEST_F(MoreAppsTest, HostileTextsStayInsideTheirCell) {
    const std::string longTitle(200, 'W');
    // Inside the raw strings \n and \t stay as JSON escapes, so the parser turns them into a real
    // line break and tab. The label must show them as spaces. The markup and %s must come through
    // unchanged.
    openList("[" + std::string(R"({"appUrl":"u","thumbnailUrl":"t","title":")") + longTitle +
             R"(","description":"one\ntwo\tthree <b>%s</b>","star":"999"})" + "]");
    ASSERT_TRUE(waitForReply());
    ASSERT_EQ(list->cells.size(), 1u);
    const MoreAppCell* cell = list->cells[0].get();
    std::vector<const eng::Label*> labels;
    int stars = 0;
    for (eng::Node* child : cell->getChildren()) {
        if (auto* l = dynamic_cast<eng::Label*>(child)) labels.push_back(l);
        auto* s = dynamic_cast<eng::Sprite*>(child);
        if (s && s->getTexture() && s->getTexture()->getPath().find("PelomarAd/star.png") != std::string::npos) ++stars;
    }
    ASSERT_EQ(labels.size(), 2u);
    // The width left for text is the cell's width less a square as wide as the cell is high. The
    // title of 200 letters must be shortened to fit, which the trailing dots confirm.
    const float room = cell->cellWidth - cell->cellHeight;
    EXPECT_LE(labels[0]->getContentSize().width, room) << labels[0]->getString();
    EXPECT_EQ(labels[0]->getString().substr(labels[0]->getString().size() - 3), "...");
    EXPECT_EQ(labels[1]->getString(), "one two three <b>%s</b>") << "shown as text, never laid out or formatted";
    // A value of 999 is held at five stars.
    EXPECT_EQ(stars, 5);
}

TEST_F(MoreAppsTest, AFingerMovingTwentyUnitsOrLessTapsFartherDrags) {
    struct Case {
        float dy;
        bool opens;
    };
    // The limit is 20 units up or down and belongs to the tap: 20 and -20 still open the link,
    // while 21 is already a drag.
    const Case cases[] = {{0, true}, {20, true}, {-20, true}, {21, false}, {-60, false}};
    openList(appList(3));
    ASSERT_TRUE(waitForReply());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        h.host().clear();
        const float y = cellMiddle(1);
        h.touchDown(300, y);
        // The highlight follows the finger: it comes on with the touch and goes off at release,
        // whether that ends as a tap or a drag.
        EXPECT_TRUE(list->cells[1]->highlight->isVisible());
        h.step();
        h.touchMove(300, y + c.dy);
        h.step();
        h.touchUp(300, y + c.dy);
        EXPECT_FALSE(list->cells[1]->highlight->isVisible());
        EXPECT_EQ(linksOpened(), c.opens ? std::vector<std::string>{"http://promo.example/app/1"}
                                         : std::vector<std::string>{});
        h.stepSeconds(0.35f);
        // Three cells fit on the screen, so even after a drag the list returns to the header. That
        // also gives the next case the same starting position.
        EXPECT_FLOAT_EQ(listY(), kHeaderBottom) << "settled back";
    }
    // Between two cells nothing is selected and nothing opens.
    h.host().clear();
    // Cell 0 ends at -100 and cell 1 begins at -105, so -102.5 is the middle of the gap between
    // them.
    const float gap = list->listNode->convertToWorldSpace({0, -102.5f}).y;
    h.touchDown(300, gap);
    h.step();
    h.touchUp(300, gap);
    EXPECT_TRUE(linksOpened().empty());
}

TEST_F(MoreAppsTest, ReleasedListsSettle) {
    openList(appList(20));
    ASSERT_TRUE(waitForReply());
    struct Case {
        const char* name;
        float dy;
        float settledY;
    };
    // 8 cells reach below the screen; with the button shown the last cell's
    // lower edge comes to 50 units above the bottom.
    const float bottomStop = kHeaderBottom + 105.0f * 9 - kH - 55 + 50;
    // The stop works out at 885 whatever kH is, since the last cell's lower edge is at -835 and
    // must come to 50. If kH were 640, the header edge would be 585: a push of 150 ends at 735 and
    // stays, while 400 reaches 985 and comes back to 885.
    const Case cases[] = {
        {"pulled down", -120, kHeaderBottom},
        {"pushed up a little", 150, kHeaderBottom + 150},
        {"pushed up too far", 400, bottomStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->listNode->setPositionY(kHeaderBottom);
        h.drag({500, 300}, {500, 300 + c.dy}, 6);
        h.stepSeconds(0.35f);
        EXPECT_NEAR(listY(), c.settledY, 0.01f);
    }
    // A touch stops a settling move where it is.
    list->listNode->setPositionY(kHeaderBottom - 200);
    // A drag of no length is a touch and a release, which makes the list start settling from 200
    // units below its resting height. Three frames later it is still on its way.
    h.drag({500, 300}, {500, 300}, 1);
    h.step(3);
    h.touchDown(500, 300);
    const float stopped = listY();
    h.stepSeconds(0.35f);
    // The finger is still down here. The list must hold its place for longer than a settling move
    // takes, not just pause for a frame.
    EXPECT_FLOAT_EQ(listY(), stopped);
    h.touchUp(500, 300);
}

TEST_F(MoreAppsTest, AListThatFitsComesBackToTheTopAfterAPush) {
    openList(appList(3));
    ASSERT_TRUE(waitForReply());
    // The list follows the finger one to one, so it is 150 units up right after the release. Being
    // shorter than the screen, it may not stay there.
    h.drag({500, 200}, {500, 350}, 6);
    EXPECT_FLOAT_EQ(listY(), kHeaderBottom + 150);
    h.stepSeconds(0.35f);
    EXPECT_FLOAT_EQ(listY(), kHeaderBottom);
}

TEST_F(MoreAppsTest, BackPopsAndGivesTheTagBackSoLateRepliesAreDropped) {
    server.setMode(promoserver::Mode::SILENT);
    openList(appList(20));
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag().rfind("MoreAppScene", 0), 0u);
    // The tag ends in a running number, and two tags were set: first the one for the screen below,
    // then the list's own. If the counter stands at 7, the tag below is TitleScene5.
    const std::string below = "TitleScene" + std::to_string(GlobalConfig::getInstance()->sceneTagCounter - 2);
    h.pressBack();
    h.step();
    EXPECT_EQ(h.findFirst<MoreAppContainer>(), nullptr);
    EXPECT_EQ(GlobalConfig::getInstance()->getSceneTag(), below);
    // The reply is let go only after the pop, when the tag no longer names the list. It must then
    // be dropped without creating cells or asking for icons.
    server.releaseHeld();
    settle();
    EXPECT_TRUE(h.findAll<MoreAppCell>().empty());
    EXPECT_EQ(pictureRequests("icon.png"), 0) << "the late list made no cells";
}

TEST_F(MoreAppsTest, IconsOnTheirWayWhenTheScreenPopsAreDropped) {
    server.setPictureMode(promoserver::Mode::SILENT);
    openList(appList(8));
    ASSERT_TRUE(waitForReply());
    // The list itself has loaded, and at least one icon request is waiting at the server when the
    // screen goes.
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() >= 1; }));
    list->menuBackCallback(nullptr);
    h.step();
    // The popped screen is no longer there, so the pointer is cleared to keep anything below from
    // using it. The held pictures then arrive with no cell left to receive them.
    list = nullptr;
    server.releaseHeld();
    settle();
    EXPECT_EQ(h.findFirst<MoreAppContainer>(), nullptr);
}

TEST_F(MoreAppsTest, AHangingServerKeepsTheSpinnerTurning) {
    server.setMode(promoserver::Mode::SILENT);
    openList(appList(8));
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    const float before = list->spinner->getRotation();
    h.stepSeconds(0.25f);
    // A quarter of a second must give a quarter turn. The added 720 keeps the remainder positive
    // when the angle wraps past a full turn.
    EXPECT_NEAR(std::fmod(list->spinner->getRotation() - before + 720.0f, 360.0f), 90.0f, 2.0f);
    EXPECT_TRUE(list->spinner->isVisible());
    h.pressBack();
    h.step();
    EXPECT_EQ(h.findFirst<MoreAppContainer>(), nullptr) << "the player can always go back";
}

TEST_F(MoreAppsTest, TheTitleScreensMoreGamesButtonPushesTheList) {
    server.setReply(promo::kMoreAppsPath, appList(3));
    // This reply is refused as an advertisement, so no overlay gets in the way of the list.
    server.setReply(promo::kAdPath, R"({"ErrorCode":1})");
    h.run(TitleScene::scene(false));
    TitleScene* title = h.findFirst<TitleScene>();
    ASSERT_NE(title, nullptr);
    title->menuMoreCallback(nullptr);
    h.step();
    list = h.findFirst<MoreAppContainer>();
    ASSERT_NE(list, nullptr) << "pushed without a transition";
    EXPECT_EQ(eng::Director::getInstance()->getSceneCount(), 2u);
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(list->cellCount, 3);
    list->menuBackCallback(nullptr);
    h.step();
    // The same title scene is running again after the pop, not a new one. Entering it a second
    // time must leave its ads layer in place.
    EXPECT_EQ(h.runningScene(), title->getScene());
    EXPECT_EQ(title->adsLayer != nullptr, true) << "entered again, the title keeps its one ads layer";
}

}  // namespace
