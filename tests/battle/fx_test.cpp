// Shots landing, blasts, enemy projectiles, flight times, pickups, hit
// numbers and one-shot effects.
#include <algorithm>
#include <climits>
#include <cmath>

#include "battle/actors/Bomb.h"
#include "battle/actors/BulletEnemy.h"
#include "battle/actors/Chapter.h"
#include "battle/actors/Efx.h"
#include "battle/actors/Item.h"
#include "content/battle_fx.h"
#include "engine/text_render.h"
#include "fire_fixture.h"

using namespace battletest;
using eng::GameObject;
using eng::Ref;
using eng::Vec3;

namespace {

Params quiet(int enemyHp, int bossHp = 5, int atk = 2) {
    Params p = emptyCourtyard();
    p.enemy_hp = enemyHp;
    p.boss_hp = bossHp;
    p.atk = atk;
    p.max_hp = 5;
    return p;
}

}  // namespace

TEST_F(FireTest, OrdinaryShotHitsOnceAndIsUsedUpEvenOnAStunnedEnemy) {
    open(quiet(5, 5, 2));
    heroAt(-1.5f, -1.8f);
    Enemy* e = still(meleeDisciple(), 1.0f, -1.8f);
    e->be_hiting = true;
    e->hiting_time = -100;  // stays stunned
    g->role_shoot_num = 1;
    g->addPlayerBullet(-90);
    Ref<GameObject> shot(named("player_bullet").at(0));
    int ran = 0;
    while (shot && ran < 60) {
        steps(1);
        ++ran;
    }
    EXPECT_LT(ran, 25) << "used up on its hit, long before its 1 s flight";
    EXPECT_FLOAT_EQ(e->enemy_hp, 5);  // the stunned enemy takes nothing
    auto sparks = named("hit_efx");
    ASSERT_EQ(sparks.size(), 1u);  // but the spark shows where it struck
    EXPECT_GT(sparks[0]->localPosition().x, -1.5f);
    EXPECT_LT(sparks[0]->localPosition().x, 1.0f);
    EXPECT_TRUE(numbers().empty());

    // Not stunned: the hero's attack, its number and the enemy's own spark.
    e->be_hiting = false;
    steps(ticksUntil(0.3f, false));  // the first spark is gone meanwhile
    EXPECT_TRUE(named("hit_efx").empty());
    g->role_shoot_num = 2;
    g->addPlayerBullet(-90);  // two shots, one hit: the second finds it stunned
    for (int i = 0; i < 25 && !named("player_bullet").empty(); ++i) steps(1);
    EXPECT_TRUE(named("player_bullet").empty());
    EXPECT_FLOAT_EQ(e->enemy_hp, 3);
    auto nums = numbers();
    ASSERT_EQ(nums.size(), 1u);
    EXPECT_EQ(textOf(nums[0]), "-2");
    EXPECT_EQ(named("hit_efx").size(), 2u);                    // where each shot struck
    EXPECT_EQ(named("hit_efx", &e->gameObject()).size(), 1u);  // on the enemy itself
}

