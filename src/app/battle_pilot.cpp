#include "app/battle_pilot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/actors/ArenaBounds.h"
#include "battle/actors/BulletEnemy.h"
#include "battle/actors/Enemy.h"
#include "battle/actors/Item.h"
#include "battle/director/Game.h"
#include "engine/engine.h"

namespace app {

using eng::Vec2;

bool parsePolicy(const std::string& s, Policy& out) {
    if (s == "still")
        out = Policy::Still;
    else if (s == "sensible")
        out = Policy::Sensible;
    else if (s == "careful")
        out = Policy::Careful;
    else
        return false;
    return true;
}

const char* policyName(Policy p) {
    switch (p) {
        case Policy::Still: return "still";
        case Policy::Sensible: return "sensible";
        case Policy::Careful: return "careful";
    }
    return "?";
}

namespace {

struct Shot {
    Vec2 pos, vel;
};

// What the player sees of the courtyard.
struct View {
    bool ok = false;
    Vec2 hero;
    std::vector<Vec2> enemies;  // alive ones
    std::vector<Shot> shots;    // the masters' projectiles
    std::vector<Vec2> pickups;
    Vec2 lo = ArenaBounds::low(rules::courtyard::kHeroBounds), hi = ArenaBounds::high(rules::courtyard::kHeroBounds);
};

View look() {
    View v;
    Game* g = Game::share();
    if (!g || !g->sp_role || !g->sp_layer) return v;
    v.ok = true;
    v.hero = g->sp_role->position().xy();
    if (auto* ab = g->sp_layer->get<ArenaBounds>()) {
        v.lo = ab->heroMin;
        v.hi = ab->heroMax;
    }
    for (eng::GameObject* c : g->sp_layer->children()) {
        if (!c->alive() || !c->activeSelf()) continue;
        if (c->tag == "enemy") {
            if (Enemy* en = c->get<Enemy>(); en && !en->in_dead) v.enemies.push_back(c->position().xy());
        } else if (c->get<Item>()) {
            v.pickups.push_back(c->position().xy());
        } else if (c->get<BulletEnemy>()) {
            auto* b = c->get<eng::Body>();
            v.shots.push_back({c->position().xy(), b ? b->velocity() : Vec2{}});
        }
    }
    return v;
}

// How far an enemy is as its reach counts it: depth follows height, so a
// height difference counts about 1.4 times.
float reachDist(Vec2 a, Vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + 2 * dy * dy);
}

Vec2 unit(Vec2 v, Vec2 fallback = {0, 1}) {
    float n = v.length();
    return n > 1e-4f ? v * (1.0f / n) : fallback;
}

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Keeps a direction from running into a wall: the part into a near wall is
// dropped; what is left, or the way to the middle, is taken.
Vec2 alongWalls(const View& v, Vec2 dir) {
    const float margin = 0.5f;
    Vec2 d = dir;
    if ((v.hero.x < v.lo.x + margin && d.x < 0) || (v.hero.x > v.hi.x - margin && d.x > 0)) d.x = 0;
    if ((v.hero.y < v.lo.y + margin && d.y < 0) || (v.hero.y > v.hi.y - margin && d.y > 0)) d.y = 0;
    if (d.length() < 0.35f) {
        Vec2 mid = (v.lo + v.hi) * 0.5f;
        d = d + unit(mid - v.hero) * 0.8f;
    }
    return unit(d);
}

}  // namespace

void BattlePilot::reset() {
    clock_ = 0;
    decideAt_ = 0;
    held_.reset();
}

std::optional<Vec2> BattlePilot::steer(eng::Engine& e, double dt) {
    clock_ += dt;
    if (policy_ == Policy::Still || e.time().timeScale <= 0) {
        held_.reset();
        return std::nullopt;
    }
    if (clock_ < decideAt_) return held_;
    View v = look();
    if (!v.ok) return held_ = std::nullopt;

    if (policy_ == Policy::Sensible) {
        // A new player looks about five times a second and acts on the
        // nearest enemy alone.
        decideAt_ = clock_ + 0.2;
        const Vec2* nearest = nullptr;
        float best = 1e9f;
        for (const Vec2& p : v.enemies)
            if (float d = reachDist(v.hero, p); d < best) {
                best = d;
                nearest = &p;
            }
        if (!nearest || best > 2.0f) return held_ = std::nullopt;
        Vec2 away = unit(v.hero - *nearest);
        for (const Vec2& p : v.pickups) {
            Vec2 to = p - v.hero;
            if (to.length() < 3.0f && dot(unit(to), away) > 0.5f) {
                away = unit(to);
                break;
            }
        }
        decideAt_ = clock_ + 0.3;
        return held_ = alongWalls(v, away);
    }

    // Careful: looks ten times a second, weighs every threat.
    decideAt_ = clock_ + 0.1;
    Vec2 push;
    float nearest = 1e9f;
    Vec2 nearestAt;
    for (const Vec2& p : v.enemies) {
        float d = reachDist(v.hero, p);
        if (d < nearest) {
            nearest = d;
            nearestAt = p;
        }
        if (d < 2.1f) push = push + unit(v.hero - p) * (1.0f / std::max(0.25f, d * d));
    }
    // Hemmed in from both sides the pushes cancel: the nearest one decides.
    if (nearest < 2.1f && push.length() < 0.5f)
        push = push + unit(v.hero - nearestAt) * (1.0f / std::max(0.25f, nearest * nearest));
    for (const Shot& s : v.shots) {
        float sp2 = dot(s.vel, s.vel);
        if (sp2 < 1e-4f) continue;
        Vec2 r = v.hero - s.pos;
        float t = dot(r, s.vel) / sp2;  // when it passes closest
        if (t < 0 || t > 1.0f) continue;
        Vec2 miss = r - s.vel * t;
        float m = miss.length();
        if (m > 0.75f) continue;
        Vec2 side = m > 1e-3f ? miss * (1.0f / m) : unit(Vec2{-s.vel.y, s.vel.x});
        push = push + side * (2.5f / (m + 0.3f));
    }
    if (push.length() > 0.15f) {
        decideAt_ = clock_ + 0.25;  // a step taken is a step finished
        return held_ = alongWalls(v, unit(push));
    }
    if (nearest > 2.8f) {
        // The way is clear: fetch the nearest pickup no enemy stands by.
        const Vec2* want = nullptr;
        float best = 4.5f;
        for (const Vec2& p : v.pickups) {
            float d = (p - v.hero).length();
            bool guarded = false;
            for (const Vec2& en : v.enemies) guarded = guarded || reachDist(p, en) < 2.6f;
            if (!guarded && d < best) {
                best = d;
                want = &p;
            }
        }
        if (want) return held_ = unit(*want - v.hero);
    }
    return held_ = std::nullopt;
}

}  // namespace app
