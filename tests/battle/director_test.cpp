// The battle controller: set-up, waves and the boss, the victory moment, the
// ends of a battle and revival.
#include <cmath>

#include "battle_fixture.h"
#include "engine/world_drawables.h"
#include "rules/courtyard.h"
#include "shell/Progress.h"
#include "shell/SetLayer.h"

using namespace battletest;

TEST_F(BattleTest, SetUpFromTheBattleParameters) {
    Params p;
    p.max_hp = 6;
    p.atk = 3;
    p.shoot_num = 4;
    p.need_kill = 10;
    Game& g = load(p);
    EXPECT_EQ(Logo::role_hp, 6);
    EXPECT_EQ(text("txt_hp"), "x 6");
    EXPECT_EQ(g.game_role_atk, 3);
    EXPECT_EQ(g.role_shoot_num, 4);
    EXPECT_TRUE(logged("role_shoot_num = 4"));
    EXPECT_EQ(g.temp_add_enemy, 4);
    EXPECT_EQ(Game::level_shoot_dis, 5);
    EXPECT_FLOAT_EQ(Game::level_shoot_speed, 0.5f);
    EXPECT_FALSE(g.role_wudi_state || g.role_jzz_state || g.role_baonu_state || g.role_dao_state);
    EXPECT_TRUE(visible("sp_role"));
    EXPECT_TRUE(visible("ui_layer"));
    for (const char* hidden :
         {"ui_end", "ui_relive", "ui_teach", "ui_ts", "ui_talk", "ui_boss_hp", "img_be_hit", "sp_help0", "sp_help1"})
        EXPECT_FALSE(visible(hidden)) << hidden;
    eng::Vec3 hp = role().gameObject().localPosition();
    EXPECT_FLOAT_EQ(hp.x, 0);
    EXPECT_FLOAT_EQ(hp.y, -1.8f);
    EXPECT_TRUE(role().sp_efx->flipX);  // faces right
    EXPECT_EQ(role().act_index, 10);
    EXPECT_TRUE(g.joysk->on);
    // The opening group: four ordinary enemies at the edges.
    auto list = enemies();
    ASSERT_EQ(list.size(), 4u);
    for (Enemy* e : list) {
        eng::Vec3 q = e->gameObject().localPosition();
        EXPECT_FLOAT_EQ(std::fabs(q.x), 3.8f);
        EXPECT_GE(q.y, -4.8f);
        EXPECT_LE(q.y, 2.2f);
        EXPECT_FALSE(e->is_boss);
        EXPECT_EQ(e->enemy_max_hp, 2);
        EXPECT_GE(e->move_speed, 5);
        EXPECT_LE(e->move_speed, 7);
        EXPECT_EQ(e->gameObject().name, "enemy" + std::to_string(meleeDisciple()));
    }
    EXPECT_EQ(g.game_enemy_max_num, 6);
    EXPECT_EQ(text("txt_alive"), "10 / 10");
    EXPECT_TRUE(Logo::is_sound == 1 && g.as_bg->isPlaying());
}

TEST_F(BattleTest, CameraSizeByScreenClass) {
    for (int cls : {0, 1, 2}) {
        Params p;
        p.devide = cls;
        Game& g = load(p);
        if (cls == 2) {
            EXPECT_FLOAT_EQ(g.main_cvc->orthoSize, 6.93f);
        } else {
            EXPECT_GT(g.main_cvc->orthoSize, 6.93f) << cls;  // wider screens see the walls too
        }
    }
}

