// The wandering characters and the event tables: how many there are, and
// where a character's figure stands on the map.
#pragma once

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
// Height of a character's figure on the map: 9 and 10 are drawn standing on
// the road's line, the others a little lower.
constexpr float figureY(int k) { return (k == 9 || k == 10) ? 0.0f : -55.0f; }

}  // namespace rules