TEST_F(FireTest, RingShotDefeatsEveryEnemyItCrossesAndATenthOfTheBoss) {
    open(quiet(9, 50, 1));
    heroAt(-3, -6);
    // Held by reference: each is removed after its death delay.
    Ref<Enemy> a(still(meleeDisciple(), 0, -3.5f));
    Ref<Enemy> b(still(meleeDisciple(1), 0, -2.0f));
    Ref<Enemy> c(still(meleeDisciple(2), 0, -0.5f));
    GameObject* ring = engine->scene().instantiate("Pre/bullet_item0", g->sp_layer.get(), {0, -5, -5});
    ring->get<Bullet>()->bullet_type = 10;
    ring->get<Bullet>()->delay_bullet = 2.0f;
    Game::pushAlong(ring, 400, 0);
    Ref<GameObject> r(ring);
    steps(50);  // 1 s: 6 units up, past all three
    ASSERT_TRUE(r) << "a ring shot flies on through what it hits";
    EXPECT_GT(ring->localPosition().y, 0.5f);
    steps(20);  // the last one's death delay
    EXPECT_FALSE(a || b || c);
    EXPECT_EQ(g->game_kill_num, 3);
    EXPECT_EQ(Game::game_get_xiuwei, 27);
    ring->destroy();
    settle();

    // A boss of 50 takes 5 from each ring shot that touches it, 10 on a critical.
    heroAt(-3, -6);
    Enemy* boss = still(castingMaster(), 0, 0, true);
    ASSERT_FLOAT_EQ(boss->enemy_max_hp, 50);
    g->addBullet_item(10, {0, -4, -9});  // 4 below: only the upward shot reaches it
    steps(60);
    EXPECT_FLOAT_EQ(boss->enemy_hp, 45);
    Game::level_baoji = 100;
    g->addBullet_item(10, {0, -4, -9});
    steps(60);
    EXPECT_FLOAT_EQ(boss->enemy_hp, 35);
    Game::level_baoji = 0;
    // Cross shots (type 12) deal the same.
    g->addBullet_item(12, {0, -4, -9});
    steps(60);
    EXPECT_FLOAT_EQ(boss->enemy_hp, 30);
    // A critical from a saved 力道 at the top stops there: it never wraps
    // round into a heal.
    Game::level_baoji = 100;
    boss->beAttack(0, INT_MAX);
    Game::level_baoji = 0;
    EXPECT_LT(boss->enemy_hp, 0);
}

TEST_F(FireTest, PickupBlastDefeatsDisciplesAndDealsATenthOfTheBossTruncated) {
    open(quiet(9, 7, 3));
    heroAt(-3, -6);
    Enemy* disciple = still(meleeDisciple(), 1.0f, 0.5f);
    Enemy* boss = still(castingMaster(), -0.5f, 0, true);
    g->addBmob("item_efx0", {0, 0, -5}, 1, 0);
    steps(1);
    EXPECT_FLOAT_EQ(disciple->enemy_hp, 0);  // the full 9 of its maximum
    EXPECT_FLOAT_EQ(boss->enemy_hp, 7);      // 7 / 10 truncated: nothing
    bool zero = false;
    for (GameObject* n : named("up_txt")) zero = zero || textOf(n) == "-0";
    EXPECT_TRUE(zero) << "the hit number 0 still shows";
    EXPECT_EQ(named("hit_efx", &boss->gameObject()).size(), 1u);

    // It hits what enters it while it plays, once per entry, and goes with its clip.
    Enemy* late = still(meleeDisciple(1), 3.0f, 0);
    const eng::Vec3 lateAt = late->gameObject().localPosition();
    late->gameObject().setLocalPosition({0.6f, lateAt.y, lateAt.z});  // walks in
    steps(1);
    EXPECT_FLOAT_EQ(late->enemy_hp, 0);
    steps(ticksUntil(0.6f, false));
    EXPECT_TRUE(named("item_efx0").empty());

    // A bomb (type 0) deals its own attack.
    Enemy* other = still(meleeDisciple(3), 2.5f, -3);
    g->addBmob("bomb_efx", {2.5f, -3, -8}, 0, 4);
    steps(1);
    EXPECT_FLOAT_EQ(other->enemy_hp, 5);
    steps(ticksUntil(0.3f, true) + 1);  // the stun is over, still inside the blast
    EXPECT_FLOAT_EQ(other->enemy_hp, 5) << "no second hit without a second entry";
}

