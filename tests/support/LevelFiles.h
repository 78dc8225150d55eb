#pragma once
// The one writer of level files for tests, and a directory searched before the
// real resources where a test puts the level files (and other resources) it
// wants the game to read.
#include <string>
#include <vector>

namespace test {

class Harness;

struct FixtureObject {
    int type = 1;
    double posX = 0;
    double posY = 0;
    int hidden = 0;
};

struct FixtureLevel {
    int mode = 0;
    int items[4] = {0, 0, 0, 0};
    int scores[3] = {100, 200, 300};
    int time = 60;
    std::vector<FixtureObject> objects;
};

// The XML header every property list starts with.
std::string plistHeader();
// A level file as the game's level tool writes it: whole numbers as
// <integer>, positions as <real>.
std::string levelPlist(const FixtureLevel& level);
void writeText(const std::string& path, const std::string& text);

// A directory under the harness's writable directory, put first on the
// resource search path for the life of the harness.
class ResourceOverlay {
public:
    explicit ResourceOverlay(const test::Harness& harness);
    const std::string& dir() const { return dir_; }
    // name relative to the overlay, e.g. "Graphics/levels.plist".
    void write(const std::string& name, const std::string& text) const;
    void writeLevel(int number, const FixtureLevel& level) const;
    void writeLevelText(int number, const std::string& text) const;

private:
    std::string dir_;
};

}  // namespace test
