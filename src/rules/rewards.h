// What the tables' reward and test names do to the hero, meditation, and the
// rank titles.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "rules/attributes.h"

namespace rules {

constexpr const char* kSilverName = "銀子";
constexpr const char* kAllName = "全属性";  // 力道, 內力 and 輕功 at once
// A test cell holding this always passes, on purpose.
constexpr const char* kNoTestName = "無";

// What a reward name changes: the attributes it adds to, or the silver.
struct Reward {
    bool known = false;
    bool silver = false;
    std::vector<Attr> attrs;
};
Reward rewardOf(std::string_view name);
// Every reward name and every test name, as the tables may write them.
std::vector<std::string_view> rewardNames();  // 全属性 根骨 力道 內力 輕功 銀子
std::vector<std::string_view> testNames();    // 力道 內力 輕功 銀子

// The value a test name measures for a hero with these attributes (by Attr)
// and silver; none for a name that tests nothing (無).
std::optional<int> testedValue(std::string_view test, std::span<const int> attrs, int silver);
// Whether that hero passes a test of `test` against `threshold`; a name that
// tests nothing passes.
bool passesTest(std::string_view test, int threshold, std::span<const int> attrs, int silver);

// The rank titles, rank 1 to 6.
constexpr std::array<const char*, 6> kRankTitles{"江湖菜鳥", "略有小成", "頗有威名",
                                                 "人盡皆知", "武林宗師", "江湖泰斗"};
constexpr int kTopRank = int(kRankTitles.size());

// What one meditation raises by 1: the rank until it is the top one, then
// one of the four named attributes, drawn (draw(lo, hi): lo to hi - 1).
template <class Draw>
Attr meditationGain(int rank, Draw&& draw) {
    if (rank < kTopRank) return kMeditationLevel;
    return Attr(draw(0, 4));
}

}  // namespace rules
