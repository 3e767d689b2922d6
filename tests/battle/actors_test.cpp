// The hero, the enemies and their sensors, and the battle layer ordering.
#include <cmath>
#include <set>

#include "battle/actors/BulletEnemy.h"
#include "battle/actors/SpLayer.h"
#include "battle_fixture.h"
#include "shell/Progress.h"

using namespace battletest;

namespace {
void silenceSensors(eng::GameObject& enemyRoot) {
    for (const char* n : {"see_wide", "atk_wide", "body_wide"})
        if (eng::GameObject* c = enemyRoot.child(n)) c->setActive(false);
}
}  // namespace

struct HeroTest : BattleTest {
    Game* g = nullptr;
    void SetUp() override {
        BattleTest::SetUp();
        g = &load(emptyCourtyard());
        Game::level_shoot_dis = 0;
    }
};

TEST_F(HeroTest, MovesWithTheStickAndFaces) {
    struct Case {
        eng::Vec2 axis;
        bool faceRight;
    } cases[] = {{{1, 0}, true}, {{-1, 0}, false}, {{0, 1}, true}, {{0, -1}, true}, {{-0.5f, 0.5f}, false}};
    for (const Case& c : cases) {
        role().gameObject().setPosition({0, -1.8f, -6.8f});
        engine->setJoystickOverride(c.axis);
        eng::Vec3 before = role().gameObject().position();
        steps(1);
        eng::Vec3 after = role().gameObject().position();
        const float step = 4 * eng::Time::fixedDeltaTime;  // axis speed 4 x the fixed step
        EXPECT_NEAR(after.x - before.x, c.axis.x * step, 1e-4) << c.axis.x << "," << c.axis.y;
        EXPECT_NEAR(after.y - before.y, c.axis.y * step, 1e-4);
        EXPECT_EQ(role().sp_efx->flipX, c.faceRight);
        EXPECT_EQ(role().act_index, 0);
        EXPECT_EQ(role().sp_efx->current(), "xz");
        EXPECT_FALSE(g->role_can_shoot);
    }
    engine->setJoystickOverride(std::nullopt);
    steps(1);
    EXPECT_TRUE(g->role_can_shoot);
    EXPECT_EQ(role().act_index, 10);
    EXPECT_EQ(role().sp_efx->current(), "dj");
}

// The same deflection covers the same ground in a second whatever the frame
// rate (4 units a second at full deflection).
TEST_F(HeroTest, SpeedDoesNotFollowTheFrameRate) {
    for (int fps : {30, 60, 120, 144}) {
        role().gameObject().setPosition({-2.5f, -1.8f, -6.8f});
        engine->setJoystickOverride(eng::Vec2{0.6f, 0});
        steps(1);  // dragging starts (the attack pose, if any, is cancelled)
        float x0 = role().gameObject().position().x;
        for (int i = 0; i < fps * 2; ++i) engine->frame(1.0 / fps);
        float perSecond = (role().gameObject().position().x - x0) / 2;
        EXPECT_NEAR(perSecond, 0.6f * 4, 0.6f * 4 * 0.02f) << fps << " fps";
        engine->setJoystickOverride(std::nullopt);
        steps(1);
    }
}

TEST_F(HeroTest, TheCourtyardKeepsTheHeroIn) {
    engine->setJoystickOverride(eng::Vec2{1, 1});
    steps(400);
    eng::Vec3 p = role().gameObject().position();
    EXPECT_LE(p.x, 3.3f + 0.1f);
    EXPECT_LE(p.y, 2.3f + 0.1f);
    engine->setJoystickOverride(eng::Vec2{-1, -1});
    steps(800);
    p = role().gameObject().position();
    EXPECT_GE(p.x, -3.3f - 0.1f);
    EXPECT_GE(p.y, -6.6f - 0.1f);
}

