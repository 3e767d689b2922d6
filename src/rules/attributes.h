// The hero's five attributes: their names, their store keys and their start
// values, and the arithmetic every change of one goes through.
#pragma once

#include <array>
#include <string>

namespace rules {

enum class Attr : int {
    Health = 0,   // 根骨: shown on the map; the hero's maximum health in a battle
    Attack = 1,   // 力道: the hero's attack in a battle; tested by characters
    Inner = 2,    // 內力: tested by characters
    Agility = 3,  // 輕功: tested by characters
    Rank = 4,     // no name of its own: the rank, 1 to 6, shown as its title
};
constexpr int kAttrCount = 5;

// The rank is read three ways at once: its title on the map, the number of
// shots in each of the hero's volleys, and how far meditation has come.
constexpr Attr kVolleyShots = Attr::Rank;
constexpr Attr kMeditationLevel = Attr::Rank;

struct AttributeDef {
    Attr attr;
    const char* name;  // as rewards, tests and panels write it; empty for the rank
    const char* key;   // its key in the save
    int start;         // its value in a save that lacks the key
};

constexpr std::array<AttributeDef, kAttrCount> kAttributes{{
    {Attr::Health, "根骨", "total_role_value0", 3},
    {Attr::Attack, "力道", "total_role_value1", 1},
    {Attr::Inner, "內力", "total_role_value2", 1},
    {Attr::Agility, "輕功", "total_role_value3", 1},
    {Attr::Rank, "", "total_role_value4", 1},
}};

// Where the rank is shown beside the named four, it goes by this label.
constexpr const char* kRankLabel = "修為";

constexpr int index(Attr a) { return int(a); }
constexpr const AttributeDef& def(Attr a) { return kAttributes[size_t(a)]; }
// Start value of the attribute at index i (0 for an index past the five).
constexpr int startValue(size_t i) { return i < kAttributes.size() ? kAttributes[i].start : 0; }

// The highest number of shots in one volley a save may hold: a full circle at
// 10 degrees apart.
constexpr int kMaxVolleyShots = 36;

// value + num kept inside int and never below 0: how attributes and silver
// change.
int addClamped(int value, int num);

// The silver a new hero carries.
constexpr int kStartSilver = 10;

}  // namespace rules
