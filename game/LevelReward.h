#pragma once

// What a won level is worth. Only the two bonuses go into the bank: the money
// made in the level decides the stars and whether the targets were met.
struct LevelReward {
    int stars = 0;        // earned now, 1 to 3 (the stars that fly into the dialog)
    int storedStars = 0;  // "LevelStar%d" afterwards: a replay never takes stars away
    int starBonus = 0;    // 500 a star more than were stored, never below 0
    int timeBonus = 0;    // 100 a second left, whole units; none for a clock below 0
    int coins = 0;        // the bank afterwards
};

// The banking rule of a won level: money made, the three money targets, the
// stars stored before, the seconds left and the bank before.
LevelReward rewardForWonLevel(int money, const int (&targetScores)[3], int storedStars, float timeLeft,
                              int coins);
