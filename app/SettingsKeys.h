#pragma once
#include <string>

// Every key of the persistent settings store. Readers pass their own default
// (they differ between screens on purpose: see the readers of "CurrentCoin").
// e.g. UserDefault::getInstance()->getIntegerForKey(kCurrentCoin, 8000) or
// getBoolForKey(unlockedLevelKey(level).c_str(), false).

// int: the bank. The level map reads it with 8000 and writes it straight back,
// which is how a fresh profile gets its starting money.
constexpr const char* kCurrentCoin = "CurrentCoin";
// int: power-up stock, carried between levels.
constexpr const char* kCurrentDynamite = "CurrentDynamite";
constexpr const char* kCurrentLamp = "CurrentLamp";
constexpr const char* kCurrentTime = "CurrentTime";
// bool: bought in the shop for the next level only; cleared when it ends.
constexpr const char* kCurrentRock = "CurrentRock";
constexpr const char* kCurrentGold = "CurrentGold";
constexpr const char* kCurrentGems = "CurrentGems";
constexpr const char* kCurrentLuck = "CurrentLuck";
constexpr const char* kCurrentPower = "CurrentPower";
// int: the level last entered (level play or the shop leading into it).
constexpr const char* kLastVisit = "LastVisit";
// bool: the title screen's two switches (default true).
constexpr const char* kSoundEnabled = "soundEnabled";
constexpr const char* kMusicEnabled = "musicEnabled";

// bool "UnlockedLevel<n>": level 1 counts as unlocked whatever is stored.
std::string unlockedLevelKey(int level);
// int 0..3 "LevelStar<n>": never goes down.
std::string levelStarKey(int level);
