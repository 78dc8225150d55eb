// Reference counts, the autorelease pool and the counted handle. Run under
// AddressSanitizer (CQ_SANITIZE=ON) these also prove there is no double free.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/Harness.h"

using namespace eng;

namespace {

// Reports its destruction through a counter owned by the test, which can be read after the object
// is gone. The counter must outlive every instance, including those still waiting in the pool.
class Tracked : public Ref {
public:
    explicit Tracked(int* destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { ++*destroyed_; }
    static Tracked* create(int* destroyed) {
        auto* t = new Tracked(destroyed);
        t->autorelease();
        return t;
    }

private:
    int* destroyed_;
};

class RefTest : public ::testing::Test {
protected:
    test::Harness h;
};

// A new object starts with one reference, which the pool gives up at the end of the frame. The
// loose one drops from 1 to 0 and dies; the retained one drops from 2 to 1 and lives until its
// explicit release.
TEST_F(RefTest, PoolDropsTheFirstReferenceAtFrameEnd) {
    int destroyed = 0;
    Tracked* loose = Tracked::create(&destroyed);
    Tracked* kept = Tracked::create(&destroyed);
    kept->retain();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(loose));
    h.step();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, ObjectsQueuedWhileDrainingWaitForTheNextDrain) {
    int destroyed = 0;
    struct Chain : Ref {
        int* destroyed;
        ~Chain() override {
            ++*destroyed;
            // A release that makes more garbage, as a scene's teardown does.
            Tracked::create(destroyed);
        }
    };
    auto* c = new Chain();
    c->destroyed = &destroyed;
    c->autorelease();
    // Destroying the chain queues a new object while the pool is being drained. It must stay
    // queued, hence one destruction and a pool size of 1, and the second clear() then takes it.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RefTest, RefPtrCountsCopiesMovesAndResets) {
    int destroyed = 0;
    Tracked* t = Tracked::create(&destroyed);
    {
        RefPtr<Tracked> a(t);
        RefPtr<Tracked> b = a;
        // One reference each for the pool, a and b. The move into c hands over b's reference, so
        // the count stays at 3; reset() brings it to 2, and the frame end leaves only a's.
        EXPECT_EQ(t->getReferenceCount(), 3u);
        RefPtr<Tracked> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(t->getReferenceCount(), 3u);
        c = c;  // self-assignment keeps it
        EXPECT_EQ(t->getReferenceCount(), 3u);
        c.reset();
        EXPECT_EQ(t->getReferenceCount(), 2u);
        h.step();  // the pool's reference goes
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefTest, TearingDownABusySceneLeaksNothing) {
    // Taken before the scene exists, so that after teardown the count must return to exactly this
    // value.
    int64_t before = Ref::liveObjectCount();
    {
        Scene* scene = Scene::create();
        h.run(scene);
        for (int i = 0; i < 50; ++i) {
            Node* n = Node::create();
            scene->addChild(n, i % 3);
            // The action never finishes by itself, so it is still running when its node is torn
            // down.
            n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([] {}))));
            n->schedule([](float) {}, 0.05f, "t");
            Layer* layer = Layer::create();
            layer->setTouchEnabled(true);
            n->addChild(layer);
        }
        MenuItem* item = MenuItem::create([](Ref*) {});
        item->setContentSize(Size(10, 10));
        scene->addChild(Menu::create(item, nullptr));
        h.step(30);
        h.tap(0, 0);
        // The busy scene is replaced with its actions, timers and touch layers still active; the
        // steps that follow give the director frames in which to make the change.
        Director::getInstance()->replaceScene(Scene::create());
        h.step(3);
    }
    Director::destroyInstance();
    AutoreleasePool::getInstance().clear();
    // A second drain is needed because objects queued by destructors during the first one wait for
    // the next.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(RefTest, DestroyingTheDirectorWithQueuedScenesReleasesThem) {
    int64_t before = Ref::liveObjectCount();
    Director::getInstance()->runWithScene(Scene::create());
    Director::getInstance()->pushScene(Scene::create());
    // No frame has been stepped since the scenes were handed over, so the director must release
    // them without ever having run them.
    Director::destroyInstance();
    AutoreleasePool::getInstance().clear();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(RefTest, LogSinkCapturesFormattedLines) {
    h.clearLog();
    log("value %d and %s", 42, "text");
    // Makes a line of 3001 characters with the exclamation mark, so a formatter that cut its
    // output at a smaller fixed buffer would fail the size check.
    std::string longText(3000, 'x');
    log("%s!", longText.c_str());
    ASSERT_EQ(h.logLines().size(), 2u);
    EXPECT_EQ(h.logLines()[0], "value 42 and text");
    EXPECT_EQ(h.logLines()[1].size(), 3001u);
}

}  // namespace
