// Place encounters end to end: characters and their tests, the grove and the
// cave with their second leg, the clinic and the shop paid by a watched video,
// and the sect gates with the battle set-up.
#include "content/staging.h"
#include "map_fixture.h"
#include "rules/places.h"
#include "rules/sects.h"

#include <set>

using maptest::MapTest;
using maptest::NpcCells;

namespace {

struct NpcTest : MapTest {
    MyPlay* m = nullptr;
    void SetUp() override {
        MapTest::SetUp();
        Logo::teach_index0 = 1;
    }
    // A character encounter at kind 4 with these cells and values, answered
    // with select button `index`.
    void meet(const NpcCells& cells, std::vector<int> values, int gold, int index) {
        npc = cells;
        m = openMap();
        ASSERT_NE(m, nullptr);
        MyPlay::total_role_value = values;
        MyPlay::total_gold = gold;
        arriveAt(m, 4);
        ASSERT_TRUE(visible("btn_select0"));
        EXPECT_EQ(text("hud/txt_info"), "迎面走來一位俠客");
        EXPECT_EQ(label("btn_select0"), "比試一番");
        EXPECT_EQ(ui("btn_select0")->get<eng::Button>()->leadsTo, "") << "a character's answer loads no scene";
        EXPECT_EQ(label("btn_select1"), "拱手離開");
        EXPECT_EQ(m->npcCount(), 1);
        eng::logHistory().clear();
        tap(index == 0 ? "btn_select0" : "btn_select1");
    }
};

}  // namespace

TEST_F(NpcTest, TestsPassAtTheirThresholdAndFailBelowIt) {
    struct Case {
        std::string test, threshold;
        std::vector<int> values;
        int gold;
        bool pass;
    };
    const Case cases[] = {
        {"力道", "3", {3, 3, 0, 0, 1}, 0, true},  // exactly the threshold
        {"力道", "3", {3, 2, 9, 9, 1}, 99, false},  {"內力", "4", {3, 0, 4, 0, 1}, 0, true},
        {"內力", "4", {3, 9, 3, 9, 1}, 0, false},   {"輕功", "2", {3, 0, 0, 2, 1}, 0, true},
        {"輕功", "2", {3, 5, 5, 1, 1}, 0, false},   {"銀子", "20", {3, 1, 1, 1, 1}, 20, true},
        {"銀子", "20", {3, 1, 1, 1, 1}, 19, false}, {"力道", "x", {3, 0, 0, 0, 1}, 0, true},  // "x" is 0: always passes
        {"根骨", "50", {0, 0, 0, 0, 1}, 0, true},  // not a tested name: always passes
        {"", "50", {0, 0, 0, 0, 1}, 0, true},
    };
    for (const Case& c : cases) {
        NpcCells cells;
        cells.test = c.test;
        cells.threshold = c.threshold;
        cells.pass_name = "輕功", cells.pass_num = "1";
        cells.fail_name = "根骨", cells.fail_num = "-1";
        meet(cells, c.values, c.gold, 0);
        const int gold = c.gold;
        SCOPED_TRACE(c.test + " " + c.threshold);
        EXPECT_EQ(text("hud/txt_info"), c.pass ? "你勝了" : "你敗了");
        EXPECT_EQ(panelText("ui_get"), c.pass ? "輕功 +1" : "根骨 -1");
        EXPECT_EQ(MyPlay::total_role_value[3], c.values[3] + (c.pass ? 1 : 0));
        EXPECT_EQ(MyPlay::total_role_value[0], std::max(0, c.values[0] - (c.pass ? 0 : 1)));
        EXPECT_EQ(MyPlay::total_gold, gold);
        EXPECT_EQ(logCount(c.test), 1) << "the test name goes to the log";
        // Afterwards: tap to continue, no select buttons, no figure.
        EXPECT_TRUE(visible("btn_screen"));
        EXPECT_FALSE(visible("btn_select0"));
        EXPECT_FALSE(visible("btn_select1"));
        frames(1);
        EXPECT_EQ(m->npcCount(), 0);
        tap("btn_screen");
        EXPECT_TRUE(visible("btn_go"));
        EXPECT_FALSE(visible("hud/txt_info"));
        EXPECT_FALSE(visible("ui_get"));
        EXPECT_FALSE(visible("btn_screen"));
    }
}