TEST_F(HeroTest, AttackIsCancelledByADragAndOtherwisePlaysOut) {
    role().makeAtk(-30);
    EXPECT_TRUE(role().atk_ing);
    EXPECT_TRUE(role().sp_efx->flipX);  // a target to the right
    role().makeAtk(30);
    EXPECT_FALSE(role().sp_efx->flipX);
    eng::Vec3 before = role().gameObject().position();
    engine->setJoystickOverride(eng::Vec2{1, 0});
    steps(1);
    EXPECT_FALSE(role().atk_ing);
    EXPECT_EQ(role().act_index, 0);
    EXPECT_EQ(role().sp_efx->current(), "xz");
    EXPECT_FLOAT_EQ(role().gameObject().position().x, before.x);  // no move in that tick
    EXPECT_TRUE(g->role_can_shoot);                               // fire stops from the next tick
    steps(1);
    EXPECT_GT(role().gameObject().position().x, before.x);
    EXPECT_FALSE(g->role_can_shoot);
    // Released during an attack: it plays on, idle only when "gj" completes.
    engine->setJoystickOverride(std::nullopt);
    steps(1);
    role().makeAtk(0);
    steps(5);
    EXPECT_TRUE(role().atk_ing);
    EXPECT_EQ(role().sp_efx->current(), "gj");
    steps(15);  // the test clip lasts 0.3 s
    EXPECT_FALSE(role().atk_ing);
    EXPECT_EQ(role().act_index, 10);
    EXPECT_EQ(role().sp_efx->current(), "dj");
}

TEST_F(HeroTest, HitsDodgesShieldAndInvincibility) {
    Logo::role_hp = 5;
    // Two hits in one tick cost 2, each flashing and sounding.
    role().roleBeAttack();
    role().roleBeAttack();
    EXPECT_EQ(Logo::role_hp, 3);
    EXPECT_EQ(text("txt_hp"), "x 3");
    EXPECT_TRUE(visible("img_be_hit"));
    EXPECT_TRUE(role().be_hiting);
    EXPECT_FALSE(g->game_no_be_hit);
    steps(ticksUntil(0.1f, false));
    EXPECT_FALSE(visible("img_be_hit"));
    // Shielded or invincible: nothing lost, no flash, no sound.
    size_t sounds = engine->audio().history.size();
    for (int state = 0; state < 2; ++state) {
        g->role_jzz_state = state == 0;
        g->role_wudi_state = state == 1;
        role().roleBeAttack();
        EXPECT_EQ(Logo::role_hp, 3);
        EXPECT_FALSE(visible("img_be_hit"));
    }
    EXPECT_EQ(engine->audio().history.size(), sounds);
    g->role_jzz_state = g->role_wudi_state = false;
    // The dodge: 5 x player_value[1] percent; 20 dodges every hit.
    Logo::player_value[1] = 20;
    for (int i = 0; i < 50; ++i) role().roleBeAttack();
    EXPECT_EQ(Logo::role_hp, 3);
    Logo::player_value[1] = 10;  // half of them
    Logo::role_hp = Logo::role_max_hp = 1000;
    for (int i = 0; i < 400; ++i) role().roleBeAttack();
    EXPECT_GT(Logo::role_hp, 1000 - 400 + 150);
    EXPECT_LT(Logo::role_hp, 1000 - 400 + 250);
}

// A hit shows on the hero itself: ink-red at first, then it blinks until the
// half second of reeling is over.
TEST_F(HeroTest, AHitTurnsTheHeroInkRedThenItBlinks) {
    Logo::role_hp = 5;
    eng::Skeleton* body = role().sp_efx.get();
    role().roleBeAttack();
    steps(1);
    EXPECT_GT(body->tint.r, body->tint.g + 100);  // ink-red
    std::set<int> alphas;
    while (role().be_hiting) {
        steps(1);
        if (role().be_hiting) alphas.insert(body->tint.a);
    }
    EXPECT_TRUE(alphas.count(255) && alphas.count(70)) << "blinks between seen and half seen";
    steps(1);
    EXPECT_EQ(body->tint.r, 255);
    EXPECT_EQ(body->tint.a, 255);
}

