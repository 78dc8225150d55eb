// The art the game names exists, loads, and sits in the sheets each screen
// loads. The list of names is art/catalog.json (the same list the art tools
// draw from); a scan of the game's sources makes sure that list keeps up with
// the code.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/assets/Value.h"

namespace fs = std::filesystem;

namespace {

struct Screen {
    std::vector<std::string> sheets;
    std::vector<std::string> frames;
    std::vector<std::string> pictures;
};

struct Catalog {
    std::map<std::string, std::vector<std::string>> sheets;
    std::vector<std::string> pictures;
    std::map<std::string, Screen> screens;
};

std::vector<std::string> strings(const rapidjson::Value& array) {
    std::vector<std::string> out;
    for (const auto& v : array.GetArray()) out.emplace_back(v.GetString());
    return out;
}

const Catalog& catalog() {
    static const Catalog cat = [] {
        Catalog c;
        std::ifstream in(std::string(CQ_SOURCE_DIR) + "/art/catalog.json");
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        if (doc.HasParseError() || !doc.IsObject()) return c;
        for (const auto& m : doc["sheets"].GetObject()) c.sheets[m.name.GetString()] = strings(m.value);
        c.pictures = strings(doc["pictures"]);
        for (const auto& m : doc["screens"].GetObject()) {
            Screen s;
            s.sheets = strings(m.value["sheets"]);
            s.frames = strings(m.value["frames"]);
            s.pictures = strings(m.value["pictures"]);
            c.screens[m.name.GetString()] = s;
        }
        return c;
    }();
    return cat;
}

// "{{x,y},{w,h}}" or "{w,h}" into numbers.
std::vector<int> numbers(const std::string& s) {
    std::vector<int> out;
    std::regex re("-?[0-9]+");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str()));
    return out;
}

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Decoded decode(const std::string& relative) {
    Decoded d;
    std::string full = eng::FileUtils::getInstance()->fullPathForFilename(relative);
    if (full.empty()) return d;
    eng::Image* img = eng::Image::create();
    if (img->initWithImageFile(full)) {
        d.w = img->getWidth();
        d.h = img->getHeight();
        d.rgba = img->getData();
    }
    return d;
}

std::string join(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Looks names up in the repository's resource tree, as the game does.
class ArtResources : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = eng::FileUtils::getInstance()->getSearchPaths();
        eng::FileUtils::getInstance()->setSearchPaths({std::string(CQ_RESOURCE_DIR) + "/"});
    }
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
        eng::FileUtils::getInstance()->setSearchPaths(saved_);
    }

private:
    std::vector<std::string> saved_;
};

TEST_F(ArtResources, CatalogIsReadable) {
    const Catalog& c = catalog();
    ASSERT_EQ(c.sheets.size(), 9u);
    for (const auto& [name, screen] : c.screens)
        for (const auto& sheet : screen.sheets) EXPECT_TRUE(c.sheets.count(sheet)) << name << " loads unknown sheet " << sheet;
}

