// Pictures and sheets a screen asks for ahead: read and decoded on workers,
// moved into their textures a bounded piece at a time, and never shown in
// part: whatever way a picture arrives, what reaches the screen is all of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/BackgroundJob.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/media_support.h"

namespace {

using eng::AffineTransform;
using eng::Size;
using eng::Texture2D;
using eng::Vec2;
using mediatest::Picture;
using Step = Texture2D::PendingStep;

// Whoever takes first does the work, and it is done exactly once, whether a
// worker has begun it, finished it or not started yet.
TEST(BackgroundTask, EachWorkRunsOnceAndItsResultReachesTheTaker) {
    constexpr int kTasks = 200;
    std::vector<std::atomic<int>> runs(kTasks);
    std::vector<std::shared_ptr<eng::BackgroundTask<std::string>>> tasks;
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back(eng::BackgroundTask<std::string>::start([i, &runs] {
            ++runs[size_t(i)];
            return std::string(size_t(i % 7) + 1, char('a' + i % 26));
        }));
    // Half taken at once (mostly before a worker began), half after a pause.
    for (int i = 0; i < kTasks; i += 2) EXPECT_EQ(tasks[size_t(i)]->take(), std::string(size_t(i % 7) + 1, char('a' + i % 26)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 1; i < kTasks; i += 2) EXPECT_EQ(tasks[size_t(i)]->take(), std::string(size_t(i % 7) + 1, char('a' + i % 26)));
    // A worker that lost the race must not run it afterwards either.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(runs[size_t(i)].load(), 1) << "task " << i;
    // Done, whoever did it: waiting for it returns at once.
    for (const auto& task : tasks) {
        task->waitUntilDone();
        EXPECT_TRUE(task->isDone());
    }
}

class MediaPreload : public mediatest::ScratchTest {
protected:
    // 16 x 40: rows 0-19 red, 20-39 blue, so a band copied to the wrong rows
    // or not at all shows at the bottom.
    static constexpr int kWide = 16, kHigh = 40;
    static constexpr long kBand = kWide * 16;  // 16 rows: bands of 16, 16 and 8 rows
    void writeTallPicture(const std::string& name) const {
        Picture p(kWide, kHigh, mediatest::kRed);
        p.fillRect(0, 20, kWide, 20, mediatest::kBlue);
        ASSERT_TRUE(p.savePng(path(name)));
    }
    // Waits (a bounded time) for the worker's decode of a preloaded texture.
    static bool decoded(Texture2D* texture) {
        for (int i = 0; i < 1000; ++i) {
            if (texture->nextPendingStepPixels(1) > 0 || !texture->isPending()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(MediaPreload, PicturesUploadedInBandsReachTheScreenWhole) {
    struct Case {
        const char* what;
        int bandsBeforeDraw;  // -1: stepped to the end before the draw
        bool resetHalfway;    // a device reset between two bands
    };
    const Case cases[] = {
        {"stepped to the end", -1, false},
        {"drawn after one band", 1, false},
        {"drawn before any band", 0, false},
        {"device reset after one band", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto backend = eng::createHeadlessBackend(kWide, kHigh);
        backend->getRenderTarget()->setDesignSize(Size(kWide, kHigh));
        writeTallPicture("tall.png");
        auto* cache = eng::TextureCache::getInstance();
        cache->preloadImages({"tall.png"});
        eng::RefPtr<Texture2D> texture = cache->addImage("tall.png");
        ASSERT_NE(texture, nullptr);
#if CQ_THREADS
        ASSERT_TRUE(texture->isPending());
        ASSERT_TRUE(decoded(texture));
        // Making the texture touches all of it; then one band at a time.
        EXPECT_EQ(texture->nextPendingStepPixels(kBand), long(kWide) * kHigh);
        ASSERT_EQ(texture->stepPending(kBand), Step::Advanced);
        std::vector<long> bands;
        for (int band = 0; texture->isPending(); ++band) {
            if (band == c.bandsBeforeDraw) break;
            if (c.resetHalfway && band == 1) eng::renderdevice::deviceReset();
            bands.push_back(texture->nextPendingStepPixels(kBand));
            const Step step = texture->stepPending(kBand);
            EXPECT_EQ(step == Step::Done, !texture->isPending());
            if (c.resetHalfway && band == 1) {
                EXPECT_EQ(step, Step::Advanced) << "made anew, no rows yet";
            }
        }
        if (c.bandsBeforeDraw < 0 && !c.resetHalfway) {
            EXPECT_EQ(bands, (std::vector<long>{kBand, kBand, kWide * 8}));
        }
#endif
        eng::Renderer renderer(backend->getRenderTarget());
        renderer.beginFrame();
        eng::Sprite::createWithTexture(texture)->draw(renderer, AffineTransform{1, 0, 0, 1, 0, 0});
        renderer.endFrame();
        EXPECT_FALSE(texture->isPending());
        eng::Color4B top, bottom;
        ASSERT_TRUE(backend->readPixel(kWide / 2, 2, &top));
        ASSERT_TRUE(backend->readPixel(kWide / 2, kHigh - 3, &bottom));
        EXPECT_EQ(top, mediatest::kRed);
        EXPECT_EQ(bottom, mediatest::kBlue);
        EXPECT_TRUE(logLines().empty()) << logLines()[0];
        texture.reset();
        cache->removeAllTextures();
        drainPool();
    }
}

// A screen whose pictures are still on their way keeps the last frame rather
// than show them in part or stall a frame for them; it is drawn, whole, the
// frame they are all in.
TEST_F(MediaPreload, AScreenIsFirstDrawnWhenItsPicturesAreAllIn) {
#if !CQ_THREADS
    GTEST_SKIP() << "without threads pictures are decoded when asked for";
#else
    // Two pictures of a million pixels: more than one frame's share of work.
    Picture left(1024, 1024, mediatest::kRed), right(1024, 1024, mediatest::kBlue);
    ASSERT_TRUE(left.savePng(path("left.png")));
    ASSERT_TRUE(right.savePng(path("right.png")));
    {
        eng::HeadlessSession session(64, 32);
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(64, 32, eng::ResolutionPolicy::EXACT_FIT);
        auto* cache = eng::TextureCache::getInstance();
        cache->preloadImages({"left.png", "right.png"});
        eng::Scene* scene = eng::Scene::create();
        for (const char* name : {"left.png", "right.png"}) {
            eng::Sprite* sprite = eng::Sprite::create(name);
            ASSERT_NE(sprite, nullptr);
            ASSERT_TRUE(decoded(sprite->getTexture()));
            sprite->setScale(32.0f / 1024);
            sprite->setPosition(Vec2(name[0] == 'l' ? 16 : 48, 16));
            scene->addChild(sprite);
        }
        director->runWithScene(scene);
        int frame = 0, held = 0;
        for (; frame < eng::Director::kMaxFramesHeldForPictures; ++frame) {
            director->mainLoop(1.0f / 60);
            if (director->didDrawLastFrame()) break;
            ++held;
        }
        EXPECT_GE(held, 1);
        EXPECT_LT(frame, eng::Director::kMaxFramesHeldForPictures) << "never drawn";
        EXPECT_FALSE(cache->hasPicturesInFlight());
        EXPECT_EQ(session.pixelAt(16, 16), mediatest::kRed);
        EXPECT_EQ(session.pixelAt(48, 16), mediatest::kBlue);
        // Asked for once the screen shows (a power-up's picture): the
        // screen goes on being drawn meanwhile.
        Picture later(1024, 1024, mediatest::kGreen);
        ASSERT_TRUE(later.savePng(path("later.png")));
        cache->preloadImages({"later.png"});
        director->mainLoop(1.0f / 60);
        EXPECT_TRUE(director->didDrawLastFrame());
        eng::Director::destroyInstance();
    }
    EXPECT_TRUE(logLines().empty()) << logLines()[0];
#endif
}

}  // namespace
