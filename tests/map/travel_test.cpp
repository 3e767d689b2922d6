// Map travel: the scene start, the place kind of each move, the place
// sprites, and the walk with its several stop calls.
#include <nlohmann/json.hpp>

#include "map_fixture.h"

#include "map/Player.h"
#include "rules/places.h"

using maptest::MapTest;

TEST_F(MapTest, FirstStartLoadsDefaultsShowsTheTutorialOnceAndStandsAtTheRoadside) {
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MyPlay::total_role_value, (std::vector<int>{3, 1, 1, 1, 1}));
    EXPECT_EQ(MyPlay::total_gold, 10);
    EXPECT_EQ(text("txt_hp"), "3");
    EXPECT_EQ(text("txt_gold"), "10");
    EXPECT_EQ(e().time().targetFrameRate, 60);

    // Kind 0 stands at the centre, waiting to move out; nothing else is there.
    auto ev = places(m->event_layer);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]->name, "sp_place");
    EXPECT_EQ(ev[0]->localPosition().x, 0);
    EXPECT_EQ(ev[0]->localPosition().y, 340);
    EXPECT_EQ(ev[0]->get<SpPlace>()->move_index, 2);
    EXPECT_EQ(ev[0]->get<eng::Image>()->picture, "app/img_place0_0");
    EXPECT_FALSE(ev[0]->child("img_pai")->activeSelf());
    EXPECT_TRUE(places(m->top_layer).empty());

    EXPECT_TRUE(visible("btn_go"));
    EXPECT_TRUE(visible("btn_think"));
    // 打坐 and 出發 are one row centred on the screen.
    auto edge = [&](const char* name, float side) {
        eng::GameObject* b = ui(name);
        return b->localPosition().x + side * b->get<eng::Button>()->size.x / 2;
    };
    EXPECT_FLOAT_EQ(edge("btn_think", -1), -edge("btn_go", 1));
    EXPECT_GT(edge("btn_go", -1), edge("btn_think", 1));
    for (const char* hidden : {"hud/txt_info", "btn_choose0", "btn_choose1", "btn_select0", "btn_select1", "ui_get",
                               "efx_flash", "ui_role", "btn_screen", "ui_think"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    EXPECT_EQ(m->sp_player->sp_efx->current(), "dj");

    // The map music, and the tutorial once per save.
    ASSERT_FALSE(e().audio().history.empty());
    EXPECT_EQ(e().audio().history[0], "bgm_map");
    EXPECT_TRUE(visible("ui_teach"));
    EXPECT_EQ(Logo::teach_index0, 1);
    EXPECT_EQ(pref("teach_index0"), 1);
    tap("btn_teach");
    EXPECT_FALSE(visible("ui_teach"));

    openMap();
    EXPECT_FALSE(visible("ui_teach"));
}

TEST_F(MapTest, SavedValuesAreLoadedAndSoundStaysOffWhenSwitchedOff) {
    e().prefs().setInt("total_role_value0", 12);
    e().prefs().setInt("total_role_value3", 7);
    e().prefs().setInt("total_gold", 0);
    Logo::is_sound = 0;
    Logo::teach_index0 = 1;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MyPlay::total_role_value, (std::vector<int>{12, 1, 1, 7, 1}));
    EXPECT_EQ(text("txt_hp"), "12");
    EXPECT_EQ(text("txt_gold"), "0");
    EXPECT_FALSE(visible("ui_teach"));
    tap("btn_go");
    seconds(5);
    EXPECT_TRUE(e().audio().history.empty()) << "no music, click or flash with the sound off";
}