// Fewer flashes: hits four times a second for three seconds show no
// full-screen flash, and nothing on screen turns on more than three times a
// second; the usual look does both (so the count can catch them).
TEST_F(HeroTest, FewerFlashesShowsNoScreenFlashAndNothingFasterThanThreeASecond) {
    for (int fewer : {0, 1}) {
        SCOPED_TRACE(fewer ? "fewer flashes" : "usual");
        shell::progress().fewer_flashes = fewer;
        Logo::role_hp = Logo::role_max_hp = 1000;
        eng::Skeleton* body = role().sp_efx.get();
        int flashes = 0, borders = 0, blinks = 0;
        bool flash = false, border = false, dim = false;
        for (int tick = 0; tick < 150; ++tick) {  // 3 s of 0.02 s
            if (tick % 12 == 0) role().roleBeAttack();
            steps(1);
            flashes += !flash && visible("img_be_hit");
            borders += !border && visible("img_hit_border");
            blinks += !dim && body->tint != eng::Color{255, 255, 255, 255};
            flash = visible("img_be_hit");
            border = visible("img_hit_border");
            dim = body->tint != eng::Color{255, 255, 255, 255};
        }
        if (fewer) {
            EXPECT_EQ(flashes, 0);
            EXPECT_GE(borders, 1);
            EXPECT_LE(borders, 9);
            EXPECT_GE(blinks, 3);
            EXPECT_LE(blinks, 9);
        } else {
            EXPECT_EQ(borders, 0);
            EXPECT_GT(flashes, 9);
            EXPECT_GT(blinks, 9);
        }
        EXPECT_EQ(Logo::role_hp, 1000 - 13);  // the hits cost the same
        steps(40);
        EXPECT_FALSE(visible("img_hit_border"));
        EXPECT_EQ(body->tint, (eng::Color{255, 255, 255, 255}));
    }
}

TEST_F(HeroTest, HealthStaysInRangeAndHealing) {
    Logo::role_hp = 4;
    g->roleAddHp(100);
    EXPECT_EQ(Logo::role_hp, 5);
    g->roleAddHp(-100);
    EXPECT_EQ(Logo::role_hp, 0);
    Logo::role_hp = 2;
    role().addRoleHp();
    EXPECT_EQ(Logo::role_hp, 3);
    EXPECT_TRUE(role().efx_add_hp->gameObject().activeSelf());
    steps(25);  // the heal clip completes and hides itself
    EXPECT_FALSE(role().efx_add_hp->gameObject().activeSelf());
}

TEST_F(HeroTest, SkillVisualsAndTheBladeRing) {
    g->role_dao_state = true;
    g->role_baonu_state = true;
    steps(1);
    EXPECT_TRUE(role().dao_layer->activeSelf());
    EXPECT_TRUE(role().efx_baonu->activeSelf());
    EXPECT_FALSE(role().efx_jzz->activeSelf());
    float a = Game::game_fire_angle;
    steps(10);
    EXPECT_FLOAT_EQ(Game::game_fire_angle, a + 60);
    EXPECT_FLOAT_EQ(role().dao_layer->localRotation(), -Game::game_fire_angle);
    steps(ticksUntil(5, false));
    EXPECT_FALSE(g->role_dao_state);
    steps(1);
    EXPECT_FALSE(role().dao_layer->activeSelf());
    float stopped = Game::game_fire_angle;
    g->role_dao_state = true;
    g->role_dao_time = 0;
    steps(1);
    EXPECT_FLOAT_EQ(Game::game_fire_angle, stopped + 6);  // carries on where it stopped
}

// Once the kill target is reached the battle is won: a hit still in flight
// costs nothing, so a victory never shows at x 0.
TEST_F(HeroTest, NoHurtOnceTheKillTargetIsReached) {
    Logo::role_hp = 3;
    g->game_kill_num = Logo::game_need_kill - 1;
    role().roleBeAttack();
    EXPECT_EQ(Logo::role_hp, 2);
    g->game_kill_num = Logo::game_need_kill;
    for (int i = 0; i < 5; ++i) role().roleBeAttack();
    EXPECT_EQ(Logo::role_hp, 2);
    EXPECT_EQ(text("txt_hp"), "x 2");
}

struct EnemyTest : BattleTest {
    Game* g = nullptr;
    void SetUp() override {
        BattleTest::SetUp();
        Params p = emptyCourtyard();
        p.enemy_hp = 5;
        p.boss_hp = 5;
        g = &load(p);
        Game::level_shoot_dis = 0;
    }
    // An enemy of `number` at `pos` (layer space), set up and started.
    Enemy* spawn(int number, eng::Vec3 pos, bool boss = false) {
        eng::GameObject* o = g->addEnemy(number, pos);
        Enemy* e = o->get<Enemy>();
        if (boss) {
            e->is_boss = true;
            e->initEnemy();
        }
        steps(1);
        return e;
    }
    eng::Vec3 heroAt(eng::Vec3 p) {
        role().gameObject().setPosition(p);
        return p;
    }
};