TEST_F(NpcTest, TheOtherChoiceIsNotTestedAndAnUnknownRewardShowsNoPanel) {
    NpcCells cells;
    cells.other_name = "內力", cells.other_num = "3";
    meet(cells, {3, 0, 0, 0, 1}, 0, 1);
    EXPECT_EQ(text("hud/txt_info"), "你走開了");
    EXPECT_EQ(MyPlay::total_role_value[2], 3);
    EXPECT_EQ(pref("total_role_value2"), 3);
    EXPECT_EQ(panelText("ui_get"), "內力 +3");
    EXPECT_EQ(logCount("力道"), 0) << "only the tested choice logs its test";

    cells.other_name = "秘笈", cells.other_num = "9";
    meet(cells, {3, 1, 1, 1, 1}, 10, 1);
    EXPECT_EQ(text("hud/txt_info"), "你走開了");
    EXPECT_FALSE(visible("ui_get"));
    EXPECT_EQ(MyPlay::total_role_value, (std::vector<int>{3, 1, 1, 1, 1}));
    EXPECT_EQ(MyPlay::total_gold, 10);
}

// Each kind draws its character from its own list.
TEST_F(NpcTest, CharactersComeFromTheListOfTheirPlace) {
    Logo::teach_index0 = 1;
    m = openMap();
    ASSERT_NE(m, nullptr);
    // Every character of the place's list comes up, and no other.
    for (int kind : {rules::kInn, rules::kCrossroads, rules::kFerry, rules::kClinic, rules::kShop}) {
        const std::set<int> allowed(rules::charactersAt(kind).begin(), rules::charactersAt(kind).end());
        std::set<int> seen;
        for (int i = 0; i < 40; ++i) {
            Logo::game_place_index = kind;
            m->dealArrive();
            seen.insert(m->game_npc_index);
            EXPECT_GE(m->game_npc_rand_id, 0);
            EXPECT_LE(m->game_npc_rand_id, 4);
        }
        EXPECT_EQ(seen, allowed) << "kind " << kind;
    }
    // A physician met at a crossroads talks from character table 6.
    Logo::game_place_index = 4;
    MyPlay::npc_data[5][2][0] = MyPlay::npc_data[5][2][6] = MyPlay::npc_data[5][2][12] = MyPlay::npc_data[5][2][18] =
        MyPlay::npc_data[5][2][24] = "大夫路過";
    m->game_npc_index = 6;
    m->makeSelect();
    EXPECT_EQ(text("hud/txt_info"), "大夫路過");
}

// The grove and the cave: a reply leads to a second leg that is not a move,
// and that leg ends in a character of the place's own list.
TEST_F(NpcTest, GroveAndCaveLeadToASecondLeg) {
    for (int kind : {1, 2}) {
        for (int button = 0; button < 2; ++button) {
            m = openMap();
            ASSERT_NE(m, nullptr);
            Logo::cell_count = 7;
            m->game_move_step = 1;
            arriveAt(m, kind);
            const std::string tag = kind == 1 ? "竹林" : "山洞";
            ASSERT_TRUE(visible("btn_choose0"));
            EXPECT_TRUE(visible("btn_choose1"));
            EXPECT_FALSE(visible("btn_select0"));
            EXPECT_EQ(m->npcCount(), 0) << "no figure on the first leg";
            // Situation s: its text and two different replies of its own four.
            const std::string info = text("hud/txt_info");
            ASSERT_EQ(info.rfind(tag + "情境", 0), 0u) << info;
            const std::string s = info.substr((tag + "情境").size());
            const std::string a = label("btn_choose0"), b = label("btn_choose1");
            EXPECT_NE(a, b);
            for (const std::string& l : {a, b}) EXPECT_EQ(l.rfind(tag + "答" + s + "-", 0), 0u) << l;

            tap(button == 0 ? "btn_choose0" : "btn_choose1");
            EXPECT_EQ(m->game_move_step, 2);
            EXPECT_TRUE(m->is_walk_ing);
            EXPECT_FALSE(visible("btn_choose0"));
            EXPECT_FALSE(visible("hud/txt_info"));
            seconds(4.2);
            EXPECT_EQ(Logo::cell_count, 7) << "the second leg is not a move";
            EXPECT_EQ(Logo::game_place_index, kind);
            const std::set<int> allowed = kind == 1 ? std::set<int>{1, 2, 4, 8, 10} : std::set<int>{1, 2, 4, 5, 9};
            EXPECT_TRUE(allowed.count(m->game_npc_index)) << m->game_npc_index;
            EXPECT_EQ(m->npcCount(), 1);
            EXPECT_TRUE(visible("btn_select0"));
            EXPECT_EQ(text("hud/txt_info"), "迎面走來一位俠客");
        }
    }
}

