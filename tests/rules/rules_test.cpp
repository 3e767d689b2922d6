// The game's rules on their own, with no engine: the road's schedule, the
// sects and the difficulty, rewards, tests and meditation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "rules/TableChecker.h"
#include "rules/attributes.h"
#include "rules/characters.h"
#include "rules/courtyard.h"
#include "rules/places.h"
#include "rules/rewards.h"
#include "rules/sects.h"

namespace {

// A draw that records what was asked and answers the lowest value.
struct Draws {
    std::vector<std::pair<int, int>> asked;
    int operator()(int lo, int hi) {
        asked.push_back({lo, hi});
        return lo;
    }
};

}  // namespace

TEST(RulesRoad, TheScheduleFixesTheClinicTheShopAndTheGatesAndDrawsInTheGamesOrder) {
    struct Case {
        int moves, kind;
        std::vector<std::pair<int, int>> draws;
    };
    const Case cases[] = {
        {1, rules::kGrove, {{1, 6}}},    // an ordinary move: 1..5
        {11, rules::kClinic, {{1, 6}}},  // every 30 from 11
        {41, rules::kClinic, {{1, 6}}},
        {100, rules::kShop, {{1, 6}}},               // every 100 from 100
        {15, rules::kFirstGate, {{1, 6}, {8, 12}}},  // every 60 from 15: the sect is drawn too
        {75, rules::kFirstGate, {{1, 6}, {8, 12}}},
        {60, rules::kGrove, {{1, 6}}},
    };
    for (const Case& c : cases) {
        Draws d;
        EXPECT_EQ(rules::placeKindFor(c.moves, d), c.kind) << "move " << c.moves;
        EXPECT_EQ(d.asked, c.draws) << "move " << c.moves;
    }
    // A draw of the last sect lands on the last gate.
    EXPECT_EQ(rules::placeKindFor(135, [](int, int hi) { return hi - 1; }), rules::kLastGate);
    for (auto [moves, left] : std::map<int, int>{{0, 15}, {14, 1}, {15, 60}, {74, 1}, {-1, 16}})
        EXPECT_EQ(rules::movesToGate(moves), left) << moves;
}

TEST(RulesRoad, EveryPlaceWithCharactersNamesOnlyCharactersThatHaveATable) {
    for (int kind = 0; kind < rules::kPlaceKinds; ++kind) {
        for (int k : rules::charactersAt(kind)) {
            EXPECT_GE(k, 1);
            EXPECT_LE(k, rules::kCharacterCount);
            EXPECT_NE(tables::layoutOf(rules::characterName(k) + ".csv"), nullptr) << k;
        }
        // Gates hold no character; every other place but the start does.
        EXPECT_EQ(rules::charactersAt(kind).empty(), kind == rules::kRoadside || rules::isGate(kind)) << kind;
    }
    EXPECT_EQ(int(tables::layouts().size()), rules::kTableCount);
    EXPECT_TRUE(rules::charactersAt(-1).empty());
    EXPECT_TRUE(rules::charactersAt(rules::kPlaceKinds).empty());
}

