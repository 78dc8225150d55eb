/*
 * Checks the image loader's choices: which name it takes from an address, when it uses the texture
 * cache or downloads, and which callbacks the target gets. A test gives the server a picture,
 * calls load, which makes a new loader for the recording target, and steps frames until enough
 * calls are in or time has passed. The expected call list then shows the path taken: a cached
 * texture gives a finish alone, a download a preload first. Textures, cache files and the scene
 * tag are shared state, so cases that must not meet use distinct file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GlobalConfig.h"
#include "engine/assets/Image.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "promo/AsyncImageLoader.h"
#include "tests/promo/PromoFixture.h"

namespace {

// Records what the loader calls, in order.
class Target : public eng::Node {
public:
    // The new object is autoreleased, so a caller has to take a reference to keep it, as the
    // fixture's RefPtr does.
    static Target* create() {
        auto* t = new Target();
        t->autorelease();
        return t;
    }
    void onPreload() { calls.push_back("preload"); }
    void onFinish(eng::Texture2D* texture) {
        calls.push_back("finish " + std::to_string(texture->getPixelsWide()) + "x" +
                        std::to_string(texture->getPixelsHigh()));
        lastTexture = texture;
    }
    void onFailure() { calls.push_back("failure"); }
    ~Target() override { ++destroyed; }

    std::vector<std::string> calls;
    // Kept to compare identity; it holds no reference to the texture.
    eng::Texture2D* lastTexture = nullptr;
    // Shared by all targets, so a test that reads it first sets it to 0.
    static int destroyed;
};
int Target::destroyed = 0;

class ImageLoaderTest : public promotest::PromoTest {
protected:
    ImageLoaderTest() { target = Target::create(); }

    // A new loader is made for each call and not kept by the test. Without withFailure the
    // overload that takes no failure callback is used.
    void load(const std::string& address, bool withFailure = false) {
        AsyncImageLoader* loader = AsyncImageLoader::create();
        if (withFailure)
            loader->loadImageWithUrl(target.get(), address, &Target::onPreload, &Target::onFinish, &Target::onFailure);
        else
            loader->loadImageWithUrl(target.get(), address, &Target::onPreload, &Target::onFinish);
    }
    // Counts since the last clear and includes preload, so one download needs n = 2.
    bool waitForCalls(size_t n) {
        return stepUntil([&] { return target->calls.size() >= n; });
    }
    // The single byte is no picture: the tests need the file to exist, not to be readable as an
    // image. The temporary stream closes at the end of the statement, so the file is complete
    // before load looks for it.
    void writeCacheFile(const std::string& name) {
        std::ofstream(GlobalConfig::getInstance()->writablePath + name) << "x";
    }

    eng::RefPtr<Target> target;
};

struct FileNameCase {
    const char* url;
    const char* fileName;
};

TEST_F(ImageLoaderTest, FileNameIsWhatFollowsTheLastSeparator) {
    const FileNameCase cases[] = {
        {"http://host/a/b/pic.png", "pic.png"},
        {"pic.png", "pic.png"},
        {"x/y\\z.png", "z.png"},
        {"x\\y/z.png", "z.png"},
        {"http://host/p.png?v=2", "p.png?v=2"},  // nothing else is stripped
        {"http://host/dir/", ""},
        {"", ""},
    };
    for (const FileNameCase& c : cases) EXPECT_EQ(AsyncImageLoader::fileNameOfUrl(c.url), c.fileName) << c.url;
}

TEST_F(ImageLoaderTest, NamesThatCouldLeaveTheWritableDirectoryGiveNoPath) {
    // The parent of the writable directory exists, so a bare existence test
    // would say yes to "..".
    const std::string dir = GlobalConfig::getInstance()->writablePath;
    struct Case {
        std::string name;
        bool usable;
    };
    // Escapes count by what they decode to: %2E. is ".." and %2F a slash, while %zz is no escape
    // and stays a plain name. The explicit length 3 keeps the zero byte, at which a literal would
    // be cut.
    const Case cases[] = {
        {"pic.png", true},      {"p.png?v=2", true}, {"", false},          {".", false},
        {"..", false},          {"%2e%2e", false},   {"%2E.", false},      {"a%2Fb.png", false},
        {"a%5cb.png", false},   {"a%00b.png", false}, {std::string("a\0b", 3), false},
        {"%zz.png", true},      {"...", true},
    };
    AsyncImageLoader* loader = AsyncImageLoader::create();
    for (const Case& c : cases) {
        EXPECT_EQ(AsyncImageLoader::isCacheFileName(c.name), c.usable) << c.name;
        EXPECT_EQ(loader->getDataPathWithFileName(c.name), c.usable ? dir + c.name : "") << c.name;
    }
    EXPECT_EQ(loader->findImageInDiskCache(".."), "");
    EXPECT_EQ(loader->findImageInDiskCache("."), "");

    eng::RefPtr<eng::Image> image(eng::Image::create());
    const unsigned char white[4] = {255, 255, 255, 255};
    ASSERT_TRUE(image->initWithRawData(white, 1, 1));
    EXPECT_FALSE(loader->saveImageToDiskCache(image.get(), "http://host/pictures/.."));
    EXPECT_FALSE(loader->saveImageToDiskCache(image.get(), "http://host/%2e%2e"));
    EXPECT_TRUE(loader->saveImageToDiskCache(image.get(), "http://host/pictures/kept.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "kept.png"));
    EXPECT_TRUE(h.logContains("cached filepath :" + dir + "kept.png"));
}

TEST_F(ImageLoaderTest, ADownloadCallsPreloadThenFinishWithATextureKeyedByFileName) {
    server.setPicture("ad.png", promotest::pngBytes(40, 20));
    load(pictureUrl("ad.png"));
    // Preload runs inside load itself; the finish needs later frames.
    EXPECT_EQ(target->calls, std::vector<std::string>{"preload"});
    EXPECT_TRUE(h.logContains("start download img"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(target->calls, (std::vector<std::string>{"preload", "finish 40x20"}));
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("ad.png"), target->lastTexture);
    // The download never writes the disk file.
    EXPECT_FALSE(std::filesystem::exists(GlobalConfig::getInstance()->writablePath + "ad.png"));
}

TEST_F(ImageLoaderTest, TwoUrlsWithOneFileNameShareOneTexture) {
    server.setPicture("one/pic.png", promotest::pngBytes(30, 30));
    server.setPicture("two/pic.png", promotest::pngBytes(10, 10));
    load(pictureUrl("one/pic.png"));
    ASSERT_TRUE(waitForCalls(2));
    eng::Texture2D* first = target->lastTexture;
    load(pictureUrl("two/pic.png"));
    ASSERT_TRUE(waitForCalls(4));
    // Index 3 is the second load's finish. The key pic.png was taken, so the 30 x 30 texture is
    // handed out and the new 10 x 10 picture is not used.
    EXPECT_EQ(target->calls[3], "finish 30x30");
    EXPECT_EQ(target->lastTexture, first);
    EXPECT_EQ(pictureRequests("two/pic.png"), 1);  // still downloaded: no disk file gates it
}

TEST_F(ImageLoaderTest, TheDiskFileGatesTheTextureCache) {
    struct Case {
        const char* name;
        bool diskFile;
        bool cachedTexture;
        bool servedAtOnce;
    };
    // The cached texture is 12 x 12 and the served picture 8 x 8, so the size in the finish call
    // tells the source. File and texture must both be there to skip the download.
    const Case cases[] = {
        {"both.png", true, true, true},
        {"fileonly.png", true, false, false},
        {"textureonly.png", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setPicture(c.name, promotest::pngBytes(8, 8));
        if (c.diskFile) writeCacheFile(c.name);
        if (c.cachedTexture) {
            eng::RefPtr<eng::Image> image(eng::Image::create());
            const std::vector<unsigned char> rgba(12 * 12 * 4, 255);
            image->initWithRawData(rgba.data(), 12, 12);
            eng::TextureCache::getInstance()->addImage(image.get(), c.name);
        }
        target->calls.clear();
        h.clearLog();
        load(pictureUrl(c.name));
        if (c.servedAtOnce) {
            EXPECT_EQ(target->calls, std::vector<std::string>{"finish 12x12"});
            EXPECT_TRUE(h.logContains("load cached success!"));
            settle(0.1);
            EXPECT_EQ(pictureRequests(c.name), 0);
        } else {
            EXPECT_EQ(target->calls, std::vector<std::string>{"preload"});
            ASSERT_TRUE(waitForCalls(2));
            EXPECT_EQ(pictureRequests(c.name), 1);
        }
    }
}

TEST_F(ImageLoaderTest, AReplyForAReplacedSceneCallsNothing) {
    server.setPicture("late.png", promotest::pngBytes(8, 8));
    server.setPictureMode(promoserver::Mode::SILENT);
    GlobalConfig::getInstance()->setSceneTag("TitleScene");
    load(pictureUrl("late.png"));
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    // Changed while the request is held, so the reply returns to a tag it was not sent under and
    // is dropped before a texture is cached.
    GlobalConfig::getInstance()->setSceneTag("LevelScene");
    server.releaseHeld();
    settle();
    EXPECT_EQ(target->calls, std::vector<std::string>{"preload"});
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("late.png"), nullptr);
}

TEST_F(ImageLoaderTest, BadDownloadsCallNoFinish) {
    struct Case {
        const char* name;
        bool picture;  // false: the server answers 404
        promoserver::Mode mode;
        bool withFailure;
        std::vector<std::string> calls;
    };
    // A body that arrives but is no picture reports a failure if a callback was given. An
    // oversized body or a 404 fails the request itself, and then even a given failure callback
    // stays silent.
    const std::vector<Case> cases = {
        {"garbage.png", true, promoserver::Mode::GARBAGE, true, {"preload", "failure"}},
        {"garbage2.png", true, promoserver::Mode::GARBAGE, false, {"preload"}},
        {"huge.png", true, promoserver::Mode::HUGE_BODY, true, {"preload"}},
        {"missing.png", false, promoserver::Mode::NORMAL, true, {"preload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picture) server.setPicture(c.name, promotest::pngBytes(8, 8));
        server.setPictureMode(c.mode);
        target->calls.clear();
        load(pictureUrl(c.name), c.withFailure);
        ASSERT_TRUE(stepUntil([&] { return pictureRequests(c.name) == 1; }));
        settle(c.mode == promoserver::Mode::HUGE_BODY ? 1.0 : 0.3);
        EXPECT_EQ(target->calls, c.calls);
        // Nothing stands in the cache for a later good download of that name.
        EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey(c.name), nullptr);
    }
}

TEST_F(ImageLoaderTest, APendingDownloadKeepsItsTargetUntilTheCompletionHasRun) {
    server.setPicture("held.png", promotest::pngBytes(8, 8));
    server.setPictureMode(promoserver::Mode::SILENT);
    Target::destroyed = 0;
    Target* raw = target.get();
    load(pictureUrl("held.png"));
    // From here the pending download holds the last reference; without it the frames stepped next
    // would see the target destroyed. Helpers that read target must not be used any more.
    target.reset();  // the owner lets go, as a popped screen would
    h.step(3);
    EXPECT_EQ(Target::destroyed, 0);
    ASSERT_TRUE(stepUntil([&] { return server.heldCount() == 1; }));
    server.releaseHeld();
    ASSERT_TRUE(stepUntil([&] { return Target::destroyed == 1; }));
    (void)raw;
}

}  // namespace