TEST_F(EnemyTest, ChaseStopsAtThreeForCastersAndOneForMelee) {
    struct Case {
        int number;
        float dx;
        bool pushes;
    } cases[] = {{meleeDisciple(), 1.05f, true},
                 {meleeDisciple(), 0.95f, false},
                 {castingMaster(), 3.05f, true},
                 {castingMaster(), 2.95f, false}};
    for (const Case& c : cases) {
        heroAt({0, -1.8f, -6.8f});
        Enemy* e = spawn(c.number, {c.dx, -1.8f, -1});
        silenceSensors(e->gameObject());
        e->rigid_body->setVelocity({0, 0});
        e->in_watch_wide = true;
        steps(1);
        float vx = e->rigid_body->velocity().x;
        if (c.pushes)
            EXPECT_LT(vx, -1e-3) << c.number << " at " << c.dx;
        else
            EXPECT_NEAR(vx, 0, 1e-6) << c.number << " at " << c.dx;
        EXPECT_FALSE(e->is_right);  // the hero is to its left
        e->gameObject().destroy();
        steps(1);
    }
    // Depth counts: straight below by 0.75 is 0.75 * sqrt(2) > 1 away.
    heroAt({0, -1.8f, -6.8f});
    Enemy* e = spawn(meleeDisciple(), {0, -2.55f, -1});
    silenceSensors(e->gameObject());
    e->rigid_body->setVelocity({0, 0});
    e->in_watch_wide = true;
    steps(1);
    EXPECT_GT(e->rigid_body->velocity().y, 1e-3);
}

TEST_F(EnemyTest, SightSendsItAfterTheHeroWhoGetsStruckOncePerAttack) {
    Logo::role_max_hp = Logo::role_hp = 50;
    heroAt({0, -1.8f, -6.8f});
    Enemy* e = spawn(meleeDisciple(), {2.5f, -1.8f, -1});
    // It sees the hero, walks up and comes into reach.
    int ticks = 0;
    while (!e->can_atk && ticks < 300) {
        steps(1);
        ++ticks;
    }
    ASSERT_TRUE(e->can_atk) << "never came into reach";
    EXPECT_FALSE(e->atk_ing);
    // First attack after 0.5 s of in-reach time.
    int reach = 0;
    while (!e->atk_ing && reach < 100) {
        steps(1);
        ++reach;
    }
    EXPECT_NEAR(reach, ticksUntil(0.5f, false), 1);
    EXPECT_EQ(e->sp_efx->current(), "gj");
    // The strike lands only from half the clip on (the raise before it is
    // the wind-up), and exactly once.
    int hp = Logo::role_hp;
    int windup = 0;
    while (e->atk_ing && Logo::role_hp == hp) {
        steps(1);
        ++windup;
    }
    // The test rig's "gj" lasts 0.4 s; the sensor wakes up to three steps later.
    EXPECT_GE(windup * 0.02f, 0.5f * 0.4f - 1e-4f);
    EXPECT_LE(windup * 0.02f, 0.5f * 0.4f + 0.07f);
    while (e->atk_ing) steps(1);
    EXPECT_EQ(Logo::role_hp, hp - 1);
    // The next attack only after 1.0 s since the last one started.
    int gap = 0;
    while (!e->atk_ing && gap < 200) {
        steps(1);
        ++gap;
    }
    EXPECT_GT(gap, 20);
    while (e->atk_ing) steps(1);
    EXPECT_EQ(Logo::role_hp, hp - 2);
}