TEST_F(NpcTest, ReplyShuffleUsesEveryReply) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    Logo::game_place_index = 1;
    std::set<std::string> firsts;
    for (int i = 0; i < 200; ++i) {
        m->makeChoose();
        const std::string info = text("hud/txt_info");
        if (info == "竹林情境0") firsts.insert(label("btn_choose0"));
    }
    EXPECT_EQ(firsts.size(), 4u) << "each of the four replies can come first";
}

// Clinic and shop: accepting asks the host for a video, and the reward comes
// only with the host's report; declining shows its text and grants nothing.
TEST_F(NpcTest, ClinicAndShopRewardOnlyAWatchedVideo) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    arriveAt(m, 6);
    EXPECT_EQ(text("hud/txt_info"), "醫館：看段影片便有好處");
    EXPECT_EQ(label("btn_select0"), "醫館看影片");
    EXPECT_EQ(label("btn_select1"), "醫館不必了");
    tap("btn_select1");
    EXPECT_EQ(text("hud/txt_info"), "醫館：下回再來");
    EXPECT_EQ(countCalls("showRewardVideoAD 0"), 0);
    EXPECT_FALSE(visible("ui_get"));
    tap("btn_screen");

    arriveAt(m, 6);
    tap("btn_select0");
    EXPECT_EQ(countCalls("showRewardVideoAD 0"), 1);
    EXPECT_EQ(m->video_index, 1);
    EXPECT_TRUE(visible("btn_screen")) << "the map stays usable while the video runs";
    seconds(2);
    EXPECT_EQ(MyPlay::total_role_value[0], 3) << "nothing without the report";
    e().host().report("videoSuccess");
    EXPECT_EQ(MyPlay::total_role_value[0], 5);
    EXPECT_EQ(text("txt_hp"), "5");
    EXPECT_EQ(panelText("ui_get"), "根骨 +2");
    EXPECT_EQ(text("hud/txt_info"), "醫館：影片看完了");
    tap("btn_screen");

    arriveAt(m, 7);
    EXPECT_EQ(text("hud/txt_info"), "商鋪：看段影片便有好處");
    tap("btn_select0");
    EXPECT_EQ(m->video_index, 2);
    EXPECT_EQ(MyPlay::total_gold, 10);
    e().host().report("videoSuccess");
    EXPECT_EQ(MyPlay::total_gold, 25);
    EXPECT_EQ(pref("total_gold"), 25);
    EXPECT_EQ(text("txt_gold"), "25");
    EXPECT_EQ(panelText("ui_get"), "銀子 +15");
    EXPECT_EQ(text("hud/txt_info"), "商鋪：影片看完了");

    // A report for a map that has gone reaches nothing.
    e().loadSceneNow("Logo");
    frames(1);
    e().host().report("videoSuccess");
    EXPECT_EQ(MyPlay::total_gold, 25);
}

TEST_F(NpcTest, SectGatePayTakesAllSilverEvenNone) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    const char* prompts[4] = {"你被昆仑派擋住了去路，你決定", "你被崆峒派擋住了去路，你決定",
                              "你被武当派擋住了去路，你決定", "你被少林派擋住了去路，你決定"};
    for (int kind = 8; kind <= 11; ++kind) {
        MyPlay::total_gold = kind == 8 ? 0 : 37;
        walkTo(m, kind);
        EXPECT_FALSE(visible("efx_flash")) << "no flash and no figure at a gate";
        EXPECT_EQ(m->npcCount(), 0);
        ASSERT_TRUE(visible("btn_select1"));
        EXPECT_EQ(text("hud/txt_info"), prompts[kind - 8]);
        EXPECT_EQ(label("btn_select0"), "上山討教");
        EXPECT_EQ(ui("btn_select0")->get<eng::Button>()->leadsTo, "Game") << "the battle decoded ahead while held";
        EXPECT_EQ(label("btn_select1"), "交錢通過（扣除身上所有銀子）");
        tap("btn_select1");
        EXPECT_EQ(MyPlay::total_gold, 0);
        EXPECT_EQ(pref("total_gold"), 0);
        EXPECT_EQ(text("txt_gold"), "0");
        EXPECT_EQ(text("hud/txt_info"), "交出了全部錢財！");
        EXPECT_EQ(e().scene().name(), "MyPlay");
        tap("btn_screen");
    }
}