TEST_F(FireTest, EnemyProjectileLandsOnlyOnTheHurtBox) {
    open(quiet(5));
    heroAt(0, -2);
    steps(1);
    auto fly = [&](float x, float y, eng::Vec2 v, int index = 100) {
        GameObject* o = engine->scene().instantiate("Pre/bullet_b8", g->sp_layer.get(), {x, y, -7});
        o->get<BulletEnemy>()->bullet_index = index;
        o->get<eng::Body>()->setVelocity(v);
        return Ref<GameObject>(o);
    };
    // Half a unit beside the hero: through its body collider, clear of the hurt-box.
    Ref<GameObject> grazing = fly(0.5f, -4, {0, 4});
    steps(60);
    EXPECT_TRUE(grazing) << "passes on";
    EXPECT_EQ(Logo::role_hp, 5);
    EXPECT_GT(grazing->localPosition().y, 0);
    grazing->destroy();

    Ref<GameObject> straight = fly(0, -4, {0, 4});
    for (int i = 0; i < 40 && straight; ++i) steps(1);
    EXPECT_FALSE(straight) << "removed on the hurt-box";
    EXPECT_EQ(Logo::role_hp, 4);
    EXPECT_TRUE(visible("img_be_hit"));
    EXPECT_EQ(named("hit_efx", &role().gameObject()).size(), 1u);

    // Shielded or invincible: removed, and it costs nothing.
    for (int state = 0; state < 2; ++state) {
        g->role_jzz_state = state == 0;
        g->role_jzz_time = 0;
        g->role_wudi_state = state == 1;
        g->role_wudi_time = 0;
        Ref<GameObject> p = fly(-2, -1.9f, {4, 0});
        steps(40);
        EXPECT_FALSE(p) << state;
        EXPECT_EQ(Logo::role_hp, 4) << state;
    }
    g->role_jzz_state = g->role_wudi_state = false;
    // A spent projectile (any index but 100) hurts nothing and flies on.
    Ref<GameObject> spent = fly(0, -4, {0, 4}, 0);
    steps(40);
    EXPECT_TRUE(spent);
    EXPECT_EQ(Logo::role_hp, 4);
}

TEST_F(FireTest, FlightTimesEndAtGreaterOrEqual) {
    open();
    // 0.04 is reached exactly after two steps of 0.02 (0.02f + 0.02f == 0.04f).
    auto make = [&](const char* path, int type, float delay) {
        GameObject* o = engine->scene().instantiate(path, g->sp_layer.get(), {0, 40, 0});
        if (auto* b = o->get<Bullet>()) {
            b->bullet_type = type;
            b->delay_bullet = delay;
        }
        if (auto* b = o->get<BulletEnemy>()) b->delay_bullet = delay;
        return Ref<GameObject>(o);
    };
    Ref<GameObject> dart = make("Pre/player_bullet", 0, 0.04f);
    Ref<GameObject> forever = make("Pre/player_bullet", 11, 0.04f);
    Ref<GameObject> ring = make("Pre/bullet_item0", 10, 0.04f);
    Ref<GameObject> foe = make("Pre/bullet_b3", 0, 0.04f);
    steps(1);
    EXPECT_TRUE(dart && ring && foe);
    steps(1);
    EXPECT_FALSE(dart);
    EXPECT_FALSE(ring);
    EXPECT_FALSE(foe);
    steps(200);
    EXPECT_TRUE(forever) << "type 11 never expires";

    // A Chapter goes 2 s after its first frame, at the step reaching 2.0.
    GameObject* holder = engine->scene().create("chapter", g->sp_layer.get());
    holder->add<Chapter>();
    Ref<GameObject> ch(holder);
    const int n = ticksUntil(2.0f, false);
    steps(n - 1);
    EXPECT_TRUE(ch);
    steps(1);
    EXPECT_FALSE(ch);
}

