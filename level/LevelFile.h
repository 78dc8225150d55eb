#pragma once
#include <string>
#include <vector>

// One object lying in the ground, as the level file gives it: level
// coordinates, before the level's shift into the design area.
struct LevelObjectEntry {
    int type = 0;
    float posX = 0;
    float posY = 0;
    bool hidden = false;
};

// What one level file "levels/level_N.plist" holds: the level's rules (its
// "settings") and its objects in key order ("object_0", "object_1", ...).
struct LevelFile {
    static constexpr int kItemKinds = 4;
    static constexpr int kScoreTargets = 3;
    // The "mode" of a level with item targets: the briefing, the HUD and the
    // summary show its item row. Every other mode is a money level.
    static constexpr int kItemMode = 1;

    int mode = 0;
    int targetItems[kItemKinds] = {};      // "target_item_1" ... ; 0 or less: no target of that kind
    int targetScores[kScoreTargets] = {};  // "target_score_1" ... ; the first one passes the level
    int timeSeconds = 0;                   // "time"
    std::vector<LevelObjectEntry> objects;
};

// "levels/level_%d.plist" for a level number.
std::string levelFilePath(int level);

// Reads the level file at path (searched like every resource) into out.
//
// A number may be written as a plist integer or real whatever its field
// (3.0 for 3, 100 for 100.0), as any plist writer may produce them; text, a
// fraction where a whole number belongs, nan, inf and a value outside the
// field's range are refused. Every fault gives one log line naming the file,
// the key and the value.
//
// Returns false, leaving out as it was, when the file, its "settings" or any of
// the settings cannot be used: a level judged by made-up targets is worse than
// none. A bad object entry is skipped and the others are read.
bool readLevelFile(const std::string& path, LevelFile& out);
