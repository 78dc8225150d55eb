/*
 * Shows a scrolling list of promoted apps, fetched with one request and revealed page by page.
 * init builds the header and an empty list; the request goes out when the enter transition has
 * finished, and the reply is kept in document, from which the first page and each later one are
 * cut. nextIndex counts the elements read and cellCount the cells made; the two differ once an
 * element is skipped, so paging goes by the first and layout by the second. Touches drag the list
 * or tap a cell, and updatePosition brings the list back within its limits after each touch.
 */
#include "promo/MoreAppContainer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/GlobalConfig.h"
#include "app/SceneFlow.h"
#include "app/Screen.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "promo/MoreAppCell.h"
#include "promo/PromoRequest.h"
#include "widgets/ButtonFocus.h"

namespace {

// The list lies below the title bar, so cells scrolled upwards disappear behind it, while the
// caption and the back button stay on top of the bar.
enum ScreenZ {
    kBackgroundZ = 0,
    kListZ = 2,
    kSpinnerZ = 3,
    kFailureZ = 3,
    kTitleBarZ = 10,
    kCaptionZ = 11,
    kBackMenuZ = 11,
};
constexpr int kLoadMoreZ = 15;  // inside the list, over the cells
constexpr float kTitleBarHeight = 55;
constexpr float kBackButtonInset = 10;
constexpr float kSpinnerSeconds = 1.0f;
// Cells span 95 hundredths of the screen's width.
constexpr float kCellWidthShare = 95.0f / 100;

using screen::fit;

}  // namespace

eng::Scene* MoreAppContainer::createScene() { return screen::sceneWith<MoreAppContainer>(); }

MoreAppContainer::MoreAppContainer() { eng::log("Initialize Ads!"); }

MoreAppContainer* MoreAppContainer::create() {
    return screen::initAndAutorelease(new (std::nothrow) MoreAppContainer());
}

std::string MoreAppContainer::moreAppsRequestUrl() { return promo::serverUrl(promo::kMoreAppsPath); }

// The backdrop, the title bar with its caption and the back button; the
// back button is returned for the focus to start on.
eng::MenuItem* MoreAppContainer::addHeader() {
    const float w = visibleSize.width, h = visibleSize.height;
    const float ox = visibleOrigin.x, oy = visibleOrigin.y;

    eng::Sprite* background = eng::Sprite::create("PelomarAd/bg.png");
    background->setAnchorPoint({0.5f, 1.0f});
    background->setPosition(ox + w / 2, oy + h);
    // The picture is one unit wide, so the visible width itself is its scale.
    background->setScale(w, fit(h, background->getContentSize().height));
    addChild(background, kBackgroundZ);

    eng::Sprite* titleBar = eng::Sprite::create("PelomarAd/tieude.png");
    const float t = titleBar->getContentSize().height;
    titleBar->setAnchorPoint({0.5f, 1.0f});
    titleBar->setPosition(ox + w / 2, oy + h);
    titleBar->setScale(fit(w, titleBar->getContentSize().width), fit(kTitleBarHeight, t));
    addChild(titleBar, kTitleBarZ);
    // Measured from the bottom of the visible area, so visibleOrigin.y has to be added to place
    // something in the layer.
    headerBottom = h - t;

    eng::Label* caption = eng::Label::createWithSystemFont("MORE APPS", "fonts/arial.ttf", 20, eng::Size::ZERO,
                                                           eng::TextHAlignment::CENTER,
                                                           eng::TextVAlignment::CENTER);
    caption->setAnchorPoint({0.5f, 0.5f});
    caption->setPosition(ox + w / 2, oy + h - t / 2);
    caption->setTextColor(eng::Color4B(255, 255, 255, 255));
    addChild(caption, kCaptionZ);

    eng::MenuItemImage* back = eng::MenuItemImage::create(
        "PelomarAd/backoff.png", "PelomarAd/backon.png", [this](eng::Ref* sender) { menuBackCallback(sender); });
    back->setAnchorPoint({0.0f, 0.5f});
    // Given without the origin because the menu itself is placed there.
    back->setPosition(kBackButtonInset, h - t / 2);
    eng::Menu* backMenu = eng::Menu::create();
    backMenu->setPosition(ox, oy);
    backMenu->addChild(back);
    addChild(backMenu, kBackMenuZ);
    return back;
}

// The scrolling list, its spinner until the first reply and the load-more button under it.
void MoreAppContainer::addList() {
    const float w = visibleSize.width, h = visibleSize.height;
    const float ox = visibleOrigin.x, oy = visibleOrigin.y;

    listNode = eng::Node::create();
    listNode->setAnchorPoint({0.0f, 1.0f});
    // The node's own y = 0 lies at the lower edge of the header. Cells therefore have negative y,
    // and raising the node brings later cells into view.
    listNode->setPosition(ox, oy + headerBottom);
    addChild(listNode, kListZ);

    spinner = eng::Sprite::create("PelomarAd/loading-small.png");
    spinner->setPosition(w / 2, h / 2);
    spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(kSpinnerSeconds, 360)));
    addChild(spinner, kSpinnerZ);

    eng::MenuItemImage* loadMore =
        eng::MenuItemImage::create("PelomarAd/load-more.png", "PelomarAd/load-more on.png",
                                   [this](eng::Ref* sender) { menuNextCallback(sender); });
    loadMore->setAnchorPoint({0.5f, 1.0f});
    // Hangs from the menu's own position, which addMoreAppCell moves to the lower edge of the
    // newest cell.
    loadMore->setPosition(w / 2, 0);
    loadMoreMenu = eng::Menu::create();
    loadMoreMenu->setPosition(0, 0);
    loadMoreMenu->addChild(loadMore);
    loadMoreMenu->setVisible(false);
    listNode->addChild(loadMoreMenu, kLoadMoreZ);
}

