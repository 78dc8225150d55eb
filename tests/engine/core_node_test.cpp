// Node geometry, tree changes, draw order and bad use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

using namespace eng;

namespace {

// Compares each component with an absolute tolerance, because rotated and scaled values come out
// of float arithmetic and need not equal the hand-worked number exactly.
void expectNear(const Vec2& actual, const Vec2& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

// Records its name into a shared list when drawn and on each hook.
class Probe : public Node {
public:
    // The caller gets a pointer it does not own: autorelease() leaves the first reference to the
    // pool, so a parent or a RefPtr must hold the probe before the pool drains. The log is
    // borrowed and has to outlive the probe, and it is set here because draw() and the hooks use
    // it without a null check.
    static Probe* create(std::string name, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->init();
        p->name_ = std::move(name);
        p->log_ = log;
        p->autorelease();
        return p;
    }
    // Leaves one entry per draw call, so the order of names in the list is the draw order that the
    // tests compare.
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(name_); }
    // Logs before calling the base, which passes the event on to the children. That places a
    // parent's entry ahead of its child's.
    void onEnter() override {
        log_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back("entered " + name_);
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back("leaving " + name_);
        Node::onExitTransitionDidStart();
    }
    // Here the base runs first, so the children have already logged their exit when this name is
    // added. Swapping the two lines would reverse the recorded exit order without any change in
    // the engine.
    void onExit() override {
        Node::onExit();
        log_->push_back("exit " + name_);
    }

private:
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

class NodeTest : public ::testing::Test {
protected:
    test::Harness h;
    Renderer renderer;  // no target: quads are only counted
};

// The lower-left corner lands at position minus anchor times size. For anchor (0.5, 0.5) that is
// 200 - 0.5 * 100 = 150 and 100 - 0.5 * 50 = 75. The box keeps its 100 by 50 size whatever the
// anchor.
TEST_F(NodeTest, AnchorPlacesContentAroundPosition) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setPosition(200, 100);
    struct Case {
        Vec2 anchor;
        Vec2 lowerLeftInParent;
    };
    // One node serves all three cases, so the later passes also show that a new anchor replaces a
    // transform that was already read.
    for (const Case& c : std::vector<Case>{{{0, 0}, {200, 100}}, {{0.5f, 0.5f}, {150, 75}}, {{1, 1}, {100, 50}}}) {
        n->setAnchorPoint(c.anchor);
        expectNear(n->getNodeToParentTransform().apply(Vec2(0, 0)), c.lowerLeftInParent);
        Rect box = n->getBoundingBox();
        expectNear(box.origin, c.lowerLeftInParent);
        EXPECT_NEAR(box.size.width, 100, 1e-3);
        EXPECT_NEAR(box.size.height, 50, 1e-3);
    }
}

TEST_F(NodeTest, RotationIsClockwiseAroundTheAnchor) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(0, 0);
    n->setRotation(90);
    // The top-centre point of the content (5, 10) is right of the anchor after
    // a clockwise quarter turn in a y-up space.
    expectNear(n->convertToWorldSpace(Vec2(5, 10)), Vec2(5, 0));
    // Measured from the anchor at (5, 5) this point is (5, 0). A clockwise quarter turn maps (x,
    // y) to (y, -x), which gives (0, -5), and the position adds nothing.
    expectNear(n->convertToWorldSpace(Vec2(10, 5)), Vec2(0, -5));
}

TEST_F(NodeTest, IgnoreAnchorPutsLowerLeftAtPosition) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(10, 20);
    expectNear(n->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    n->setScale(2);  // still scales around the anchor
    // The content point (50, 50) is the anchor itself, so scaling leaves it at (10 + 50, 20 + 50).
    // Scaling around the lower-left corner instead would move it to (110, 120).
    expectNear(n->convertToWorldSpace(Vec2(50, 50)), Vec2(60, 70));
}

