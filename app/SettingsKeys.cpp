/*
 * Builds a level's settings key by appending its decimal number: 7 gives "UnlockedLevel7".
 */
#include "app/SettingsKeys.h"

std::string unlockedLevelKey(int level) { return "UnlockedLevel" + std::to_string(level); }

std::string levelStarKey(int level) { return "LevelStar" + std::to_string(level); }
