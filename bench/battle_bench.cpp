// The battle's fixed tick with a full field, built through the real scene
// and templates ("Pre/enemy*", the boss, "Pre/player_bullet", "Pre/up_txt"),
// against a bare Box2D world of the same bodies, in the same run; then the
// tick against the number of objects, 10 to 2000.
//   build/bench/battle_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only
// Each timed run: the field is made, both worlds take the same kWarm untimed
// steps, then kSteps timed ones, the game's frame and the bare world's step
// taken in turn, so both are measured under the same load. The bare world is
// steered to the velocities the game's bodies had after the same step, as the
// behaviours push them (chase forces, bounds), so the same contacts come and
// go. Counters per step: game_us (the whole frame: behaviours, physics glue,
// callbacks, flush, clips), box2d_us (Box2D's own step inside that frame, by
// its profile), bare_us, and ratio = game / bare.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "battle/actors/ArenaBounds.h"
#include "battle/actors/Bullet.h"
#include "battle/actors/UpTxt.h"
#include "battle/director/Game.h"
#include "common/fresh_run.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "shell/Logo.h"

using namespace eng;

namespace {

constexpr int kWarm = 2;
constexpr int kSteps = 10;
constexpr float kDt = 0.02f;

struct Field {
    int enemies = 8;
    bool boss = true;
    int shots = 100;
    int numbers = 50;
    // Where the enemies stand (y band of the floor); the shots are laid out
    // below it on a fixed grid and fly down, away from every hurt-box, so
    // each one lives through the timed steps.
    float enemyTop = 2.3f, enemyBottom = -1.0f;
    // Above 1: the floor (and the enemies' bounds) grown by this factor about
    // its centre, so a large crowd stands as far apart as a small one.
    float floorScale = 1;
};

// The floor's centre and half-sizes, as the scene's bounds have them.
constexpr float kFloorCx = 0, kFloorCy = -2.15f, kFloorHw = 3.3f, kFloorHh = 4.45f;

struct Battle {
    testrun::Run run{"jh_bbench_", "battle"};
    std::unique_ptr<Engine> e;
    std::vector<Ref<GameObject>> placed;  // every object the field was made of
    Battle() {
        EngineOptions o;
        o.saveDir = run.dir;
        o.seed = 5;
        o.host = "script";
        o.assetsDir = JH_ASSETS_DIR;
        e = std::make_unique<Engine>(o);
        content::registerAll(*e);
    }
    // A courtyard that neither spawns nor ends, with the hero unhurt by
    // anything in the run and holding its fire (no bodies join mid-run), then
    // the field made through the controller.
    Game& load(const Field& f) {
        testrun::resetClassState();
        Logo::role_max_hp = 1000000;
        Logo::all_role_atk = 1;
        Logo::all_role_shoot_num = 1;
        Logo::game_need_kill = 1000000;
        Logo::enemy_id_list = {};
        Logo::all_boss_index = 0;
        Logo::all_enemy_min_hp = Logo::all_enemy_max_hp = 1000000;
        Logo::all_boss_hp = 1000000;
        Logo::game_place_index = 8;
        Logo::player_value = {1, 0, 1};
        Logo::teach_index1 = 1;  // not the first battle: no teach panel stopping time
        e->loadSceneNow("Game");
        e->frame(kDt);
        Game& g = *Game::share();
        if (!(e->time().timeScale > 0)) {
            log("battle_bench: the battle's time stands still");
            std::abort();
        }
        Game::level_shoot_dis = 0;
        if (f.floorScale != 1)
            for (GameObject* r : e->scene().roots())
                r->walk([&](GameObject& o) {
                    auto* ab = o.get<ArenaBounds>();
                    if (!ab) return;
                    auto grow = [&](Vec2& v) {
                        v = {kFloorCx + (v.x - kFloorCx) * f.floorScale, kFloorCy + (v.y - kFloorCy) * f.floorScale};
                    };
                    grow(ab->floorMin);
                    grow(ab->floorMax);
                    grow(ab->outerMin);
                    grow(ab->outerMax);
                });
        placed.clear();
        // Shots first, while no hurt-box stands at the hero's hand.
        g.role_shoot_num = 1;
        for (int i = 0; i < f.shots; ++i)
            g.addPlayerBullet(150 + 60.0f * float(i) / float(std::max(1, f.shots - 1)));  // downward
        e->frame(kDt);  // they join the scene and the world, and are pushed
        std::vector<GameObject*> shots;
        for (GameObject* c : g.sp_layer->children())
            if (c->alive() && c->get<Bullet>()) {
                shots.push_back(c);
                placed.emplace_back(c);
            }
        // Shots half a unit apart, from a unit below the lowest hurt-box down.
        const int shotCols = 13;
        for (size_t i = 0; i < shots.size(); ++i) {
            float x = -3.0f + 0.5f * float(i % shotCols);  // a column as wide as the floor
            float y = f.enemyBottom - 1.5f - 0.5f * float(i / shotCols);
            shots[i]->setPosition({x, y, shots[i]->position().z});
        }
        // Enemies on a grid over their band of the floor, made where they stand.
        const size_t ne = size_t(f.enemies + (f.boss ? 1 : 0));
        const float w = 2 * kFloorHw * f.floorScale, h = f.enemyTop - f.enemyBottom;
        const int cols = std::max(1, int(std::ceil(std::sqrt(double(ne) * w / h))));
        const int rows = std::max(1, int((ne + cols - 1) / cols));
        auto slot = [&](size_t i) {
            return Vec3{-w / 2 + w * (float(i % cols) + 0.5f) / float(cols),
                        f.enemyBottom + h * (float(i / cols) + 0.5f) / float(rows), -1};
        };
        std::vector<GameObject*> enemies;
        static const int kinds[] = {7, 13, 15, 14};  // the four sects' disciples
        for (int i = 0; i < f.enemies; ++i)
            if (GameObject* o = g.addEnemy(kinds[i % 4], slot(size_t(i)))) {
                enemies.push_back(o);
                placed.emplace_back(o);
            }
        if (f.boss) {
            Logo::all_boss_index = 10;
            Logo::all_boss_hp = 1000000;
            if (GameObject* o = g.addBoss()) {
                Vec3 p = slot(enemies.size());
                o->setPosition({p.x, p.y, o->position().z});  // not among the shots as it joins
                enemies.push_back(o);
                placed.emplace_back(o);
            }
        }
        e->frame(kDt);  // the enemies join
        for (size_t i = 0; i < enemies.size(); ++i) {
            if (!enemies[i]->alive()) continue;
            Vec3 p = slot(i);
            enemies[i]->setPosition({p.x, p.y, enemies[i]->position().z});
        }
        // Hit numbers last: they live 0.3 s, past the warm and timed steps.
        for (int i = 0; i < f.numbers; ++i)
            g.addNum(100 + i, {-3 + 6.0f * float(i % 10) / 9, f.enemyBottom + 0.3f * float(i / 10), -2}, i % 3);
        e->frame(kDt);
        for (GameObject* c : g.sp_layer->children())
            if (c->alive() && c->get<UpTxt>()) placed.emplace_back(c);
        return g;
    }
    size_t alivePlaced() const {
        size_t n = 0;
        for (auto& r : placed) n += r ? 1 : 0;
        return n;
    }
    size_t bodies() const {
        size_t n = 0;
        for (GameObject* r : e->scene().roots())
            r->walk([&](GameObject& o) { n += o.get<Body>() ? 1 : 0; });
        return n;
    }
};

float lossyX(const GameObject& o) { return std::fabs(o.lossyScale().x); }

// A plain Box2D world holding what the game's world holds: the same bodies,
// colliders (sensors included, direct ones excepted: the game keeps those out
// of Box2D), filters, positions, velocities, damping and masses.
struct Bare {
    std::unique_ptr<b2World> w;
    struct Pair {
        Ref<Body> game;
        b2Body* bare;
        float damping;
    };
    std::vector<Pair> pairs;
    size_t fixtures = 0;
};

Bare mirror(Engine& e) {
    Bare m;
    m.w = std::make_unique<b2World>(b2Vec2(0, 0));
    m.w->SetAllowSleeping(false);  // as the game's world
    for (GameObject* r : e.scene().roots())
        r->walk([&](GameObject& o) {
            Body* b = o.get<Body>();
            if (!b) return;
            b2BodyDef d;
            d.type = b->kind == BodyKind::Dynamic ? b2_dynamicBody
                     : b->kind == BodyKind::Kinematic ? b2_kinematicBody : b2_staticBody;
            Vec3 p = o.position();
            d.position.Set(p.x, p.y);
            d.linearDamping = b->linearDamping;
            d.fixedRotation = b->fixedRotation;
            d.bullet = b->bullet;
            Vec2 v = b->velocity();
            d.linearVelocity.Set(v.x, v.y);
            b2Body* bb = m.w->CreateBody(&d);
            m.pairs.push_back({Ref<Body>(b), bb, b->linearDamping});
            // Colliders on the object and on children without a body of their own.
            std::function<void(GameObject&)> add = [&](GameObject& c) {
                if (&c != &o && c.get<Body>()) return;
                if (!c.activeInHierarchy()) return;
                for (auto& comp : c.components()) {
                    auto* col = dynamic_cast<Collider*>(comp.get());
                    if (!col || !col->enabled || (col->direct && col->isTrigger)) continue;
                    Vec3 cp = c.position();
                    float s = lossyX(c);
                    b2FixtureDef fd;
                    b2CircleShape circle;
                    b2PolygonShape box;
                    b2Vec2 at(cp.x - p.x + col->offset.x * s, cp.y - p.y + col->offset.y * s);
                    if (col->shape == Collider::Shape::Circle) {
                        circle.m_radius = col->radius * s;
                        circle.m_p = at;
                        fd.shape = &circle;
                    } else {
                        box.SetAsBox(col->size.x * s / 2, col->size.y * s / 2, at, 0);
                        fd.shape = &box;
                    }
                    fd.isSensor = col->isTrigger;
                    fd.filter.categoryBits = col->layer;
                    fd.filter.maskBits = col->mask;
                    fd.density = 1;
                    bb->CreateFixture(&fd);
                    ++m.fixtures;
                }
                for (GameObject* k : c.children()) add(*k);
            };
            add(o);
            b2MassData md;
            bb->GetMassData(&md);
            md.mass = b->mass;
            bb->SetMassData(&md);
        });
    return m;
}

// Counts begin/end contacts as the engine's listener would, so the bare world
// does the same bookkeeping work Box2D asks of a listener.
struct Counter : b2ContactListener {
    long begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
};

// The game's velocities after one of its steps, in mirror order.
std::vector<b2Vec2> velocities(const Bare& m) {
    std::vector<b2Vec2> v(m.pairs.size(), b2Vec2(NAN, NAN));
    for (size_t i = 0; i < m.pairs.size(); ++i)
        if (Body* b = m.pairs[i].game.get()) {
            Vec2 g = b->velocity();
            v[i].Set(g.x, g.y);
        }
    return v;
}

// Before the bare step: the velocity that its damping turns into the game's.
void steer(Bare& m, const std::vector<b2Vec2>& v) {
    for (size_t i = 0; i < m.pairs.size(); ++i)
        if (std::isfinite(v[i].x)) m.pairs[i].bare->SetLinearVelocity((1 + kDt * m.pairs[i].damping) * v[i]);
}

Battle& battle() {
    static Battle b;
    return b;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void tick(benchmark::State& st, const Field& f) {
    Battle& b = battle();
    double game = 0, bare = 0, box2d = 0;
    size_t timed = 0, placed = 0, bodies = 0, fixtures = 0;
    for (auto _ : st) {
        b.load(f);
        placed = b.placed.size();
        bodies = b.bodies();
        Bare m = mirror(*b.e);
        fixtures = m.fixtures;
        Counter c;
        m.w->SetContactListener(&c);
        for (int i = 0; i < kWarm; ++i) {
            b.e->frame(kDt);
            steer(m, velocities(m));
            m.w->Step(kDt, 8, 3);
        }
        double g = 0;
        for (int i = 0; i < kSteps; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            b.e->frame(kDt);
            auto t1 = std::chrono::steady_clock::now();
            box2d += b.e->scene().physics().lastWorldStepMs() / 1000.0;
            std::vector<b2Vec2> v = velocities(m);
            steer(m, v);
            auto t2 = std::chrono::steady_clock::now();
            m.w->Step(kDt, 8, 3);
            auto t3 = std::chrono::steady_clock::now();
            g += seconds(t0, t1);
            bare += seconds(t2, t3);
        }
        game += g;
        st.SetIterationTime(g);
        timed = b.alivePlaced();
        if (timed != placed) {
            st.SkipWithError("objects of the field were gone before the timed steps ended");
            break;
        }
    }
    const double steps = double(st.iterations()) * kSteps;
    st.counters["objects"] = double(timed);
    st.counters["bodies"] = double(bodies);
    st.counters["bare_fixtures"] = double(fixtures);
    st.counters["game_us"] = game / steps * 1e6;
    st.counters["box2d_us"] = box2d / steps * 1e6;
    st.counters["bare_us"] = bare / steps * 1e6;
    st.counters["ratio"] = bare > 0 ? game / bare : 0;
}

void BattleTickFullField(benchmark::State& st) { tick(st, Field{}); }
BENCHMARK(BattleTickFullField)->UseManualTime()->Unit(benchmark::kMicrosecond);

// N objects: a fifth enemies over the whole floor, three fifths shots below
// it, a fifth hit numbers. In the courtyard as drawn, 400 enemies' solid
// cores (0.21 square units each) need more room than its floor has, so from
// about 1000 objects the crowd is packed ever tighter; the Spread run grows
// the floor with the crowd past 100 enemies, so every enemy has the room it
// has at 500 objects.
Field objects(int n, bool spread) {
    Field f;
    f.enemies = std::max(1, n / 5);
    f.boss = false;
    f.numbers = n / 5;
    f.shots = n - f.enemies - f.numbers;
    if (spread) f.floorScale = std::max(1.0f, std::sqrt(float(f.enemies) / 100.0f));
    f.enemyTop = kFloorCy + kFloorHh * f.floorScale;
    f.enemyBottom = kFloorCy - kFloorHh * f.floorScale;
    return f;
}
void BattleTickObjects(benchmark::State& st) { tick(st, objects(int(st.range(0)), false)); }
void BattleTickObjectsSpread(benchmark::State& st) { tick(st, objects(int(st.range(0)), true)); }
BENCHMARK(BattleTickObjects)->Arg(10)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BattleTickObjectsSpread)->Arg(500)->Arg(1000)->Arg(2000)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