TEST_F(FireTest, EachPickupKind) {
    struct Case {
        int kind;
        const char* picture;
    } cases[] = {{0, "item0"}, {1, "item1"}, {2, "item2"},   {3, "item3"}, {4, "item4"},
                 {5, "item5"}, {6, "item6"}, {-1, "item-1"}, {7, "item7"}};
    for (const Case& c : cases) {
        open(quiet(5));
        heroAt(0, -2);
        Logo::role_hp = 3;
        g->refrushHp();
        // A state already running restarts from 0.
        g->role_wudi_state = g->role_baonu_state = g->role_dao_state = true;
        g->role_wudi_time = g->role_baonu_time = g->role_dao_time = 4.5f;
        for (GameObject* o : named("item")) o->destroy();  // the courtyard's own
        settle();
        GameObject* it = engine->scene().instantiate("Pre/item", g->sp_layer.get(), {0.2f, -1.9f, -6.7f});
        it->get<Item>()->initItem(c.kind);
        EXPECT_EQ(it->get<eng::Sprite>()->picture, c.picture);
        Ref<GameObject> item(it);
        steps(1);
        EXPECT_FALSE(item) << "consumed: kind " << c.kind;
        const float fresh = 0.021f;  // set to 0 at the touch, one step since at most
        EXPECT_EQ(g->role_wudi_time < fresh, c.kind == 1) << c.kind;
        EXPECT_EQ(g->role_baonu_time < fresh, c.kind == 2) << c.kind;
        EXPECT_EQ(g->role_dao_time < fresh, c.kind == 4) << c.kind;
        auto blast = named("item_efx0");
        EXPECT_EQ(blast.size(), c.kind == 0 ? 1u : 0u) << c.kind;
        if (!blast.empty()) {
            EXPECT_FLOAT_EQ(blast[0]->localPosition().x, 0.2f);
            EXPECT_FLOAT_EQ(blast[0]->localPosition().y, -1.9f);
            EXPECT_NEAR(blast[0]->localPosition().z, -6.8f, 1e-5);
            EXPECT_EQ(blast[0]->get<Bomb>()->bmob_type, 1);
            EXPECT_EQ(blast[0]->get<Bomb>()->bmob_atk, 0);
        }
        EXPECT_EQ(named("bullet_item0").size(), c.kind == 3 ? 18u : 0u) << c.kind;
        EXPECT_EQ(named("bullet_item1").size(), c.kind == 5 ? 4u : 0u) << c.kind;
        if (c.kind == 3) EXPECT_EQ(named("bullet_item0")[0]->localPosition(), (Vec3{0.2f, -1.9f, -6.7f}));
        const bool heals = c.kind == 0 || c.kind == 6;
        EXPECT_EQ(Logo::role_hp, heals ? 4 : 3) << c.kind;
        EXPECT_EQ(text("txt_hp"), heals ? "x 4" : "x 3");
    }
}

TEST_F(FireTest, TheCourtyardLaysOutItsPickups) {
    open();
    auto items = named("item");
    int n = 0;
    const content::battle::PickupSpot* spots = content::battle::pickupSpots(n);
    ASSERT_EQ(int(items.size()), n);
    ASSERT_GE(n, 3);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(items[size_t(i)]->get<Item>()->item_index, spots[i].kind);
        EXPECT_EQ(items[size_t(i)]->get<eng::Sprite>()->picture, "item" + std::to_string(spots[i].kind));
        eng::Vec3 p = items[size_t(i)]->localPosition();
        // Inside the walls and clear of the hero's start.
        EXPECT_LE(std::fabs(p.x), 3.8f);
        EXPECT_GE(p.y, -6.3f);
        EXPECT_LE(p.y, 2.4f);
        EXPECT_GT((p.xy() - eng::Vec2{0, -1.8f}).length(), 2.0f);
        EXPECT_LE(spots[i].kind, 6);
    }
    // Walking over one collects it.
    auto ring = std::find_if(items.begin(), items.end(), [](GameObject* o) { return o->get<Item>()->item_index == 3; });
    ASSERT_NE(ring, items.end());
    Ref<GameObject> r(*ring);
    heroAt((*ring)->localPosition().x, (*ring)->localPosition().y);
    steps(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(named("bullet_item0").size(), 18u);
}

