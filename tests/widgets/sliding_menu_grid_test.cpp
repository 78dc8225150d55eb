/*
 * Drives a paged menu grid with synthetic touches and page calls, and checks where its items land,
 * which page it settles on and which item a tap activates. The fixture builds a grid of 3 by 4
 * places, runs it in a new scene and steps one frame; after that a case swipes, taps or calls
 * gotoPage and steps the clock until the slide is over. Item call-backs append to a shared list,
 * so a missed or doubled activation shows up there. Paging moves the whole grid by one screen size
 * per page while the items keep their places inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/play_fixture.h"
#include "tests/support/Harness.h"
#include "widgets/SlidingMenuGrid.h"

namespace {

using test::kH;
using test::kW;
// Measured from the top left corner of a page, while node positions count up from the bottom. The
// item in column 1, row 1 is therefore at x = 100 + 150 = 250 and y = 640 - 120 - 110 = 410.
const eng::Vec2 kOrigin(100, 120);
const eng::Vec2 kSpacing(150, 110);
// Twelve places a page: 13 items need two pages, and the 30 used by the paging cases need three
// (12, 12 and 6).
constexpr int kCols = 3, kRows = 4;

class SlidingMenuGridTest : public ::testing::Test {
protected:
    // The member h is constructed before this body runs, so the engine is already up when the
    // frame is registered.
    SlidingMenuGridTest() { play::registerFrame("grid_test_item.png", 100, 60); }

    // count items whose call-backs record their index in `tapped`.
    std::vector<eng::MenuItem*> makeItems(int count) {
        std::vector<eng::MenuItem*> items;
        for (int i = 0; i < count; ++i) {
            auto* sprite = eng::Sprite::createWithSpriteFrameName("grid_test_item.png");
            // The index is captured by value, so each call-back keeps its own number.
            items.push_back(eng::MenuItemSprite::create(sprite, nullptr, [this, i](eng::Ref*) { tapped.push_back(i); }));
        }
        return items;
    }
    // Running the new scene replaces the one before, so a loop can call this once per case and
    // start from an unpaged grid. The list of taps is not cleared here.
    SlidingMenuGrid* show(int count, bool vertical = false) {
        SlidingMenuGrid* grid =
            SlidingMenuGrid::menuWithArray(makeItems(count), kCols, kRows, kOrigin, kSpacing, vertical);
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(grid);
        h.run(scene);
        h.step(1);
        return grid;
    }
    // A finger put down where no item is and lifted delta further along the
    // paging axis.
    void swipe(bool vertical, float delta) {
        // Clear of the items on the page shown: their centres lie no further right than x = 400
        // and no lower than y = 190.
        const eng::Vec2 from(1000, 40);
        const eng::Vec2 to = vertical ? eng::Vec2(from.x, from.y + delta) : eng::Vec2(from.x + delta, from.y);
        h.touchDown(from.x, from.y);
        h.step(1);
        // No frame is stepped between the move and the lift, so a caller sees the grid as the lift
        // left it, before any slide has advanced.
        h.touchMove(to.x, to.y);
        h.touchUp(to.x, to.y);
    }
    // Relies on the menu holding nothing but the items, in the order they were given.
    eng::MenuItem* item(SlidingMenuGrid* grid, int index) {
        return static_cast<eng::MenuItem*>(grid->getMenu()->getChildren()[index]);
    }

    test::Harness h;
    std::vector<int> tapped;
};

// Items fill a row from left to right, then the next row down, then the next page. Index 23 is
// place 11 of page 2, so column 2, row 3: x = 100 + 300 = 400, and when stacked y = 640 - 120 -
// 330 - 640 = -450.
TEST_F(SlidingMenuGridTest, LaysItemsOutInPagesOfColumnsAndRows) {
    const struct {
        int items;
        bool vertical;
        int pages;
        int index;            // an item to look at
        eng::Vec2 position;   // in the grid's space
    } cases[] = {
        {13, false, 2, 12, {kOrigin.x + kW, kH - kOrigin.y}},  // the 13th opens page 2
        {12, false, 1, 11, {kOrigin.x + 2 * kSpacing.x, kH - kOrigin.y - 3 * kSpacing.y}},
        {13, false, 2, 4, {kOrigin.x + kSpacing.x, kH - kOrigin.y - kSpacing.y}},
        {1, false, 1, 0, {kOrigin.x, kH - kOrigin.y}},
        {25, false, 3, 24, {kOrigin.x + 2 * kW, kH - kOrigin.y}},
        {13, true, 2, 12, {kOrigin.x, kH - kOrigin.y - kH}},  // stacked: page 2 is below
        {24, true, 2, 23, {kOrigin.x + 2 * kSpacing.x, kH - kOrigin.y - 3 * kSpacing.y - kH}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + (c.vertical ? " stacked" : " side by side"));
        SlidingMenuGrid* grid = show(c.items, c.vertical);
        EXPECT_EQ(grid->getPageCount(), c.pages);
        EXPECT_EQ(grid->getCurrentPage(), 0);
        EXPECT_EQ(grid->getMenu()->getChildrenCount(), size_t(c.items));
        EXPECT_EQ(item(grid, c.index)->getPosition(), c.position);
        EXPECT_EQ(grid->GetSwipeDeadZone(), 10.0f);
        EXPECT_EQ(grid->IsVerticallyPaged(), c.vertical);
    }
}

TEST_F(SlidingMenuGridTest, ASwipeLongerThanThirtyUnitsTurnsOnePage) {
    const struct {
        bool vertical;
        int startPage;  // from 0
        float delta;
        int page;       // afterwards
        bool isTap;
    } cases[] = {
        {false, 0, -30, 0, true},       // 30 is still a tap
        {false, 0, -30.9f, 0, true},    // truncated to 30
        {false, 0, -31, 1, false},      // to the left: the next page
        {false, 1, 31, 0, false},       // to the right: back
        {false, 0, 31, 0, false},       // nothing before the first page
        {false, 2, -31, 2, false},      // nothing after the last
        {false, 1, -400, 2, false},     // one page however far
        {true, 0, 31, 1, false},        // stacked: up is forward
        {true, 1, -31, 0, false},
        {true, 0, -31, 0, false},
        {true, 0, 30, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + (c.vertical ? " stacked" : " side by side") + " from page " +
                     std::to_string(c.startPage));
        SlidingMenuGrid* grid = show(30, c.vertical);
        // gotoPage counts pages from 1 but getCurrentPage counts from 0, hence the + 1 here.
        grid->gotoPage(c.startPage + 1, false);
        swipe(c.vertical, c.delta);
        // The page number changes at the lift, not when the slide ends, and isMoving is already
        // false although no frame of the slide has run.
        EXPECT_EQ(grid->getCurrentPage(), c.page);
        EXPECT_FALSE(grid->isMoving());
        h.stepSeconds(0.35f);
        EXPECT_EQ(grid->getPosition(), grid->GetPositionOfPage(c.page));
        EXPECT_TRUE(tapped.empty());
    }
}

TEST_F(SlidingMenuGridTest, ASwipePastEitherEndStillSettlesOnThePage) {
    for (const auto& [startPage, delta] : {std::pair{0, 80.0f}, std::pair{2, -80.0f}}) {
        SlidingMenuGrid* grid = show(30);
        grid->gotoPage(startPage + 1, false);
        // Starts 45 units off the page. The swipe then has no page to turn to, yet it must still
        // bring the grid back.
        grid->setPosition(grid->GetPositionOfCurrentPageWithOffset(45));  // as if nudged
        swipe(false, delta);
        EXPECT_EQ(grid->getCurrentPage(), startPage);
        // Looking partway tells a slide from a jump: the grid must not have arrived yet, but must
        // be there 0.2 s later.
        h.stepSeconds(0.15f);
        EXPECT_NE(grid->getPosition(), grid->GetPositionOfPage(startPage));  // on its way
        h.stepSeconds(0.2f);
        EXPECT_EQ(grid->getPosition(), grid->GetPositionOfPage(startPage));
    }
}

TEST_F(SlidingMenuGridTest, GotoPageClampsToThePagesThereAre) {
    const struct {
        int page;  // from 1
        int currentPage;
    } cases[] = {{0, 0}, {-3, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {99, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        SlidingMenuGrid* grid = show(30);
        grid->gotoPage(c.page, false);
        EXPECT_EQ(grid->getCurrentPage(), c.currentPage);
        // Each page shifts the grid left by one screen width, so page 3 is at x = -2 * 1136 =
        // -2272, with no frame needed.
        EXPECT_EQ(grid->getPosition(), eng::Vec2(-c.currentPage * kW, 0));
        // Animated: from where the page shown so far is, in 0.3 s.
        grid->gotoPage(1, false);
        grid->gotoPage(c.page, true);
        // The animated call has moved nothing yet, since no frame has run.
        EXPECT_EQ(grid->getPosition(), eng::Vec2(0, 0));
        h.stepSeconds(0.3f);
        EXPECT_EQ(grid->getPosition(), eng::Vec2(-c.currentPage * kW, 0));
    }
}

TEST_F(SlidingMenuGridTest, ATapActivatesTheEnabledItemUnderTheFingerOnce) {
    SlidingMenuGrid* grid = show(13);
    eng::MenuItem* fifth = item(grid, 4);
    // The item's position is in its parent's space, while taps are given in design coordinates.
    const eng::Vec2 at = fifth->getParent()->convertToWorldSpace(fifth->getPosition());
    h.tap(at.x, at.y);
    // Once: the items' own menu takes no touches.
    EXPECT_EQ(tapped, std::vector<int>{4});
    EXPECT_EQ(grid->getSelectedItem(), fifth);
    EXPECT_FALSE(fifth->isSelected());  // released, not left pressed

    tapped.clear();
    h.tap(at.x + kW, at.y);  // the 13th item is on page 2, off the screen
    EXPECT_TRUE(tapped.empty());
    grid->gotoPage(2, false);
    // Page 2 puts the grid at x = -1136, so the 13th item, at 1236 inside it, shows at 100, the
    // first place on screen.
    h.tap(kOrigin.x, kH - kOrigin.y);
    EXPECT_EQ(tapped, std::vector<int>{12});
}

TEST_F(SlidingMenuGridTest, ATapOnADisabledItemActivatesNothingButIsRecorded) {
    SlidingMenuGrid* grid = show(5);
    eng::MenuItem* second = item(grid, 1);
    second->setEnabled(false);
    h.tap(kOrigin.x + kSpacing.x, kH - kOrigin.y);
    EXPECT_TRUE(tapped.empty());
    // The selected item tells what the last tap hit, whether or not it was activated; a tap on
    // nothing resets it to null.
    EXPECT_EQ(grid->getSelectedItem(), second);
    h.tap(1000, 40);  // nothing there
    EXPECT_EQ(grid->getSelectedItem(), nullptr);
}

// The label's centre is half its 80 by 30 size to the right of and below the point one row under
// the last. For page 1 that is x = 100 + 40 = 140 and y = 640 - 120 - 440 - 15 = 65.
TEST_F(SlidingMenuGridTest, PageLabelSitsOneRowBelowThePageAtItsFirstColumn) {
    const struct {
        bool vertical;
        int page;
        eng::Vec2 expected;
    } cases[] = {
        {false, 1, {kOrigin.x + 40, kH - kOrigin.y - kRows * kSpacing.y - 15}},
        {false, 2, {kOrigin.x + kW + 40, kH - kOrigin.y - kRows * kSpacing.y - 15}},
        {false, 0, {kOrigin.x + 40, kH - kOrigin.y - kRows * kSpacing.y - 15}},       // clamped to 1
        {false, 7, {kOrigin.x + 2 * kW + 40, kH - kOrigin.y - kRows * kSpacing.y - 15}},  // to the last
        {true, 2, {kOrigin.x + 40, kH - kOrigin.y - kH - kRows * kSpacing.y - 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.vertical ? " stacked" : " side by side"));
        SlidingMenuGrid* grid = show(30, c.vertical);
        eng::Node* label = eng::Node::create();
        label->setContentSize(eng::Size(80, 30));
        grid->setPageLabel(c.page, label);
        EXPECT_EQ(label->getParent(), grid);
        EXPECT_EQ(label->getLocalZOrder(), 10);
        EXPECT_EQ(label->getPosition(), c.expected);
    }
    SlidingMenuGrid* grid = show(3);
    const size_t children = grid->getChildrenCount();
    // A null label is ignored and adds no child.
    grid->setPageLabel(1, nullptr);
    EXPECT_EQ(grid->getChildrenCount(), children);
}

// The first page shows in the same place when the grid is new and after
// paging back to it (the items already carry the grid's position).
TEST_F(SlidingMenuGridTest, TheFirstPageLooksTheSameBeforeAndAfterPaging) {
    SlidingMenuGrid* grid = show(20);
    eng::MenuItem* first = item(grid, 0);
    const eng::Vec2 before = first->convertToWorldSpace(eng::Vec2::ZERO);
    EXPECT_EQ(grid->getPosition(), eng::Vec2(0, 0));
    swipe(false, -100);
    // Lets the slide finish, so the swipe back starts from a settled page.
    h.stepSeconds(0.4f);
    swipe(false, 100);
    h.stepSeconds(0.4f);
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_EQ(first->convertToWorldSpace(eng::Vec2::ZERO), before);
}

TEST_F(SlidingMenuGridTest, AGridWithoutItemsShowsNothingAndIgnoresTouchesAndPageCalls) {
    SlidingMenuGrid* grid = show(0);
    EXPECT_EQ(grid->getPageCount(), 0);
    // With no pages there is nothing to clamp to, so both the direct and the animated call must
    // leave the grid alone.
    grid->gotoPage(1, false);
    grid->gotoPage(5, true);
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_EQ(grid->getPosition(), eng::Vec2(0, 0));
    const size_t children = grid->getChildrenCount();
    grid->setPageLabel(1, eng::Node::create());
    EXPECT_EQ(grid->getChildrenCount(), children);
    swipe(false, -100);
    h.tap(500, 300);
    h.stepSeconds(0.4f);
    EXPECT_EQ(grid->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(grid->getSelectedItem(), nullptr);
}

// Columns and rows must each be at least 1. The pair -1, -1 matters because its product is 1,
// which a check of the product alone would accept.
TEST_F(SlidingMenuGridTest, APageNeedsAtLeastOnePlace) {
    for (const auto& [cols, rows] : {std::pair{0, 4}, std::pair{3, 0}, std::pair{-1, -1}})
        EXPECT_EQ(SlidingMenuGrid::menuWithArray(makeItems(3), cols, rows, kOrigin, kSpacing), nullptr);
}

// The grid shares each touch: a layer under it still gets it.
TEST_F(SlidingMenuGridTest, TouchesAreClaimedButNotSwallowed) {
    class Below : public eng::Layer {
    public:
        bool onTouchBegan(eng::Touch*, eng::Event*) override {
            ++began;
            return true;
        }
        int began = 0;
    };
    auto* below = new Below();
    below->init();
    // Gives up the reference that new returned; the scene keeps the layer alive once it is added
    // below.
    below->autorelease();
    below->setTouchEnabled(true);
    SlidingMenuGrid* grid = SlidingMenuGrid::menuWithArray(makeItems(4), kCols, kRows, kOrigin, kSpacing);
    eng::Scene* scene = eng::Scene::create();
    // The grid is in front, so if it swallowed the touch the layer behind would count 0.
    scene->addChild(below, 0);
    scene->addChild(grid, 1);
    h.run(scene);
    h.tap(kOrigin.x, kH - kOrigin.y);
    EXPECT_EQ(tapped, std::vector<int>{0});
    EXPECT_EQ(below->began, 1);
}

}  // namespace