TEST_F(NpcTest, AHeroWithNoRootsStillEntersTheBattleWithOneHealth) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    MyPlay::total_role_value = {0, 1, 1, 1, 1};
    Logo::cell_count = 15;
    walkTo(m, 8);
    tap("btn_select0");
    EXPECT_EQ(Logo::role_max_hp, 1);
    EXPECT_EQ(MyPlay::total_role_value[0], 0) << "the attribute itself is not raised";
}

TEST_F(NpcTest, FightingAtAGateSetsTheBattleAndLoadsIt) {
    struct Case {
        int count, hp, kill;
    };
    const Case cases[] = {{15, 2, 10}, {75, 6, 30}, {135, 10, 50}};
    int kind = 8;
    for (const Case& c : cases) {
        for (int k = 0; k < 2; ++k, kind = kind == 11 ? 8 : kind + 1) {
            m = openMap();
            ASSERT_NE(m, nullptr);
            MyPlay::total_role_value = {9, 4, 2, 2, 3};
            Logo::cell_count = c.count;
            Logo::enemy_id_list = {1, 2, 3};
            walkTo(m, kind);
            // The fight button tells what the battle below asks.
            EXPECT_TRUE(visible("btn_select0/ui_check"));
            EXPECT_EQ(text("ui_check/txt_check"),
                      "須擊退 " + std::to_string(c.kill) + " 人，對手氣血各 " + std::to_string(c.hp));
            tap("btn_select0");
            EXPECT_EQ(Logo::battle_index, 10);
            EXPECT_EQ(Logo::enemy_id_list, (std::vector<int>{rules::sectAt(kind).enemy}));
            EXPECT_EQ(Logo::all_boss_index, rules::sectAt(kind).boss);
            EXPECT_EQ(Logo::all_enemy_max_hp, c.hp);
            EXPECT_EQ(Logo::all_enemy_min_hp, c.hp);
            EXPECT_EQ(Logo::all_boss_hp, c.hp);
            EXPECT_EQ(Logo::game_need_kill, c.kill);
            EXPECT_EQ(Logo::all_role_atk, 4);
            EXPECT_EQ(Logo::role_max_hp, 9);
            EXPECT_EQ(Logo::all_role_shoot_num, 3);
            EXPECT_EQ(Logo::game_place_index, kind) << "the gate stays the place";
            EXPECT_EQ(e().scene().name(), "Game");
            EXPECT_EQ(MyPlay::share(), nullptr);
        }
    }
}

// Tables the game cannot use (none at all, or one cut short): the encounter
// says so and offers only the way on, never blank texts on blank buttons.
TEST_F(NpcTest, AMissingTablePartSaysSoInsteadOfBlankButtons) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    const EventTable cutShort = maptest::blank(5, 12);  // variants 0 and 1 only
    struct Case {
        int kind;
        std::function<void()> tables;
        const char* file;  // "" where the encounter goes on as usual
    } cases[] = {
        {1, [] { MyPlay::zhulin_data.clear(); }, "zhulin_data.csv"},
        {2, [] { MyPlay::dongxue_data = maptest::blank(1, 50); }, "dongxue_data.csv"},
        {6, [] { MyPlay::yiguan_data.clear(); }, "yiguan_data.csv"},
        {7, [] { MyPlay::shangpu_data = maptest::blank(5, 4); }, "shangpu_data.csv"},
        {3, [] { MyPlay::npc_data.clear(); }, "npc"},
        {3, [&] { MyPlay::npc_data.assign(10, cutShort); }, "npc"},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 6; ++round) {
            setFixtureTables();
            c.tables();
            m->game_move_step = 1;
            arriveAt(m, c.kind);
            const std::string info = text("hud/txt_info");
            const bool cut = c.kind == 3 && !MyPlay::npc_data.empty() && m->game_npc_rand_id < 2;
            if (cut) {
                // A whole variant of a table cut short still plays.
                EXPECT_TRUE(visible("btn_select0")) << round;
                tap("btn_select1");
                tap("btn_screen");
                continue;
            }
            std::string file = c.file;
            if (file == "npc") file += std::to_string(m->game_npc_index) + ".csv";
            EXPECT_NE(info.find("「" + file + "」"), std::string::npos) << c.kind << ": " << info;
            EXPECT_TRUE(visible("hud/txt_info")) << c.kind;
            for (const char* b : {"btn_select0", "btn_select1", "btn_choose0", "btn_choose1"})
                EXPECT_FALSE(visible(b)) << c.kind << " " << b;
            EXPECT_EQ(m->npcCount(), 0) << c.kind;
            tap("btn_screen");
            EXPECT_TRUE(visible("btn_go")) << c.kind;
            EXPECT_FALSE(visible("hud/txt_info")) << c.kind;
        }
    }
}

