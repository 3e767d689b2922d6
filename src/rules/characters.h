// The wandering characters and the event tables: how many there are, and
// where a character's figure stands on the map.
#pragma once

#include <array>
#include <string>

namespace rules {

// Characters 1..kCharacterCount, each with its table npcK.csv, its figure
// (rig npcK, template Pre/npcK) and a place among those of places.h.
constexpr int kCharacterCount = 10;
// The tables: the shop, the clinic, the cave, the grove, then one a character.
constexpr int kPlaceTables = 4;
constexpr int kTableCount = kPlaceTables + kCharacterCount;

// A character's table holds kVariants variants of kVariantRows rows; the
// grove's and the cave's kSituations situations of kSituationRows rows (a
// text and four replies).
constexpr int kVariants = 5, kVariantRows = 6;
constexpr int kSituations = 10, kSituationRows = 5;

inline std::string characterName(int k) { return "npc" + std::to_string(k); }
// The characters whose figures are drawn taller (tools/art reads this list).
// A taller figure's origin stands kTallLift px higher on the map and its feet
// lie as far below it, so every figure's feet meet the same line.
constexpr std::array<int, 2> kTallCharacters{9, 10};
constexpr bool isTall(int k) {
    for (int t : kTallCharacters)
        if (t == k) return true;
    return false;
}
constexpr float kTallLift = 55.0f;
// Height of a character's figure's origin on the map.
constexpr float figureY(int k) { return isTall(k) ? 0.0f : -kTallLift; }

}  // namespace rules
