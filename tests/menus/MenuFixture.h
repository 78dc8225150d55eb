#pragma once
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Types.h"
#include "engine/host/HostInterface.h"
#include "tests/support/Harness.h"
#include "tests/support/LevelFiles.h"
#include "tests/support/Queries.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// Small resource fixtures for the menu screens: level positions and level
// files written into a directory searched before the real resources, so a
// test decides where markers stand and what a briefing shows.
namespace menutest {

struct LevelSettings {
    int targetScore = 0;
    int mode = 0;
    int items[4] = {0, 0, 0, 0};
};

class Fixture {
public:
    explicit Fixture(test::Harness& harness);
    // Graphics/levels.plist with one entry per position (level 1 first).
    void levelPositions(const std::vector<eng::Vec2>& positions);
    void levelFile(int level, const LevelSettings& settings);
    // A level file whose settings lack every key.
    void levelFileWithoutSettings(int level);

private:
    test::ResourceOverlay overlay_;
};

using test::readBool;
using test::readInt;
using test::showsFrame;
using test::storeBool;
using test::storeInt;

// Steps until the running scene holds a layer of type T (or frames run out).
template <class T>
T* waitFor(test::Harness& h, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
        if (T* layer = h.findFirst<T>()) return layer;
        h.step();
    }
    return h.findFirst<T>();
}

}  // namespace menutest
