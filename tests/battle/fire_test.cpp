// The hero's fire: the target search, the aim, the volley and its spread, the
// fire timer, the pickup bursts and the blasts' placement.
#include <cmath>
#include <numbers>

#include "battle/actors/Bomb.h"
#include "fire_fixture.h"

using namespace battletest;
using eng::GameObject;

namespace {

float wrap(float deg) {  // to (-180, 180]
    while (deg > 180) deg -= 360;
    while (deg <= -180) deg += 360;
    return deg;
}

}  // namespace

TEST_F(FireTest, AimFollowsTheTargetsSide) {
    open();
    struct Case {
        float dx, dy;
        float aim;
        bool facesRight;
    } cases[] = {
        {2, 0, -90, true},    // right
        {-2, 0, 90, false},   // left
        {0, 2, 0, false},     // straight above: aim 0 (x equal counts as the right), faces left
        {0, -2, -180, true},  // straight below
        {1, 1, -45, true},   {-1, -1, 135, false},
    };
    for (const Case& c : cases) {
        heroAt(0, -1.8f);
        Enemy* e = still(meleeDisciple(), c.dx, -1.8f + c.dy);
        role().sp_efx->flipX = !c.facesRight;
        g->dealShoot();
        auto shots = named("player_bullet");
        ASSERT_EQ(shots.size(), 1u) << c.dx << "," << c.dy;
        EXPECT_NEAR(shots[0]->localRotation(), c.aim, 1e-3) << c.dx << "," << c.dy;
        EXPECT_TRUE(role().atk_ing);
        EXPECT_EQ(role().act_index, 1);
        EXPECT_EQ(role().sp_efx->flipX, c.facesRight) << c.aim;
        e->gameObject().destroy();
        clearShots();
    }
    // The hit angle of a shot uses the general rule, where straight below is +180.
    EXPECT_FLOAT_EQ(Game::aimAngle({0, 0}, {0, -1}), 180);
    EXPECT_FLOAT_EQ(Game::aimAngle({1, 1}, {1, 1}), 0);
}

TEST_F(FireTest, VolleySpreadInCreationOrder) {
    Params p = emptyCourtyard();
    open(p);
    heroAt(0.5f, -2);
    struct Case {
        int n;
        float aim;
        std::vector<float> angles;
    } cases[] = {
        {1, 0, {0}},
        {2, 0, {-5, 5}},
        {3, 0, {0, -10, 10}},
        {4, 0, {-15, 15, -5, 5}},
        {5, 0, {0, -10, 10, -20, 20}},
        {6, 30, {5, 55, 15, 45, 25, 35}},
        {7, -90, {-90, -100, -80, -110, -70, -120, -60}},
        // Beyond the table the pattern goes on.
        {8, 0, {-35, 35, -25, 25, -15, 15, -5, 5}},
        {9, 0, {0, -10, 10, -20, 20, -30, 30, -40, 40}},
        {0, 0, {}},
        {-2, 0, {}},
    };
    for (const Case& c : cases) {
        g->role_shoot_num = c.n;
        int sounds = g->as_shoot->playCount();
        g->addPlayerBullet(c.aim);
        EXPECT_EQ(g->as_shoot->playCount(), sounds + 1) << "one sound per volley, n " << c.n;
        auto shots = named("player_bullet");
        ASSERT_EQ(shots.size(), c.angles.size()) << c.n;
        for (size_t j = 0; j < shots.size(); ++j) {
            EXPECT_NEAR(shots[j]->localRotation(), c.angles[j], 1e-4) << c.n << " #" << j;
            eng::Vec3 at = shots[j]->localPosition();
            EXPECT_FLOAT_EQ(at.x, 0.5f);
            EXPECT_FLOAT_EQ(at.y, -2 + 0.4f);
            EXPECT_FLOAT_EQ(at.z, -7 - 0.1f);
            Bullet* b = shots[j]->get<Bullet>();
            EXPECT_FLOAT_EQ(b->delay_bullet, 1.0f);
            EXPECT_EQ(b->bullet_type, 0);
        }
        clearShots();
    }
    // An edited save with a huge volley: the fan closes into a circle and stops there.
    g->role_shoot_num = 2000000001;
    g->addPlayerBullet(0);
    EXPECT_EQ(named("player_bullet").size(), 35u);
    clearShots();
    g->role_shoot_num = 2000000000;
    g->addPlayerBullet(0);
    auto ring = named("player_bullet");
    ASSERT_EQ(ring.size(), 36u);
    std::vector<int> seen(36, 0);
    for (GameObject* s : ring) {
        int slot = int(std::lround((wrap(s->localRotation()) + 175) / 10));
        ASSERT_GE(slot, 0);
        ASSERT_LT(slot, 36);
        ++seen[size_t(slot)];
    }
    for (int k = 0; k < 36; ++k) EXPECT_EQ(seen[size_t(k)], 1) << "direction " << (k * 10 - 175);
    clearShots();

    // With the sound off, no sound; the volley still flies.
    Logo::is_sound = 0;
    g->role_shoot_num = 1;
    int sounds = g->as_shoot->playCount();
    g->addPlayerBullet(0);
    EXPECT_EQ(g->as_shoot->playCount(), sounds);
    EXPECT_EQ(named("player_bullet").size(), 1u);
}