// Kill the enemies one by one: the cap grows 4 -> 8, no tick spawns two, the
// boss comes last with its bar and hides it when it dies, and the victory
// panel shows on the first tick more than 1.0 s after the last kill.
TEST_F(BattleTest, WavesCapBossAndVictory) {
    Params p;
    p.need_kill = 12;
    Game& g = load(p);
    quietHero();
    std::vector<int> caps;
    bool bossSeen = false, bossBarShown = false, bossBarHiddenAfter = false;
    int spawns = 0, killTick = -1, winTick = -1;
    int prevLeft = g.game_enemy_max_num;
    for (int tick = 0; tick < 4000 && winTick < 0; ++tick) {
        // Kill one living enemy whenever none is dying.
        bool dying = false;
        for (Enemy* e : enemies()) dying |= e->in_dead || e->enemy_hp <= 0;
        if (!dying && !enemies().empty()) enemies().front()->enemy_hp = 0;
        size_t before = enemies().size();
        steps(1);
        EXPECT_LE(prevLeft - g.game_enemy_max_num, 1) << "two spawns in one tick";
        EXPECT_LE(enemies().size(), before + 1);
        if (prevLeft != g.game_enemy_max_num) ++spawns;
        prevLeft = g.game_enemy_max_num;
        if (caps.empty() || caps.back() != g.temp_add_enemy) caps.push_back(g.temp_add_enemy);
        for (Enemy* e : enemies())
            if (e->is_boss) {
                EXPECT_EQ(g.game_enemy_max_num, 0) << "the boss comes last";
                bossSeen = true;
                bossBarShown |= visible("ui_boss_hp");
            }
        if (bossSeen && enemies().empty()) bossBarHiddenAfter = !visible("ui_boss_hp");
        if (killTick < 0 && g.game_kill_num == 12) killTick = tick;
        if (Game::in_clear_state == 2) winTick = tick;
        if (killTick < 0) {
            EXPECT_EQ(Game::in_clear_state, 0);
        }
    }
    EXPECT_EQ(caps, (std::vector<int>{4, 5, 6, 7, 8}));
    EXPECT_EQ(spawns, 8);  // 4 opening + 7 ordinary + the boss = 12
    EXPECT_TRUE(bossSeen);
    EXPECT_TRUE(bossBarShown);
    EXPECT_TRUE(bossBarHiddenAfter);
    ASSERT_GE(killTick, 0);
    // The controller ticks before the enemies: it counts the kill from the
    // next tick, so the win comes on the first tick more than 1.0 s after it.
    EXPECT_EQ(winTick - killTick, ticksUntil(1.0f, true));
    EXPECT_EQ(text("txt_alive"), "0 / 12");
    EXPECT_TRUE(visible("ui_end"));
    EXPECT_FALSE(visible("ui_relive"));
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_TRUE(g.is_win);
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
    // Cultivation: every kill adds its maximum health (2 each).
    EXPECT_EQ(Game::game_get_xiuwei, 24);
}

TEST_F(BattleTest, BossBarFollowsHealthAndSurvivesZeroMaximum) {
    Params p;
    p.need_kill = 5;
    p.boss_hp = 4;
    Game& g = load(p);
    quietHero();
    eng::GameObject* bossObj = g.addBoss();
    ASSERT_NE(bossObj, nullptr);
    Enemy* boss = bossObj->get<Enemy>();
    EXPECT_TRUE(boss->is_boss);
    EXPECT_FLOAT_EQ(std::fabs(bossObj->localPosition().x), 3.0f);
    g.ui_boss_hp->setActive(true);
    steps(1);
    boss->enemy_hp = 1;
    steps(1);
    auto* fill = ui("img_boss_hp")->get<eng::Image>();
    EXPECT_FLOAT_EQ(fill->fill, 0.25f);
    // A boss set up with no health at all: an empty bar, never a division by 0.
    boss->enemy_max_hp = 0;
    boss->enemy_hp = 0;
    steps(1);
    EXPECT_TRUE(std::isfinite(fill->fill));
    EXPECT_FLOAT_EQ(fill->fill, 0);
    steps(1);
    EXPECT_TRUE(boss->in_dead);
    EXPECT_FALSE(visible("ui_boss_hp"));
}

TEST_F(BattleTest, KillTargetZeroIsWonJustOverOneSecondAfterStart) {
    Params p;
    p.need_kill = 0;
    Game& g = load(p);  // the first frame already ran one tick
    EXPECT_TRUE(enemies().empty());
    int ticks = 1;
    while (g.in_clear_state != 2 && ticks < 200) {
        steps(1);
        ++ticks;
    }
    EXPECT_EQ(ticks, ticksUntil(1.0f, true));
    EXPECT_TRUE(visible("ui_end"));
    EXPECT_EQ(text("txt_alive"), "0 / 0");
}

TEST_F(BattleTest, EmptyEnemyListSpawnsNothingAndLogs) {
    Params p;
    p.ids = {};
    p.boss = 0;
    p.need_kill = 3;
    Game& g = load(p);
    EXPECT_TRUE(enemies().empty());
    EXPECT_TRUE(logged("enemy_id_list is empty"));
    (void)g;
}

