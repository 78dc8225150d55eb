// The double-size art set: every sheet and picture of the normal set is there
// again at twice the pixels under the same name, and through the content
// scale it measures exactly what the normal one measures in design units, so
// layout and hit radii never change.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ContentScale.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/render/Texture2D.h"

namespace {

// Loads the same art names once from the normal set and once with the larger set switched on, then
// compares pixel counts and design-unit measures. The names come from the art catalog. The sheet
// test goes through a helper that empties the caches, picks the set and copies out the measures,
// while the picture test also decodes both files by full path. File lookup, frames and textures
// live in process-wide singletons, so the fixture resets them after each test. The last test
// checks the scale choice by itself, from screen sizes alone.
const std::string kResources = std::string(CQ_RESOURCE_DIR) + "/";
const std::string kLarger = kResources + contentscale::kLargerSetDirectory;

// A catalog that can't be opened gives empty text, which fails to parse and leaves a document that
// is not an object. Parse copies the strings into the document, so they outlive the local text.
rapidjson::Document catalogDocument() {
    std::ifstream in(std::string(CQ_SOURCE_DIR) + "/art/catalog.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    return doc;
}

// Plain copies of the measures, because the next load purges the frames and textures they were
// read from.
struct Measured {
    eng::Size original;
    eng::Vec2 offset;
    eng::Size texture;  // design units
    int pixelsWide = 0;
};

class LargerArtSet : public ::testing::Test {
protected:
    void TearDown() override {
        purge();
        eng::FileUtils::getInstance()->setSearchPaths({kResources});
    }
    static void purge() {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    // Loads the sheet from the normal set (larger = false) or through the larger one.
    static std::vector<std::pair<std::string, Measured>> sheet(const std::string& plist,
                                                               const std::vector<std::string>& frames, bool larger) {
        // Both sets use the same names, so a cached sheet or texture from the previous call would
        // otherwise be measured in place of the chosen set's.
        purge();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setSearchPaths({kResources});
        // This has to follow setSearchPaths, which switches the larger set off again.
        if (larger) files->setScaledDirectory(kLarger, 2);
        std::vector<std::pair<std::string, Measured>> out;
        // A sheet that fails to load gives an empty list and a missing frame is skipped, so
        // callers compare the result's size with the number of names asked for.
        if (!eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) return out;
        for (const std::string& name : frames) {
            eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            if (!f) continue;
            out.push_back({name, {f->getOriginalSize(), f->getOffset(), f->getTexture()->getContentSize(),
                                  f->getTexture()->getPixelsWide()}});
        }
        return out;
    }
};

TEST_F(LargerArtSet, EverySheetHasTheSameFramesAtTheSameDesignSize) {
    const rapidjson::Document doc = catalogDocument();
    ASSERT_TRUE(doc.IsObject());
    for (const auto& m : doc["sheets"].GetObject()) {
        const std::string plist = m.name.GetString();
        std::vector<std::string> names;
        for (const auto& v : m.value.GetArray()) names.emplace_back(v.GetString());
        // Checked by full path, since a lookup by name would fall back to the normal set and hide
        // a missing sheet.
        ASSERT_TRUE(eng::FileUtils::getInstance()->isFileExist(kLarger + plist)) << plist;
        const auto normal = sheet(plist, names, false);
        const auto large = sheet(plist, names, true);
        // Equal counts also mean no frame was skipped, so index i stands for the same name in all
        // three lists below.
        ASSERT_EQ(normal.size(), names.size()) << plist;
        ASSERT_EQ(large.size(), names.size()) << plist << " lacks frames in the larger set";
        for (size_t i = 0; i < names.size(); ++i) {
            const Measured& a = normal[i].second;
            const Measured& b = large[i].second;
            EXPECT_EQ(a.original, b.original) << plist << " " << names[i];
            EXPECT_EQ(a.offset, b.offset) << plist << " " << names[i];
            // Twice the 2048 limit that the normal sheets are held to.
            EXPECT_LE(b.pixelsWide, 4096) << plist;
        }
        // The larger sheet really is the larger one.
        EXPECT_GT(large[0].second.pixelsWide, normal[0].second.pixelsWide) << plist;
    }
}

TEST_F(LargerArtSet, EveryPictureIsTwiceThePixelsAndTheSameDesignSize) {
    const rapidjson::Document doc = catalogDocument();
    int compared = 0;
    for (const auto& v : doc["pictures"].GetArray()) {
        const std::string name = v.GetString();
        // The length test comes first because size() - 4 would wrap around on a shorter name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        if (name.rfind("icons/", 0) == 0) continue;  // drawn at every size they are shown at
        eng::Image* normal = eng::Image::create();
        eng::Image* large = eng::Image::create();
        // Full paths bypass the set selection, so these are the raw pixel sizes of each file.
        ASSERT_TRUE(normal->initWithImageFile(kResources + name)) << name;
        ASSERT_TRUE(large->initWithImageFile(kLarger + name)) << name << " is missing from the larger set";
        EXPECT_EQ(large->getWidth(), 2 * normal->getWidth()) << name;
        EXPECT_EQ(large->getHeight(), 2 * normal->getHeight()) << name;

        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setSearchPaths({kResources});
        files->setScaledDirectory(kLarger, 2);
        eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(name);
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getContentScale(), 2) << name;
        // A 1136x640 picture is 2272x1280 in the larger set, and at content scale 2 it must
        // measure 1136x640 again.
        EXPECT_EQ(texture->getContentSize(), eng::Size(float(normal->getWidth()), float(normal->getHeight()))) << name;
        ++compared;
    }
    // Guards against a catalog whose entries are nearly all skipped, which would let the loop pass
    // without comparing much.
    EXPECT_GT(compared, 30);
}

TEST_F(LargerArtSet, WhatTheLargerSetLacksComesFromTheNormalOneAtItsOwnSize) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setSearchPaths({kResources});
    files->setScaledDirectory(kLarger, 2);
    // Level positions are data: the normal set's file serves both.
    EXPECT_EQ(files->fullPathForFilename("Graphics/levels.plist"), kResources + "Graphics/levels.plist");
    eng::Texture2D* icon = eng::TextureCache::getInstance()->addImage("icons/claw-quarry-64.png");
    ASSERT_NE(icon, nullptr);
    // The scale belongs to the file found, not to the setting: at scale 2 this 64-pixel icon would
    // measure only 32 units.
    EXPECT_EQ(icon->getContentScale(), 1);
    EXPECT_EQ(icon->getContentSize(), eng::Size(64, 64));
    // A new search path switches the larger set off.
    files->setSearchPaths({kResources});
    EXPECT_EQ(files->getScaledDirectory(), "");
    EXPECT_EQ(files->fullPathForFilename("Graphics/background.png"), kResources + "Graphics/background.png");
}

TEST(ContentScale, TheLargerSetFromAQuarterAboveTheDesignSizeEitherWay) {
    // The limit is 1.25 times 1136x640, which is 1420x800. That size itself still gets scale 1,
    // while one unit more in either direction, 1421 wide or 801 high, is enough for 2.
    const std::pair<eng::Size, float> cases[] = {
        {{1136, 640}, 1}, {{900, 500}, 1},   {{1420, 800}, 1}, {{1421, 640}, 2},
        {{1136, 801}, 2}, {{2272, 1280}, 2}, {{1920, 1080}, 2}, {{1600, 900}, 2},
    };
    for (const auto& [size, scale] : cases)
        EXPECT_EQ(contentscale::artScaleFor(size), scale) << size.width << "x" << size.height;
    // Text scale is fractional, unlike the art scale, and stays between 1 and 4. 900x500 would
    // give about 0.79 and is raised to 1; 1920x1080 gives 1.690 from its width, just above the
    // 1.6875 of its height; 20000x20000 would give over 17 and is cut to 4.
    EXPECT_EQ(contentscale::textScaleFor({900, 500}), 1);
    EXPECT_EQ(contentscale::textScaleFor({2272, 1280}), 2);
    EXPECT_FLOAT_EQ(contentscale::textScaleFor({1920, 1080}), 1920.0f / 1136);
    EXPECT_EQ(contentscale::textScaleFor({20000, 20000}), 4);
}

}  // namespace
