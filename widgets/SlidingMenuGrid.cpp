#include "widgets/SlidingMenuGrid.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {
constexpr int kItemZ = 1;
constexpr int kLabelZ = 10;

eng::Size windowSize() { return eng::Director::getInstance()->getWinSize(); }
}  // namespace

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows,
                                                const eng::Vec2& position, const eng::Vec2& spacing) {
    return menuWithArray(items, cols, rows, position, spacing, false);
}

SlidingMenuGrid* SlidingMenuGrid::menuWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows,
                                                const eng::Vec2& position, const eng::Vec2& spacing,
                                                bool verticalPaging) {
    auto* grid = new (std::nothrow) SlidingMenuGrid();
    if (!grid) return nullptr;
    if (!grid->initWithArray(items, cols, rows, position, spacing, verticalPaging)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

bool SlidingMenuGrid::initWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows,
                                    const eng::Vec2& position, const eng::Vec2& spacing, bool verticalPaging) {
    if (!eng::Layer::init()) return false;
    // A page needs at least one place; anything else would divide the items
    // into no pages at all.
    if (cols < 1 || rows < 1) return false;
    selectedItem = nullptr;
    setSwallowsTouches(false);
    setTouchEnabled(true);

    menu = eng::Menu::create();
    addChild(menu, 0);
    for (eng::MenuItem* item : items)
        if (item) menu->addChild(item, kItemZ, item->getTag());
    // The grid tells taps from swipes; the menu would take every press itself.
    menu->setTouchEnabled(false);

    this->spacing = spacing;
    currentPage = 0;
    moving = false;
    this->rows = rows;
    menuOrigin = position;
    swipeDeadZone = 10.0f;
    this->verticalPaging = verticalPaging;
    animSpeed = 1.0f;
    if (verticalPaging)
        buildGridVertical(cols, rows);
    else
        buildGrid(cols, rows);
    // The items already stand at position; the layer itself stays where the
    // first page is shown, as after any page move, so a page looks the same
    // however it was reached.
    setPosition(GetPositionOfCurrentPage());
    return true;
}

void SlidingMenuGrid::buildGrid(int cols, int rows) { layOut(cols, rows, false); }

void SlidingMenuGrid::buildGridVertical(int cols, int rows) { layOut(cols, rows, true); }

void SlidingMenuGrid::layOut(int cols, int rows, bool stacked) {
    const eng::Size win = windowSize();
    const eng::Vec2 p = getPosition();
    pageCount = 0;
    int c = 0, r = 0;
    for (eng::Node* child : menu->getChildren()) {
        // Side by side, page k starts k windows to the right; stacked, k below.
        const float pageX = stacked ? 0 : pageCount * win.width;
        const float pageY = stacked ? pageCount * win.height : 0;
        child->setPosition(p.x + menuOrigin.x + c * spacing.x + pageX,
                           p.y + (win.height - menuOrigin.y) - r * spacing.y - pageY);
        if (++c == cols) {
            c = 0;
            if (++r == rows) {
                r = 0;
                ++pageCount;
            }
        }
    }
    // The partly filled last page.
    if (cols * rows * pageCount < static_cast<int>(menu->getChildrenCount())) ++pageCount;
}

eng::MenuItem* SlidingMenuGrid::GetItemWithinTouch(eng::Touch* touch) const {
    const eng::Vec2 location = touch->getLocation();
    for (eng::Node* child : menu->getChildren()) {
        auto* item = dynamic_cast<eng::MenuItem*>(child);
        if (!item) continue;
        const eng::Vec2 local = item->convertToNodeSpace(location);
        const eng::Size size = item->getContentSize();
        if (eng::Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

eng::Vec2 SlidingMenuGrid::GetPositionOfPage(int page) const {
    const eng::Size win = windowSize();
    if (verticalPaging) return eng::Vec2(0, page * win.height);
    return eng::Vec2(-page * win.width, 0);
}

eng::Vec2 SlidingMenuGrid::GetPositionOfCurrentPage() const { return GetPositionOfPage(currentPage); }

eng::Vec2 SlidingMenuGrid::GetPositionOfCurrentPageWithOffset(float offset) const {
    eng::Vec2 position = GetPositionOfCurrentPage();
    if (verticalPaging)
        position.y += offset;
    else
        position.x += offset;
    return position;
}

void SlidingMenuGrid::moveToCurrentPage(bool animated) {
    if (animated) {
        stopAllActions();
        runAction(eng::MoveTo::create(animSpeed * kPageMoveSeconds, GetPositionOfCurrentPage()));
    } else {
        setPosition(GetPositionOfCurrentPage());
    }
}

int SlidingMenuGrid::clampPage(int page) const {
    if (page < 1) return 1;
    if (page > pageCount) return pageCount;
    return page;
}

void SlidingMenuGrid::gotoPage(int page, bool animated) {
    if (pageCount == 0) return;
    page = clampPage(page);
    setPosition(GetPositionOfCurrentPage());
    stopAllActions();
    currentPage = page - 1;
    moveToCurrentPage(animated);
}

void SlidingMenuGrid::setPageLabel(int page, eng::Node* label) {
    if (!label || pageCount == 0) return;
    addChild(label, kLabelZ);
    page = clampPage(page);
    const eng::Size win = windowSize();
    const eng::Size size = label->getContentSize();
    const float top = win.height - menuOrigin.y - rows * spacing.y - size.height / 2;
    if (verticalPaging)
        label->setPosition(menuOrigin.x + size.width / 2, top - (page - 1) * win.height);
    else
        label->setPosition(menuOrigin.x + (page - 1) * win.width + size.width / 2, top);
}

bool SlidingMenuGrid::onTouchBegan(eng::Touch* touch, eng::Event*) {
    if (pageCount == 0 || !isEffectivelyVisible()) return false;
    touchOrigin = touch->getLocation();
    return true;
}

// The grid stays put under a moving finger; only the release decides.
void SlidingMenuGrid::onTouchMoved(eng::Touch*, eng::Event*) {}

void SlidingMenuGrid::onTouchEnded(eng::Touch* touch, eng::Event*) {
    touchStop = touch->getLocation();
    moveDelta = verticalPaging ? touchStop.y - touchOrigin.y : touchStop.x - touchOrigin.x;
    moveDelta = std::trunc(moveDelta);
    if (std::fabs(moveDelta) > kSwipeThreshold) moving = true;

    if (moving) {
        // Sideways pages come from the right (a swipe to the left shows the
        // next one); stacked pages come from below (a swipe up).
        const bool forward = verticalPaging ? moveDelta > 0 : moveDelta <= 0;
        if (forward) {
            if (currentPage + 1 < pageCount) ++currentPage;
        } else if (currentPage > 0) {
            --currentPage;
        }
        moveToCurrentPage(true);
        moving = false;
        return;
    }

    selectedItem = GetItemWithinTouch(touch);
    if (!selectedItem || !selectedItem->isEnabled()) return;
    // The call-back may take the item, or this grid, away.
    eng::RefPtr<SlidingMenuGrid> keepGrid(this);
    eng::RefPtr<eng::MenuItem> item = selectedItem;
    item->selected();
    item->activate();
    // Released, so no longer pressed: without this a button stays on its
    // pressed picture (and a popping button enlarged) after the tap.
    item->unselected();
}
