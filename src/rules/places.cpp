#include "rules/places.h"

#include <cstddef>

namespace rules {

const char* placeName(int kind) {
    static const char* const names[kPlaceKinds] = {"路邊涼亭",   "竹林",       "山洞",       "客棧",
                                                   "路口",       "渡口",       "醫館",       "商鋪",
                                                   "崑崙派山門", "崆峒派山門", "武當派山門", "少林派山門"};
    return kind >= 0 && kind < kPlaceKinds ? names[kind] : "";
}

int movesToGate(int moves) {
    const int r = ((moves % kGateEvery) + kGateEvery) % kGateEvery;
    return r < kGateAt ? kGateAt - r : kGateEvery + kGateAt - r;
}

const std::vector<int>& charactersAt(int kind) {
    static const std::vector<int> none;
    static const std::array<std::vector<int>, kPlaceKinds> met = {{
        {},                      // roadside
        {1, 2, 4, 8, 10},        // grove, second leg
        {1, 2, 4, 5, 9},         // cave, second leg
        {3, 5},                  // inn
        {1, 3, 5, 6, 7, 8, 10},  // crossroads
        {1, 4, 5, 6, 7, 8},      // ferry
        {6},                     // clinic: character 6 keeps it; the offer is the clinic's table
        {7},                     // shop: character 7 keeps it; the offer is the shop's table
    }};
    return kind >= 0 && kind < kPlaceKinds ? met[size_t(kind)] : none;
}

}  // namespace rules