// Works one point through both nodes by hand, then compares it with the engine's result. The order
// matters: scale, then rotation, then translation, first for the child and then for the parent.
TEST_F(NodeTest, NestedRotationWithNonUniformScaleComposesAndInverts) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2, 0.5f);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setRotation(-45);
    child->setScaleX(3);
    parent->addChild(child);

    // By hand: the child's (1, 0) goes through scaleX 3, rotate -45 (counter-
    // clockwise), translate (10, 0); then the parent's scale (2, 0.5), a
    // clockwise 90 and translate (100, 100).
    float s = std::sqrt(0.5f);
    // The scaled point (3, 0) turned 45 degrees counter-clockwise is (3 cos 45, 3 sin 45), about
    // (2.121, 2.121).
    Vec2 inChild(3 * s, 3 * s);                   // after child scale + rotation
    Vec2 inParent = inChild + Vec2(10, 0);        // after child translation
    // In numbers, (12.121, 2.121) becomes (24.243, 1.061), the quarter turn makes it (1.061,
    // -24.243), and the parent's position gives about (101.061, 75.757).
    Vec2 scaled(inParent.x * 2, inParent.y * 0.5f);
    Vec2 rotated(scaled.y, -scaled.x);            // clockwise 90
    Vec2 expected = rotated + Vec2(100, 100);
    Vec2 world = child->convertToWorldSpace(Vec2(1, 0));
    expectNear(world, expected);
    // The image of a unit square is skewed: its axes are no longer orthogonal.
    Vec2 ex = child->convertToWorldSpace(Vec2(1, 0)) - child->convertToWorldSpace(Vec2(0, 0));
    // Subtracting the image of the origin cancels the translation and leaves only the direction
    // and length of the axis.
    Vec2 ey = child->convertToWorldSpace(Vec2(0, 1)) - child->convertToWorldSpace(Vec2(0, 0));
    // The axes come out near (1.061, -4.243) and (0.354, 1.414), so their dot product is about
    // -5.6. A transform kept only as one rotation and one scale could not hold this shape, so the
    // round trip needs a full affine inverse.
    EXPECT_GT(std::fabs(ex.dot(ey)), 0.1f);
    // Round trip through the inverse.
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(-12.5f, 40)}) expectNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p);
}

// The AR variants measure from the anchor, the plain ones from the lower-left corner. With a 40 by
// 20 node anchored in the middle the two differ by (20, 10), so the node's own position is (0, 0)
// in one and (20, 10) in the other.
TEST_F(NodeTest, ConvertAROffsetsByAnchor) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    n->setPosition(100, 100);
    expectNear(n->convertToNodeSpaceAR(Vec2(100, 100)), Vec2(0, 0));
    expectNear(n->convertToNodeSpace(Vec2(100, 100)), Vec2(20, 10));
    expectNear(n->convertToWorldSpaceAR(Vec2(5, 5)), Vec2(105, 105));
}

// Reads the transform between the setters, so a setter that failed to invalidate the cached matrix
// would return the previous answer. The last result is (5 - 10, 6 - 10), since anchor (1, 1)
// shifts the content by its whole size.
TEST_F(NodeTest, TransformFollowsChangesAfterCaching) {
    Node* n = Node::create();
    n->setPosition(1, 2);
    expectNear(n->convertToWorldSpace(Vec2()), Vec2(1, 2));
    n->setPosition(5, 6);
    expectNear(n->convertToWorldSpace(Vec2()), Vec2(5, 6));
    n->setContentSize(Size(10, 10));
    n->setAnchorPoint(Vec2(1, 1));
    expectNear(n->convertToWorldSpace(Vec2()), Vec2(-5, -4));
}