TEST(RulesSects, EachGateHasItsOwnSectAndBattlesGrowHarderEveryFifteenMoves) {
    std::vector<int> seen;
    for (int place = rules::kFirstGate; place <= rules::kLastGate; ++place) {
        const rules::Sect& s = rules::sectAt(place);
        EXPECT_EQ(s.place, place);
        EXPECT_NE(s.enemy, s.boss);
        seen.push_back(s.enemy);
        seen.push_back(s.boss);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no template fights for two sects";

    const rules::Difficulty first = rules::difficultyAt(15), third = rules::difficultyAt(135);
    EXPECT_EQ(first.killTarget, 10);
    EXPECT_EQ(first.enemyMaxHp, 2);
    EXPECT_EQ(third.killTarget, 50);
    EXPECT_EQ(third.bossHp, 10);
    EXPECT_EQ(rules::difficultyAt(14).enemyMinHp, 1);
}

TEST(RulesRewards, NamesReachTheirAttributesAndTestsCompareWithTheThreshold) {
    EXPECT_EQ(rules::rewardOf("全属性").attrs,
              (std::vector<rules::Attr>{rules::Attr::Attack, rules::Attr::Inner, rules::Attr::Agility}));
    EXPECT_EQ(rules::rewardOf("根骨").attrs, std::vector<rules::Attr>{rules::Attr::Health});
    EXPECT_TRUE(rules::rewardOf("銀子").silver);
    EXPECT_FALSE(rules::rewardOf("修為").known);
    EXPECT_FALSE(rules::rewardOf("").known) << "the rank's empty name is no reward";
    EXPECT_EQ(rules::rewardNames().size(), 6u);

    const std::vector<int> hero{3, 2, 0, 5, 1};
    EXPECT_TRUE(rules::passesTest("力道", 2, hero, 0));
    EXPECT_FALSE(rules::passesTest("內力", 1, hero, 0));
    EXPECT_FALSE(rules::passesTest("銀子", 1, hero, 0));
    EXPECT_TRUE(rules::passesTest("無", 99, hero, 0));
    EXPECT_FALSE(rules::testedValue("根骨", hero, 0)) << "根骨 is never tested";

    EXPECT_EQ(rules::meditationGain(5,
                                    [](int, int) -> int {
                                        ADD_FAILURE() << "no draw below the top rank";
                                        return 0;
                                    }),
              rules::Attr::Rank);
    EXPECT_EQ(rules::meditationGain(6, [](int lo, int hi) { return hi - 1; }), rules::Attr::Agility);
    EXPECT_EQ(rules::addClamped(2147483600, 100), 2147483647);
    EXPECT_EQ(rules::addClamped(3, -5), 0);
}

namespace {
namespace cy = rules::courtyard;
bool inside(cy::Rect in, cy::Rect out) {
    return in.left >= out.left && in.right <= out.right && in.bottom >= out.bottom && in.top <= out.top;
}
bool inside(float x, float y, cy::Rect r) { return x >= r.left && x <= r.right && y >= r.bottom && y <= r.top; }
}  // namespace

// Every number of the courtyard agrees with the walls, the steps and the gate
// painted into its picture (tools/art reads the picture's numbers from the
// same header).
TEST(RulesCourtyard, TheFightKeepsToThePaintedFloor) {
    const float px = cy::kUnitsPerPx;
    EXPECT_FLOAT_EQ(cy::kFloorH / float(cy::kPictureH), px) << "square pixels";
    const cy::Rect p = cy::kPainted, c = cy::kClip;
    for (auto [clip, painted] : {std::pair{c.left, p.left}, {c.right, p.right}, {c.bottom, p.bottom}, {c.top, p.top}})
        EXPECT_LE(std::fabs(clip - painted), 5 * px) << "the clip follows the painting";

    EXPECT_TRUE(inside(cy::kHeroBounds, p)) << "the hero stays on the open floor";
    EXPECT_TRUE(inside(cy::kHeroBounds, cy::kEnemyFloor));
    EXPECT_TRUE(inside(cy::kEnemyFloor, cy::kEnemyOuter));
    EXPECT_TRUE(inside(cy::kHeroStartX, cy::kHeroStartY, cy::kHeroBounds));

    // Enemies come in on the entry line, out of the hero's reach; the boss inside.
    EXPECT_GT(cy::kSpawnX, cy::kEnemyFloor.right);
    EXPECT_TRUE(inside(cy::kSpawnX, cy::kSpawnYLow, cy::kEnemyOuter));
    EXPECT_TRUE(inside(-cy::kSpawnX, cy::kSpawnYHigh, cy::kEnemyOuter));
    EXPECT_TRUE(inside(cy::kBossX, cy::kBossYLow, cy::kEnemyFloor));
    EXPECT_TRUE(inside(-cy::kBossX, cy::kBossYHigh, cy::kEnemyFloor));

    const cy::Rect o = cy::kEnemyOuter;
    EXPECT_GE(cy::kEnemySight, std::hypot(o.right - o.left, o.top - o.bottom)) << "sight spans the courtyard";
    // The camera looks at the floor; on the tallest screen of classes 0 and 1
    // it shows the walls whole, and from class 2's lowest ratio the open floor.
    EXPECT_TRUE(inside(0, cy::kCameraY, p));
    EXPECT_GE(cy::cameraSize(0) / 1.8f, cy::kFloorW / 2);
    EXPECT_GE(cy::cameraSize(1) / 1.5f, cy::kFloorW / 2);
    EXPECT_GE(cy::cameraSize(2) / 1.8f, p.right);
}