// Each sheet holds exactly its listed frames, inside its texture, which stays
// within what every device can load.
TEST_F(ArtResources, SheetsHoldTheirFramesInsideTheirTexture) {
    for (const auto& [sheet, names] : catalog().sheets) {
        SCOPED_TRACE(sheet);
        eng::ValueMap plist = eng::FileUtils::getInstance()->getValueMapFromFile(sheet);
        ASSERT_FALSE(plist.empty());
        const eng::ValueMap& frames = plist["frames"].asValueMap();
        const eng::ValueMap& meta = plist["metadata"].asValueMap();
        std::string dir = sheet.substr(0, sheet.rfind('/') + 1);
        Decoded tex = decode(dir + meta.at("textureFileName").asString());
        ASSERT_GT(tex.w, 0) << "texture does not decode";
        EXPECT_LE(tex.w, 2048);
        EXPECT_LE(tex.h, 2048);

        std::set<std::string> want(names.begin(), names.end()), have;
        for (const auto& [name, value] : frames) {
            have.insert(name);
            const eng::ValueMap& f = value.asValueMap();
            std::vector<int> r = numbers(f.count("frame") ? f.at("frame").asString() : f.at("textureRect").asString());
            ASSERT_EQ(r.size(), 4u) << name;
            bool rotated = f.count("rotated") && f.at("rotated").asBool();
            int w = rotated ? r[3] : r[2], h = rotated ? r[2] : r[3];
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[0] + w <= tex.w && r[1] + h <= tex.h) << name << " outside the texture";
            EXPECT_GT(w * h, 0) << name;
            // The 2-unit margin repeats the frame's edge, so filtering at fractional
            // scales samples the frame itself, never a neighbour.
            auto px = [&](int x, int y) {
                x = std::clamp(x, 0, tex.w - 1);
                y = std::clamp(y, 0, tex.h - 1);
                const uint8_t* p = &tex.rgba[(static_cast<size_t>(y) * tex.w + x) * 4];
                return std::vector<uint8_t>(p, p + 4);
            };
            int bad = 0;
            for (int y = r[1]; y < r[1] + h; ++y) {
                if (px(r[0] - 1, y) != px(r[0], y)) ++bad;
                if (px(r[0] + w, y) != px(r[0] + w - 1, y)) ++bad;
            }
            for (int x = r[0]; x < r[0] + w; ++x) {
                if (px(x, r[1] - 1) != px(x, r[1])) ++bad;
                if (px(x, r[1] + h) != px(x, r[1] + h - 1)) ++bad;
            }
            EXPECT_EQ(bad, 0) << name << ": margin does not repeat the edge";
        }
        std::vector<std::string> missing, extra;
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << "missing: " << join(missing);
        EXPECT_TRUE(extra.empty()) << "not in the catalog: " << join(extra);
    }
}

// A screen only has the sheets it loads itself: the frame cache is emptied,
// the screen's sheets are loaded through the engine, and every frame it uses
// must be found.
TEST_F(ArtResources, EachScreenFindsItsFramesInTheSheetsItLoads) {
    // An empty or misread list of screens would pass the loop below unseen.
    for (const char* screen : {"title", "map", "shop", "game"}) {
        ASSERT_TRUE(catalog().screens.count(screen)) << "the catalogue lists no screen " << screen;
        EXPECT_FALSE(catalog().screens.at(screen).frames.empty()) << screen;
        EXPECT_FALSE(catalog().screens.at(screen).sheets.empty()) << screen;
    }
    auto* cache = eng::SpriteFrameCache::getInstance();
    for (const auto& [name, screen] : catalog().screens) {
        SCOPED_TRACE(name);
        cache->removeSpriteFrames();
        eng::SpriteFrameCache::destroyInstance();
        cache = eng::SpriteFrameCache::getInstance();
        for (const auto& sheet : screen.sheets) EXPECT_TRUE(cache->addSpriteFramesWithFile(sheet)) << sheet;
        std::vector<std::string> missing;
        for (const auto& frame : screen.frames)
            if (!cache->getSpriteFrameByName(frame)) missing.push_back(frame);
        EXPECT_TRUE(missing.empty()) << "not in the sheets this screen loads: " << join(missing);
    }
}

// Frame animations look their frames up one by one by number: every number up to
// the animation's length must be there, in the sheets of the screen that plays it.
TEST_F(ArtResources, AnimationsHaveAllTheirFrames) {
    struct Anim {
        const char* screen;
        const char* pattern;
        int count;
    };
    const Anim anims[] = {
        {"game", "miner_%d.png", 4},          {"game", "miner_tired_%d.png", 4},
        {"game", "miner_pulling_%d.png", 4},  {"game", "miner_bomb_%d.png", 4},
        {"game", "mouse_%d.png", 5},          {"game", "mouse_bomb_%d.png", 5},
        {"game", "mouse_diamond_%d.png", 5},  {"game", "mouse_diamond_1_%d.png", 5},
        {"game", "mouse_diamond_2_%d.png", 5}, {"game", "mouse_diamond_3_%d.png", 5},
        {"game", "mouse_diamond_4_%d.png", 5}, {"game", "fish_%d.png", 4},
        {"game", "fish_bomb_%d.png", 4},      {"game", "fish_diamond_1_%d.png", 4},
        {"game", "fish_diamond_2_%d.png", 4}, {"game", "fish_diamond_3_%d.png", 4},
        {"game", "fish_diamond_4_%d.png", 4}, {"game", "appear_%d.png", 8},
        {"game", "miner_lamp_%d.png", 8},     {"game", "tnt_action_%d.png", 10},
        {"shop", "shop_character_%d.png", 5}, {"shop", "shop_character_boring_%d.png", 6},
        {"shop", "shop_character_happy_%d.png", 5},
    };
    for (const char* screen : {"game", "shop"}) {
        eng::SpriteFrameCache::destroyInstance();
        auto* cache = eng::SpriteFrameCache::getInstance();
        for (const auto& sheet : catalog().screens.at(screen).sheets) cache->addSpriteFramesWithFile(sheet);
        for (const Anim& a : anims) {
            if (std::string(a.screen) != screen) continue;
            for (int i = 1; i <= a.count; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, a.pattern, i);
                EXPECT_NE(cache->getSpriteFrameByName(name), nullptr) << screen << " lacks " << name;
            }
        }
    }
}