bool MoreAppContainer::init() {
    if (!eng::Layer::init()) return false;
    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    GlobalConfig* config = GlobalConfig::getInstance();
    // Read before the next line overwrites it; leave needs the old tag. The new one must be in
    // place before any cell asks for its icon, since the loader stamps each request with the
    // current tag.
    sceneTagBelow = config->getSceneTag();
    config->setSceneTag("MoreAppScene");
    listLoaded = false;
    listReady = false;

    // The header comes first because it sets headerBottom, by which addList places the list.
    eng::MenuItem* back = addHeader();
    addList();

    ButtonFocus* focus = ButtonFocus::create();
    focus->setPreferredItem(back);
    addChild(focus, ButtonFocus::kZOrder);

    selectedCell = nullptr;
    cellCount = 0;
    appCount = 0;
    nextIndex = 0;
    setKeyboardEnabled(true);
    // The list scrolls under the finger while the buttons keep theirs.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

void MoreAppContainer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    // The engine can call this again when the scene is entered anew; requestSent keeps that from
    // sending a second request.
    if (!requestSent) startMoreAppLoad();
}

void MoreAppContainer::startMoreAppLoad() {
    listLoaded = false;
    requestSent = true;
    getResultFromURL(moreAppsRequestUrl());
}

void MoreAppContainer::getResultFromURL(const std::string& url) {
    // The reference held by the call-back keeps this screen alive until the reply has been
    // handled, even if the user leaves in the meantime.
    eng::RefPtr<MoreAppContainer> self(this);
    promo::postPromoRequest(url, [self](eng::HttpResponse* response) {
        self->onHttpRequestCompleted(eng::HttpClient::getInstance(), response);
    });
}

void MoreAppContainer::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    // One list per screen: a second reply would stack a second set of cells.
    if (listReady) return;
    responseText = promo::takeReplyText(response);
    document = promo::readMoreAppsReply(responseText);
    if (document.isArray) {
        appCount = static_cast<int>(document.elements.size());
        listLoaded = true;
        // addCells has to run before showLoadMoreIfNeeded, which compares the nextIndex it
        // advances with appCount. With fewer elements than a page, the first page is simply
        // shorter.
        addCells(0, std::min(kPageSize, appCount));
        showLoadMoreIfNeeded();
        listReady = true;
    }
    // Reached with listLoaded false when the reply is no array; listReady then stays false too,
    // and updatePosition does nothing. An empty array counts as loaded and gives an empty list
    // without this message.
    if (!listLoaded) {
        eng::Label* failed = eng::Label::createWithSystemFont("Load More App Failed!", "Arial", 30, eng::Size::ZERO,
                                                              eng::TextHAlignment::CENTER,
                                                              eng::TextVAlignment::CENTER);
        failed->setAnchorPoint({0.5f, 0.5f});
        failed->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        addChild(failed, kFailureZ);
    }
    spinner->setVisible(false);
}

// Takes the elements from first up to but not including end. An empty one gives no cell but still
// moves nextIndex on. With a page of 10 and 25 elements, for instance, the calls cover 0 to 9, 10
// to 19 and 20 to 24, and the load-more button goes when nextIndex reaches 25.
void MoreAppContainer::addCells(int first, int end) {
    int i = first;
    for (; i < end; ++i) {
        const std::string& json = document.elements[static_cast<size_t>(i)];
        if (!json.empty()) addMoreAppCell(json);
    }
    nextIndex = std::max(nextIndex, i);
}

void MoreAppContainer::addMoreAppCell(const std::string& json) {
    MoreAppCell* cell = MoreAppCell::create();
    cell->initCell(json, visibleSize.width * kCellWidthShare, kCellHeight);
    // Cells are anchored at their lower edge, hence the extra cell height. Were the height 100 and
    // the pitch 110, the first cell would sit at -100 and the second at -210, with a gap of 10
    // between them.
    const float lowerEdge = -(kCellHeight + kCellPitch * static_cast<float>(cellCount));
    cell->setAnchorPoint({0.5f, 0.0f});
    cell->setPosition(visibleSize.width / 2, lowerEdge);
    cells.emplace_back(cell);
    listNode->addChild(cell);
    loadMoreMenu->setPosition(0, lowerEdge);
    // Goes up even when initCell found no app in the text, so that the empty cell keeps its place
    // and the next one is not laid over it.
    cellCount += 1;
}