// The place kind of the move that makes the move count n.
TEST_F(MapTest, PlaceKindFollowsTheMoveCount) {
    struct Case {
        int count, lo, hi;
    };
    const Case cases[] = {{1, 1, 5},  {11, 6, 6},  {15, 8, 11}, {30, 1, 5},  {41, 6, 6},   {60, 1, 5},
                          {71, 6, 6}, {75, 8, 11}, {100, 7, 7}, {101, 6, 6}, {135, 8, 11}, {200, 7, 7}};
    Logo::teach_index0 = 1;
    for (const Case& c : cases) {
        Logo::cell_count = c.count - 1;
        Logo::game_place_index = 0;
        MyPlay* m = openMap(false);
        ASSERT_NE(m, nullptr);
        eng::logHistory().clear();
        tap("btn_go");
        const int kind = Logo::game_place_index;
        EXPECT_GE(kind, c.lo) << "move " << c.count;
        EXPECT_LE(kind, c.hi) << "move " << c.count;
        EXPECT_EQ(Logo::cell_count, c.count);
        EXPECT_EQ(pref("cell_count"), c.count);
        EXPECT_EQ(logCount("game_place_index = " + std::to_string(kind)), 1);
        EXPECT_EQ(pref("game_place_index"), kind) << "the place is saved with the move: a reload shows it";
        EXPECT_TRUE(m->is_walk_ing);
        EXPECT_EQ(m->game_move_step, 1);
        EXPECT_FALSE(visible("btn_go"));
        EXPECT_FALSE(visible("btn_think"));

        // The new place waits at the right edge with the look of its kind.
        auto ev = places(m->event_layer);
        ASSERT_EQ(ev.size(), 2u) << "move " << c.count;
        eng::GameObject* p = ev[1];
        const bool room = kind == 3 || kind == 6 || kind == 7;
        EXPECT_EQ(p->name, room ? "sp_room" : "sp_place");
        EXPECT_EQ(p->localPosition().y, room ? 215 : 340);
        auto top = places(m->top_layer);
        if (room) {
            ASSERT_EQ(top.size(), 1u);
            EXPECT_EQ(top[0]->localPosition().y, 0);
            EXPECT_EQ(top[0]->child("img_pai")->get<eng::Image>()->picture,
                      "app/img_room" + std::to_string(kind == 3   ? 10
                                                      : kind == 6 ? 11
                                                                  : 12));
        } else if (kind >= 8) {
            EXPECT_TRUE(top.empty());
            EXPECT_TRUE(p->child("img_pai")->activeSelf());
            EXPECT_EQ(p->child("img_pai")->get<eng::Image>()->picture, "app/img_bang" + std::to_string(kind + 2));
        } else {
            EXPECT_TRUE(top.empty());
            EXPECT_FALSE(p->child("img_pai")->activeSelf());
            EXPECT_EQ(p->get<eng::Image>()->picture, "app/img_place" + std::to_string(kind) + "_0");
        }
    }
}

TEST_F(MapTest, GoDuringAWalkIsIgnored) {
    Logo::teach_index0 = 1;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    m->btnGo();
    frames(10);
    m->btnGo();
    EXPECT_EQ(Logo::cell_count, 1);
    EXPECT_EQ(places(m->event_layer).size(), 2u);
}

// The quick road: the same walk in half the time, the scenery scrolled as far
// and the stride twice as fast; the place reached and its encounter are the same.
TEST_F(MapTest, TheQuickRoadHalvesTheWalkAndKeepsTheEncounter) {
    struct Case {
        int road_speed;
        double secs;
    };
    for (const Case c : {Case{1, 3.2}, Case{2, 1.6}}) {
        SCOPED_TRACE(c.road_speed);
        shell::progress().road_speed = c.road_speed;
        Logo::teach_index0 = 1;
        Logo::game_place_index = 3;
        MyPlay* m = openMap();
        ASSERT_NE(m, nullptr);
        Logo::game_place_index = 6;
        m->addPlace(false);
        m->roleWalk();
        EXPECT_FLOAT_EQ(m->sp_player->sp_efx->speed, float(c.road_speed));
        shell::progress().road_speed = 3 - c.road_speed;  // turned on the panel mid-walk: from the next walk on
        seconds(c.secs - 0.1);
        EXPECT_TRUE(m->is_walk_ing);
        seconds(0.15);
        EXPECT_FALSE(m->is_walk_ing);
        EXPECT_NEAR(m->map_offx, 0.64f, 0.01f);
        EXPECT_FLOAT_EQ(m->sp_player->sp_efx->speed, 1);
        seconds(0.8);
        EXPECT_EQ(m->game_npc_index, 6);
        EXPECT_EQ(text("hud/txt_info"), "醫館：看段影片便有好處");
    }
}