// Every tested choice of the packaged tables tells its check on the button,
// and the mark it shows is the outcome the press then gives; a choice that
// tests nothing, the grove's replies, a gate and the clinic show none.
TEST_F(NpcTest, TestedChoicesShowTheirCheckAndItsMarkIsTheOutcome) {
    m = openMap(false);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount));
    const std::vector<int> hero{3, 3, 5, 2, 1};
    const int gold = 35;
    std::set<std::string> kinds;
    int met = 0, unmet = 0;
    for (int k = 1; k <= 10; ++k) {
        for (int v = 0; v < 5; ++v) {
            SCOPED_TRACE("npc" + std::to_string(k) + " variant " + std::to_string(v));
            Logo::game_place_index = 4;
            MyPlay::total_role_value = hero;
            MyPlay::total_gold = gold;
            m->game_npc_index = k;
            m->game_npc_rand_id = v;
            m->btn_go->setActive(false);  // as a walk leaves them
            m->btn_think->setActive(false);
            m->makeSelect();
            const EventTable& t = MyPlay::npc_data[size_t(k - 1)];
            const size_t b = size_t(6 * v);
            const std::string test = t[1][b + 3];
            const int need = std::stoi(t[1][b + 4]);
            const int have = test == "力道" ? 3 : test == "內力" ? 5 : test == "輕功" ? 2 : gold;
            ASSERT_TRUE(visible("btn_select0/ui_check")) << test;
            const bool pass = have >= need;
            EXPECT_EQ(text("ui_check/txt_check"), "「" + test + " " + std::to_string(need) + "」你有 " +
                                                      std::to_string(have) + (pass ? " ○ 足夠" : " × 不足"));
            kinds.insert(test);
            (pass ? met : unmet)++;
            tap("btn_select0");
            EXPECT_EQ(text("hud/txt_info"), t[2][b + (pass ? 3 : 4)]) << "the mark foretold the outcome";
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"力道", "內力", "輕功", "銀子"}));
    EXPECT_GT(met, 0);
    EXPECT_GT(unmet, 0);

    // A test the game does not judge, and a threshold of "x": no check.
    for (const auto& [name, threshold] :
         std::vector<std::pair<std::string, std::string>>{{"根骨", "5"}, {"", "3"}, {"力道", "x"}}) {
        NpcCells cells;
        cells.test = name, cells.threshold = threshold;
        npc = cells;
        setFixtureTables();
        m->game_npc_index = 1;
        m->makeSelect();
        EXPECT_TRUE(visible("btn_select0"));
        EXPECT_FALSE(visible("btn_select0/ui_check")) << name << " " << threshold;
    }
    // Shown once, then the clinic: the badge does not linger. A gate puts
    // its own words there (what the battle asks), not the character's check.
    npc = NpcCells{};
    setFixtureTables();
    m->makeSelect();
    EXPECT_TRUE(visible("btn_select0/ui_check"));
    EXPECT_EQ(text("ui_check/txt_check"), "「力道 3」你有 3 ○ 足夠");
    Logo::game_place_index = 8;
    m->dealArrive();
    EXPECT_EQ(text("ui_check/txt_check").rfind("須擊退 ", 0), 0u);
    Logo::game_place_index = 6;
    m->makeSelect();
    EXPECT_TRUE(visible("btn_select0"));
    EXPECT_FALSE(visible("btn_select0/ui_check"));
    // The grove's replies are not tests.
    Logo::game_place_index = 1;
    m->game_move_step = 1;
    m->makeChoose();
    EXPECT_TRUE(visible("btn_choose0"));
    EXPECT_EQ(ui("btn_choose0")->findDeep("ui_check"), nullptr);
}