// Two kills in one frame (two 秒杀 at once): their labels stack a line
// apart instead of being drawn over each other; a label elsewhere keeps its place.
// Labels asked for together near one spot (two kills in a frame, a critical
// beside a plain hit) end up clear of each other as drawn, measured by the
// font; one far away stays where it was asked for.
TEST_F(FireTest, LabelsMadeTogetherStackInsteadOfCovering) {
    if (eng::measureText("秒杀", 64) <= 0) GTEST_SKIP() << "fonts not installed";
    struct Ask {
        int value;
        eng::Vec3 at;
        int kind;
    };
    const std::vector<std::vector<Ask>> cases = {
        {{0, {1, 0, -3}, 2}, {0, {1.2f, 0.1f, -3}, 2}, {0, {1, 0.05f, -3}, 2}},     // three kill words
        {{0, {0, 0, -3}, 2}, {0, {1.25f, 0, -3}, 2}},                               // side by side, a word apart
        {{120, {0, 0, -3}, 1}, {95, {0.3f, 0.2f, -3}, 1}, {7, {-0.2f, 0, -3}, 0}},  // criticals pop larger
        {{0, {0, 0, -3}, 4}, {3, {0.9f, 0.1f, -3}, 3}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        open();
        for (const Ask& a : cases[c]) g->addNum(a.value, a.at, a.kind);
        g->addNum(5, {-6, 0, -3}, 0);
        frames(12);  // risen (and a critical popped), not yet gone
        struct Drawn {
            eng::Vec3 at;
            eng::Vec2 size;
        };
        std::vector<Drawn> drawn;
        for (eng::GameObject* o : e().scene().findObjectsWithTag("up_txt")) {
            const auto* t = o->getInChildren<eng::TextMesh>();
            ASSERT_NE(t, nullptr);
            const float k = t->fontSize * std::fabs(o->localScale().y);
            drawn.push_back({o->localPosition(), {eng::measureText(t->text, 64) / 64 * k, k}});
        }
        ASSERT_EQ(drawn.size(), cases[c].size() + 1) << "case " << c;
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                const bool apartX = std::fabs(drawn[i].at.x - drawn[j].at.x) >= (drawn[i].size.x + drawn[j].size.x) / 2;
                const bool apartY = std::fabs(drawn[i].at.y - drawn[j].at.y) >= (drawn[i].size.y + drawn[j].size.y) / 2;
                EXPECT_TRUE(apartX || apartY)
                    << "case " << c << ": labels at (" << drawn[i].at.x << ", " << drawn[i].at.y << ") "
                    << drawn[i].size.x << "x" << drawn[i].size.y << " and (" << drawn[j].at.x << ", " << drawn[j].at.y
                    << ") " << drawn[j].size.x << "x" << drawn[j].size.y << " cover each other";
            }
        EXPECT_NEAR(drawn.back().at.y, 1.3f, 1e-4) << "nothing near it: where it was asked for, risen";
    }
}