// A walk from a room to a room moves four sprites, and each calls the stop:
// the end still looks like one arrival with one figure.
TEST_F(MapTest, WalkTakesThreeSecondsAndEndsInOneArrival) {
    Logo::teach_index0 = 1;
    Logo::game_place_index = 3;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(places(m->event_layer).size(), 1u);
    ASSERT_EQ(places(m->top_layer).size(), 1u);

    Logo::game_place_index = 6;
    m->addPlace(false);
    m->roleWalk();
    EXPECT_EQ(m->sp_player->sp_efx->current(), "xz");
    frames(1);
    auto ev = places(m->event_layer);
    auto top = places(m->top_layer);
    ASSERT_EQ(ev.size(), 2u);
    ASSERT_EQ(top.size(), 2u);
    for (eng::GameObject* o : {ev[0], top[0]}) EXPECT_EQ(o->get<SpPlace>()->move_index, 3);
    for (eng::GameObject* o : {ev[1], top[1]}) EXPECT_EQ(o->get<SpPlace>()->move_index, 1);

    seconds(3.1);
    EXPECT_TRUE(m->is_walk_ing);
    EXPECT_GT(ev[1]->localPosition().x, 0);
    EXPECT_GT(ev[0]->localPosition().x, -1123);
    EXPECT_EQ(ev[1]->localPosition().x, top[1]->localPosition().x) << "the top piece moves with its room";

    eng::logHistory().clear();
    seconds(0.15);
    EXPECT_FALSE(m->is_walk_ing);
    EXPECT_EQ(m->sp_player->sp_efx->current(), "dj");
    // About 0.004 per fixed tick for 3.2 s of 50 ticks a second.
    EXPECT_NEAR(m->map_offx, 0.64f, 0.01f);
    EXPECT_FLOAT_EQ(m->map_bg->textureOffset.x, m->map_offx);
    ev = places(m->event_layer);
    top = places(m->top_layer);
    ASSERT_EQ(ev.size(), 1u) << "the old room left the road";
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(ev[0]->localPosition().x, 0);
    EXPECT_EQ(ev[0]->get<SpPlace>()->move_index, 2);
    EXPECT_EQ(top[0]->get<SpPlace>()->move_index, 2);
    EXPECT_EQ(top[0]->child("img_pai")->get<eng::Image>()->picture, "app/img_room11");

    // The flash plays, then one figure.
    EXPECT_TRUE(visible("efx_flash"));
    EXPECT_EQ(m->npcCount(), 0);
    const float offx = m->map_offx;
    seconds(0.8);
    EXPECT_FALSE(visible("efx_flash"));
    EXPECT_EQ(m->npcCount(), 1);
    EXPECT_EQ(m->game_npc_index, 6);
    EXPECT_FLOAT_EQ(m->map_offx, offx) << "the scenery stands still once arrived";
    eng::GameObject* fig = m->sp_layer->children().back();
    EXPECT_EQ(fig->tag, "npc");
    EXPECT_EQ(fig->name, "npc6");
    EXPECT_EQ(fig->localPosition().x, 100);
    EXPECT_EQ(fig->localPosition().y, -55);
    // the figure in its pose, with any props of its variant around it
    ASSERT_NE(fig->getInChildren<eng::Skeleton>(), nullptr);
    EXPECT_EQ(fig->getInChildren<eng::Skeleton>()->current(), "dj");
    EXPECT_EQ(text("hud/txt_info"), "醫館：看段影片便有好處");
    EXPECT_TRUE(visible("btn_select0"));
    EXPECT_TRUE(visible("btn_select1"));
    seconds(2);
    EXPECT_EQ(m->npcCount(), 1) << "still one figure";
}

// The four sprites of a walk between rooms each end their move: the first
// ends the walk and deals the arrival; the others change nothing, so the
// character and variant are drawn once (seeded runs follow one draw each).
TEST_F(MapTest, SeveralStopCallsInOneFrameDealOnce) {
    Logo::teach_index0 = 1;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    Logo::game_place_index = 4;
    m->is_walk_ing = true;
    eng::Rng once = e().rng();
    const auto& list = rules::charactersAt(4);
    const int who = list[size_t(once.range(0, int(list.size())))];
    const int variant = once.range(0, rules::kVariants);
    for (int i = 0; i < 4; ++i) m->roleStopMove();
    EXPECT_FALSE(m->is_walk_ing);
    EXPECT_EQ(m->game_npc_index, who);
    EXPECT_EQ(m->game_npc_rand_id, variant);
    EXPECT_EQ(e().rng().nextU64(), once.nextU64()) << "one character and one variant drawn";
    EXPECT_EQ(m->efx_flash->listenerCount(), 1u) << "the flash handler is kept once";
    seconds(1);
    EXPECT_EQ(m->npcCount(), 1);

    // Figures made in the same frame do not pile up either.
    m->removeNpc();
    for (int i = 0; i < 3; ++i) m->addNpc(1 + i);
    EXPECT_EQ(m->npcCount(), 1);
    frames(1);
    EXPECT_EQ(m->npcCount(), 1);
    EXPECT_EQ(m->sp_layer->children().back()->name, "npc3");
}

