// Draw groups: the overlay nodes of a group draw after the rest of it, and
// nothing but the order changes.
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "tests/engine/media_support.h"

using eng::AffineTransform;
using eng::BlendMode;
using eng::Node;
using eng::Sprite;
using eng::Texture2D;
using eng::Vec2;
using eng::Vertex;

namespace {

// Keeps each call's texture and quads.
class QuadTarget : public eng::RenderTarget {
public:
    // Holds copies of the vertex values, so a quad can still be compared after the frame that drew
    // it is over.
    struct Quad {
        const Texture2D* texture;
        std::vector<float> numbers;  // the four corners: x, y, u, v, colour
        // Sorting by texture address gives no meaningful order, but a consistent one within a run,
        // which is all that comparing two sorted lists needs.
        bool operator<(const Quad& o) const { return std::tie(texture, numbers) < std::tie(o.texture, o.numbers); }
        bool operator==(const Quad& o) const { return texture == o.texture && numbers == o.numbers; }
    };
    // Clearing here means that both lists describe the latest frame alone.
    void beginFrame(const eng::Color4B&) override {
        calls.clear();
        quads.clear();
    }
    // Four vertices make a quad, so a call with n = 12 is noted as three quads. The indices are
    // ignored, because the corners are enough to tell one quad from another.
    void drawGeometry(Texture2D* texture, BlendMode, const Vertex* v, int n, const int*, int) override {
        calls.push_back({texture, n / 4});
        for (int q = 0; q + 3 < n; q += 4) {
            Quad quad{texture, {}};
            for (int c = 0; c < 4; ++c) {
                const Vertex& x = v[q + c];
                quad.numbers.insert(quad.numbers.end(), {x.x, x.y, x.u, x.v, float(x.r), float(x.g), float(x.b), float(x.a)});
            }
            quads.push_back(quad);
        }
    }
    void endFrame() override {}
    void setDesignSize(const eng::Size&) override {}
    std::vector<std::pair<const Texture2D*, int>> calls;
    std::vector<Quad> quads;
};

class DrawGroup : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // Half transparent, as sheets and label pages are: every quad blends.
        for (const char* name : {"sheet.png", "page.png", "other.png"})
            ASSERT_TRUE(mediatest::Picture(16, 8, {255, 255, 255, 128}).savePng(path(name)));
        sheet_ = eng::TextureCache::getInstance()->addImage("sheet.png");
        page_ = eng::TextureCache::getInstance()->addImage("page.png");
        other_ = eng::TextureCache::getInstance()->addImage("other.png");
        ASSERT_TRUE(sheet_ && page_ && other_);
    }

    // A bar of the sheet, somewhere, turned and faded a little so that a
    // label that did not follow it would show in its corners.
    Sprite* bar(Node* parent, float x) {
        Sprite* s = Sprite::createWithTexture(sheet_);
        s->setPosition(x, 40);
        // Each bar gets its own angle, 10 degrees at x = 100 and 50 at x = 500, so a label drawn
        // with another bar's transform would not match.
        s->setRotation(x / 10);
        s->setScale(1.5f);
        s->setOpacity(200);
        // Passes the bar's opacity on to its label, which the "faded" row further down depends on.
        s->setCascadeOpacityEnabled(true);
        parent->addChild(s);
        return s;
    }
    // A label on the page (a picture stands in for its text), marked overlay.
    Sprite* label(Node* parent, bool overlay = true) {
        Sprite* s = Sprite::createWithTexture(page_);
        s->setPosition(3, 2);
        s->setOverlay(overlay);
        parent->addChild(s, 5);
        return s;
    }

    // "S2 P2": the texture and quad count of each call of one frame.
    std::string drawn(Node* root) {
        // One complete frame. The calls are read after endFrame, when the renderer has handed over
        // everything it was gathering. Neighbouring quads of the same texture share a call, so
        // three bars followed by three labels read "S3 P3".
        renderer_.beginFrame();
        root->visit(renderer_, AffineTransform::IDENTITY);
        renderer_.endFrame();
        std::string out;
        for (const auto& [texture, quads] : target_.calls) {
            if (!out.empty()) out += ' ';
            out += texture == sheet_ ? 'S' : texture == page_ ? 'P' : texture == other_ ? 'O' : '?';
            out += std::to_string(quads);
        }
        return out;
    }
    // Sorting takes the drawing order out of the comparison: two frames are equal here if they
    // contain the same quads, whatever their sequence.
    std::vector<QuadTarget::Quad> sortedQuads() const {
        std::vector<QuadTarget::Quad> q = target_.quads;
        std::sort(q.begin(), q.end());
        return q;
    }
    // Works down the whole subtree, so the next frame draws every node in its plain place in the
    // tree.
    static void clearFlags(Node* node) {
        node->setDrawGroup(false);
        node->setOverlay(false);
        for (Node* child : node->getChildren()) clearFlags(child);
    }

    Texture2D* sheet_ = nullptr;
    Texture2D* page_ = nullptr;
    Texture2D* other_ = nullptr;
    QuadTarget target_;
    // Takes the address of target_, which therefore has to stay declared above it, so that it is
    // built first and destroyed last.
    eng::Renderer renderer_{&target_};
};

