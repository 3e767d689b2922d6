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
    int enemyKind;       // their kinds (enemy_index): what they do, see isCaster
    int bossKind;
};

constexpr std::array<Sect, 4> kSects{{
    {8, "崑崙", "kunlun", "你被昆仑派擋住了去路，你決定", 7, 10, 1, 8},      // disciples with swords
    {9, "崆峒", "kongtong", "你被崆峒派擋住了去路，你決定", 13, 9, 2, 9},    // with fists
    {10, "武當", "wudang", "你被武当派擋住了去路，你決定", 15, 8, 4, 10},    // with swords
    {11, "少林", "shaolin", "你被少林派擋住了去路，你決定", 14, 11, 5, 12},  // with staves
}};

// The ranged set: enemies of these kinds cast a projectile of their own kind
// (Pre/bullet_bK); every other kind strikes in melee. Every master casts and
// every disciple strikes, so each sect mixes both. No sect sends kinds 3, 16
// or 17; kind 3's projectile is built all the same, for a caster disciple.
constexpr std::array<int, 7> kCasterKinds{3, 8, 9, 10, 12, 16, 17};
constexpr int kSpareCasterKind = 3;
constexpr bool isCaster(int kind) {
    for (int k : kCasterKinds)
        if (k == kind) return true;
    return false;
}

// The sect of a gate's place kind; the first sect for any other kind.
constexpr const Sect& sectAt(int place) {
    for (const Sect& s : kSects)
        if (s.place == place) return s;
    return kSects[0];
}

// What a battle at a gate asks, from the moves made before it.
struct Difficulty {
    int killTarget;  // kills that clear it
    int enemyMinHp;  // an ordinary enemy's health, lowest and highest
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