TEST_F(MapTest, ComingBackFromABattleShowsThatGateAndNoEncounter) {
    Logo::teach_index0 = 1;
    Logo::game_place_index = 9;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    auto ev = places(m->event_layer);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]->get<eng::Image>()->picture, "map/sect_gate");
    EXPECT_TRUE(ev[0]->child("img_pai")->activeSelf());
    EXPECT_EQ(ev[0]->child("img_pai")->get<eng::Image>()->picture, "app/img_bang11");
    seconds(2);
    EXPECT_FALSE(visible("hud/txt_info"));
    EXPECT_FALSE(visible("btn_select0"));
    EXPECT_TRUE(visible("btn_go"));
}

TEST_F(MapTest, DumpShowsTheClassFieldsAndTheLiveMap) {
    Logo::teach_index0 = 1;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    tap("btn_go");
    frames(1);
    nlohmann::json d = e().dump();
    EXPECT_EQ(d["myplay"]["total_role_value"], nlohmann::json({3, 1, 1, 1, 1}));
    EXPECT_EQ(d["myplay"]["total_gold"], 10);
    EXPECT_EQ(d["myplay"]["str_xiuwei"][5], "江湖泰斗");
    EXPECT_EQ(d["myplay"]["is_walk_ing"], true);
    ASSERT_GE(d["myplay"]["places"].size(), 2u);
    EXPECT_EQ(d["myplay"]["places"][0]["layer"], "event_layer");
    EXPECT_EQ(d["myplay"]["places"][0]["move_index"], 3);
    EXPECT_EQ(d["myplay"]["places"][1]["move_index"], 1);
    EXPECT_EQ(d["ui"]["btn_go/txt"]["text"], "出發");
    EXPECT_EQ(d["ui"]["hud/txt_info"]["visible"], false);
    EXPECT_EQ(d["ui"]["txt_gold"]["text"], "10");

    e().loadSceneNow("Logo");
    d = e().dump();
    EXPECT_EQ(d["myplay"]["live"], false);
    EXPECT_FALSE(d["myplay"].contains("is_walk_ing"));
    EXPECT_EQ(d["myplay"]["total_gold"], 10);
}

// The card under the road: the place, the moves to the next sect gate (move
// counts leaving 15 when divided by 60) and the attributes; gone while an
// encounter's text stands there.
TEST_F(MapTest, RoadCardNamesThePlaceAndCountsTheMovesToTheNextGate) {
    const std::pair<int, int> toGate[] = {{0, 15},  {1, 14},  {14, 1}, {15, 60}, {16, 59},
                                          {59, 16}, {60, 15}, {74, 1}, {75, 60}, {134, 1}};
    for (auto [count, moves] : toGate) EXPECT_EQ(MyPlay::movesToGate(count), moves) << "at move count " << count;

    Logo::teach_index0 = 1;
    Logo::cell_count = 13;
    Logo::free_think = Logo::video_think = 1;  // no advice to meditate
    MyPlay::total_role_value = {4, 2, 1, 3, 2};
    e().prefs().setInt("total_role_value0", 4);
    e().prefs().setInt("total_role_value1", 2);
    e().prefs().setInt("total_role_value3", 3);
    e().prefs().setInt("total_role_value4", 2);
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(visible("ui_road"));
    EXPECT_EQ(text("txt_place"), "此處　路邊涼亭");
    EXPECT_EQ(text("txt_gate"), "再走 2 步，便到下一座山門");
    EXPECT_EQ(text("txt_attrs"), "根骨 4　力道 2　內力 1　輕功 3\n修為　略有小成");

    m->btnGo();  // move 14
    EXPECT_TRUE(visible("ui_road")) << "the card stays while walking";
    EXPECT_EQ(text("txt_place"), "前往　" + MyPlay::placeName(Logo::game_place_index));
    EXPECT_EQ(text("txt_gate"), "再走 1 步，便到下一座山門");
    seconds(3.3);
    seconds(1.5);  // past the flash: the encounter's text takes the card's place
    EXPECT_TRUE(visible("hud/txt_info"));
    EXPECT_FALSE(visible("ui_road"));
    m->btnScreen();
    EXPECT_TRUE(visible("ui_road"));
    EXPECT_EQ(text("txt_place"), "此處　" + MyPlay::placeName(Logo::game_place_index));

    m->btnGo();  // move 15: a sect gate
    EXPECT_EQ(text("txt_gate"), "山門就在前方");
    seconds(3.3);
    EXPECT_TRUE(visible("hud/txt_info"));
    EXPECT_FALSE(visible("ui_road"));
}