TEST_F(BattleTest, DefeatTakesAllSilverAndLeavingCreditsCultivation) {
    MyPlay::total_gold = 40;
    Logo::total_xiuwei = 3;
    Game& g = load();
    quietHero();
    g.role_wudi_state = false;
    Game::game_get_xiuwei = 7;
    Logo::role_hp = 0;
    steps(1);
    EXPECT_TRUE(role().in_dead);
    // Moving the stick while down does nothing.
    eng::Vec3 at = role().gameObject().position();
    engine->setJoystickOverride(eng::Vec2{1, 0});
    int ticks = 0;
    while (!visible("ui_relive") && ticks < 100) {
        steps(1);
        ++ticks;
    }
    engine->setJoystickOverride(std::nullopt);
    EXPECT_EQ(ticks, ticksUntil(0.5f, true));  // more than 0.5 s after going down
    EXPECT_FLOAT_EQ(role().gameObject().position().x, at.x);
    EXPECT_FALSE(g.is_win);
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_EQ(MyPlay::total_gold, 0);
    EXPECT_EQ(engine->prefs().getInt("total_gold", -1), 0);
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
    // Leaving: cultivation credited and saved, then the title.
    engine->scene().findObject("btn_relive_leave")->get<eng::Button>()->press();
    EXPECT_EQ(Logo::total_xiuwei, 10);
    EXPECT_EQ(engine->prefs().getInt("total_xiuwei", -1), 10);
    EXPECT_EQ(engine->time().timeScale, 1);
    steps(1);
    EXPECT_EQ(engine->scene().name(), "Logo");
    EXPECT_EQ(Game::share(), nullptr);  // the old controller reads as none
}

TEST_F(BattleTest, RevivalByVideoAnyNumberOfTimes) {
    Game& g = load();
    quietHero();
    g.role_wudi_state = false;
    for (int round = 0; round < 3; ++round) {
        Logo::role_hp = 0;
        steps(30);
        ASSERT_TRUE(visible("ui_relive")) << round;
        engine->scene().findObject("btn_relive_video")->get<eng::Button>()->press();
        EXPECT_EQ(g.video_index, 1);
        EXPECT_EQ(countCalls("showRewardVideoAD"), round + 1);
        EXPECT_TRUE(visible("ui_relive"));  // nothing until the host reports
        engine->host().report("videoSuccess");
        EXPECT_FALSE(visible("ui_relive"));
        EXPECT_EQ(Logo::role_hp, Logo::role_max_hp);
        EXPECT_EQ(text("txt_hp"), "x 5");
        EXPECT_FALSE(role().in_dead);
        EXPECT_TRUE(g.role_wudi_state);
        EXPECT_EQ(engine->time().timeScale, 1);
        // 20 s of invincibility.
        steps(ticksUntil(20, false) - 1);
        EXPECT_TRUE(g.role_wudi_state);
        steps(1);
        EXPECT_FALSE(g.role_wudi_state);
    }
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 3);
}

TEST_F(BattleTest, DebugOpenRevivesAtOnceAndALaterReportAgain) {
    Game& g = load();
    quietHero();
    g.role_wudi_state = false;
    Game::DEBUG_OPEN = 1;
    Logo::role_hp = 0;
    steps(30);
    ASSERT_TRUE(visible("ui_relive"));
    engine->scene().findObject("btn_relive_video")->get<eng::Button>()->press();
    EXPECT_FALSE(visible("ui_relive"));
    EXPECT_TRUE(g.role_wudi_state);
    steps(100);
    EXPECT_NEAR(g.role_wudi_time, 2.0f, 0.05f);
    Logo::role_hp = 2;
    engine->host().report("videoSuccess");
    EXPECT_EQ(Logo::role_hp, 5);
    EXPECT_FLOAT_EQ(g.role_wudi_time, 0);
}

TEST_F(BattleTest, AFallAfterTheKillTargetIsNoDefeat) {
    MyPlay::total_gold = 25;
    Params p;
    p.need_kill = 0;
    load(p);
    steps(20);
    Logo::role_hp = 0;
    steps(28);  // down, and past the 0.5 s that would end the battle
    EXPECT_TRUE(role().in_dead);
    EXPECT_FALSE(visible("ui_relive"));
    steps(20);
    EXPECT_TRUE(visible("ui_end"));
    EXPECT_FALSE(visible("ui_relive"));
    EXPECT_EQ(MyPlay::total_gold, 25);
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
}

