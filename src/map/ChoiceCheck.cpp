#include "map/ChoiceCheck.h"

#include "rules/rewards.h"

namespace choice {

std::string Check::text() const {
    if (!shown) return "";
    // ○ and × are the marks every reader knows from a graded paper; the
    // colour only repeats them.
    return "「" + name + " " + std::to_string(need) + "」你有 " + std::to_string(have) + (met ? " ○ 足夠" : " × 不足");
}

Check of(const std::string& test, int threshold, const std::vector<int>& values, int gold) {
    Check c;
    const std::optional<int> have = rules::testedValue(test, values, gold);
    if (!have) return c;
    c.have = *have;
    c.name = test;
    c.need = threshold;
    c.met = c.have >= threshold;
    c.shown = threshold > 0;
    return c;
}

}  // namespace choice
