// What a character's tested choice asks of the hero, told on its button: the
// attribute (or silver) and the threshold, the hero's own value, and whether
// it is met, by a mark as well as by colour. Pure: no engine, no scene.
#pragma once

#include <string>
#include <vector>

namespace choice {

struct Check {
    bool shown = false;  // false: the choice tests nothing, so nothing is told
    std::string name;    // 力道, 內力, 輕功 or 銀子
    int need = 0;        // the threshold
    int have = 0;        // the hero's value now
    bool met = true;     // the test passes (have >= need)
    // 「力道 2」你有 3 ○ 足夠  /  「力道 2」你有 1 × 不足
    std::string text() const;
};

// The check of test cell `test` with threshold `threshold` for a hero with
// attributes `values` (根骨 力道 內力 輕功 rank) and `gold` silver. A name
// that is not tested, or a threshold of 0 or less ("x"), always passes and
// is not shown.
Check of(const std::string& test, int threshold, const std::vector<int>& values, int gold);

}  // namespace choice