// The hero's fall and the victory may come due in the same fixed tick, or a
// few apart, on either side: one end, one panel, one interstitial, and once
// the kill target is reached it is a victory. The fall is started `offset`
// ticks from the one that makes the two coincide.
TEST_F(BattleTest, FallAndVictoryInTheSameTickEndTheBattleOnce) {
    Params p = emptyCourtyard();
    p.need_kill = 1;
    // Ticks from the kill to the victory panel, and from the fall to the
    // revive panel, as the controller counts them.
    const int toWin = ticksUntil(1.0f, true);
    const int toLose = ticksUntil(0.5f, true) + 1;  // the hero sees its health one tick later
    for (int offset = -4; offset <= 4; ++offset) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        Game::resetClassState();
        MyPlay::total_gold = 30;
        engine->host().calls.clear();
        Game& g = load(p);
        quietHero();
        g.role_wudi_state = false;
        // Kill at tick 0; the fall begins so that both are due at tick toWin + offset.
        g.game_kill_num = 1;
        int fallAt = toWin - toLose + offset;
        ASSERT_GE(fallAt, 0);
        int ends = 0;
        for (int t = 0; t < toWin + 60; ++t) {
            if (t == fallAt) Logo::role_hp = 0;
            steps(1);
            ends = int(visible("ui_end")) + int(visible("ui_relive"));
            if (ends) break;
        }
        steps(30);  // nothing more happens once it has ended
        EXPECT_TRUE(visible("ui_end"));
        EXPECT_FALSE(visible("ui_relive"));
        EXPECT_TRUE(g.is_win);
        EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
        EXPECT_EQ(MyPlay::total_gold, 30);
        EXPECT_EQ(engine->prefs().getInt("total_gold", -1), -1);  // never written
        engine->scene().findObject("btn_end")->get<eng::Button>()->press();
        steps(1);
        EXPECT_EQ(engine->scene().name(), "MyPlay");
    }
    // A fall before the target is reached is a defeat, and a victory that
    // comes due later does not open a second panel.
    Game::resetClassState();
    engine->host().calls.clear();
    Game& g = load(p);
    quietHero();
    g.role_wudi_state = false;
    Logo::role_hp = 0;
    steps(toLose);
    ASSERT_TRUE(visible("ui_relive"));
    g.game_kill_num = 1;
    Game::in_clear_state = 1;
    Game::counter_clear = 2;
    g.dealEnd(true);
    EXPECT_FALSE(visible("ui_end"));
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 1);
}

TEST_F(BattleTest, RevivalAfterADefeatCanEndAgain) {
    Params p = emptyCourtyard();
    p.need_kill = 1;
    Game& g = load(p);
    quietHero();
    g.role_wudi_state = false;
    Logo::role_hp = 0;
    steps(ticksUntil(0.5f, true) + 1);
    ASSERT_TRUE(visible("ui_relive"));
    Game::DEBUG_OPEN = 1;
    g.btnRelive(1);
    EXPECT_FALSE(visible("ui_relive"));
    g.game_kill_num = 1;
    steps(ticksUntil(1.0f, true));
    EXPECT_TRUE(visible("ui_end"));
    EXPECT_EQ(countCalls("ShowInterstitialAD"), 2);
}

// A hero whose 力道 fell to 0 still deals 1; the attribute is not touched.
TEST_F(BattleTest, NoStrengthStillHurts) {
    Params p;
    p.atk = 0;
    Game& g = load(p);
    EXPECT_EQ(g.game_role_atk, 1);
    EXPECT_EQ(Logo::all_role_atk, 0);
    Enemy* e = enemies().front();
    e->beAttack(0, g.game_role_atk);
    EXPECT_FLOAT_EQ(e->enemy_hp, 1);
}

// The first battle shows how to fight, with time stopped, until it is closed;
// after that never again.
TEST_F(BattleTest, TeachPanelOnTheFirstBattleOnly) {
    Params p;
    p.teach_seen = 0;
    Game& g = load(p);
    EXPECT_TRUE(visible("ui_teach"));
    EXPECT_EQ(engine->time().timeScale, 0);
    float shoot = g.counter_shoot;
    steps(50);
    EXPECT_FLOAT_EQ(g.counter_shoot, shoot);
    EXPECT_EQ(g.game_enemy_max_num, 6);
    engine->scene().findObject("btn_teach_close")->get<eng::Button>()->press();
    EXPECT_FALSE(visible("ui_teach"));
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(Logo::teach_index1, 1);
    EXPECT_EQ(engine->prefs().getInt("teach_index1", 0), 1);
    // The next battle starts at once (the store keeps the 1).
    engine->loadSceneNow("Game");
    steps(1);
    EXPECT_FALSE(visible("ui_teach"));
    EXPECT_EQ(engine->time().timeScale, 1);
}