TEST_F(NodeTest, DrawOrderIsZThenArrivalWithNegativeZBeforeParent) {
    std::vector<std::string> drawn;
    Probe* root = Probe::create("root", &drawn);
    Probe* a0 = Probe::create("a0", &drawn);
    root->addChild(a0, 0);
    root->addChild(Probe::create("b-1", &drawn), -1);
    root->addChild(Probe::create("c1", &drawn), 1);
    root->addChild(Probe::create("d0", &drawn), 0);
    root->addChild(Probe::create("e-1", &drawn), -1);
    // Calling visit() directly is enough to get a draw order; the tree needs neither a running
    // scene nor a frame.
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b-1", "e-1", "root", "a0", "d0", "c1"}));

    // Re-ordering, even to the same z, puts a child behind its equal-z siblings.
    drawn.clear();
    a0->setLocalZOrder(0);
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b-1", "e-1", "root", "d0", "a0", "c1"}));
    drawn.clear();
    // A z of -5 moves the child ahead of the two at -1 and also to the other side of its parent.
    a0->setLocalZOrder(-5);
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, (std::vector<std::string>{"a0", "b-1", "e-1", "root", "d0", "c1"}));
}

// Both ways the children get into order: many siblings on a few z-orders
// (the whole list out of order), then a few re-ordered ones at the end.
TEST_F(NodeTest, ManySiblingsOnFewZOrdersDrawInZThenArrivalOrder) {
    std::vector<std::string> drawn;
    Probe* root = Probe::create("root", &drawn);
    // A plain copy of what the node tree should know about each child. The arrival number grows
    // when a child is added or re-ordered, and it decides between equal z values.
    struct Model {
        std::string name;
        int z;
        int arrival;
    };
    std::vector<Model> model;
    std::vector<Probe*> probes;
    int arrival = 0;
    for (int i = 0; i < 300; ++i) {
        // Yields -1, 2, 1, 0 over and over, so neighbours in the list never share a z and each
        // value gets 75 of the 300 children.
        const int z = (i * 7) % 4 - 1;
        probes.push_back(Probe::create("n" + std::to_string(i), &drawn));
        root->addChild(probes.back(), z);
        model.push_back({"n" + std::to_string(i), z, arrival++});
    }
    // Captures the model by reference, so the second call sees the changes made to it in between.
    auto expected = [&] {
        std::vector<Model> sorted = model;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Model& a, const Model& b) {
            return a.z != b.z ? a.z < b.z : a.arrival < b.arrival;
        });
        std::vector<std::string> names;
        bool rootDrawn = false;
        for (const Model& m : sorted) {
            // The parent belongs just before the first child whose z is not negative.
            if (!rootDrawn && m.z >= 0) {
                names.push_back("root");
                rootDrawn = true;
            }
            names.push_back(m.name);
        }
        // Applies only when no child has a z of zero or more; the parent then comes last.
        if (!rootDrawn) names.push_back("root");
        return names;
    };
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, expected());

    // These start at z 2, 1 and 0, so the last one is re-ordered to the z it already has. With new
    // arrival numbers 300 to 302 all three must end up behind the other children at z 0, in this
    // order.
    for (int i : {5, 150, 299}) {
        probes[size_t(i)]->setLocalZOrder(0);
        model[size_t(i)].z = 0;
        model[size_t(i)].arrival = arrival++;
    }
    drawn.clear();
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, expected());
}

