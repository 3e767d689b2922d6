// The four sects whose gates stand on the road, who fights for each, and how
// hard a battle at a gate is.
#pragma once

#include <array>

namespace rules {

struct Sect {
    int place;           // its gate's place kind (places.h)
    const char* name;    // 崑崙 ...
    const char* art;     // the name its pictures and rigs go by
    const char* prompt;  // what the gate says to the hero
    int enemy;           // its disciples' template, "Pre/enemyN"
    int boss;            // its master's template, "Pre/enemyN"
};

constexpr std::array<Sect, 4> kSects{{
    {8, "崑崙", "kunlun", "你被昆仑派擋住了去路，你決定", 7, 10},
    {9, "崆峒", "kongtong", "你被崆峒派擋住了去路，你決定", 13, 9},
    {10, "武當", "wudang", "你被武当派擋住了去路，你決定", 15, 8},
    {11, "少林", "shaolin", "你被少林派擋住了去路，你決定", 14, 11},
}};

// The sect of a gate's place kind; the first sect for any other kind.
constexpr const Sect& sectAt(int place) {
    for (const Sect& s : kSects)
        if (s.place == place) return s;
    return kSects[0];
}

// What a battle at a gate asks, from the moves made before it.
struct Difficulty {
    int killTarget;    // kills that clear it
    int enemyMinHp;    // an ordinary enemy's health, lowest and highest
    int enemyMaxHp;
    int bossHp;
};
// Every 15 moves a step harder: one more health, five more kills.
constexpr int kDifficultyStep = 15;
constexpr Difficulty difficultyAt(int moves) {
    const int a = moves / kDifficultyStep;
    return {5 * a + 5, a + 1, a + 1, a + 1};
}

}  // namespace rules