// The settings panel covers the courtyard: the fight stands still behind it
// and goes on when it closes; an end panel's stop is left alone.
TEST_F(BattleTest, SettingsPanelPausesTheFight) {
    Game& g = load();
    g.role_wudi_state = false;
    engine->scene().findObject("btn_main_set")->get<eng::Button>()->press();
    EXPECT_EQ(engine->time().timeScale, 0);
    float shoot = g.counter_shoot;
    eng::Vec3 e0 = enemies().front()->gameObject().position();
    steps(100);
    EXPECT_FLOAT_EQ(g.counter_shoot, shoot);
    EXPECT_FLOAT_EQ(enemies().front()->gameObject().position().x, e0.x);
    EXPECT_EQ(Logo::role_hp, 5);
    // Its second page too: a switch turned there keeps the fight stopped,
    // and the enemies take it up once the fight goes on.
    tap("btn_more");
    tap("btn_gentle_battle");
    EXPECT_EQ(shell::progress().gentle_battle, 1);
    steps(20);
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_FLOAT_EQ(enemies().front()->gameObject().position().x, e0.x);
    // Two panels: the fight goes on only when the last one closes.
    engine->scene().findObject("btn_main_set")->get<eng::Button>()->press();
    steps(1);
    ASSERT_EQ(g.other_layer->children().size(), 2u);
    g.other_layer->children()[1]->get<SetLayer>()->btnClose();
    steps(2);
    EXPECT_EQ(engine->time().timeScale, 0);
    g.other_layer->children()[0]->get<SetLayer>()->btnClose();
    steps(2);
    EXPECT_EQ(engine->time().timeScale, 1);
    steps(5);
    EXPECT_GT(g.counter_shoot, shoot);
    EXPECT_FLOAT_EQ(enemies().front()->sp_efx->speed, Game::kGentlePace);
    // Opened over the victory panel and closed: time stays stopped.
    g.dealEnd(true);
    engine->scene().findObject("btn_main_set")->get<eng::Button>()->press();
    steps(1);
    g.other_layer->children()[0]->get<SetLayer>()->btnClose();
    steps(2);
    EXPECT_EQ(engine->time().timeScale, 0);
    EXPECT_TRUE(visible("ui_end"));
}

// The back key closes the panel on top (the settings over the fight, the
// first battle's lesson) before anything else; the end panels have nothing
// to close.
TEST_F(BattleTest, TheBackKeyClosesThePanelOnTop) {
    Params p;
    p.teach_seen = 0;
    Game& g = load(p);
    ASSERT_TRUE(visible("ui_teach"));
    EXPECT_TRUE(content::closeTopPanel(*engine));
    EXPECT_FALSE(visible("ui_teach"));
    EXPECT_EQ(engine->time().timeScale, 1);
    engine->scene().findObject("btn_main_set")->get<eng::Button>()->press();
    steps(2);
    ASSERT_EQ(engine->time().timeScale, 0);
    EXPECT_TRUE(content::closeTopPanel(*engine));
    steps(2);
    EXPECT_TRUE(g.other_layer->children().empty());
    EXPECT_EQ(engine->time().timeScale, 1) << "the fight goes on";
    EXPECT_FALSE(content::closeTopPanel(*engine)) << "nothing open: the key may pause";
    g.dealEnd(true);
    steps(1);
    EXPECT_FALSE(content::closeTopPanel(*engine));
    EXPECT_TRUE(visible("ui_end"));
}