TEST_F(EnemyTest, StunIgnoresHitsAndNeverAppliesToTheBoss) {
    heroAt({0, -5, -10});
    Enemy* e = spawn(meleeDisciple(), {2, 0, -1});
    silenceSensors(e->gameObject());
    e->beAttack(-90, 2);
    EXPECT_FLOAT_EQ(e->enemy_hp, 3);
    EXPECT_TRUE(e->be_hiting);
    EXPECT_EQ(e->act_index, 20);
    e->beAttack(-90, 2);  // stunned: ignored
    EXPECT_FLOAT_EQ(e->enemy_hp, 3);
    steps(1);
    EXPECT_GT(std::fabs(e->rigid_body->velocity().x), 0.1f);  // knocked back
    steps(ticksUntil(0.3f, true));
    EXPECT_FALSE(e->be_hiting);
    e->beAttack(-90, 2);
    EXPECT_FLOAT_EQ(e->enemy_hp, 1);

    Enemy* boss = spawn(castingMaster(), {-2, 0, -1}, true);
    silenceSensors(boss->gameObject());
    boss->rigid_body->setVelocity({0, 0});
    boss->beAttack(90, 1);
    boss->beAttack(90, 1);
    EXPECT_FLOAT_EQ(boss->enemy_hp, 3);
    EXPECT_FALSE(boss->be_hiting);
    steps(1);
    EXPECT_NEAR(boss->rigid_body->velocity().x, 0, 1e-6);  // no knock-back
    // Rage kills any disciple outright, never the boss.
    g->role_baonu_state = true;
    boss->beAttack(90, 1);
    EXPECT_FLOAT_EQ(boss->enemy_hp, 2);
}