TEST_F(NodeTest, InvisibleSubtreeDrawsNothing) {
    std::vector<std::string> drawn;
    Probe* root = Probe::create("root", &drawn);
    Probe* hidden = Probe::create("hidden", &drawn);
    hidden->addChild(Probe::create("grandchild", &drawn));
    root->addChild(hidden);
    hidden->setVisible(false);
    root->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_EQ(drawn, std::vector<std::string>{"root"});
    // Only the middle node was hidden. The grandchild's own flag was never touched, so the answer
    // has to come from its ancestors.
    EXPECT_FALSE(hidden->getChildren()[0]->isEffectivelyVisible());
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    // The parent's opacity is also 128, so a cascade that ran without being enabled would already
    // show up here as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.25, stored as 64. The child's own colour is white, so the
    // parent's colour passes through unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    // Computed from own values each time, never accumulated.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, TagAndNameLookup) {
    Node* root = Node::create();
    Node* a = Node::create();
    a->setName("a");
    // The second argument is the z-order and the third the tag.
    root->addChild(a, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("a"), a);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByTag(Node::kInvalidTag), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, HooksEnterParentFirstAndExitChildrenFirst) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    h.run(scene);
    Probe* parent = Probe::create("parent", &log);
    parent->addChild(Probe::create("child", &log));
    // The child is already attached, so this one call on a running scene must bring both nodes
    // through both enter hooks. No frame is stepped before the log is compared.
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    // The pointer stays usable after removal because the pool still holds the first reference
    // until a frame ends.
    parent->removeFromParent();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter parent", "enter child", "entered parent", "entered child",
                                             "leaving parent", "leaving child", "exit child", "exit parent"}));
}

TEST_F(NodeTest, BadTreeUseIsLoggedAndHarmless) {
    Node* root = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    root->addChild(child);

    h.clearLog();
    other->removeChild(child);  // not its child
    EXPECT_EQ(child->getParent(), root);
    EXPECT_TRUE(h.logContains("not a child"));

    child->removeFromParent();
    child->removeFromParent();  // twice: no parent any more, nothing happens
    // The child has no parent by now, so the former parent must treat it as a stranger and leave
    // its own list alone.
    root->removeChild(child);   // and through the old parent
    EXPECT_EQ(root->getChildrenCount(), 0u);

    h.clearLog();
    // Four of the calls from here on are refused: a null child, a node added to itself, a child
    // that has a parent, and a cycle. Each must leave at least one log line and no change in the
    // tree.
    root->addChild(nullptr);
    root->addChild(root);
    other->addChild(child);
    root->addChild(child);  // already has a parent
    EXPECT_EQ(child->getParent(), other);
    root->addChild(other);
    other->addChild(root);  // would make a cycle
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_GE(h.logLines().size(), 4u);
    // No child carries this tag; the call only has to return.
    root->removeChildByTag(12345);
}

TEST_F(NodeTest, TimersSurviveRemovalWithoutCleanup) {
    Scene* scene = Scene::create();
    h.run(scene);
    // The handle keeps the node alive while it is outside the scene, so its timers can be checked
    // between the two removals.
    RefPtr<Node> n(Node::create());
    scene->addChild(n);
    n->schedule([](float) {}, 0, "tick");
    EXPECT_TRUE(n->isScheduled("tick"));
    // Without cleanup the node is only detached and its timers stay registered, ready for the next
    // addChild(). With cleanup they are dropped.
    n->removeFromParentAndCleanup(false);
    EXPECT_TRUE(n->isScheduled("tick"));
    scene->addChild(n);
    n->removeFromParentAndCleanup(true);
    EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(NodeTest, RemoveAllChildrenWhileHooksRemoveSiblings) {
    Scene* scene = Scene::create();
    h.run(scene);
    // Each child removes its next sibling when it exits.
    class Remover : public Node {
    public:
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            // The victim may already have been detached by another removal, so its parent is
            // checked first.
            if (victim && victim->getParent()) victim->removeFromParent();
        }
    };
    std::vector<Remover*> kids;
    for (int i = 0; i < 5; ++i) {
        auto* r = new Remover();
        r->init();
        r->autorelease();
        scene->addChild(r);
        kids.push_back(r);
    }
    // Links the children in a chain, with no victim for the last. The raw pointers remain valid
    // because no frame is stepped and the pool still holds every child.
    for (int i = 0; i + 1 < 5; ++i) kids[static_cast<size_t>(i)]->victim = kids[static_cast<size_t>(i) + 1];
    // Removing the first child makes its hook remove the second, whose hook removes the third, and
    // so on. The child list therefore shrinks while this call is still working through it.
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
