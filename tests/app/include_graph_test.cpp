// The tree's dependency arrows run one way: the engine at the bottom, then
// level/, widgets/, platform/, then app's configuration, then the screens, with
// the scene table and the application object on top. Read from the include
// lines of the sources, so that a new include against the grain fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;    // relative to the source tree, e.g. "game/pause.cpp"
    std::string target;  // as written, e.g. "menus/LevelScene.h"
};

std::vector<Include> includesUnder(const std::string& folder) {
    static const std::regex kLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    const fs::path root = fs::path(CQ_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string file = fs::relative(entry.path(), root).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, kLine)) out.push_back({file, m[1].str()});
    }
    return out;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

struct Rule {
    const char* folder;
    std::vector<std::string> allowed;    // prefixes the folder may include; empty: any but forbidden
    std::vector<std::string> forbidden;  // prefixes it must not include
    std::vector<std::string> exempt;     // files the rule does not bind
};

const Rule kRules[] = {
    {"engine", {"engine/"}, {}, {}},
    {"level", {"engine/", "level/"}, {}, {}},
    {"widgets", {"engine/", "widgets/"}, {}, {}},
    {"platform", {"engine/", "platform/"}, {}, {}},
    {"game", {}, {"menus/", "promo/"}, {}},
    {"menus", {}, {"game/"}, {}},
    {"promo", {}, {"game/", "menus/"}, {}},
    // Only the scene table and the application object know the screens.
    {"app", {}, {"game/", "menus/", "promo/"}, {"app/SceneFlow.cpp", "app/AppDelegate.cpp"}},
};

TEST(IncludeGraph, EveryFolderIncludesOnlyTheLayersBelowIt) {
    for (const Rule& rule : kRules) {
        SCOPED_TRACE(rule.folder);
        const std::vector<Include> includes = includesUnder(rule.folder);
        ASSERT_FALSE(includes.empty()) << "no sources read; is the tree where the test looks?";
        for (const Include& inc : includes) {
            bool exempt = false;
            for (const std::string& f : rule.exempt) exempt = exempt || inc.file == f;
            if (exempt) continue;
            bool allowed = rule.allowed.empty();
            for (const std::string& p : rule.allowed) allowed = allowed || startsWith(inc.target, p);
            for (const std::string& p : rule.forbidden) allowed = allowed && !startsWith(inc.target, p);
            EXPECT_TRUE(allowed) << inc.file << " includes \"" << inc.target << "\"";
        }
    }
}

TEST(IncludeGraph, TheSceneTableIsWhereTheScreensMeet) {
    int screens = 0;
    for (const Include& inc : includesUnder("app"))
        if (inc.file == "app/SceneFlow.cpp" && (startsWith(inc.target, "game/") || startsWith(inc.target, "menus/")))
            ++screens;
    // The title, the map, the shop and level play.
    EXPECT_GE(screens, 4);
}

}  // namespace
