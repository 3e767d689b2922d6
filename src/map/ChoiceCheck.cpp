#include "map/ChoiceCheck.h"

namespace choice {

std::string Check::text() const {
    if (!shown) return "";
    // ○ and × are the marks every reader knows from a graded paper; the
    // colour only repeats them.
    return "「" + name + " " + std::to_string(need) + "」你有 " + std::to_string(have) + (met ? " ○" : " ×");
}

Check of(const std::string& test, int threshold, const std::vector<int>& values, int gold) {
    Check c;
    auto at = [&](size_t i) { return i < values.size() ? values[i] : 0; };
    if (test == "力道") c.have = at(1);
    else if (test == "內力") c.have = at(2);
    else if (test == "輕功") c.have = at(3);
    else if (test == "銀子") c.have = gold;
    else return c;
    c.name = test;
    c.need = threshold;
    c.met = c.have >= threshold;
    c.shown = threshold > 0;
    return c;
}

}  // namespace choice
