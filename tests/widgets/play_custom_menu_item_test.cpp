/*
 * Checks CustomMenuItemSprite, a menu button with up to three pictures: how far it pops and
 * settles when pressed, which picture shows in which state, and when its callback runs. Touch
 * tests put the item into a running scene with show and then send touches and frame steps, while
 * several picture tests need no scene at all. The scale checks depend on the steps adding up to
 * the exact length of each phase of the motion, so step counts and step lengths belong together.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "tests/game/play_fixture.h"
#include "widgets/CustomMenuItemSprite.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    // The third frame differs in size from the other two, so an item's content size reveals which
    // picture it took its measure from.
    ButtonTest() {
        play::registerFrame("button_test_a.png", 100, 40);
        play::registerFrame("button_test_b.png", 100, 40);
        play::registerFrame("button_test_c.png", 60, 20);
    }
    static eng::Sprite* picture(const char* name) { return eng::Sprite::createWithSpriteFrameName(name); }

    // A running scene holding a menu with the item at (500, 300).
    void show(CustomMenuItemSprite* item) {
        eng::Scene* scene = eng::Scene::create();
        eng::Menu* menu = eng::Menu::create(item);
        // With the menu at the origin, the item's position is also the point to touch.
        menu->setPosition(0, 0);
        item->setPosition(500, 300);
        scene->addChild(menu);
        harness.run(scene);
        harness.step(1);
    }

    test::Harness harness;
};

TEST_F(ButtonTest, PopsToOnePointTwoThenSettlesAtOnePointZeroSevenFiveOfItsRestingScale) {
    // Pop is 1.2 times and settle 1.075 times the resting scale: 0.8 gives 0.96 and 0.86, and 0.55
    // gives 0.66 and 0.59125. The first row leaves setScale uncalled and so covers the default
    // scale of 1.
    const struct {
        float resting;  // 0: never rescaled
        float pop, settle;
    } cases[] = {{0, 1.2f, 1.075f}, {0.8f, 0.96f, 0.86f}, {0.55f, 0.66f, 0.59125f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resting);
        auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), nullptr, nullptr);
        if (c.resting > 0) item->setScale(c.resting);
        const float resting = c.resting > 0 ? c.resting : 1.0f;
        show(item);
        harness.touchDown(500, 300);
        // Three steps add up to 0.04 s, the moment the pop peaks. The next six take 0.06 s down to
        // the settled scale, and after the release six more take 0.05 s back to rest. Changing a
        // step length would move the check off the peak.
        harness.step(3, 0.04f / 3);
        EXPECT_NEAR(item->getScale(), c.pop, 1e-4);
        harness.step(6, 0.01f);
        EXPECT_NEAR(item->getScale(), c.settle, 1e-4);
        harness.step(30);
        EXPECT_NEAR(item->getScale(), c.settle, 1e-4);  // held: stays popped
        // The base has to keep the resting scale while the button is popped, since that is the
        // scale the release returns to.
        EXPECT_EQ(item->getBaseScale(), eng::Vec2(resting, resting));
        harness.touchUp(500, 300);
        harness.step(6, 0.05f / 6);
        EXPECT_NEAR(item->getScale(), resting, 1e-4);
        EXPECT_EQ(item->getBaseScale(), eng::Vec2(resting, resting));
    }
}

TEST_F(ButtonTest, AQuickTapSettlesAtTheRestingScale) {
    auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), nullptr, nullptr);
    item->setScale(0.8f);
    show(item);
    harness.tap(500, 300);
    // Twenty frames are a third of a second, more than the 0.15 s that pop, settle and return take
    // together, so a press motion that outlived the release would have finished and left its mark
    // on the scale.
    harness.step(20);
    EXPECT_NEAR(item->getScale(), 0.8f, 1e-5);
}

TEST_F(ButtonTest, NonUniformRestingScaleIsPoppedPerAxis) {
    auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), nullptr, nullptr);
    item->setScale(0.5f, 2.0f);
    show(item);
    harness.touchDown(500, 300);
    // Ten steps make 0.1 s, the pop and settle phases together. The expected scales are 0.5375 and
    // 2.15, so the proportions of the button are kept.
    harness.step(10, 0.01f);
    EXPECT_NEAR(item->getScaleX(), 0.5f * 1.075f, 1e-4);
    EXPECT_NEAR(item->getScaleY(), 2.0f * 1.075f, 1e-4);
}

TEST_F(ButtonTest, ReleasingInsideCallsBackOnceAndOutsideNotAtAll) {
    std::vector<eng::Ref*> calls;
    auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), picture("button_test_b.png"),
                                              [&](eng::Ref* sender) { calls.push_back(sender); });
    show(item);
    harness.tap(500, 300);
    // Asserted, not just expected, because the next line reads the first element. The release
    // outside must then leave the count at one.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], item);
    harness.touchDown(500, 300);
    harness.touchMove(900, 600);
    harness.touchUp(900, 600);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ButtonTest, ShowsTheSelectedImageOnlyWhilePressed) {
    eng::Sprite* normal = picture("button_test_a.png");
    eng::Sprite* selected = picture("button_test_b.png");
    auto* item = CustomMenuItemSprite::create(normal, selected, nullptr);
    show(item);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    harness.touchDown(500, 300);
    // No frame is stepped between the touch and these checks, so the pictures have to switch
    // within the touch handling itself and not in a later update.
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    harness.touchUp(500, 300);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
}

TEST_F(ButtonTest, WithoutASelectedImageTheNormalOneStaysWhilePressed) {
    eng::Sprite* normal = picture("button_test_a.png");
    auto* item = CustomMenuItemSprite::create(normal, nullptr, nullptr);
    show(item);
    harness.touchDown(500, 300);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(ButtonTest, ImagesAreTaggedChildrenAnchoredAtTheCornerAndSizeTheItem) {
    eng::Sprite* normal = picture("button_test_a.png");
    eng::Sprite* selected = picture("button_test_b.png");
    eng::Sprite* disabled = picture("button_test_c.png");
    // This form takes a disabled picture ahead of the callback; the three-argument form used
    // elsewhere goes without one.
    auto* item = CustomMenuItemSprite::create(normal, selected, disabled, nullptr);
    EXPECT_EQ(item->getChildByTag(1), normal);
    EXPECT_EQ(item->getChildByTag(2), selected);
    EXPECT_EQ(item->getChildByTag(3), disabled);
    EXPECT_EQ(normal->getAnchorPoint(), eng::Vec2(0, 0));
    EXPECT_EQ(item->getContentSize(), eng::Size(100, 40));
    EXPECT_EQ(item->getBaseScale(), eng::Vec2(1, 1));
    EXPECT_TRUE(item->isCascadeOpacityEnabled());

    // The title screen swaps a live button's picture this way.
    eng::Sprite* smaller = picture("button_test_c.png");
    item->setNormalImage(smaller);
    EXPECT_EQ(item->getNormalImage(), smaller);
    // Reading the replaced sprite relies on no frame having run in this test, because the pool
    // lets go of unowned objects at the end of a frame.
    EXPECT_EQ(normal->getParent(), nullptr);
    EXPECT_EQ(item->getContentSize(), eng::Size(60, 20));
}

TEST_F(ButtonTest, SettingTheSameImageAgainChangesNothing) {
    eng::Sprite* normal = picture("button_test_a.png");
    eng::Sprite* disabled = picture("button_test_c.png");
    auto* item = CustomMenuItemSprite::create(normal, nullptr, disabled, nullptr);
    // Disabling hides the normal picture, which is what makes showing it by hand below a state the
    // item would not produce itself.
    item->setEnabled(false);
    ASSERT_TRUE(disabled->isVisible());
    normal->setVisible(true);  // made inconsistent on purpose: a re-set would fix it
    const size_t children = item->getChildrenCount();
    item->setNormalImage(normal);
    // The count catches a picture added a second time, and the visibility check catches one that
    // was set anew.
    EXPECT_EQ(item->getChildrenCount(), children);
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(ButtonTest, DisablingShowsTheDisabledImageOrKeepsTheNormalOne) {
    eng::Sprite* normal = picture("button_test_a.png");
    eng::Sprite* disabled = picture("button_test_c.png");
    auto* withDisabled = CustomMenuItemSprite::create(normal, nullptr, disabled, nullptr);
    withDisabled->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());
    withDisabled->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());

    // With no disabled picture to switch to, hiding the normal one would leave the button blank.
    eng::Sprite* plain = picture("button_test_a.png");
    auto* withoutDisabled = CustomMenuItemSprite::create(plain, picture("button_test_b.png"), nullptr);
    withoutDisabled->setEnabled(false);
    EXPECT_TRUE(plain->isVisible());
}

TEST_F(ButtonTest, ADisabledButtonIgnoresTaps) {
    int calls = 0;
    auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), nullptr,
                                              [&](eng::Ref*) { ++calls; });
    show(item);
    item->setEnabled(false);
    harness.tap(500, 300);
    harness.step(10);
    EXPECT_EQ(calls, 0);
    // An exact comparison works because a disabled button does not start the pop either, so its
    // scale is never recalculated.
    EXPECT_EQ(item->getScale(), 1.0f);
}

// Derives from eng::Ref to serve as a callback target, and hit takes the sender because the
// selector form passes it.
struct Counter : eng::Ref {
    int hits = 0;
    void hit(eng::Ref*) { ++hits; }
};

TEST_F(ButtonTest, TargetAndSelectorFormCallsTheMember) {
    Counter counter;
    auto* item = CustomMenuItemSprite::create(picture("button_test_a.png"), nullptr, &counter, &Counter::hit);
    show(item);
    harness.tap(500, 300);
    EXPECT_EQ(counter.hits, 1);
}

}  // namespace
