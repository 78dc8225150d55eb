// Touch claiming, swallowing and order; the back key; menus tracking a finger.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/Harness.h"

using namespace eng;

namespace {

// A layer that records what it hears; claims touches when asked to.
class Recorder : public Layer {
public:
    // The journal is borrowed and must outlive the layer, because cancels and other late callbacks
    // still write to it. The layer comes back autoreleased, so a caller that needs it beyond the
    // current frame adds it to a parent or holds it in a RefPtr.
    static Recorder* create(const std::string& name, std::vector<std::string>* journal, bool claim, bool swallow) {
        auto* r = new Recorder();
        r->init();
        r->name_ = name;
        r->journal_ = journal;
        r->claim_ = claim;
        r->setSwallowsTouches(swallow);
        // Touch and keyboard are switched on while the layer is still off stage. No listener is
        // registered by this alone; that happens when the layer enters a running scene, as
        // TouchLayerRegistersOnlyWhileRunning checks.
        r->setTouchEnabled(true);
        r->setKeyboardEnabled(true);
        r->autorelease();
        return r;
    }
    // The journal line is written first, so whatever the hook sets off, such as a nested touch, is
    // journaled after it. claim_ is read after the hook returns, so a hook may remove other layers
    // but must not destroy the one it runs on. Returning false means this layer hears no move, end
    // or cancel for that touch.
    bool onTouchBegan(Touch*, Event*) override {
        journal_->push_back(name_ + ".began");
        if (whenTouched) whenTouched();
        return claim_;
    }
    std::function<void()> whenTouched;  // runs inside the dispatch, after the journal line
    void onTouchMoved(Touch*, Event*) override { journal_->push_back(name_ + ".moved"); }
    void onTouchEnded(Touch*, Event*) override { journal_->push_back(name_ + ".ended"); }
    void onTouchCancelled(Touch*, Event*) override { journal_->push_back(name_ + ".cancelled"); }
    // Keys other than back leave no trace. Presses are not overridden here, so a journal line
    // means that the release arrived.
    void onKeyReleased(EventKeyboard::KeyCode key, Event*) override {
        if (key == EventKeyboard::KeyCode::KEY_BACK) journal_->push_back(name_ + ".back");
    }

private:
    std::string name_;
    std::vector<std::string>* journal_ = nullptr;
    bool claim_ = false;
};

using Journal = std::vector<std::string>;

class EventsTest : public ::testing::Test {
protected:
    // The scene is already running when a test body starts, so a layer added to it registers its
    // listeners at once and can be touched without stepping a frame first.
    void SetUp() override {
        scene = Scene::create();
        h.run(scene);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Journal journal;  // outlives the harness teardown, which still exits layers
    // Must stay declared below journal. Members are destroyed in reverse order, so the harness
    // goes first and layers that exit during its teardown still find a live journal.
    test::Harness h;
    Scene* scene = nullptr;
};

// Each row sends one press, move and release at two overlapping layers. Swallowing counts only
// together with a claim: in "front declines" the front layer has swallowing on but returns false,
// so the press goes on to the back layer, which claims it and alone hears the move and the
// release. With a claim but no swallowing, both layers follow the touch, front before back at
// every stage.
TEST_F(EventsTest, FrontMostFirstAndSwallowStopsLowerListeners) {
    struct Case {
        const char* name;
        bool backClaims, backSwallows, frontClaims, frontSwallows;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"front claims and swallows", true, true, true, true, {"front.began", "front.moved", "front.ended"}},
        {"front claims, no swallow", true, true, true, false,
         {"front.began", "back.began", "front.moved", "back.moved", "front.ended", "back.ended"}},
        {"front declines", true, true, false, true, {"front.began", "back.began", "back.moved", "back.ended"}},
        {"nobody claims", false, true, false, true, {"front.began", "back.began"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        // The layers of the previous row have to go, or they would hear this row's touch as well
        // and add their own lines.
        scene->removeAllChildren();
        // Front-most by z, even though it was added first.
        scene->addChild(Recorder::create("front", &journal, c.frontClaims, c.frontSwallows), 2);
        scene->addChild(Recorder::create("back", &journal, c.backClaims, c.backSwallows), 1);
        h.touchDown(10, 10);
        h.touchMove(20, 20);
        // The release also ends the touch, so no layer still holds it when the next row begins.
        h.touchUp(20, 20);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
}

// Touch order is the reverse of drawing order. By z and arrival the scene draws under (-1),
// parent, child, then later, so the touch visits later, child, parent, under. No layer claims it,
// which is why a single press reaches all four.
TEST_F(EventsTest, EqualZUsesArrivalAndNestedChildrenAreInFront) {
    Layer* parent = Recorder::create("parent", &journal, false, false);
    scene->addChild(parent);
    parent->addChild(Recorder::create("child", &journal, false, false));
    scene->addChild(Recorder::create("later", &journal, false, false));
    parent->addChild(Recorder::create("under", &journal, false, false), -1);
    h.touchDown(1, 1);
    EXPECT_EQ(journal, (Journal{"later.began", "child.began", "parent.began", "under.began"}));
}

TEST_F(EventsTest, FixedPrioritiesSurroundSceneGraphListeners) {
    scene->addChild(Recorder::create("graph", &journal, false, false));
    // Registers a bare listener that notes its name and declines. The name is captured by value
    // because the callback runs long after this call has returned, when the parameter no longer
    // exists.
    auto fixed = [&](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&, name](Touch*, Event*) {
            journal.push_back(name);
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    };
    // Registered out of order on purpose, so that the expected order can come only from the
    // priorities. Lower numbers go first, negative ones ahead of the scene graph's layers and
    // positive ones behind them: -9, -1, graph, 1, 5.
    fixed("plus5", 5);
    fixed("minus1", -1);
    fixed("plus1", 1);
    fixed("minus9", -9);
    h.touchDown(1, 1);
    EXPECT_EQ(journal, (Journal{"minus9", "minus1", "graph.began", "plus1", "plus5"}));
}

// Both layers would claim and swallow, so either one hearing the press would leave a line.
TEST_F(EventsTest, HiddenOrStoppedNodesHearNothing) {
    Recorder* hidden = Recorder::create("hidden", &journal, true, true);
    Node* holder = Node::create();
    holder->addChild(hidden);
    scene->addChild(holder);
    // The parent is hidden and the layer's own visible flag stays on, so the dispatcher has to
    // take the ancestors into account as well.
    holder->setVisible(false);
    // Never added to the scene. The RefPtr keeps it alive through the test, so its silence comes
    // from not running and not from being destroyed.
    RefPtr<Recorder> offStage(Recorder::create("off", &journal, true, true));
    h.touchDown(1, 1);
    h.touchUp(1, 1);
    EXPECT_TRUE(journal.empty());
}

// Once the owner is hidden, the rest of the gesture shrinks to a single cancel: the move is not
// reported, and the release after it adds nothing. A layer that claimed a touch can therefore
// count on hearing either an end or a cancel, even when it disappears from view.
TEST_F(EventsTest, OwnerHiddenWhileHeldGetsCancelNotEnded) {
    Recorder* r = Recorder::create("r", &journal, true, true);
    scene->addChild(r);
    h.touchDown(1, 1);
    r->setVisible(false);
    h.touchMove(2, 2);
    h.touchUp(2, 2);
    EXPECT_EQ(journal, (Journal{"r.began", "r.cancelled"}));
}

// Removal counts as losing the touch, so the layer gets its cancel while it can still take the
// call. After the step, r points to a destroyed object; the remaining checks go through the
// journal and must not use r.
TEST_F(EventsTest, OwnerRemovedWhileHeldIsCancelledThenHearsNothing) {
    Recorder* r = Recorder::create("r", &journal, true, true);
    scene->addChild(r);
    h.touchDown(1, 1);
    r->removeFromParent();
    h.step();  // the layer is gone now
    h.touchMove(2, 2);
    h.touchUp(2, 2);
    EXPECT_EQ(journal, (Journal{"r.began", "r.cancelled"}));
}

TEST_F(EventsTest, OwnerDestroyedWhileHeldIsDroppedSilently) {
    // The listener's node dies without exiting first (a loose layer whose
    // listener was registered by hand): nothing may call into it.
    int64_t before = Ref::liveObjectCount();
    {
        // This reference ends with the inner block. The step after the block then lets go of what
        // the autorelease pool still holds, so the node is dead before the release is sent.
        RefPtr<Node> owner(Node::create());
        scene->addChild(owner);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        l->onTouchCancelled = [&](Touch*, Event*) { journal.push_back("cancelled"); };
        // A plain Node does not manage this listener the way a Layer manages its own, so removing
        // the node from the scene does not send a cancel. Had one been sent, the callback above
        // would have left "cancelled" in the journal.
        dispatcher()->addEventListenerWithSceneGraphPriority(l, owner);
        h.touchDown(1, 1);
        owner->removeFromParent();
    }
    h.step();
    h.touchUp(1, 1);
    EXPECT_TRUE(journal.empty());
    // Back to the starting count, so neither the node nor anything else made in the block is being
    // kept alive by the dispatcher or by the touch that was held.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

// The fixed priority of -1 puts the front listener ahead of the scene graph, so it removes the
// back layer while the same press is still on its way there. The dispatcher must check each
// listener again just before calling it and not rely on the list it started with.
TEST_F(EventsTest, ListenerRemovedByAnEarlierOneIsNotCalled) {
    Recorder* back = Recorder::create("back", &journal, false, false);
    scene->addChild(back, 1);
    auto* front = EventListenerTouchOneByOne::create();
    front->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("front");
        back->removeFromParent();
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(front, -1);
    h.touchDown(1, 1);
    EXPECT_EQ(journal, (Journal{"front"}));
}

// The layer claims two fingers, ids 0 and 1. Journal lines carry no id, so the order tells them
// apart: cancelling finger 0 gives "r.cancelled", lifting finger 1 gives "r.ended", and lifting
// finger 0 afterwards gives nothing because its claim is already gone.
TEST_F(EventsTest, CancelledTouchGoesToClaimersAndIdsAreSeparate) {
    scene->addChild(Recorder::create("r", &journal, true, false));
    h.touchDown(1, 1, 0);
    h.touchDown(5, 5, 1);
    dispatcher()->dispatchTouchCancelled(0);
    h.touchUp(5, 5, 1);
    h.touchUp(1, 1, 0);  // already cancelled: nothing
    EXPECT_EQ(journal, (Journal{"r.began", "r.began", "r.cancelled", "r.ended"}));
}

// The counts are compared with a starting value and not with zero, so the test holds even if the
// harness or the scene has listeners of its own.
TEST_F(EventsTest, TouchLayerRegistersOnlyWhileRunning) {
    size_t before = dispatcher()->listenerCount();
    RefPtr<Recorder> r(Recorder::create("r", &journal, true, true));
    EXPECT_EQ(dispatcher()->listenerCount(), before);
    scene->addChild(r);
    EXPECT_EQ(dispatcher()->listenerCount(), before + 2);  // touch and keyboard
    r->setTouchEnabled(false);
    EXPECT_EQ(dispatcher()->listenerCount(), before + 1);
    // Takes out the keyboard listener that was left. The RefPtr still holds the layer, so it is
    // leaving the stage that unregisters it, not its destruction.
    r->removeFromParent();
    EXPECT_EQ(dispatcher()->listenerCount(), before);
}

// Keys go front-most first like touches, z 2 before z 1, but here every running layer with the
// keyboard enabled hears the release; b hearing it does not stop it from reaching a.
TEST_F(EventsTest, BackKeyReachesRunningLayersOnRelease) {
    scene->addChild(Recorder::create("a", &journal, false, false), 1);
    Recorder* b = Recorder::create("b", &journal, false, false);
    scene->addChild(b, 2);
    h.pressBack();
    EXPECT_EQ(journal, (Journal{"b.back", "a.back"}));
    journal.clear();
    b->setKeyboardEnabled(false);
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);  // press alone: nothing
    EXPECT_TRUE(journal.empty());
    dispatcher()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal, (Journal{"a.back"}));
}

// The dispatch order is kept between touches: each change to the tree or the
// listeners that moves somebody must show in the next touch.
TEST_F(EventsTest, OrderFollowsTreeChangesBetweenTouchesAndDuringADispatch) {
    // The three layers sit at z 1, 2 and 3, so c is the front-most and a the last to be reached.
    // None of them claims, so one press lists the whole dispatch order.
    struct Three {
        Recorder *a, *b, *c;
    };
    struct Case {
        const char* name;
        std::function<void(Three&)> change;
        bool duringTheTouch;  // made from c's began (the front-most) instead of between touches
        Journal thatTouch;    // what the touch in which the change is made hears (during only)
        Journal next;
    };
    // Captures the name by value, since the callback outlives this call, and reaches the journal
    // through the fixture.
    auto fixedListener = [&](const std::string& name, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            journal.push_back(name);
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    const Journal unchanged = {"c.began", "b.began", "a.began"};
    // Rows that need working out: a layer re-ordered onto an equal z counts as the newest arrival
    // there, so b, moved to z 3, goes ahead of c. A layer moved under c draws over its new parent,
    // so a is heard before c. Of the changes made during a touch, a removal shows in that same
    // touch, while a new z or a new layer waits for the next one.
    const std::vector<Case> cases = {
        {"nothing", [](Three&) {}, false, {}, unchanged},
        {"z-order raised", [](Three& n) { n.a->setLocalZOrder(5); }, false, {},
         {"a.began", "c.began", "b.began"}},
        {"re-ordered onto an equal z: in front of it", [&](Three& n) { scene->reorderChild(n.b, 3); },
         false, {}, {"b.began", "c.began", "a.began"}},
        {"removed", [](Three& n) { n.b->removeFromParent(); }, false, {}, {"c.began", "a.began"}},
        {"added in front",
         [&](Three&) { scene->addChild(Recorder::create("d", &journal, false, false), 4); }, false,
         {}, {"d.began", "c.began", "b.began", "a.began"}},
        {"moved under the front-most",
         [](Three& n) {
             // Holds the layer across the move. Leaving the old parent drops that parent's
             // reference, which could be the last one, before the new parent has taken its own.
             RefPtr<Recorder> keep(n.a);
             n.a->removeFromParent();
             n.c->addChild(n.a);
         },
         false, {}, {"a.began", "c.began", "b.began"}},
        {"its listener switched off", [](Three& n) { n.b->setTouchEnabled(false); }, false, {},
         {"c.began", "a.began"}},
        {"a fixed-priority listener added", [&](Three&) { fixedListener("first", -1); }, false, {},
         {"first", "c.began", "b.began", "a.began"}},
        {"hidden", [](Three& n) { n.b->setVisible(false); }, false, {}, {"c.began", "a.began"}},
        {"z-order raised during the touch", [](Three& n) { n.a->setLocalZOrder(5); }, true, unchanged,
         {"a.began", "c.began", "b.began"}},
        {"added during the touch: heard from the next one",
         [&](Three&) { scene->addChild(Recorder::create("d", &journal, false, false), 4); }, true,
         unchanged, {"d.began", "c.began", "b.began", "a.began"}},
        {"removed during the touch: not heard any more", [](Three& n) { n.b->removeFromParent(); },
         true, {"c.began", "a.began"}, {"c.began", "a.began"}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        dispatcher()->removeAllEventListeners();  // the fixed-priority one of an earlier case
        Three n{Recorder::create("a", &journal, false, false), Recorder::create("b", &journal, false, false),
                Recorder::create("c", &journal, false, false)};
        scene->addChild(n.a, 1);
        scene->addChild(n.b, 2);
        scene->addChild(n.c, 3);
        journal.clear();
        // This first touch makes the dispatcher work out an order before anything changes. Without
        // it, the change would simply be part of the first sort, and an order wrongly kept from
        // before could go unnoticed.
        h.touchDown(1, 1);
        h.touchUp(1, 1);
        ASSERT_EQ(journal, unchanged) << c.name;
        journal.clear();
        if (c.duringTheTouch) {
            // c is reached first, so the change happens while b and a are still waiting for the
            // same press.
            n.c->whenTouched = [&] {
                n.c->whenTouched = nullptr;
                c.change(n);
            };
            h.touchDown(1, 1);
            h.touchUp(1, 1);
            EXPECT_EQ(journal, c.thatTouch) << c.name;
            journal.clear();
        } else {
            c.change(n);
        }
        h.touchDown(1, 1);
        h.touchUp(1, 1);
        // Both kinds of row end here: the touch that follows the change must show the new order in
        // full.
        EXPECT_EQ(journal, c.next) << c.name;
    }
}

// Three presses reach the front layer: the outer one, the one sent from inside its callback, and
// the last one after the back layer is gone. The back layer would claim if it were reached, so the
// absence of any "back" line shows that neither the nested dispatch nor the resumed outer one
// called into it.
TEST_F(EventsTest, ATouchDispatchedFromACallBackWhileAListenerDiesReachesOnlyTheLiving) {
    Recorder* front = Recorder::create("front", &journal, false, false);
    Recorder* back = Recorder::create("back", &journal, true, false);
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    h.step();  // only the scene holds them now
    bool inside = false;
    front->whenTouched = [&] {
        // The nested press reaches this same layer and would recurse without the guard. It is
        // never reset, so the last press does not run the removal again on a pointer that is dead
        // by then.
        if (inside) return;
        inside = true;
        back->removeFromParent();  // destroyed here; the outer touch has yet to reach it
        h.touchDown(5, 5, 1);
        h.touchUp(5, 5, 1);
    };
    h.touchDown(1, 1);
    h.touchUp(1, 1);
    h.touchDown(1, 1);
    EXPECT_EQ(journal, (Journal{"front.began", "front.began", "front.began"}));
}

// --- menus

class MenuTest : public EventsTest {
protected:
    // A 100 x 50 item centred at (x, y).
    MenuItem* item(const std::string& name, float x, float y) {
        MenuItem* i = MenuItem::create([this, name](Ref*) { journal.push_back("activate " + name); });
        i->setContentSize(Size(100, 50));
        i->setPosition(x, y);
        return i;
    }
};

// Pressing selects and releasing activates. Item b covers x 250 to 350 and y 75 to 125, so (310,
// 90) is inside it. Item a begins at exactly (50, 75), and its edge counts as a hit. x = 200 lies
// in the gap between 150 and 250. The journal is not cleared along the way, so the lists add up.
TEST_F(MenuTest, TapActivatesTheItemUnderTheFinger) {
    MenuItem* a = item("a", 100, 100);
    MenuItem* b = item("b", 300, 100);
    scene->addChild(Menu::create(a, b, nullptr));
    h.touchDown(310, 90);
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    h.touchUp(310, 90);
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(journal, (Journal{"activate b"}));
    h.tap(50, 75);  // on the lower-left corner edge of a: inside
    EXPECT_EQ(journal, (Journal{"activate b", "activate a"}));
    h.tap(200, 100);  // between the items
    EXPECT_EQ(journal.size(), 2u);
}

// What counts is the item under the finger at release, not the one that was pressed. The press
// starts on a, leaving it drops the selection, and sliding onto b selects b, which is then
// activated.
TEST_F(MenuTest, FingerIsTrackedFromItemToItem) {
    MenuItem* a = item("a", 100, 100);
    MenuItem* b = item("b", 300, 100);
    scene->addChild(Menu::create(a, b, nullptr));
    h.touchDown(100, 100);
    h.touchMove(200, 100);  // off both
    EXPECT_FALSE(a->isSelected());
    h.touchMove(300, 100);
    EXPECT_TRUE(b->isSelected());
    h.touchUp(300, 100);
    EXPECT_EQ(journal, (Journal{"activate b"}));

    journal.clear();
    h.touchDown(100, 100);
    h.touchMove(600, 600);
    h.touchUp(600, 600);  // released outside: only unselected
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(a->isSelected());
}

// The "before" rows must keep the menu from taking the press, and the "during" rows must make it
// let go of an item it has already selected. Either way the release activates nothing and leaves
// nothing highlighted.
TEST_F(MenuTest, DisabledOrHiddenThingsTakeNoTouchAndHeldOnesAreCancelled) {
    struct Case {
        const char* name;
        std::function<void(Menu*, MenuItem*)> before;  // before the press
        std::function<void(Menu*, MenuItem*)> during;  // while the finger is down
    };
    auto nothing = [](Menu*, MenuItem*) {};
    const std::vector<Case> cases = {
        {"disabled menu", [](Menu* m, MenuItem*) { m->setEnabled(false); }, nothing},
        {"disabled item", [](Menu*, MenuItem* i) { i->setEnabled(false); }, nothing},
        {"hidden item", [](Menu*, MenuItem* i) { i->setVisible(false); }, nothing},
        {"hidden menu", [](Menu* m, MenuItem*) { m->setVisible(false); }, nothing},
        {"hidden parent", [](Menu* m, MenuItem*) { m->getParent()->setVisible(false); }, nothing},
        {"menu disabled while held", nothing, [](Menu* m, MenuItem*) { m->setEnabled(false); }},
        {"item disabled while held", nothing, [](Menu*, MenuItem* i) { i->setEnabled(false); }},
        {"menu hidden while held", nothing, [](Menu* m, MenuItem*) { m->setVisible(false); }},
        {"item removed while held", nothing, [](Menu*, MenuItem* i) { i->removeFromParent(); }},
        {"menu removed while held", nothing, [](Menu* m, MenuItem*) { m->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        journal.clear();
        scene->removeAllChildren();
        // A layer between scene and menu gives the "hidden parent" row something to hide. Hiding
        // the scene itself would carry over into the rows after it.
        Layer* holder = Layer::create();
        scene->addChild(holder);
        MenuItem* i = item("x", 100, 100);
        Menu* m = Menu::create(i, nullptr);
        holder->addChild(m);
        c.before(m, i);
        h.touchDown(100, 100);
        c.during(m, i);
        h.touchUp(100, 100);
        EXPECT_TRUE(journal.empty()) << c.name;
        EXPECT_FALSE(i->isSelected()) << c.name;
    }
}

// Both items cover the same spot, so the back one would be activated too if the front menu let the
// touch through.
TEST_F(MenuTest, FrontMenuSwallowsTheTouch) {
    scene->addChild(Menu::create(item("back", 100, 100), nullptr), 1);
    scene->addChild(Menu::create(item("front", 100, 100), nullptr), 2);
    h.tap(100, 100);
    EXPECT_EQ(journal, (Journal{"activate front"}));
}

TEST_F(MenuTest, CallbackRemovingItsOwnMenuIsSafe) {
    int64_t before = Ref::liveObjectCount();
    {
        MenuItem* i = MenuItem::create([this](Ref* sender) {
            journal.push_back("bye");
            // The sender is the item and its parent is the menu, so the menu leaves the scene
            // while its own item is still in the middle of being activated.
            static_cast<Node*>(sender)->getParent()->removeFromParent();
        });
        i->setContentSize(Size(100, 50));
        i->setPosition(100, 100);
        scene->addChild(Menu::create(i, nullptr));
    }
    // Lets go of the autorelease pool's references first. From here the scene alone holds the
    // menu, so the removal inside the callback really drops its last outside owner.
    h.step();
    h.tap(100, 100);
    h.step();
    EXPECT_EQ(journal, (Journal{"bye"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Item, menu and callback must all be gone: a reference taken to keep them alive during the
    // activation has to be given back as well.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(MenuTest, ItemsInARotatedMenuAreHitWhereTheyAreDrawn) {
    MenuItem* a = item("a", 100, 0);
    Menu* m = Menu::create(a, nullptr);
    // With the anchor in use and a size of zero, the menu's position, its local origin and the
    // point it turns around are all (500, 300), which keeps the expected coordinates simple.
    m->setIgnoreAnchorPointForPosition(false);
    m->setContentSize(Size(0, 0));
    m->setPosition(500, 300);
    m->setRotation(90);  // clockwise: the item at local (100, 0) is drawn at (500, 200)
    scene->addChild(m);
    // Where the item would be if the rotation were ignored. A hit here would mean that the touch
    // was not converted into the menu's own space.
    h.tap(600, 300);
    EXPECT_TRUE(journal.empty());
    h.tap(500, 200);
    EXPECT_EQ(journal, (Journal{"activate a"}));
}

TEST_F(MenuTest, SpriteItemShowsTheImageForItsState) {
    auto image = [](float w) {
        Node* n = Node::create();
        n->setContentSize(Size(w, 40));
        return n;
    };
    Node* normal = image(80);
    Node* selected = image(80);
    Node* disabled = image(80);
    MenuItemSprite* s = MenuItemSprite::create(normal, selected, disabled, [this](Ref*) { journal.push_back("s"); });
    s->setPosition(200, 200);
    scene->addChild(Menu::create(s, nullptr));
    EXPECT_EQ(s->getContentSize(), Size(80, 40));
    // Lists every image that is visible, so a result of one letter also proves that the other two
    // are hidden.
    auto shown = [&] {
        std::string out;
        if (normal->isVisible()) out += "N";
        if (selected->isVisible()) out += "S";
        if (disabled->isVisible()) out += "D";
        return out;
    };
    EXPECT_EQ(shown(), "N");
    h.touchDown(200, 200);
    EXPECT_EQ(shown(), "S");
    h.touchUp(200, 200);
    EXPECT_EQ(shown(), "N");
    s->setEnabled(false);
    EXPECT_EQ(shown(), "D");
    // The item is disabled by now, so this tap adds nothing; the one "s" comes from the press and
    // release above.
    h.tap(200, 200);
    EXPECT_EQ(journal, (Journal{"s"}));
    // Without a selected image the normal one stays up while pressed.
    MenuItemSprite* plain = MenuItemSprite::create(image(10), nullptr);
    plain->selected();
    EXPECT_TRUE(plain->getNormalImage()->isVisible());
}

// Two items 50 high with a gap of 10 take up 110, from 55 down to -55, which puts the centres at
// 30 and -30 with the first item on top. Horizontally 100 + 20 + 100 makes 220, from -110 to 110,
// with the centres at -60 and 60.
TEST_F(MenuTest, AlignItemsCentresThemAroundTheOrigin) {
    MenuItem* a = item("a", 0, 0);
    MenuItem* b = item("b", 0, 0);
    Menu* m = Menu::create(a, b, nullptr);
    m->alignItemsVertically(10);
    EXPECT_FLOAT_EQ(a->getPositionY(), 30);
    EXPECT_FLOAT_EQ(b->getPositionY(), -30);
    m->alignItemsHorizontally(20);
    EXPECT_FLOAT_EQ(a->getPositionX(), -60);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60);
}

}  // namespace

namespace {

// A picture that cannot be loaded still gives a usable item: the normal image is an empty node and
// not null, the size is zero, and the log names the path. The two asserts stop the test before a
// null pointer is used.
TEST_F(MenuTest, ImageItemWithMissingPicturesIsEmptyNotNull) {
    h.clearLog();
    MenuItemImage* i = MenuItemImage::create("no/such/picture.png", "", [this](Ref*) { journal.push_back("x"); });
    ASSERT_NE(i, nullptr);
    ASSERT_NE(i->getNormalImage(), nullptr);
    EXPECT_EQ(i->getSelectedImage(), nullptr);
    EXPECT_EQ(i->getContentSize(), Size(0, 0));
    EXPECT_TRUE(h.logContains("no/such/picture.png"));
}

}  // namespace