namespace {

// The props a grove or cave scene laid on the places on screen.
std::multiset<std::string> scenePropsShown(MyPlay* m) {
    std::multiset<std::string> got;
    for (eng::GameObject* o : m->event_layer->children()) {
        auto* sp = o->get<SpPlace>();
        if (!o->alive() || !sp || (sp->move_index != 1 && sp->move_index != 2)) continue;
        for (eng::GameObject* c : o->children())
            if (c->alive() && c->name.rfind("prop_", 0) == 0) got.insert(c->name);
    }
    return got;
}

std::multiset<std::string> scenePropsOf(int kind, int scene) {
    std::multiset<std::string> want;
    for (const auto& sc : content::sceneStagings())
        if (sc.place == kind && sc.scene == scene)
            for (const auto& p : sc.props) want.insert("prop_" + p);
    return want;
}

}  // namespace

// A scene shows the props its own text names and no other: what an earlier
// deal on the place laid must not stay behind a later deal's text.
TEST_F(NpcTest, AGroveOrCaveSceneShowsOnlyThePropsOfTheSceneItTells) {
    m = openMap();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->stage_scene);
    m->stage_scene(*m, 1, 2);  // two deals in one frame
    m->stage_scene(*m, 1, 1);
    frames(1);
    EXPECT_EQ(scenePropsShown(m), scenePropsOf(1, 1));
    ASSERT_FALSE(scenePropsOf(1, 1).empty());
    for (int walk = 0; walk < 12; ++walk) {
        const int kind = 1 + walk % 2;  // the grove, the cave
        const std::string tag = kind == 1 ? "竹林情境" : "山洞情境";
        m = openMap();
        ASSERT_NE(m, nullptr);
        m->game_move_step = 1;
        arriveAt(m, kind);
        const std::string info = text("hud/txt_info");
        ASSERT_EQ(info.rfind(tag, 0), 0u) << info;
        const int s = std::stoi(info.substr(tag.size()));
        EXPECT_EQ(scenePropsShown(m), scenePropsOf(kind, s)) << "kind " << kind << " scene " << s;
    }
}

// A grove table cut short after its fifth scene: an arrival that draws a
// scene it lacks says so and offers only 繼續前行, with no props; one that
// draws a whole scene offers its two replies and its props. Never a mix.
TEST_F(NpcTest, AnArrivalAtACutShortGroveTableShowsOneDealWhole) {
    int missing = 0, whole = 0;
    for (int walk = 0; walk < 12; ++walk) {
        m = openMap();
        ASSERT_NE(m, nullptr);
        for (auto& col : MyPlay::zhulin_data) col.resize(25);
        int deals = 0;
        auto stage = m->stage_scene;
        m->stage_scene = [&](MyPlay& p, int kind, int scene) {
            ++deals;
            stage(p, kind, scene);
        };
        m->game_move_step = 1;
        walkTo(m, 1);
        ASSERT_FALSE(m->is_walk_ing);
        const std::string info = text("hud/txt_info");
        SCOPED_TRACE(info);
        if (info.rfind("奇遇的記載", 0) == 0) {
            ++missing;
            EXPECT_TRUE(visible("btn_screen"));
            EXPECT_FALSE(visible("btn_choose0"));
            EXPECT_TRUE(scenePropsShown(m).empty());
            EXPECT_EQ(deals, 0);
        } else {
            ++whole;
            ASSERT_EQ(info.rfind("竹林情境", 0), 0u);
            EXPECT_FALSE(visible("btn_screen"));
            EXPECT_TRUE(visible("btn_choose0"));
            EXPECT_EQ(scenePropsShown(m), scenePropsOf(1, std::stoi(info.substr(std::string("竹林情境").size()))));
            EXPECT_EQ(deals, 1);
        }
    }
    EXPECT_GT(missing, 0);
    EXPECT_GT(whole, 0);
}
