// Battle controller: the fire step, volleys, sideways and aimed shots, pickup
// bursts, bomb markers, blasts and the skill levels.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "battle/actors/Bomb.h"
#include "battle/actors/Bullet.h"
#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/assert.h"

using eng::GameObject;
using eng::Vec3;

std::vector<float> Game::spreadRow(int n) {
    static const std::vector<float> rows[] = {
        {},
        {0},
        {-5, 5},
        {0, -10, 10},
        {-15, 15, -5, 5},
        {0, -10, 10, -20, 20},
        {-25, 25, -15, 15, -5, 5},
        {0, -10, 10, -20, 20, -30, 30},
    };
    if (n <= 0) return {};
    if (n <= 7) return rows[n];
    // Larger volleys (only from an edited save) keep the pattern going rather
    // than read past the table: odd sizes fan out 10 degrees apart from a
    // centre shot, even sizes in pairs at +-5, +-15, ... outermost first. The
    // fan stops growing once it has closed into a full circle (35 or 36
    // shots), so a huge saved number cannot flood the battle with shots.
    if (n > 36) n = n % 2 == 1 ? 35 : 36;
    std::vector<float> out;
    if (n % 2 == 1) {
        out.push_back(0);
        for (int k = 1; k <= n / 2; ++k) {
            out.push_back(-10.0f * k);
            out.push_back(10.0f * k);
        }
    } else {
        for (int k = n / 2 - 1; k >= 0; --k) {
            out.push_back(-(5.0f + 10.0f * k));
            out.push_back(5.0f + 10.0f * k);
        }
    }
    return out;
}

namespace {

// Creates a shot from `path` under the battle layer and sets its flight.
GameObject* shot(Game& g, const std::string& path, Vec3 pos, float rot, float delay, int type) {
    GameObject* o = g.gameObject().scene().instantiate(path, g.sp_layer.get(), pos, rot);
    JH_ASSERT(o, "the battle fires only shots it registers");
    if (!o) return nullptr;
    if (auto* b = o->get<Bullet>()) {
        b->delay_bullet = delay;
        b->bullet_type = type;
    }
    return o;
}

// The first active object tagged "enemy" under `o` (o first, then depth-first
// in child order) that is nearer than `range` to `hero`, depth counted.
GameObject* firstInRange(GameObject& o, Vec3 hero, float range) {
    if (!o.alive() || !o.activeSelf()) return nullptr;
    if (o.tag == std::string_view("enemy") && (o.position() - hero).length() < range) return &o;
    for (GameObject* c : o.children())
        if (GameObject* t = firstInRange(*c, hero, range)) return t;
    return nullptr;
}

}  // namespace

void Game::dealShoot() {
    if (!sp_layer || !sp_role) return;
    const Vec3 hero = sp_role->position();
    GameObject* target = firstInRange(*sp_layer, hero, float(level_shoot_dis));
    if (!target) return;
    const Vec3 at = target->position();
    eng::Vec2 d = at.xy() - hero.xy();
    double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
    float ang = 0;
    if (len >= 1e-15) {
        double c = std::clamp(double(d.y) / len, -1.0, 1.0);
        ang = float(std::acos(c) * 180.0 / std::numbers::pi);
    }
    // Straight below counts as to the right here: -180.
    float t_angle = at.x >= hero.x ? -ang : ang;
    addPlayerBullet(t_angle);
    if (Role* r = role()) r->makeAtk(t_angle);
}

void Game::addPlayerBullet(float t_angle) {
    playSound(as_shoot);
    if (role_shoot_num <= 0) return;
    for (float offset : spreadRow(role_shoot_num)) {
        if (!sp_role) return;
        float a = t_angle + offset;
        Vec3 p = sp_role->position();
        GameObject* o = shot(*this, "Pre/player_bullet", {p.x, p.y + 0.4f, p.z - 0.1f}, a, 1.0f, 0);
        pushAlong(o, 800, a);
    }
}

void Game::addBullet(int type, bool is_left) {
    playSound(as_shoot);
    if (!sp_role) return;
    float dx = is_left ? -0.5f : 0.5f;
    float push = is_left ? -1500.0f : 1500.0f;
    Vec3 sc = is_left ? Vec3{1, 1, 1} : Vec3{-1, 1, 1};
    Vec3 p = sp_role->position();
    auto one = [&](float y, float delay) {
        GameObject* o = shot(*this, "Pre/bullet0", {p.x + dx, y, p.z - 0.1f}, 0, delay, 0);
        if (!o) return;
        o->setLocalScale(sc);
        if (auto* b = o->get<eng::Body>()) b->addForce({push, 0});
    };
    if (type == 0) {
        one(p.y + 0.5f, 0.5f);
    } else if (type == 1) {
        one(p.y + 0.5f - 0.2f, 0.2f);
        one(p.y + 0.5f + 0.2f, 0.2f);
    }
}

void Game::addBullet_ex(int type, float t_angle) {
    if (!sp_role) return;
    Vec3 p = sp_role->position();
    Vec3 at{p.x, p.y + 0.5f, p.z - 0.1f};
    GameObject* o = nullptr;
    if (type == 0)
        o = shot(*this, "Pre/player_bullet", at, t_angle, 0.7f, 1);
    else if (type == 1)
        o = shot(*this, "Pre/bullet2", at, 0, 0.7f, 2);
    else
        return;
    pushAlong(o, 800, t_angle);
}

void Game::addBullet_item(int type, Vec3 pos) {
    if (type == 10) {
        for (int k = 0; k < 18; ++k) {
            float a = 20.0f * k;
            pushAlong(shot(*this, "Pre/bullet_item0", pos, a, 2.0f, 10), 400, a);
        }
    } else if (type == 12) {
        for (int k = 0; k < 4; ++k) {
            float a = 90.0f * k;
            pushAlong(shot(*this, "Pre/bullet_item1", pos, a, 1.0f, 12), 400, a);
        }
    }
}

void Game::addZhaDan(int, Vec3 pos) { gameObject().scene().instantiate("Pre/sp_zha", sp_layer.get(), pos, 0); }

void Game::addBmob(const std::string& t_str, Vec3 pos, int type, int atk) {
    GameObject* o = gameObject().scene().instantiate("Pre/" + t_str, sp_layer.get(), {pos.x, pos.y, pos.z - 0.1f}, 0);
    JH_ASSERT(o, "the battle asks only for blasts it registers");
    if (!o) return;
    if (auto* b = o->get<Bomb>()) b->initEfx(type, atk);
}

void Game::addBmob_ex(Vec3 pos, int type, int atk) {
    GameObject* o = gameObject().scene().instantiate("Pre/efx_bmob2", sp_layer.get(), {pos.x, pos.y, -1}, 0);
    JH_ASSERT(o, "Pre/efx_bmob2 is registered with the battle");
    if (!o) return;
    if (auto* b = o->get<Bomb>()) b->initEfx(type, atk);
}

void Game::dealSkill() {}
