/*
 * Turns the names written in the tables into attribute changes and test values by comparing text
 * with kAttributes and the fixed names. passesTest rests on testedValue and compares its result
 * with the threshold.
 */
#include "rules/rewards.h"

namespace rules {

Reward rewardOf(std::string_view name) {
    Reward r;
    if (name == kSilverName) {
        r.known = r.silver = true;
    } else if (name == kAllName) {
        r.known = true;
        r.attrs = {Attr::Attack, Attr::Inner, Attr::Agility};
    } else {
        // The rank's empty name is skipped, so an empty cell stays unknown instead of raising the
        // rank.
        for (const AttributeDef& d : kAttributes)
            if (*d.name && name == d.name) {
                r.known = true;
                r.attrs = {d.attr};
            }
    }
    return r;
}

// The views point at string literals, so they outlive the vector.
std::vector<std::string_view> rewardNames() {
    std::vector<std::string_view> v{kAllName};
    for (const AttributeDef& d : kAttributes)
        if (*d.name) v.push_back(d.name);
    v.push_back(kSilverName);
    return v;
}

std::vector<std::string_view> testNames() {
    return {def(Attr::Attack).name, def(Attr::Inner).name, def(Attr::Agility).name, kSilverName};
}

std::optional<int> testedValue(std::string_view test, std::span<const int> attrs, int silver) {
    if (test == kSilverName) return silver;
    // 根骨 is a reward but not a test; here it gives nullopt.
    for (Attr a : {Attr::Attack, Attr::Inner, Attr::Agility})
        if (test == def(a).name) return size_t(a) < attrs.size() ? attrs[size_t(a)] : 0;
    return std::nullopt;
}

bool passesTest(std::string_view test, int threshold, std::span<const int> attrs, int silver) {
    const std::optional<int> have = testedValue(test, attrs, silver);
    return !have || *have >= threshold;
}

}  // namespace rules