// The pause card sits over the half of the courtyard the hero is not in.
// The first battle's pickup says what walking over it does, once for good,
// and in front of every figure: an enemy standing on it never covers it.
TEST_F(BattleTest, TheFirstPickupSaysWhatItDoesOnceOverTheFigures) {
    shell::progress().teach_item = 0;
    Game& g = load();
    eng::GameObject* line = g.pickup_line.get();
    ASSERT_NE(line, nullptr);
    auto* tm = line->get<eng::TextMesh>();
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->text.rfind("走過拾取\n", 0), 0u) << tm->text;
    EXPECT_EQ(engine->prefs().getInt("teach_item", 0), 1);
    eng::GameObject* pickup = line->parent();
    ASSERT_NE(pickup, nullptr);
    std::vector<Enemy*> es = enemies();
    ASSERT_FALSE(es.empty());
    // An enemy on the pickup, and one as low as any figure can stand.
    const eng::Vec3 at = pickup->position();
    es[0]->gameObject().setPosition({at.x, at.y - 0.2f, -1});
    if (es.size() > 1) es[1]->gameObject().setPosition({at.x, rules::courtyard::kEnemyOuter.bottom, -1});
    steps(1);
    const float lineZ = line->position().z;
    for (Enemy* e : enemies()) EXPECT_LT(lineZ, e->gameObject().position().z) << "drawn over the enemy";
    EXPECT_LT(lineZ, g.sp_role->position().z);
    EXPECT_GT(lineZ, -30.0f) << "under the hit numbers";
    engine->loadSceneNow("Game");
    steps(1);
    EXPECT_EQ(game().pickup_line.get(), nullptr) << "once for good";
}

TEST_F(BattleTest, ThePauseCardKeepsOffTheHero) {
    Game& g = load(emptyCourtyard());
    steps(1);
    EXPECT_FLOAT_EQ(engine->look.pause.y, Game::kPauseCardHigh) << "the hero starts low: the card goes high";
    g.sp_role->setPosition({0, 2.0f, -1});
    steps(1);
    EXPECT_FLOAT_EQ(engine->look.pause.y, Game::kPauseCardLow);
    g.sp_role->setPosition({0, -5.0f, -1});
    steps(1);
    EXPECT_FLOAT_EQ(engine->look.pause.y, Game::kPauseCardHigh);
    EXPECT_TRUE(engine->pauseOnResize) << "a resize mid-battle pauses";
    engine->loadSceneNow("MyPlay");
    steps(1);
    EXPECT_FALSE(engine->pauseOnResize) << "not on the map";
}

TEST_F(BattleTest, VictoryButtonLoadsTheMapAndOtherPanels) {
    Params p;
    p.need_kill = 0;
    Game& g = load(p);
    g.makeGameTS("小心埋伏");
    EXPECT_TRUE(visible("ui_ts"));
    EXPECT_EQ(engine->time().timeScale, 0);
    engine->scene().findObject("btn_game_ts_close")->get<eng::Button>()->press();
    EXPECT_FALSE(visible("ui_ts"));
    EXPECT_EQ(engine->time().timeScale, 1);
    g.btnEnd(0);
    EXPECT_FALSE(engine->sceneLoadPending());
    steps(60);
    ASSERT_TRUE(visible("ui_end"));
    engine->scene().findObject("btn_end")->get<eng::Button>()->press();
    EXPECT_EQ(engine->time().timeScale, 1);
    steps(1);
    EXPECT_EQ(engine->scene().name(), "MyPlay");
    EXPECT_EQ(Logo::game_place_index, 8);  // the map starts at that gate
}

TEST_F(BattleTest, SettingsOpenerAndCompanions) {
    Logo::help_open = {1, 1};
    Params p = emptyCourtyard();
    p.max_hp = 10;
    Game& g = load(p);
    quietHero();
    EXPECT_TRUE(visible("sp_help0"));
    EXPECT_TRUE(visible("sp_help1"));
    Logo::role_hp = 4;
    g.role_wudi_state = false;
    const int heal = ticksUntil(5, false), shield = ticksUntil(15, false);
    steps(heal - 2);  // the first frame already ran one tick
    EXPECT_EQ(Logo::role_hp, 4);
    steps(1);
    EXPECT_EQ(Logo::role_hp, 6);  // 1 from the companion, 1 more through the hero's heal
    EXPECT_EQ(g.sp_help[0]->get<eng::Skeleton>()->current(), "shf");
    steps(shield - heal - 1);
    EXPECT_FALSE(g.role_jzz_state);
    steps(1);
    EXPECT_TRUE(g.role_jzz_state);
    // Time stopped: the companions' timers stand still.
    float c0 = g.counter_help0;
    engine->time().timeScale = 0;
    steps(50);
    EXPECT_FLOAT_EQ(g.counter_help0, c0);
    engine->time().timeScale = 1;

    g.btnMain(1);
    EXPECT_EQ(g.other_layer->children().size(), 0u);
    engine->scene().findObject("btn_main_set")->get<eng::Button>()->press();
    steps(1);
    ASSERT_EQ(g.other_layer->children().size(), 1u);
    EXPECT_EQ(g.other_layer->children()[0]->name, "set_layer");
    auto* panel = g.other_layer->children()[0]->get<SetLayer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->target_as == g.as_bg);  // its sound switch stops the battle music
}