TEST_F(FireTest, HitNumbersRiseAndGoAfterThreeTenths) {
    open();
    struct Case {
        int kind;
        const char* name;
        const char* text;
    } cases[] = {{0, "up_txt", "-12"},
                 {1, "up_txt_b", "-12"},
                 {2, "up_txt_sk", "秒杀"},
                 {3, "up_txt_burn", "-12"},
                 {4, "up_txt_miss", "枪没子弹"}};
    for (const Case& c : cases) {
        g->addNum(12, {1.5f, -2, -7}, c.kind);
        auto made = named(c.name);
        ASSERT_EQ(made.size(), 1u) << c.kind;
        EXPECT_EQ(textOf(made[0]), c.text);
        EXPECT_EQ(made[0]->localPosition(), (Vec3{1.5f, -1, -30}));  // 1 above, depth -30
        EXPECT_EQ(made[0]->get<UpTxt>()->is_baoji, c.kind == 1);
        EXPECT_EQ(made[0]->localScale(), c.kind == 1 ? (Vec3{0.1f, 0.1f, 1}) : (Vec3{1, 1, 1}));
        steps(20);
    }
    steps(10);
    EXPECT_TRUE(numbers().empty());
    // 5 and -1 show nothing.
    g->addNum(3, {0, 0, 0}, 5);
    g->addNum(3, {0, 0, 0}, -1);
    EXPECT_TRUE(numbers().empty());

    // The critical pop: a tenth of its size to 1.2 while rising 0.3 in 0.1 s.
    g->addNum(12, {0, 0, -3}, 1);
    Ref<GameObject> crit(named("up_txt_b").at(0));
    steps(6);
    EXPECT_NEAR(crit->localScale().x, 1.2f, 1e-3);
    EXPECT_NEAR(crit->localScale().y, 1.2f, 1e-3);
    EXPECT_NEAR(crit->localPosition().y, 1.3f, 1e-3);
    // Another number at the same place meanwhile starts clear above the
    // critical (half of each one's height and a gap), and goes on its own time.
    g->addNum(4, {0, 0, -3}, 0);
    Ref<GameObject> plain(named("up_txt").at(0));
    steps(4);
    EXPECT_NEAR(plain->localPosition().y, 1.3f + (0.74f * 1.2f + 0.58f) / 2 + 0.06f + 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(plain->localScale().x, 1);
    steps(4);  // 0.28 s for the critical
    EXPECT_TRUE(crit);
    steps(2);  // 0.32 s
    EXPECT_FALSE(crit);
    EXPECT_TRUE(plain);
    steps(6);
    EXPECT_FALSE(plain);

    // Under an object: at (x, y, -1) within it, moving with it.
    GameObject* host = engine->scene().create("host", g->sp_layer.get());
    host->setLocalPosition({2, 2, -3});
    settle();
    g->addNum2(host, 7, {0.5f, 0.5f, -9}, true);
    auto under = named("up_txt", host);
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0]->localPosition(), (Vec3{0.5f, 0.5f, -1}));
    EXPECT_EQ(textOf(under[0]), "-7");
    EXPECT_TRUE(under[0]->get<UpTxt>()->is_baoji);
    steps(1);
    EXPECT_FALSE(under[0]->get<UpTxt>()->is_baoji) << "cleared at its first frame";
}

TEST_F(FireTest, EffectsPlayOnceAndGo) {
    open();
    g->addEfx("hit_efx", {1, 1, -4}, 0);
    g->addEfx("dead_efx", {-1, 1, -4}, 0);
    GameObject* host = engine->scene().create("host", g->sp_layer.get());
    settle();
    g->addEfx2(host, "hit_efx", {0, 0.5f, -1}, 0);
    auto hit = named("hit_efx");
    auto dead = named("dead_efx");
    auto onHost = named("hit_efx", host);
    ASSERT_EQ(hit.size(), 1u);
    ASSERT_EQ(dead.size(), 1u);
    ASSERT_EQ(onHost.size(), 1u);
    EXPECT_EQ(hit[0]->localPosition(), (Vec3{1, 1, -4}));
    EXPECT_EQ(onHost[0]->localPosition(), (Vec3{0, 0.5f, -1}));
    EXPECT_EQ(hit[0]->get<Efx>()->sp_efx->current(), "hit_efx");
    EXPECT_EQ(dead[0]->get<Efx>()->sp_efx->current(), "dead_efx");
    // A spark 0.3 s, the splash 0.5 s.
    steps(ticksUntil(0.3f, false) + 1);
    EXPECT_TRUE(named("hit_efx").empty());
    EXPECT_TRUE(named("hit_efx", host).empty());
    EXPECT_EQ(named("dead_efx").size(), 1u);
    steps(ticksUntil(0.2f, false) + 1);
    EXPECT_TRUE(named("dead_efx").empty());
    // An effect told to play another clip stays when it completes.
    g->addEfx("hit_efx", {0, 0, 0}, 0);
    Efx* e = named("hit_efx").at(0)->get<Efx>();
    e->EventHandler("complete", "add_hp");
    EXPECT_EQ(named("hit_efx").size(), 1u);
    e->EventHandler("complete", "dead_efx");
    EXPECT_TRUE(named("hit_efx").empty());
}