// Shown while elements of the reply are left unread. (Counting cells instead
// would keep the button up for good once an element was skipped, and would
// start the next page inside the last one.)
void MoreAppContainer::showLoadMoreIfNeeded() { loadMoreMenu->setVisible(nextIndex < appCount); }

void MoreAppContainer::menuNextCallback(eng::Ref*) {
    // Taken before the new cells are added, so it is the index of the first of them. Its upper
    // edge lies at -(pitch * start) in the list, and raising the list by just that much puts it
    // right under the header.
    const int start = cellCount;
    addCells(nextIndex, std::min(nextIndex + kPageSize, appCount));
    showLoadMoreIfNeeded();
    listNode->stopAllActions();
    listNode->runAction(eng::MoveTo::create(
        kSettleSeconds, eng::Vec2(visibleOrigin.x, visibleOrigin.y + kCellPitch * static_cast<float>(start) + headerBottom)));
}

void MoreAppContainer::moveListTo(float y) {
    listNode->runAction(eng::MoveTo::create(kSettleSeconds, eng::Vec2(visibleOrigin.x, y)));
}

// Settles the list after a touch: back to the top when it was pulled down too far or is too short
// to scroll, up to its end when it was pushed past that, and otherwise left where it is.
void MoreAppContainer::updatePosition() {
    if (!listReady) return;
    const float y = listNode->getPositionY();
    const float oy = visibleOrigin.y;
    // Compared with headerBottom itself, as the list's resting place is
    // measured without the origin.
    if (y < headerBottom) {
        moveListTo(oy + headerBottom);
        return;
    }
    // Without a cell there is no last edge to keep in view: back to the top.
    if (!cells.empty() && cells.back()->getPositionY() < -headerBottom) {
        const float bottom = listNode->convertToWorldSpace(cells.back()->getPosition()).y;
        const float margin = loadMoreMenu->isVisible() ? kLoadMoreMargin : 0;
        // The last cell's lower edge has risen above the bottom of the view, or above the room
        // kept for the load-more button while that is shown.
        if (bottom > margin) {
            const float n = static_cast<float>(cellCount);
            moveListTo(oy + headerBottom + kCellPitch * (n + 1) - visibleSize.height - kTitleBarHeight + margin);
        }
        return;
    }
    moveListTo(oy + headerBottom);
}

bool MoreAppContainer::onTouchBegan(eng::Touch* touch, eng::Event*) {
    // Stops a settling move, which would otherwise go on pulling the list against the finger; it
    // must come before listStart is read.
    listNode->stopAllActions();
    const eng::Vec2 location = touch->getLocation();
    // Cell boxes are in the list's coordinates, so the touch has to be converted; the drag below
    // uses the unconverted point, because the list itself moves.
    const eng::Vec2 inList = listNode->convertToNodeSpace(location);
    selectedCell = nullptr;
    for (const eng::RefPtr<MoreAppCell>& cell : cells) {
        if (cell->getBoundingBox().containsPoint(inList)) {
            selectedCell = cell.get();
            selectedCell->select();
            break;
        }
    }
    touchStart = location;
    listStart = listNode->getPosition();
    // Claims the touch even when it hit no cell, as the list can be dragged from anywhere.
    return true;
}

void MoreAppContainer::onTouchMoved(eng::Touch* touch, eng::Event*) {
    const float dy = touch->getLocation().y - touchStart.y;
    // Past the slop the touch is a drag for good: moving the finger back does not select the cell
    // again, so nothing opens on release.
    if (std::fabs(dy) > kTapSlop && selectedCell) {
        selectedCell->deselect();
        selectedCell = nullptr;
    }
    // Worked out from the start of the touch and not from the last move, so no error builds up: a
    // list that began at 500 is at 520 when the finger is 20 higher.
    listNode->setPosition(listStart.x, listStart.y + dy);
}

void MoreAppContainer::onTouchEnded(eng::Touch*, eng::Event*) {
    if (selectedCell) {
        MoreAppCell* tapped = selectedCell;
        // Cleared before active hands over to the host, so no selection is left while the link is
        // being opened.
        selectedCell = nullptr;
        tapped->active();
        tapped->deselect();
    }
    updatePosition();
}

void MoreAppContainer::onTouchCancelled(eng::Touch*, eng::Event*) {
    // A finger taken away (a transition starting) opens nothing and leaves no
    // cell lit.
    if (selectedCell) selectedCell->deselect();
    selectedCell = nullptr;
    updatePosition();
}

void MoreAppContainer::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (key == eng::EventKeyboard::KeyCode::KEY_BACK) leave();
}

void MoreAppContainer::menuBackCallback(eng::Ref*) { leave(); }

// The back button and the back key both end here, so the tag is restored whichever way the user
// leaves.
void MoreAppContainer::leave() {
    // The screen below comes back, and with it its tag: what this screen
    // still has on its way is then dropped instead of reaching freed cells.
    GlobalConfig::getInstance()->sceneTag = sceneTagBelow;
    SceneFlow::go(SceneFlow::Route::kMoreAppsBack);
}
