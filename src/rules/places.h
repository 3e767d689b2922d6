// The road: the twelve kinds of place, which kind each move reaches, and the
// characters met at each kind.
#pragma once

#include <array>
#include <vector>

namespace rules {

enum Place : int {
    kRoadside = 0,  // the start; nothing happens there
    kGrove = 1,     // 竹林: a situation with replies, then a character
    kCave = 2,      // 山洞: the same
    kInn = 3,
    kCrossroads = 4,
    kFerry = 5,
    kClinic = 6,     // the clinic's offer
    kShop = 7,       // the shop's offer
    kFirstGate = 8,  // 8..11: the four sects' gates (sects.h)
    kLastGate = 11,
};
constexpr int kPlaceKinds = 12;

constexpr bool isGate(int kind) { return kind >= kFirstGate && kind <= kLastGate; }
// Room places (the inn, the clinic, the shop) have a porch drawn above the walker.
constexpr bool isRoom(int kind) { return kind == kInn || kind == kClinic || kind == kShop; }
// A visit of two legs: a situation first, then a character.
constexpr bool hasTwoLegs(int kind) { return kind == kGrove || kind == kCave; }
// The place's name on the road card; empty outside 0..11.
const char* placeName(int kind);

// The schedule of moves. Every move draws an ordinary place (1..5); a gate
// move draws its sect as well.
constexpr int kGateEvery = 60, kGateAt = 15;      // a gate at moves 15, 75, 135, ...
constexpr int kClinicEvery = 30, kClinicAt = 11;  // the clinic at 11, 41, 71, ...
constexpr int kShopEvery = 100;                   // the shop at 100, 200, ...

// The kind of place the move with this count reaches (count after the move).
// draw(lo, hi) gives a random integer from lo to hi - 1; the draws come in the
// game's order, so a seed plays the same road everywhere.
template <class Draw>
int placeKindFor(int moves, Draw&& draw) {
    int kind = draw(kGrove, kClinic);
    if (moves % kClinicEvery == kClinicAt) kind = kClinic;
    if (moves >= kShopEvery && moves % kShopEvery == 0) kind = kShop;
    if (moves % kGateEvery == kGateAt) kind = draw(kFirstGate, kLastGate + 1);
    return kind;
}
// Moves until the count next leaves kGateAt when divided by kGateEvery.
int movesToGate(int moves);

// The characters met at a place kind (leg 2 of the grove and the cave; leg 1
// there is the situation). Empty where no character is met.
const std::vector<int>& charactersAt(int kind);

}  // namespace rules
