#include "level/LevelFile.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PlistReader.h"
#include "engine/assets/Value.h"
#include "engine/base/Log.h"
#include "level/BaseObject.h"

namespace {

// What a field may hold. Every range keeps the conversion to int or float
// defined and the level judgeable: a target of nan or 1e10 once came out as a
// negative number and let a level be won with no money at all.
struct Field {
    const char* key;
    double min;
    double max;
    bool whole;
};

constexpr double kMaxMoneyTarget = 99'999'999;  // eight digits, what the HUD shows
constexpr double kMaxItemTarget = 999;
constexpr double kMaxSeconds = 3600;
// Far outside any screen, yet small enough for a float to place exactly.
constexpr double kMaxCoordinate = 10'000;

constexpr Field kMode{"mode", 0, 999, true};
// 0 or less means "no target of that kind", so small negatives stay readable.
constexpr Field kItemTargets[LevelFile::kItemKinds] = {
    {"target_item_1", -kMaxItemTarget, kMaxItemTarget, true},
    {"target_item_2", -kMaxItemTarget, kMaxItemTarget, true},
    {"target_item_3", -kMaxItemTarget, kMaxItemTarget, true},
    {"target_item_4", -kMaxItemTarget, kMaxItemTarget, true},
};
constexpr Field kScoreTargets[LevelFile::kScoreTargets] = {
    {"target_score_1", 0, kMaxMoneyTarget, true},
    {"target_score_2", 0, kMaxMoneyTarget, true},
    {"target_score_3", 0, kMaxMoneyTarget, true},
};
constexpr Field kTime{"time", 0, kMaxSeconds, true};
constexpr Field kHidden{"hidden", -2147483648.0, 2147483647.0, true};
constexpr Field kPosX{"posX", -kMaxCoordinate, kMaxCoordinate, false};
constexpr Field kPosY{"posY", -kMaxCoordinate, kMaxCoordinate, false};
constexpr Field kType{"type", 0, kObjectTypeCount - 1, true};

// Reads one number of a level file into out; false with one log line naming
// the file, where in it, the key and what is wrong.
bool readNumber(const eng::ValueMap& map, const Field& field, const char* path, const char* where,
                const char* onFault, double& out) {
    auto it = map.find(field.key);
    if (it == map.end()) {
        eng::log("Level file %s: %s has no \"%s\"%s", path, where, field.key, onFault);
        return false;
    }
    if (!it->second.isNumber()) {
        eng::log("Level file %s: %s \"%s\" is not a number%s", path, where, field.key, onFault);
        return false;
    }
    const double value = it->second.asDouble();
    // Written so that nan fails it too.
    if (!(value >= field.min && value <= field.max)) {
        eng::log("Level file %s: %s has %s %.15g, outside %.15g to %.15g%s", path, where, field.key, value, field.min,
                 field.max, onFault);
        return false;
    }
    if (field.whole && value != std::trunc(value)) {
        eng::log("Level file %s: %s has %s %.15g, not a whole number%s", path, where, field.key, value, onFault);
        return false;
    }
    out = value;
    return true;
}

bool readWhole(const eng::ValueMap& map, const Field& field, const char* path, const char* where,
               const char* onFault, int& out) {
    double value = 0;
    if (!readNumber(map, field, path, where, onFault, value)) return false;
    out = static_cast<int>(value);
    return true;
}

const eng::ValueMap* readDictionary(const eng::ValueMap& map, const char* key, const char* path) {
    auto it = map.find(key);
    if (it == map.end()) {
        eng::log("Level file %s: no \"%s\" dictionary", path, key);
        return nullptr;
    }
    if (it->second.getType() != eng::Value::Type::MAP) {
        eng::log("Level file %s: \"%s\" is not a dictionary", path, key);
        return nullptr;
    }
    return &it->second.asValueMap();
}

bool readSettings(const eng::ValueMap& settings, const char* path, LevelFile& level) {
    const char* where = "settings";
    if (!readWhole(settings, kMode, path, where, "", level.mode)) return false;
    for (int k = 0; k < LevelFile::kItemKinds; ++k)
        if (!readWhole(settings, kItemTargets[k], path, where, "", level.targetItems[k])) return false;
    for (int k = 0; k < LevelFile::kScoreTargets; ++k)
        if (!readWhole(settings, kScoreTargets[k], path, where, "", level.targetScores[k])) return false;
    return readWhole(settings, kTime, path, where, "", level.timeSeconds);
}

// One "object_%d" entry; false (logged) when it is to be skipped.
bool readObject(const eng::ValueMap& objects, int index, const char* path, LevelObjectEntry& object) {
    char key[24];
    std::snprintf(key, sizeof key, "object_%d", index);
    auto it = objects.find(key);
    if (it == objects.end()) {
        eng::log("Level file %s: \"%s\" is missing (objects must be numbered from 0 without gaps)", path, key);
        return false;
    }
    if (it->second.getType() != eng::Value::Type::MAP) {
        eng::log("Level file %s: %s is not a dictionary; skipped", path, key);
        return false;
    }
    const eng::ValueMap& entry = it->second.asValueMap();
    const char* skipped = "; skipped";
    int hidden = 0;
    double posX = 0, posY = 0;
    if (!readWhole(entry, kHidden, path, key, skipped, hidden) ||
        !readNumber(entry, kPosX, path, key, skipped, posX) || !readNumber(entry, kPosY, path, key, skipped, posY) ||
        !readWhole(entry, kType, path, key, skipped, object.type))
        return false;
    object.hidden = hidden != 0;
    object.posX = static_cast<float>(posX);
    object.posY = static_cast<float>(posY);
    return true;
}

}  // namespace

std::string levelFilePath(int level) {
    char path[40];
    std::snprintf(path, sizeof path, "levels/level_%d.plist", level);
    return path;
}

bool readLevelFile(const std::string& pathText, LevelFile& out) {
    const char* path = pathText.c_str();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(pathText)) {
        eng::log("Level file %s: not found", path);
        return false;
    }
    // Parsed here rather than through the file utilities, so that a broken
    // file gives one line that says both which level and what is wrong.
    const std::string text = files->getStringFromFile(pathText);
    std::string reason;
    const eng::Value parsed = eng::parsePlist(text.data(), text.size(), &reason);
    if (parsed.isNull()) {
        eng::log("Level file %s: not a readable property list (%s)", path, reason.c_str());
        return false;
    }
    if (parsed.getType() != eng::Value::Type::MAP) {
        eng::log("Level file %s: the property list holds no dictionary", path);
        return false;
    }
    const eng::ValueMap& root = parsed.asValueMap();
    const eng::ValueMap* settings = readDictionary(root, "settings", path);
    const eng::ValueMap* objects = readDictionary(root, "objects", path);
    if (!settings || !objects) return false;

    LevelFile level;
    if (!readSettings(*settings, path, level)) return false;
    const int count = static_cast<int>(objects->size());
    level.objects.reserve(count);
    for (int i = 0; i < count; ++i) {
        LevelObjectEntry object;
        if (readObject(*objects, i, path, object)) level.objects.push_back(object);
    }
    out = std::move(level);
    return true;
}
