#pragma once
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace eng {
class Menu;
class MenuItem;
}  // namespace eng

// Menu items laid out as pages of cols x rows, one window wide each (or one
// window high, with vertical paging), flipped by a swipe of more than 30
// units; a shorter touch is a tap on the item under the finger. The items sit
// in an engine menu whose own touch handling is off: the grid takes every
// touch itself (without swallowing it) and hit-tests the items.
//
// position is where the first item of every page sits (x from the window's
// left edge, y down from its top edge); spacing is the distance between two
// columns and two rows. Pages are numbered from 1 in gotoPage and
// setPageLabel, from 0 in currentPage. A grid without items shows nothing and
// ignores touches and page calls.
class SlidingMenuGrid : public eng::Layer {
public:
    static SlidingMenuGrid* menuWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows,
                                          const eng::Vec2& position, const eng::Vec2& spacing);
    static SlidingMenuGrid* menuWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows,
                                          const eng::Vec2& position, const eng::Vec2& spacing,
                                          bool verticalPaging);
    bool initWithArray(const std::vector<eng::MenuItem*>& items, int cols, int rows, const eng::Vec2& position,
                       const eng::Vec2& spacing, bool verticalPaging);

    void buildGrid(int cols, int rows);
    void buildGridVertical(int cols, int rows);
    // The first item whose content rectangle holds the touch (visible or not,
    // enabled or not), or nullptr.
    eng::MenuItem* GetItemWithinTouch(eng::Touch* touch) const;
    void moveToCurrentPage(bool animated);
    // Where the grid layer sits while page (from 0) is shown.
    eng::Vec2 GetPositionOfPage(int page) const;
    eng::Vec2 GetPositionOfCurrentPage() const;
    eng::Vec2 GetPositionOfCurrentPageWithOffset(float offset) const;
    // page from 1, clamped to the pages there are.
    void gotoPage(int page, bool animated);
    // Adds label (z 10) with its left edge at the page's first column and its
    // top edge one row below the page's last row.
    void setPageLabel(int page, eng::Node* label);

    float GetSwipeDeadZone() const { return swipeDeadZone; }
    void SetSwipeDeadZone(float deadZone) { swipeDeadZone = deadZone; }
    bool IsVerticallyPaged() const { return verticalPaging; }
    void SetVerticalPaging(bool vertical) { verticalPaging = vertical; }
    bool isMoving() const { return moving; }
    int getPageCount() const { return pageCount; }
    int getCurrentPage() const { return currentPage; }
    eng::MenuItem* getSelectedItem() const { return selectedItem.get(); }
    eng::Menu* getMenu() const { return menu; }

    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

    // A touch that moves further than this along the paging axis is a swipe.
    static constexpr int kSwipeThreshold = 30;
    static constexpr float kPageMoveSeconds = 0.3f;

protected:
    SlidingMenuGrid() = default;

private:
    void layOut(int cols, int rows, bool stacked);
    int clampPage(int page) const;

    eng::RefPtr<eng::MenuItem> selectedItem;  // held: the item may leave the menu later
    eng::Vec2 spacing;
    eng::Vec2 menuOrigin;
    eng::Vec2 touchOrigin;
    eng::Vec2 touchStop;
    int pageCount = 0;
    int currentPage = 0;
    bool moving = false;
    bool verticalPaging = false;
    float moveDelta = 0;
    float swipeDeadZone = 10.0f;  // kept for its accessors; paging uses kSwipeThreshold
    float animSpeed = 1.0f;
    int rows = 0;
    eng::Menu* menu = nullptr;  // child of the grid
};
