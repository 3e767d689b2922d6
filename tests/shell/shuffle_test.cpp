// RandomSortList: a new list in random order, the input untouched, every order
// equally likely, replayable under a seed.
#include <map>

#include "shell/RandomSortList.h"
#include "shell_fixture.h"

using shelltest::ShellTest;

TEST_F(ShellTest, ShuffleReturnsANewListAndLeavesTheInput) {
    launch();
    std::vector<int> empty;
    EXPECT_TRUE(RandomSortList(empty).empty());
    std::vector<std::string> one{"劍"};
    EXPECT_EQ(RandomSortList(one), one);
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> copy = many;
    for (int i = 0; i < 20; ++i) {
        std::vector<int> out = RandomSortList(many);
        EXPECT_EQ(many, copy);
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, copy);  // a permutation
    }
}

TEST_F(ShellTest, ShuffleGivesEachOfSixOrdersAboutASixth) {
    launch();
    const std::vector<char> abc{'a', 'b', 'c'};
    std::map<std::string, int> seen;
    const int n = 60000;
    for (int i = 0; i < n; ++i) {
        auto out = RandomSortList(abc);
        ++seen[std::string(out.begin(), out.end())];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (auto& [order, count] : seen) {
        EXPECT_NEAR(count, n / 6.0, n * 0.01) << order;  // about 10 standard deviations of slack
    }
}

TEST_F(ShellTest, ShuffleReplaysUnderASeedAndDiffersWithout) {
    std::vector<int> many(20);
    for (int i = 0; i < 20; ++i) many[i] = i;
    auto run = [&](std::optional<uint64_t> seed) {
        opts.seed = seed;
        launch();
        std::vector<std::vector<int>> out;
        for (int i = 0; i < 3; ++i) out.push_back(RandomSortList(many));
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a[0], a[1]);  // each call has its own generator
    auto u1 = run(std::nullopt), u2 = run(std::nullopt);
    EXPECT_NE(u1, u2);  // 20! orders: equal only by a fault
}
