/*
 * Builds level property lists as text from plain structs and writes them to a fixture directory
 * that the resource lookup searches first. A test constructs the overlay and hands it a level; the
 * level becomes XML, its number becomes a relative path, and both end in one plain file write. The
 * overlay has to exist before anything is written, since its constructor creates the directories
 * the files go into.
 */
#include "tests/support/LevelFiles.h"

#include <cstdio>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "level/LevelFile.h"
#include "tests/support/Harness.h"

namespace test {

std::string plistHeader() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
}

std::string levelPlist(const FixtureLevel& level) {
    std::string s = plistHeader() + "<dict>\n<key>objects</key>\n<dict>\n";
    char buf[256];
    for (size_t i = 0; i < level.objects.size(); ++i) {
        const FixtureObject& o = level.objects[i];
        // The fixed text of an entry takes 158 of the 256 bytes, which leaves 97 characters for
        // the five values; snprintf would cut a longer entry, closing tags included. Positions are
        // rounded to three decimals, so 1.23456 is written as 1.235.
        std::snprintf(buf, sizeof buf,
                      "<key>object_%zu</key><dict><key>hidden</key><integer>%d</integer>"
                      "<key>posX</key><real>%.3f</real><key>posY</key><real>%.3f</real>"
                      "<key>type</key><integer>%d</integer></dict>\n",
                      i, o.hidden, o.posX, o.posY, o.type);
        s += buf;
    }
    s += "</dict>\n<key>settings</key>\n<dict>\n";
    auto entry = [&](const std::string& key, int value) {
        s += "<key>" + key + "</key><integer>" + std::to_string(value) + "</integer>\n";
    };
    entry("mode", level.mode);
    // The arrays count from 0 and the keys from 1: items[0] becomes target_item_1 and items[3]
    // becomes target_item_4.
    for (int k = 0; k < 4; ++k) entry("target_item_" + std::to_string(k + 1), level.items[k]);
    for (int k = 0; k < 3; ++k) entry("target_score_" + std::to_string(k + 1), level.scores[k]);
    entry("time", level.time);
    s += "</dict>\n</dict>\n</plist>\n";
    return s;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ResourceOverlay::ResourceOverlay(const test::Harness& harness) : dir_(harness.writableDir() + "fixture/") {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->createDirectory(dir_);
    files->createDirectory(dir_ + "Graphics/");
    files->createDirectory(dir_ + "levels/");
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), dir_);
    files->setSearchPaths(paths);
}

void ResourceOverlay::write(const std::string& name, const std::string& text) const {
    writeText(dir_ + name, text);
}

void ResourceOverlay::writeLevel(int number, const FixtureLevel& level) const {
    writeLevelText(number, levelPlist(level));
}

void ResourceOverlay::writeLevelText(int number, const std::string& text) const {
    write(levelFilePath(number), text);
}

}  // namespace test