// The battle's cultivation goes into the save once a battle, whichever way it
// ends: a victory pays as leaving a defeat does, and a defeat, a revival and
// then a victory pay once. The end panels tell what was won and lost.
TEST_F(BattleTest, CultivationIsCreditedOncePerBattleOnEveryPath) {
    enum Path { Victory, DefeatThenLeave, DefeatReviveVictory };
    for (Path path : {Victory, DefeatThenLeave, DefeatReviveVictory}) {
        SCOPED_TRACE(int(path));
        Game::resetClassState();
        shell::newProgress();
        engine->prefs().setInt("total_xiuwei", 3);
        Logo::total_xiuwei = 3;
        Logo::cell_count = 15;
        MyPlay::total_gold = 40;
        Params p = emptyCourtyard();
        p.need_kill = 1;
        p.place = 10;  // 武當
        auto pref = [&](const std::string& k) { return engine->prefs().getInt(k, -1); };
        const shell::Progress& rec = shell::progress();
        Game& g = load(p);
        quietHero();
        g.role_wudi_state = false;
        Game::game_get_xiuwei = 7;
        steps(100);  // two seconds of fighting
        if (path != Victory) {
            Logo::role_hp = 0;
            steps(ticksUntil(0.5f, true) + 1);
            ASSERT_TRUE(visible("ui_relive"));
            EXPECT_EQ(panelText("ui_relive", "txt_info"), "銀子 -40，盡數失落。");
            EXPECT_NE(text("txt_keep").find("修為 +7"), std::string::npos) << text("txt_keep");
            EXPECT_EQ(Logo::total_xiuwei, 3) << "nothing is credited while the panel waits";
            if (path == DefeatThenLeave) {
                engine->scene().findObject("btn_relive_leave")->get<eng::Button>()->press();
                EXPECT_EQ(Logo::total_xiuwei, 10);
                EXPECT_EQ(engine->prefs().getInt("total_xiuwei", -1), 10);
                EXPECT_EQ(rec.battles_lost, 1);
                EXPECT_EQ(pref("battles_lost"), 1);
                EXPECT_EQ(rec.battles_won, 0);
                EXPECT_EQ(rec.seal_wins[2], 0) << "no seal for a lost battle";
                continue;
            }
            Game::DEBUG_OPEN = 1;
            g.btnRelive(1);
            Game::DEBUG_OPEN = 0;
            ASSERT_FALSE(visible("ui_relive"));
        }
        g.game_kill_num = 1;
        steps(ticksUntil(1.0f, true) + 1);
        ASSERT_TRUE(visible("ui_end"));
        EXPECT_EQ(Logo::total_xiuwei, 10);
        EXPECT_EQ(engine->prefs().getInt("total_xiuwei", -1), 10);
        EXPECT_EQ(rec.battles_won, 1);
        EXPECT_EQ(pref("battles_won"), 1);
        EXPECT_EQ(rec.battles_lost, 0);
        EXPECT_EQ(pref("seal_wins2"), 1);
        const int tenths = pref("best_tenths2");
        EXPECT_NEAR(tenths, path == Victory ? 20 : 25, 1) << "fought time, the panel's wait not counted";
        EXPECT_EQ(text("txt_seal_name"), "武\n當") << "written top to bottom";
        EXPECT_EQ(text("txt_seal"), "初得武當派印記");
        EXPECT_EQ(text("txt_result"), "擊退 1 人　歷時 " + std::to_string(tenths / 10) + "." +
                                          std::to_string(tenths % 10) + " 秒\n修為 +7　累計 10");
        EXPECT_EQ(text("txt_next"), "再走 60 步，便到下一座山門");
        // Back to the map: nothing more is added.
        engine->scene().findObject("btn_end")->get<eng::Button>()->press();
        steps(2);
        EXPECT_EQ(engine->scene().name(), "MyPlay");
        EXPECT_EQ(Logo::total_xiuwei, 10);
    }
}