TEST_F(EnemyTest, DeathDelayCreditsTheKill) {
    heroAt({0, -5, -10});
    Enemy* e = spawn(meleeDisciple(), {2, 0, -1});
    silenceSensors(e->gameObject());
    e->enemy_hp = 0;
    int kills = g->game_kill_num, cap = g->temp_add_enemy;
    steps(1);
    EXPECT_TRUE(e->in_dead);
    eng::Ref<Enemy> ref(e);
    steps(ticksUntil(0.3f, true) - 1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(g->game_kill_num, kills);
    steps(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->game_kill_num, kills + 1);
    EXPECT_EQ(g->temp_add_enemy, cap + 1);
    EXPECT_EQ(Game::game_get_xiuwei, 5);
    // The cap stops at 8.
    g->temp_add_enemy = 8;
    Enemy* e2 = spawn(meleeDisciple(), {2, 0, -1});
    e2->enemy_hp = -3;
    steps(30);
    EXPECT_EQ(g->temp_add_enemy, 8);
}

// The gentler battle: enemies chase, wind up, wait between strikes and shoot
// at three quarters of their pace; the hero walks and strikes as ever.
TEST_F(EnemyTest, TheGentleBattleScalesTheEnemiesPaceAndNotTheHeros) {
    struct Seen {
        float chase = 0, clip = 0, shot = 0, shotLife = 0, hero = 0, heroClip = 0;
        int cooldown = 0;
    };
    auto watch = [&](int gentle) {
        shell::progress().gentle_battle = gentle;
        Seen s;
        heroAt({0, -1.8f, -6.8f});
        Enemy* e = spawn(meleeDisciple(), {2.5f, -1.8f, -1});
        silenceSensors(e->gameObject());
        e->rigid_body->setVelocity({0, 0});
        e->in_watch_wide = true;
        steps(15);                                                         // up to its running speed
        s.chase = std::fabs(e->rigid_body->velocity().x) / e->move_speed;  // each draws its own speed
        s.clip = e->sp_efx->speed;
        e->in_watch_wide = false;
        e->can_atk = true;
        e->atk_delay = 1.0f;
        while (e->atk_delay > 0 && s.cooldown < 200) {
            steps(1);
            ++s.cooldown;
        }
        e->gameObject().destroy();
        Enemy* caster = spawn(castingMaster(1), {3, -1.8f, -1}, true);
        silenceSensors(caster->gameObject());
        caster->addBulletEnemy(kindOf(castingMaster(1)) + 100);
        steps(1);
        for (eng::GameObject* c : g->sp_layer->children())
            if (c->alive() && c->name == "bullet_b" + std::to_string(kindOf(castingMaster(1)))) {
                s.shot = c->get<eng::Body>()->velocity().length();
                s.shotLife = c->get<BulletEnemy>()->delay_bullet;
                c->destroy();
            }
        caster->gameObject().destroy();
        heroAt({0, -1.8f, -6.8f});
        engine->setJoystickOverride(eng::Vec2{1, 0});
        steps(10);
        s.hero = role().gameObject().position().x;
        s.heroClip = role().sp_efx->speed;
        engine->setJoystickOverride(std::nullopt);
        steps(1);
        return s;
    };
    const Seen usual = watch(0), gentle = watch(1);
    ASSERT_GT(usual.chase, 0.01f);
    EXPECT_NEAR(gentle.chase / usual.chase, 0.75f, 0.02f);
    EXPECT_FLOAT_EQ(usual.clip, 1);
    EXPECT_FLOAT_EQ(gentle.clip, 0.75f);
    EXPECT_NEAR(gentle.cooldown, usual.cooldown / 0.75f, 1.5f);
    ASSERT_GT(usual.shot, 0.1f);
    EXPECT_NEAR(gentle.shot / usual.shot, 0.75f, 0.02f);
    EXPECT_NEAR(gentle.shotLife * gentle.shot, usual.shotLife * usual.shot, 0.05f) << "the shot reaches as far";
    EXPECT_FLOAT_EQ(gentle.hero, usual.hero);
    EXPECT_FLOAT_EQ(gentle.heroClip, usual.heroClip);
}

TEST_F(EnemyTest, CasterLaunchesItsOwnProjectileAtTheHero) {
    heroAt({0, -1.8f, -6.8f});
    Enemy* boss = spawn(castingMaster(1), {3, -1.8f, -1}, true);
    silenceSensors(boss->gameObject());
    boss->atk_delay = 0;
    boss->enemyAct(1);
    EXPECT_EQ(boss->sp_efx->current(), "shf");
    steps(30);  // the cast completes
    eng::GameObject* shot = nullptr;
    for (eng::GameObject* c : g->sp_layer->children())
        if (c->alive() && c->name == "bullet_b" + std::to_string(kindOf(castingMaster(1)))) shot = c;
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(shot->get<eng::Body>()->velocity().length(), 1);
    EXPECT_LT(shot->get<eng::Body>()->velocity().x, 0);  // toward the hero on its left
    EXPECT_NEAR(shot->localRotation(), 90, 15);
}

TEST_F(EnemyTest, LayerDepthFollowsHeightAndCountsEnemies) {
    Enemy* e = spawn(meleeDisciple(), {3, 2.2f, -1});
    silenceSensors(e->gameObject());
    heroAt({0, -1.8f, -1});
    eng::GameObject* other = engine->scene().create("other", g->sp_layer.get());
    other->tag = "bullet";
    other->setLocalPosition({1, 1, 7});
    steps(2);
    EXPECT_NEAR(role().gameObject().position().z, -6.8f, 1e-4);
    EXPECT_NEAR(e->gameObject().position().z, e->gameObject().position().y - 5, 1e-4);
    EXPECT_FLOAT_EQ(other->position().z, 7);
    EXPECT_EQ(Game::game_enemy_num, 1);
    e->gameObject().destroy();
    steps(1);
    EXPECT_EQ(Game::game_enemy_num, 0);
}

// In a crowd the hero's figure shows again in front of everything; in the
// clear it is not drawn over itself.
TEST_F(EnemyTest, TheHeroShowsThroughACrowd) {
    eng::GameObject* ghost = role().gameObject().child("body_ghost");
    ASSERT_NE(ghost, nullptr);
    auto* sk = ghost->get<eng::Skeleton>();
    ASSERT_NE(sk, nullptr);
    heroAt({0, -1.8f, -1});
    steps(30);
    EXPECT_EQ(sk->tint.a, 0) << "alone: nothing over the hero";
    Enemy* e = spawn(meleeDisciple(), {0.3f, -1.6f, 0});
    silenceSensors(e->gameObject());
    steps(30);
    EXPECT_GT(sk->tint.a, 60) << "covered: the silhouette shows";
    EXPECT_LT(ghost->position().z, e->gameObject().position().z) << "drawn in front of the enemy";
    EXPECT_EQ(sk->current(), role().sp_efx->current());
    EXPECT_EQ(sk->flipX, role().sp_efx->flipX);
    e->gameObject().setPosition({3, 2, 0});
    steps(30);
    EXPECT_EQ(sk->tint.a, 0);
}