// Each row builds a tree and names the calls it should cost. The tree is drawn twice to show that
// no overlay is left waiting for the next frame, and then once more without any flags to show that
// grouping changes the order and nothing else.
TEST_F(DrawGroup, OverlaysDrawAfterTheRestOfTheirGroupAndOnlyTheOrderChanges) {
    const struct {
        const char* what;
        std::function<void(Node* root)> build;
        const char* calls;
    } cases[] = {
        {"labels on bars in a group",
         [&](Node* root) {
             root->setDrawGroup(true);
             label(bar(root, 100));
             label(bar(root, 300));
             label(bar(root, 500));
         },
         "S3 P3"},
        {"without a group an overlay draws in place",
         [&](Node* root) {
             label(bar(root, 100));
             label(bar(root, 300));
         },
         "S1 P1 S1 P1"},
        {"a label that is no overlay keeps its place in the group",
         [&](Node* root) {
             root->setDrawGroup(true);
             // This label is drawn right after its bar and so splits the two bars into separate
             // calls. The other label is put off to the end, where it would have been anyway: "S1
             // P1 S1 P1".
             label(bar(root, 100), false);
             label(bar(root, 300));
         },
         "S1 P1 S1 P1"},
        {"a hidden bar hides its label",
         [&](Node* root) {
             root->setDrawGroup(true);
             label(bar(root, 100));
             bar(root, 300)->setVisible(false);
             // back() is the hidden bar that was just added. Its label is visible and marked
             // overlay, but it must not be gathered, because the walk stops at the hidden parent.
             label(root->getChildren().back());
             label(bar(root, 500));
         },
         "S2 P2"},
        {"what comes after the group stays above its labels",
         [&](Node* root) {
             Node* group = Node::create();
             group->setDrawGroup(true);
             root->addChild(group);
             label(bar(group, 100));
             label(bar(group, 300));
             Sprite* above = Sprite::createWithTexture(other_);
             root->addChild(above, 1);
         },
         "S2 P2 O1"},
        {"two groups one after the other gather their own",
         [&](Node* root) {
             for (int g = 0; g < 2; ++g) {
                 Node* group = Node::create();
                 group->setDrawGroup(true);
                 root->addChild(group);
                 label(bar(group, 100));
                 // The first group has two bars and the second has one, so the counts show which
                 // labels belong to which group. One shared gathering would give "S3 P3".
                 if (g == 0) label(bar(group, 300));
             }
         },
         "S2 P2 S1 P1"},
        {"an overlay's children come with it",
         [&](Node* root) {
             root->setDrawGroup(true);
             Sprite* text = label(bar(root, 100));
             // The child uses the sheet, so it shows up between the two labels: both bars, then
             // the first label, its child and the second label.
             text->addChild(Sprite::createWithTexture(sheet_));
             label(bar(root, 300));
         },
         "S2 P1 S1 P1"},
        {"in a group within a group the outer one gathers",
         [&](Node* root) {
             root->setDrawGroup(true);
             Node* inner = Node::create();
             // If the inner group gathered for itself, its label would be drawn before the outer
             // bar and give "S1 P1 S1 P1".
             inner->setDrawGroup(true);
             root->addChild(inner);
             label(bar(inner, 100));
             label(bar(root, 300));
         },
         "S2 P2"},
        {"an overlay within an overlay",
         [&](Node* root) {
             root->setDrawGroup(true);
             // The inner label is met while the outer one is already being drawn as an overlay; it
             // still has to appear, and exactly once.
             label(label(bar(root, 100)));
             bar(root, 300);
         },
         "S2 P2"},
        {"a group that is an overlay outside any group still gathers",
         [&](Node* root) {
             Node* group = Node::create();
             group->setDrawGroup(true);
             // There is no outer group to put this one off, so the overlay flag has no effect on
             // its place, and it must still gather its own labels. The last bar, at z 1, is drawn
             // after them.
             group->setOverlay(true);
             root->addChild(group);
             label(bar(group, 100));
             label(bar(group, 300));
             bar(root, 500)->setLocalZOrder(1);
         },
         "S2 P2 S1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Owns the tree for the whole row, since create() returns a node without a lasting owner.
        eng::RefPtr<Node> root(Node::create());
        c.build(root.get());
        EXPECT_EQ(drawn(root.get()), c.calls);
        // The next frame draws the same: nothing held over.
        EXPECT_EQ(drawn(root.get()), c.calls);
        // A copy taken before the flags are cleared, because the next frame empties the target's
        // list.
        const std::vector<QuadTarget::Quad> grouped = sortedQuads();
        clearFlags(root.get());
        drawn(root.get());
        EXPECT_TRUE(grouped == sortedQuads()) << "the quads themselves changed";
    }
}

// The label's quad is compared with the one drawn when the group is off and the label follows its
// bar directly. The changes add up, since the bar is not reset between rows.
TEST_F(DrawGroup, AMovedFadedOrPoppedBarTakesItsOverlayLabelAlong) {
    eng::RefPtr<Node> root(Node::create());
    root->setDrawGroup(true);
    Sprite* b = bar(root.get(), 100);
    label(b);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"moved", [&] { b->setPosition(700, 300); }},
        {"popped", [&] { b->setScale(1.8f); }},
        {"faded", [&] { b->setOpacity(40); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_EQ(drawn(root.get()), "S1 P1");
        // "S1 P1" puts the bar at index 0 and the label at 1, with the group on or off. The assert
        // above guards the index, and the copy outlives the next frame.
        const QuadTarget::Quad text = target_.quads[1];
        root->setDrawGroup(false);
        drawn(root.get());
        EXPECT_TRUE(text == target_.quads[1]) << "the label did not follow its bar";
        // The next row expects to start with grouping on again.
        root->setDrawGroup(true);
    }
}

}  // namespace