// Five moves or fewer before a gate, with a meditation of today unused, the
// road card advises meditating, once a gate: at the first stop it applies.
TEST_F(MapTest, RoadCardAdvisesMeditationOnceBeforeAGate) {
    Logo::teach_index0 = 1;
    Logo::cell_count = 9;
    Logo::free_think = 0;
    Logo::video_think = 1;
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    const std::string hint = "山門將近，今日尚未打坐，不妨先打坐：\n修為每進一層，戰鬥中每輪便多發一枚飛鏢。";
    EXPECT_NE(text("txt_attrs"), hint) << "six moves away: not yet";
    m->btnGo();  // move 10: five away
    EXPECT_EQ(text("txt_attrs"), hint);
    seconds(3.3 + 1.5);
    m->btnScreen();  // after the encounter, the same stop: still told
    EXPECT_EQ(text("txt_attrs"), hint);
    m->btnGo();  // move 11: told once already
    EXPECT_NE(text("txt_attrs"), hint);
    EXPECT_EQ(text("txt_attrs").rfind("根骨 ", 0), 0u);
    // Both meditations used: no advice at the next gate either.
    Logo::cell_count = 70;
    Logo::free_think = 1;
    m->refrushRoad();
    EXPECT_EQ(text("txt_attrs").rfind("根骨 ", 0), 0u);
    // At the top rank meditation raises an attribute instead.
    Logo::video_think = 0;
    MyPlay::total_role_value[4] = 6;
    m->refrushRoad();
    EXPECT_EQ(text("txt_attrs"), "山門將近，今日尚未打坐，不妨先打坐：\n根骨、力道、內力、輕功之一可長一分。");
}

// Meditating where the card advises it: the card drops the advice at once and
// shows the rank just reached, by either meditation (the video's is reported
// later). Before, the card kept saying 今日尚未打坐 until the next stop.
TEST_F(MapTest, MeditatingAtTheAdviceShowsTheNewRankOnTheCard) {
    const std::string hint = "山門將近，今日尚未打坐，不妨先打坐：\n修為每進一層，戰鬥中每輪便多發一枚飛鏢。";
    struct Case {
        int freeThink;
        const char* press;
        const char* rank;
    };
    for (const Case& c : {Case{0, "btn_make", "略有小成"}, Case{1, "btn_video", "略有小成"}}) {
        SCOPED_TRACE(c.press);
        Logo::teach_index0 = 1;
        Logo::cell_count = 9;
        Logo::free_think = c.freeThink;
        Logo::video_think = 0;
        MyPlay::hinted_gate = MyPlay::hinted_at = -1;
        MyPlay* m = openMap();
        ASSERT_NE(m, nullptr);
        MyPlay::total_role_value[4] = 1;
        m->btnGo();  // move 10: five away
        seconds(3.3 + 1.5);
        m->btnScreen();
        ASSERT_EQ(text("txt_attrs"), hint);
        tap("btn_think");
        tap(c.press);
        if (std::string(c.press) == "btn_video") e().host().report("videoSuccess");
        EXPECT_EQ(MyPlay::total_role_value[4], 2);
        EXPECT_EQ(text("txt_attrs").rfind("根骨 ", 0), 0u) << text("txt_attrs");
        EXPECT_NE(text("txt_attrs").find(std::string("修為　") + c.rank), std::string::npos);
        tap("btn_get_close");
        tap("btn_think_close");
        m->refrushRoad();
        EXPECT_NE(text("txt_attrs"), hint) << "told once, and taken";
    }
}

// A reference the scene's builder failed to wire is a programming fault: a
// debug or sanitizer build stops there with the reason, a release build goes
// on without the place rather than crash.
TEST_F(MapTest, AnUnwiredEventLayerStopsADebugBuildAndAReleaseGoesOn) {
    MyPlay* m = openMap();
    ASSERT_NE(m, nullptr);
    m->event_layer = {};
#if defined(JH_ASSERTS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the engine runs threads
    EXPECT_DEATH(m->addPlace(false), "JH_ASSERT\\(layer\\) failed: the map scene wires its event layer");
#else
    m->addPlace(false);
    frames(2);
    EXPECT_EQ(scene().name(), "MyPlay");
#endif
}
