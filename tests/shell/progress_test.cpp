// The hero's progress as one object: the class names reach the same fields,
// each saved field is written under its own key, a new run starts it afresh,
// and the save keeps every key progress holds.
#include <algorithm>

#include "shell/Progress.h"
#include "shell_fixture.h"

using shelltest::ShellTest;

TEST_F(ShellTest, ClassNamesAreTheFieldsOfTheOneProgress) {
    launch();
    shell::Progress& p = shell::progress();
    Logo::cell_count = 41;
    EXPECT_EQ(p.cell_count, 41);
    p.player_value[1] = 4;
    EXPECT_EQ(Logo::player_value[1], 4);

    // Written under the field's own name; a field that is not saved writes nothing.
    p.save(p.cell_count);
    p.all_boss_hp = 9;
    p.save(p.all_boss_hp);
    p.save(p.player_value, 1);
    EXPECT_EQ(e().prefs().getInt("cell_count", -1), 41);
    EXPECT_FALSE(e().prefs().has("all_boss_hp"));
    EXPECT_EQ(e().prefs().getInt("player_value1", -1), 4);
    EXPECT_FALSE(e().prefs().has("player_value0")) << "one element writes one key";

    // Silver and attributes stop at 0 and are written at once.
    p.total_gold = 5;
    p.dealGold(-8);
    p.dealRoleValue(rules::Attr::Agility, 2);
    EXPECT_EQ(p.total_gold, 0);
    EXPECT_EQ(e().prefs().getInt("total_gold", -1), 0);
    EXPECT_EQ(p.roleValue(rules::Attr::Agility), 2);
    EXPECT_EQ(e().prefs().getInt(rules::def(rules::Attr::Agility).key, -1), 2);

    // A new run: first-use values, and an element held by reference stays good.
    int& dodge = Logo::player_value[1];
    shell::newProgress();
    EXPECT_EQ(Logo::cell_count, 0);
    EXPECT_EQ(p.total_role_value, std::vector<int>(5, 0));
    EXPECT_EQ(&dodge, &Logo::player_value[1]);
    EXPECT_EQ(dodge, 0);
}

TEST_F(ShellTest, TheMapLoadsAttributesAndSilverWithTheirStartValues) {
    launch();
    e().prefs().setInt("total_role_value2", 7);
    e().prefs().setInt("cell_count", 30);
    shell::Progress& p = shell::progress();
    p.load(e().prefs(), shell::LoadAt::Map);
    EXPECT_EQ(p.total_role_value, (std::vector<int>{3, 1, 7, 1, 1}));
    EXPECT_EQ(p.total_gold, rules::kStartSilver);
    EXPECT_EQ(p.cell_count, 0) << "the move count is the title's to load";
    p.load(e().prefs(), shell::LoadAt::Title);
    EXPECT_EQ(p.cell_count, 30);
}

TEST_F(ShellTest, TheSaveKeepsEveryKeyOfProgressAndTheAttributesKeysAgree) {
    const std::vector<std::string> keys = shell::Progress::keys();
    auto has = [&](const std::string& k) { return std::find(keys.begin(), keys.end(), k) != keys.end(); };
    for (const rules::AttributeDef& d : rules::kAttributes) EXPECT_TRUE(has(d.key)) << d.key;
    for (const char* k : {"total_gold", "cell_count", "canjuan_open2", "total_xiuwei"}) EXPECT_TRUE(has(k)) << k;
    for (const char* k : {"role_hp", "enemy_id_list", "help_open0"}) EXPECT_FALSE(has(k)) << k;
}