// Single pictures decode, and those whose size the code builds on have it.
TEST_F(ArtResources, PicturesDecodeWithTheSizesTheScreensAssume) {
    for (const auto& p : catalog().pictures) {
        if (p.size() > 6 && p.substr(p.size() - 6) == ".plist") continue;
        Decoded d = decode(p);
        EXPECT_GT(d.w * d.h, 0) << p << " does not decode";
    }
    struct Want {
        const char* path;
        int w, h;  // 0: any
    };
    const Want wants[] = {
        {"Graphics/background.png", 1136, 0},        // scaled by visible width / its width
        {"Graphics/blank.png", 1, 1},                // stretched to the screen by the visible size
        {"Graphics/semi_bg.png", 0, 640},            // stretched horizontally only
        {"PelomarAd/bg.png", 1, 0},                  // scaled horizontally by the visible width itself
        {"PelomarAd/tieude.png", 0, 55},             // the header's lower edge is its own height
        {"background/game_bg_1.png", 1136, 640},
        {"background/game_bg_2.png", 1136, 640},
        {"background/game_bg_3.png", 1136, 640},
        {"background/game_bg_4.png", 1136, 640},
    };
    for (const Want& w : wants) {
        Decoded d = decode(w.path);
        if (w.w) {
            EXPECT_EQ(d.w, w.w) << w.path;
        }
        if (w.h) {
            EXPECT_EQ(d.h, w.h) << w.path;
        }
    }
    Decoded blank = decode("Graphics/blank.png");
    ASSERT_EQ(blank.rgba.size(), 4u);
    EXPECT_EQ(blank.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
    Decoded dim = decode("Graphics/semi_bg.png");
    ASSERT_FALSE(dim.rgba.empty());
    EXPECT_GT(dim.rgba[3], 60) << "the dimmer must darken";
    EXPECT_LT(dim.rgba[3], 255) << "the dimmer must let the screen show through";
}

// The map scrolls over a fixed 8800 units: the ten pictures must fill exactly that.
TEST_F(ArtResources, MapPicturesAddUpToTheScrollWidth) {
    int total = 0;
    for (int n = 1; n <= 10; ++n) {
        Decoded d = decode("Graphics/map" + std::to_string(n) + ".png");
        EXPECT_EQ(d.h, 640) << n;
        total += d.w;
    }
    EXPECT_EQ(total, 8800);
}

TEST_F(ArtResources, LevelMarkersLieOnTheMapInOrderAndApart) {
    eng::ValueVector levels = eng::FileUtils::getInstance()->getValueVectorFromFile("Graphics/levels.plist");
    ASSERT_EQ(levels.size(), 48u);
    std::vector<std::pair<int, int>> pts;
    for (const eng::Value& v : levels) {
        const eng::ValueMap& m = v.asValueMap();
        ASSERT_TRUE(m.count("x") && m.count("y"));
        EXPECT_EQ(m.at("x").getType(), eng::Value::Type::INTEGER);
        EXPECT_EQ(m.at("y").getType(), eng::Value::Type::INTEGER);
        pts.emplace_back(m.at("x").asInt(), m.at("y").asInt());
    }
    for (size_t i = 0; i < pts.size(); ++i) {
        auto [x, y] = pts[i];
        // marker, its number below and its stars above stay on the picture
        EXPECT_TRUE(x >= 60 && x <= 8800 - 60) << "level " << i + 1;
        EXPECT_TRUE(y >= 110 && y <= 530) << "level " << i + 1;
        if (i > 0) {
            EXPECT_GT(x, pts[i - 1].first) << "levels follow the path left to right at " << i + 1;
        }
        for (size_t j = 0; j < i; ++j) {
            double dx = x - pts[j].first, dy = y - pts[j].second;
            // taps hit a marker within 70 units: markers closer than that would steal each other's taps
            EXPECT_GE(dx * dx + dy * dy, 90.0 * 90.0) << "levels " << j + 1 << " and " << i + 1;
        }
    }
}

// Every picture and frame name written in the game's sources exists; a frame
// used by a screen's source is in a sheet that screen loads. Names built with
// %d are checked with 1 in place of each number.
TEST_F(ArtResources, EveryNameInTheSourcesExists) {
    const Catalog& cat = catalog();
    std::map<std::string, std::string> sheetOf;
    for (const auto& [sheet, names] : cat.sheets)
        for (const auto& n : names) sheetOf[n] = sheet;
    // which screen a source file draws
    const std::vector<std::pair<std::string, std::string>> owners = {
        {"menus/TitleScene", "title"}, {"menus/LevelScene", "map"}, {"menus/LevelBriefing", "map"},
        {"menus/ShopScene", "shop"},   {"game/", "game"},           {"level/", "game"},
        {"app/LoadingScene", "loading"}, {"promo/MoreApp", "more_apps"}, {"promo/PelomarAds", "title"},
    };
    // (names may hold spaces: "PelomarAd/load-more on.png")
    std::regex literal("\"([^\"\\n]+\\.(png|plist))\"");
    int seen = 0;
    std::map<std::string, std::set<std::string>> sheetsNamedBy;  // screen -> sheets its sources name
    for (const char* dir : {"app", "level", "game", "menus", "widgets", "promo", "platform"}) {
        fs::path root = fs::path(CQ_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::string rel = fs::relative(entry.path(), CQ_SOURCE_DIR).string();
            std::string screen;
            for (const auto& [prefix, s] : owners)
                if (rel.rfind(prefix, 0) == 0) screen = s;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string src = text.str();
            for (auto it = std::sregex_iterator(src.begin(), src.end(), literal); it != std::sregex_iterator(); ++it) {
                std::string name = (*it)[1].str();
                for (size_t p; (p = name.find("%d")) != std::string::npos;) name.replace(p, 2, "1");
                if (name.rfind("levels/", 0) == 0) continue;  // level files are not art
                ++seen;
                if (!screen.empty() && cat.sheets.count(name)) sheetsNamedBy[screen].insert(name);
                if (name.find('/') != std::string::npos) {
                    EXPECT_FALSE(eng::FileUtils::getInstance()->fullPathForFilename(name).empty())
                        << rel << " names missing file " << name;
                    continue;
                }
                auto found = sheetOf.find(name);
                if (found == sheetOf.end()) {
                    ADD_FAILURE() << rel << " names frame " << name << " that no sheet holds";
                    continue;
                }
                if (screen.empty()) continue;
                const Screen& s = cat.screens.at(screen);
                EXPECT_TRUE(std::find(s.sheets.begin(), s.sheets.end(), found->second) != s.sheets.end())
                    << rel << " (" << screen << ") uses " << name << " from " << found->second
                    << ", a sheet that screen does not load";
            }
        }
    }
    EXPECT_GT(seen, 0) << "no names found: are the sources where the test looks?";
    // A screen whose code forgets a sheet would miss that sheet's frames.
    for (const auto& [screen, named] : sheetsNamedBy)
        for (const auto& sheet : cat.screens.at(screen).sheets)
            EXPECT_TRUE(named.count(sheet)) << "the " << screen << " screen's sources never load " << sheet;
}

}  // namespace