TEST_F(FireTest, ShotsFlyStraightAlongTheirAim) {
    open();
    heroAt(0, -2);
    g->role_shoot_num = 3;
    g->addPlayerBullet(30);
    steps(1);
    auto shots = named("player_bullet");
    ASSERT_EQ(shots.size(), 3u);
    for (GameObject* s : shots) {
        float a = s->localRotation() * std::numbers::pi_v<float> / 180;
        eng::Vec2 v = s->get<eng::Body>()->velocity();
        // One push of 800 for one step: about 10 units a second, along (-sin, cos).
        EXPECT_NEAR(v.length(), 10, 0.5f);
        EXPECT_NEAR(v.x / v.length(), -std::sin(a), 1e-3);
        EXPECT_NEAR(v.y / v.length(), std::cos(a), 1e-3);
    }
    // The push acts once: the speed holds and the shots keep their heading.
    eng::Vec2 v0 = shots[0]->get<eng::Body>()->velocity();
    eng::Vec3 p0 = shots[0]->localPosition();
    steps(20);
    EXPECT_NEAR(shots[0]->get<eng::Body>()->velocity().length(), v0.length(), 1e-3);
    eng::Vec3 p1 = shots[0]->localPosition();
    EXPECT_NEAR((p1 - p0).xy().length(), v0.length() * 0.4f, 0.05f);
}

