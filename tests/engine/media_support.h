/*
 * Points the process-wide engine singletons at a fresh temporary directory before a test and
 * resets them afterwards, so that files, caches and log lines do not leak into the next one. A
 * test writes its input through ScratchTest, calls the engine, then checks the result and the
 * captured log; Picture and plistDocument build such input in memory. A derived fixture that
 * overrides SetUp or TearDown has to call the base version as well.
 */
#pragma once
// Small fixtures shared by the media tests: a scratch directory on the search
// path and as the writable directory, captured log lines, and writers for
// pictures and sprite-sheet property lists built inside a test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace mediatest {

class ScratchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cq-media-XXXXXX";
        // mkdtemp replaces the X characters in place, which is why the pattern is a writable array
        // and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = std::string(pattern) + "/";
        auto* files = eng::FileUtils::getInstance();
        savedSearchPaths_ = files->getSearchPaths();
        files->setSearchPaths({dir_});
        files->setWritablePath(dir_);
        // The sink holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed.
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }

    void TearDown() override {
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::AutoreleasePool::getInstance().clear();
        eng::setLogSink({});
        auto* files = eng::FileUtils::getInstance();
        files->setSearchPaths(savedSearchPaths_);
        files->setWritablePath("");
        std::error_code ec;
        // With an error code passed in, a failed delete does not throw out of TearDown.
        std::filesystem::remove_all(dir_, ec);
    }

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + name; }

    void writeFile(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << content;
    }

    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Lines logged since the last call that contain text.
    int logCount(const std::string& text) const {
        // Reading the log does not empty it: the count covers the lines since SetUp or clearLog(),
        // and a line holding the text twice counts once.
        int n = 0;
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    const std::vector<std::string>& logLines() const { return log_; }
    void clearLog() { log_.clear(); }

    static void drainPool() { eng::AutoreleasePool::getInstance().clear(); }

private:
    std::string dir_;
    std::vector<std::string> savedSearchPaths_;
    std::vector<std::string> log_;
};

// An RGBA picture filled rectangle by rectangle.
struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
    Picture(int w, int h, eng::Color4B fill = {0, 0, 0, 0}) : width(w), height(h), rgba(size_t(w) * h * 4) {
        fillRect(0, 0, w, h, fill);
    }
    // Does no clipping, so the rectangle must lie inside the picture. In a picture 4 wide, pixel
    // (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    void fillRect(int x, int y, int w, int h, eng::Color4B c) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) {
                uint8_t* p = &rgba[(size_t(yy) * width + xx) * 4];
                p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
            }
    }
    bool savePng(const std::string& fullPath) const {
        eng::Image* image = eng::Image::create();
        return image->initWithRawData(rgba.data(), width, height) && image->saveToFile(fullPath, false);
    }
};

inline const eng::Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};

// The body goes in as it is, so a test can pass broken markup on purpose and must escape special
// characters itself.
inline std::string plistDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

}  // namespace mediatest
