// The battle's fixed tick with a full field, built through the real scene
// and templates ("Pre/enemy*", the boss, "Pre/player_bullet", "Pre/up_txt"),
// against a bare Box2D world stepping the same bodies and sensors, in the
// same run. Then the tick against the number of objects, 10 to 2000.
//   build/bench/battle_bench
// Each timed run is ten fixed steps (one frame of 0.02 s each) from a freshly
// built field, so shots and numbers are still alive when it ends.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "battle/director/Game.h"
#include "content/content.h"
#include "engine/engine.h"
#include "map/MyPlay.h"
#include "shell/Logo.h"

using namespace eng;

namespace {

constexpr int kSteps = 10;

struct Field {
    int enemies = 8;
    bool boss = true;
    int shots = 100;
    int numbers = 50;
};

struct Battle {
    std::string dir;
    std::unique_ptr<Engine> e;
    Battle() {
        dir = (std::filesystem::temp_directory_path() / ("jh_bbench_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        setLogEcho(false);
        EngineOptions o;
        o.saveDir = dir;
        o.seed = 5;
        o.host = "script";
        o.assetsDir = JH_ASSETS_DIR;
        e = std::make_unique<Engine>(o);
        content::registerAll(*e);
    }
    ~Battle() {
        e.reset();
        std::filesystem::remove_all(dir);
    }
    // A courtyard that neither spawns nor ends, with the hero unhurt by
    // anything in ten steps, then the field made through the controller.
    Game& load(const Field& f) {
        Logo::resetClassState();
        MyPlay::resetClassState();
        Game::resetClassState();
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
        e->loadSceneNow("Game");
        e->frame(0.02);
        Game& g = *Game::share();
        static const int kinds[] = {7, 13, 15, 14};  // the four sects' disciples
        for (int i = 0; i < f.enemies; ++i) {
            float x = -3 + 6.0f * float(i % 8) / 7.0f;
            float y = 1.5f - 0.5f * float(i / 8) - (i % 2) * 0.6f;
            g.addEnemy(kinds[i % 4], {x, y, -1});
        }
        if (f.boss) {
            Logo::all_boss_index = 10;
            Logo::all_boss_hp = 1000000;
            g.addBoss();
        }
        g.role_shoot_num = 1;
        for (int i = 0; i < f.shots; ++i) g.addPlayerBullet(-60 + 120.0f * float(i) / float(std::max(1, f.shots - 1)));
        for (int i = 0; i < f.numbers; ++i)
            g.addNum(100 + i, {-3 + 6.0f * float(i % 10) / 9, -5 + 0.8f * float(i / 10), -2}, i % 3);
        e->frame(0.02);  // the new objects join the scene and the world
        // Spread everything but the hero over the floor on a grid, as a field
        // in play is spread (all shots at the hero's hand would make every
        // pair of them touch).
        std::vector<GameObject*> movers;
        for (GameObject* c : g.sp_layer->children())
            if (c->alive() && c->get<Body>() && c != g.sp_role.get()) movers.push_back(c);
        int cols = std::max(1, int(std::ceil(std::sqrt(double(movers.size()) * 6.6 / 8.9))));
        int rows = std::max(1, int((movers.size() + cols - 1) / cols));
        for (size_t i = 0; i < movers.size(); ++i) {
            float x = -3.3f + 6.6f * (float(i % cols) + 0.5f) / float(cols);
            float y = -6.6f + 8.9f * (float(i / cols) + 0.5f) / float(rows);
            movers[i]->setPosition({x, y, movers[i]->position().z});
        }
        e->frame(0.02);
        return g;
    }
    size_t bodies() const {
        size_t n = 0;
        for (GameObject* r : e->scene().roots())
            r->walk([&](GameObject& o) { n += o.get<Body>() ? 1 : 0; });
        return n;
    }
};

float lossyX(const GameObject& o) { return std::fabs(o.lossyScale().x); }

// The same bodies, colliders and velocities in a plain Box2D world.
std::unique_ptr<b2World> mirror(Engine& e, size_t& bodies, size_t& fixtures) {
    auto w = std::make_unique<b2World>(b2Vec2(0, 0));
    bodies = fixtures = 0;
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
            b2Body* bb = w->CreateBody(&d);
            ++bodies;
            // Colliders on the object and on children without a body of their own.
            std::function<void(GameObject&)> add = [&](GameObject& c) {
                if (&c != &o && c.get<Body>()) return;
                for (auto& comp : c.components()) {
                    auto* col = dynamic_cast<Collider*>(comp.get());
                    if (!col) continue;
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
                    fd.filter.categoryBits = col->layer;
                    fd.filter.maskBits = col->mask;
                    fd.density = 1;
                    bb->CreateFixture(&fd);
                    ++fixtures;
                }
                for (GameObject* k : c.children()) add(*k);
            };
            add(o);
            b2MassData md;
            bb->GetMassData(&md);
            md.mass = b->mass;
            bb->SetMassData(&md);
        });
    return w;
}

// Counts begin/end contacts as the engine's listener would, so the bare world
// does the same bookkeeping work Box2D asks of a listener.
struct Counter : b2ContactListener {
    long begins = 0, ends = 0;
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
};

Battle& battle() {
    static Battle b;
    return b;
}

// Time per fixed step: each timed iteration runs kSteps of them.
void perStep(benchmark::State& st) {
    st.counters["per_step_us"] = benchmark::Counter(double(st.iterations()) * kSteps,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BattleTickFullField(benchmark::State& st) {
    Battle& b = battle();
    size_t objs = 0;
    for (auto _ : st) {
        st.PauseTiming();
        b.load(Field{});
        objs = b.bodies();
        st.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) b.e->frame(0.02);
    }
    st.counters["bodies"] = double(objs);
    perStep(st);
}
BENCHMARK(BattleTickFullField)->Unit(benchmark::kMicrosecond);

void BareBox2DFullField(benchmark::State& st) {
    Battle& b = battle();
    size_t bodies = 0, fixtures = 0;
    for (auto _ : st) {
        st.PauseTiming();
        b.load(Field{});
        auto w = mirror(*b.e, bodies, fixtures);
        Counter c;
        w->SetContactListener(&c);
        st.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w->Step(0.02f, 8, 3);
        st.PauseTiming();
        w.reset();
        st.ResumeTiming();
    }
    st.counters["bodies"] = double(bodies);
    st.counters["fixtures"] = double(fixtures);
    perStep(st);
}
BENCHMARK(BareBox2DFullField)->Unit(benchmark::kMicrosecond);

// N objects: a fifth enemies, three fifths shots, a fifth hit numbers.
void BattleTickObjects(benchmark::State& st) {
    Battle& b = battle();
    const int n = int(st.range(0));
    Field f;
    f.enemies = std::max(1, n / 5);
    f.boss = false;
    f.numbers = n / 5;
    f.shots = n - f.enemies - f.numbers;
    for (auto _ : st) {
        st.PauseTiming();
        b.load(f);
        st.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) b.e->frame(0.02);
    }
    st.counters["objects"] = n;
    perStep(st);
}
BENCHMARK(BattleTickObjects)->Arg(10)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same N-object fields in a bare Box2D world: the growth that Box2D alone
// shows for these bodies and sensors.
void BareBox2DObjects(benchmark::State& st) {
    Battle& b = battle();
    const int n = int(st.range(0));
    Field f;
    f.enemies = std::max(1, n / 5);
    f.boss = false;
    f.numbers = n / 5;
    f.shots = n - f.enemies - f.numbers;
    size_t bodies = 0, fixtures = 0;
    for (auto _ : st) {
        st.PauseTiming();
        b.load(f);
        auto w = mirror(*b.e, bodies, fixtures);
        Counter c;
        w->SetContactListener(&c);
        st.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w->Step(0.02f, 8, 3);
        st.PauseTiming();
        w.reset();
        st.ResumeTiming();
    }
    st.counters["objects"] = n;
    st.counters["fixtures"] = double(fixtures);
    perStep(st);
}
BENCHMARK(BareBox2DObjects)->Arg(10)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