TEST_F(FireTest, FirstInHierarchyOrderIsTheTargetNotTheNearest) {
    open();
    heroAt(0, -1.8f);
    Enemy* far = still(meleeDisciple(), 3.5f, -1.8f);    // earlier in the layer, 3.5 away to the right
    Enemy* near = still(meleeDisciple(), -1.0f, -1.8f);  // later, 1 away to the left
    g->dealShoot();
    auto shots = named("player_bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->localRotation(), -90, 1e-3);
    clearShots();

    // Out of range or hidden, the earlier one no longer counts.
    far->gameObject().setActive(false);
    g->dealShoot();
    shots = named("player_bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->localRotation(), 90, 1e-3);
    clearShots();
    far->gameObject().setActive(true);
    const eng::Vec3 farAt = far->gameObject().localPosition();
    far->gameObject().setLocalPosition({5.5f, farAt.y, farAt.z});
    g->dealShoot();
    shots = named("player_bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->localRotation(), 90, 1e-3);
    clearShots();
    near->gameObject().destroy();
    far->gameObject().destroy();
    settle();

    // Depth first: an enemy nested under an earlier child comes before a
    // later direct child of the layer.
    GameObject* group = engine->scene().create("group", g->sp_layer.get());
    settle();
    Enemy* later = still(meleeDisciple(), -1.0f, -1.8f);  // a direct child, left
    Enemy* nested = still(meleeDisciple(), 2.0f, -1.8f);  // moved under the group, right
    nested->gameObject().setParent(group);
    settle();
    g->dealShoot();
    shots = named("player_bullet");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]->localRotation(), -90, 1e-3);
    (void)later;
}

TEST_F(FireTest, RangeCountsDepthAsTheLayerSetsIt) {
    open();
    struct Case {
        float dx, dy;
        bool fires;
    } cases[] = {
        {4.9f, 0, true},     {5.0f, 0, false},  {-4.9f, 0, true},
        {0, 3.5f, true},     {0, 3.6f, false},  // height counts twice: 5 / sqrt 2 = 3.54
        {0, -3.5f, true},    {0, -3.6f, false}, {3.0f, 2.8f, true},
        {3.0f, 2.9f, false},  // sqrt(9 + 15.68) = 4.97, sqrt(9 + 16.82) = 5.08
    };
    for (const Case& c : cases) {
        // Both inside the courtyard's walls, which would push them back.
        float hx = c.dx > 0 ? -1.5f : 1.5f;
        heroAt(hx, -1.8f);
        Enemy* e = still(meleeDisciple(), hx + c.dx, -1.8f + c.dy);
        steps(1);  // the layer ordering gives both their depth
        ASSERT_NEAR(e->gameObject().localPosition().z, e->gameObject().localPosition().y - 5, 1e-4);
        int sounds = g->as_shoot->playCount();
        role().atk_ing = false;
        g->dealShoot();
        size_t n = named("player_bullet").size();
        EXPECT_EQ(n, c.fires ? 1u : 0u) << c.dx << "," << c.dy;
        // No target: no sound and no attack pose either.
        EXPECT_EQ(g->as_shoot->playCount(), sounds + (c.fires ? 1 : 0));
        EXPECT_EQ(role().atk_ing, c.fires);
        e->gameObject().destroy();
        clearShots();
    }
}

TEST_F(FireTest, TimerWaitsWhileDraggingAndGoesOnFromWhereItStood) {
    open();
    Game::level_shoot_speed = 0.5f;
    heroAt(0, -1.8f);
    still(meleeDisciple(), 2.5f, -1.8f);
    g->counter_shoot = 0;
    const int period = ticksUntil(0.5f, false);  // 25 steps
    steps(period - 1);
    EXPECT_TRUE(named("player_bullet").empty());
    steps(1);
    EXPECT_EQ(named("player_bullet").size(), 1u);  // at 0.5 s exactly
    EXPECT_FLOAT_EQ(g->counter_shoot, 0);
    clearShots();

    steps(10);  // 0.2 s into the next wait
    float stood = g->counter_shoot;
    EXPECT_NEAR(stood, 0.2f, 1e-4);
    engine->setJoystickOverride(eng::Vec2{0.05f, 0});
    steps(60);
    EXPECT_FALSE(g->role_can_shoot);
    EXPECT_TRUE(named("player_bullet").empty());
    EXPECT_NEAR(g->counter_shoot, stood, 0.021f);  // at most the step before the hero noticed
    float resumed = g->counter_shoot;
    engine->setJoystickOverride(std::nullopt);
    int left = 0;
    for (float t = resumed; !(t >= 0.5f); t += eng::Time::fixedDeltaTime) ++left;
    steps(left - 1);
    EXPECT_TRUE(named("player_bullet").empty());
    steps(2);  // the hero notices the release one step, the controller the next
    EXPECT_EQ(named("player_bullet").size(), 1u);
}

TEST_F(FireTest, PickupBurstsAndOtherPatterns) {
    open();
    heroAt(0, -2);
    const eng::Vec3 at{1, 1, -3.7f};
    g->addBullet_item(10, at);
    auto ring = named("bullet_item0");
    ASSERT_EQ(ring.size(), 18u);
    for (size_t k = 0; k < ring.size(); ++k) {
        EXPECT_FLOAT_EQ(ring[k]->localRotation(), 20.0f * float(k));  // from straight up, counter-clockwise
        EXPECT_EQ(ring[k]->localPosition(), at);
        EXPECT_EQ(ring[k]->get<Bullet>()->bullet_type, 10);
        EXPECT_FLOAT_EQ(ring[k]->get<Bullet>()->delay_bullet, 2.0f);
    }
    g->addBullet_item(12, at);
    auto cross = named("bullet_item1");
    ASSERT_EQ(cross.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(cross[k]->localRotation(), 90.0f * float(k));
        EXPECT_EQ(cross[k]->get<Bullet>()->bullet_type, 12);
        EXPECT_FLOAT_EQ(cross[k]->get<Bullet>()->delay_bullet, 1.0f);
    }
    steps(1);
    // The ring's shot at 80 degrees heads left, the cross's at 180 down.
    eng::Vec2 v = ring[4]->get<eng::Body>()->velocity();  // 80 degrees
    EXPECT_LT(v.x, 0);
    eng::Vec2 down = cross[2]->get<eng::Body>()->velocity();
    EXPECT_NEAR(down.x, 0, 1e-3);
    EXPECT_LT(down.y, -1);
    clearShots();
    g->addBullet_item(11, at);
    g->addBullet_item(0, at);
    EXPECT_TRUE(named("bullet_item0").empty());
    EXPECT_TRUE(named("bullet_item1").empty());
    EXPECT_TRUE(named("player_bullet").empty());

    // Sideways shots: one, or a pair 0.4 apart, mirrored to the right.
    heroAt(0, -2);
    int sounds = g->as_shoot->playCount();
    g->addBullet(0, true);
    g->addBullet(1, false);
    g->addBullet(2, false);
    EXPECT_EQ(g->as_shoot->playCount(), sounds + 3);
    auto side = named("bullet0");
    ASSERT_EQ(side.size(), 3u);
    EXPECT_FLOAT_EQ(side[0]->localPosition().x, -0.5f);
    EXPECT_FLOAT_EQ(side[0]->localPosition().y, -1.5f);
    EXPECT_FLOAT_EQ(side[0]->localScale().x, 1);
    EXPECT_FLOAT_EQ(side[0]->get<Bullet>()->delay_bullet, 0.5f);
    EXPECT_FLOAT_EQ(side[1]->localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(side[1]->localPosition().y, -1.7f);
    EXPECT_FLOAT_EQ(side[2]->localPosition().y, -1.3f);
    EXPECT_FLOAT_EQ(side[1]->localScale().x, -1);
    EXPECT_FLOAT_EQ(side[2]->get<Bullet>()->delay_bullet, 0.2f);
    steps(1);
    EXPECT_LT(side[0]->get<eng::Body>()->velocity().x, -1);
    EXPECT_GT(side[1]->get<eng::Body>()->velocity().x, 1);
    clearShots();

    // Aimed single shots pass through enemies (types 1 and 2).
    g->addBullet_ex(0, 45);
    g->addBullet_ex(1, 45);
    g->addBullet_ex(2, 45);
    auto dart = named("player_bullet");
    auto orb = named("bullet2");
    ASSERT_EQ(dart.size(), 1u);
    ASSERT_EQ(orb.size(), 1u);
    EXPECT_FLOAT_EQ(dart[0]->localRotation(), 45);
    EXPECT_FLOAT_EQ(orb[0]->localRotation(), 0);
    EXPECT_EQ(dart[0]->get<Bullet>()->bullet_type, 1);
    EXPECT_EQ(orb[0]->get<Bullet>()->bullet_type, 2);
    EXPECT_FLOAT_EQ(orb[0]->get<Bullet>()->delay_bullet, 0.7f);
    EXPECT_FLOAT_EQ(orb[0]->localPosition().y, -1.5f);
}

TEST_F(FireTest, BlastsAndMarkersArePlacedUnderTheLayer) {
    open();
    g->addBmob("bomb_efx", {1, 2, -3}, 0, 4);
    g->addBmob("item_efx0", {-1, 0, -5}, 1, 0);
    g->addBmob_ex({0, -3, -8}, 0, 2);
    g->addZhaDan(7, {2, -4, -9});
    auto bomb = named("bomb_efx");
    auto item = named("item_efx0");
    auto ex = named("efx_bmob2");
    auto zha = named("sp_zha");
    ASSERT_EQ(bomb.size(), 1u);
    ASSERT_EQ(item.size(), 1u);
    ASSERT_EQ(ex.size(), 1u);
    ASSERT_EQ(zha.size(), 1u);
    EXPECT_EQ(bomb[0]->localPosition(), (eng::Vec3{1, 2, -3.1f}));
    EXPECT_EQ(bomb[0]->get<Bomb>()->bmob_atk, 4);
    EXPECT_EQ(bomb[0]->get<Bomb>()->bmob_type, 0);
    EXPECT_EQ(bomb[0]->get<Bomb>()->sp_efx->current(), "bomb_efx");
    EXPECT_EQ(item[0]->get<Bomb>()->bmob_type, 1);
    EXPECT_EQ(item[0]->get<Bomb>()->sp_efx->current(), "item_efx0");
    EXPECT_EQ(ex[0]->localPosition(), (eng::Vec3{0, -3, -1}));
    EXPECT_EQ(zha[0]->localPosition(), (eng::Vec3{2, -4, -9}));
    // The shared blast plays either clip.
    g->addBmob_ex({0, 0, 0}, 1, 0);
    EXPECT_EQ(named("efx_bmob2")[1]->get<Bomb>()->sp_efx->current(), "item_efx0");
    // Every blast goes when its clip completes; the marker after 2 s.
    steps(ticksUntil(0.6f, false) + 1);
    EXPECT_TRUE(named("bomb_efx").empty());
    EXPECT_TRUE(named("item_efx0").empty());
    EXPECT_TRUE(named("efx_bmob2").empty());
    EXPECT_EQ(named("sp_zha").size(), 1u);
    steps(ticksUntil(2.0f, false));
    EXPECT_TRUE(named("sp_zha").empty());
    g->dealSkill();  // accepted, does nothing
}
