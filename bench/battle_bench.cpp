// The battle's fixed step against a bare Box2D world doing the same Box2D
// work: every call the game's world made into Box2D is recorded once (a
// trace, engine/physics_trace.h) and replayed into a plain b2World. The game
// and the replay are separate benchmarks, each repetition on its own (never
// alternating step by step, which would share and evict the caches):
//   build/bench/battle_bench --benchmark_repetitions=7
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// Fields: RealBattle, the game playing itself from the title into a 30-kill
// sect-gate battle (enemies reach the hero, shots hit, blasts go off);
// FullField, 8 disciples, the boss, 100 shots and 50 hit numbers laid out so
// that nothing touches; Courtyard/N and GrownFloor/N, N objects. Teardown/N:
// the field's scene replaced by an empty one, against the replayed removals
// and the world's end.
// Counters, per step, the median over the runs of each run's mean (a run
// the machine took away for a while swings a mean; the steps of one run
// differ in kind, so not their median): us (the game's frame, or the replayed ops and Box2D's
// step), physics_us (the game's Physics::step: sync, Box2D, contacts and
// every callback), box2d_us (Box2D's step inside it), contacts (touching
// contacts, sensors included, after the step), begins (begin events). Each
// side checks that it met the same contacts as the recorded run, and a field
// that claims contacts fails when it has none.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "battle/actors/ArenaBounds.h"
#include "battle/actors/Bullet.h"
#include "battle/actors/UpTxt.h"
#include "battle/director/Game.h"
#include "common/fresh_run.h"
#include "content/battle_content.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/physics_trace.h"
#include "app/autoplay.h"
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
        e->scenes().add("Bench/Empty", [](Scene&) {});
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
        for (GameObject* r : e->scene().roots()) r->walk([&](GameObject& o) { n += o.get<Body>() ? 1 : 0; });
        return n;
    }
};

// What the recorded run of a field met; every later run is held to it.
struct Recording {
    std::shared_ptr<PhysicsTrace> trace;
    // Where each timed frame's ops end in the trace; the first entry is
    // where the first one begins. Each frame holds one step.
    std::vector<size_t> frameEnds;
    std::vector<long> contacts;  // touching contacts after each timed step
    size_t teardownFrom = 0, teardownTo = 0;
    size_t objects = 0, bodies = 0;
    std::string error;
};

// Counts begins and ends, as the engine's listener records them, and the
// begins by the layers that met (shots on enemies, blasts, enemy shots on
// the hero, pickups, enemy cores pressing on each other).
struct Counter : b2ContactListener {
    long begins = 0, ends = 0;
    std::map<unsigned, long> byLayers;
    void BeginContact(b2Contact* c) override {
        ++begins;
        ++byLayers[c->GetFixtureA()->GetFilterData().categoryBits | c->GetFixtureB()->GetFilterData().categoryBits];
    }
    void EndContact(b2Contact*) override { ++ends; }
};

long touching(const b2World& w) {
    long n = 0;
    for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
    return n;
}
long sum(const std::vector<long>& v) {
    long s = 0;
    for (long x : v) s += x;
    return s;
}

using Clock = std::chrono::steady_clock;

// The timed parts, each a function of its own, so that an instruction count
// can be taken of exactly them (bench/battle_ir.sh: callgrind's
// --toggle-collect). Recording runs go around them.
[[gnu::noinline]] void timedGameFrame(Engine& e) { e.frame(kDt); }
[[gnu::noinline]] void timedTeardown(Engine& e) { e.loadSceneNow("Bench/Empty"); }
[[gnu::noinline]] void timedReplay(TraceReplay& r, const PhysicsTrace& t, size_t from, size_t to) {
    r.run(t, from, to);
}
[[gnu::noinline]] void timedBareTeardown(TraceReplay& r, const PhysicsTrace& t, size_t from, size_t to,
                                         std::unique_ptr<b2World>& w) {
    r.run(t, from, to);
    w.reset();
}
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct GameRun {
    double frame = 0, physics = 0, world = 0, teardown = 0;
    // Each step's own times.
    std::vector<double> frames, physicsSteps, worldSteps;
    void noteStep(double frameSeconds, const Physics::Times& t) {
        frames.push_back(frameSeconds);
        physicsSteps.push_back(t.stepSeconds - physics);
        worldSteps.push_back(t.worldSeconds - world);
        frame += frameSeconds;
        physics = t.stepSeconds;
        world = t.worldSeconds;
    }
    std::vector<long> contacts;
    size_t objects = 0, bodies = 0;
    int kills = 0;
    long overlaps = 0;  // the game's overlaps after each step, summed (its own sensors included)
    std::string error;
};

// Times kSteps frames of the field, then its scene's end. Recording: every
// call into Box2D goes into the trace, and what it met into `rec`.
GameRun runField(const Field& f, Recording* rec) {
    Battle b;
    std::vector<std::shared_ptr<PhysicsTrace>> traces;
    if (rec) Physics::recordNewWorlds(&traces);
    b.load(f);
    Physics::recordNewWorlds(nullptr);
    GameRun r;
    Physics& ph = b.e->scene().physics();
    const size_t placed = b.placed.size();
    r.bodies = b.bodies();
    for (int i = 0; i < kWarm; ++i) b.e->frame(kDt);
    if (rec) {
        rec->trace = traces.back();
        rec->frameEnds = {rec->trace->ops.size()};
    }
    ph.setTiming(true);
    for (int i = 0; i < kSteps; ++i) {
        auto t0 = Clock::now();
        if (rec)
            b.e->frame(kDt);
        else
            timedGameFrame(*b.e);
        r.noteStep(seconds(t0, Clock::now()), ph.times());
        r.contacts.push_back(long(ph.touchingContacts()));
        if (rec) rec->frameEnds.push_back(rec->trace->ops.size());
    }
    r.objects = b.alivePlaced();
    if (r.objects != placed) r.error = "objects of the field were gone before the timed steps ended";
    if (rec) rec->teardownFrom = rec->trace->ops.size();
    auto t0 = Clock::now();
    if (rec)
        b.e->loadSceneNow("Bench/Empty");
    else
        timedTeardown(*b.e);
    r.teardown = seconds(t0, Clock::now());
    if (rec) rec->teardownTo = rec->trace->ops.size();
    return r;
}

// The game playing itself from the title, one move before a 30-kill sect
// gate, then kBattleSteps frames of that battle (or until it ends).
constexpr int kBattleSteps = 1500;
GameRun runRealBattle(Recording* rec) {
    testrun::Run run{"jh_bbench_", "real"};
    {
        std::ofstream p(run.dir + "/prefs.txt");
        p << "# jianghu prefs 1\ncell_count=74\nhas_agree=1\nteach_index0=1\nteach_index1=1\n"
             "total_role_value0=400\ntotal_role_value1=20\ntotal_role_value2=10\n"
             "total_role_value3=10\ntotal_role_value4=5\n";
    }
    EngineOptions o;
    o.headless = true;
    o.saveDir = run.dir;
    o.seed = 5;
    o.host = "none";
    o.assetsDir = JH_ASSETS_DIR;
    GameRun r;
    auto e = std::make_unique<Engine>(o);
    content::registerAll(*e);
    app::installAutoplay(*e);
    std::vector<std::shared_ptr<PhysicsTrace>> traces;
    if (rec) Physics::recordNewWorlds(&traces);
    e->loadSceneNow("Logo");
    for (int i = 0; i < 60 * 600 && e->scene().name() != "Game"; ++i) e->frame(kDt);
    Physics::recordNewWorlds(nullptr);
    if (e->scene().name() != "Game") {
        r.error = "the autoplay never reached the battle";
        return r;
    }
    Physics& ph = e->scene().physics();
    if (rec) {
        rec->trace = traces.back();
        rec->frameEnds = {rec->trace->ops.size()};
    }
    ph.setTiming(true);
    size_t bodies = 0;
    for (int i = 0; i < kBattleSteps; ++i) {
        Game::level_bomb = 1;  // a blast at 30 % of the deaths
        auto t0 = Clock::now();
        if (rec)
            e->frame(kDt);
        else
            timedGameFrame(*e);
        const double dt = seconds(t0, Clock::now());
        // The frame that ends the battle loads the next scene: left out.
        if (e->scene().name() != "Game") break;
        r.noteStep(dt, ph.times());
        r.contacts.push_back(long(ph.touchingContacts()));
        if (rec) rec->frameEnds.push_back(rec->trace->ops.size());
        bodies += ph.bodyCount();
        r.overlaps += long(ph.overlapCount());
        if (Game* g = Game::share()) r.kills = g->game_kill_num;
    }
    r.bodies = r.contacts.empty() ? 0 : bodies / r.contacts.size();
    return r;
}

struct FieldCase {
    std::string name;
    bool real = false;
    Field field;
    bool claimsContacts = false;
};

Recording& recordingOf(const FieldCase& c) {
    static std::map<std::string, Recording> made;
    auto it = made.find(c.name);
    if (it != made.end()) return it->second;
    Recording rec;
    GameRun r = c.real ? runRealBattle(&rec) : runField(c.field, &rec);
    rec.contacts = r.contacts;
    // For comparing two builds: what each field's recorded run met.
    if (const char* path = std::getenv("JH_BENCH_CONTACTS")) {
        std::ofstream out(path, std::ios::app);
        out << c.name << " kills " << r.kills << " overlaps " << r.overlaps << " contacts";
        for (long n : r.contacts) out << ' ' << n;
        out << '\n';
    }
    rec.objects = r.objects;
    rec.bodies = r.bodies;
    rec.error = r.error;
    if (rec.trace && rec.error.empty())
        for (size_t k = 1; k < rec.frameEnds.size(); ++k) {
            int n = 0;
            for (size_t i = rec.frameEnds[k - 1]; i < rec.frameEnds[k]; ++i)
                n += rec.trace->ops[i].op == PhysicsTrace::Op::Step;
            if (n != 1) rec.error = "a timed frame did not hold exactly one physics step";
        }
    return made[c.name] = std::move(rec);
}

// A run met the recorded contacts, and some where the field claims them.
bool holdsTo(benchmark::State& st, const FieldCase& c, const Recording& rec, const std::vector<long>& contacts) {
    if (!rec.error.empty()) {
        st.SkipWithError(rec.error.c_str());
        return false;
    }
    if (!rec.trace || rec.contacts.empty() || rec.frameEnds.size() != rec.contacts.size() + 1) {
        st.SkipWithError("the recorded run timed no steps");
        return false;
    }
    if (contacts != rec.contacts) {
        if (std::getenv("JH_BENCH_DEBUG"))
            fprintf(stderr, "%zu against %zu steps\n", contacts.size(), rec.contacts.size());
        if (std::getenv("JH_BENCH_DEBUG"))
            for (size_t i = 0; i < contacts.size() && i < rec.contacts.size(); ++i)
                if (contacts[i] != rec.contacts[i]) {
                    fprintf(stderr, "step %zu of %zu/%zu: %ld against %ld recorded\n", i, contacts.size(),
                            rec.contacts.size(), contacts[i], rec.contacts[i]);
                    break;
                }
        st.SkipWithError("this run met other contacts than the recorded one");
        return false;
    }
    if (c.claimsContacts && sum(contacts) == 0) {
        st.SkipWithError("the field claims contacts and has none");
        return false;
    }
    return true;
}

void countersOf(benchmark::State& st, const Recording& rec, double steps) {
    st.counters["steps"] = double(rec.contacts.size());
    st.counters["contacts"] = double(sum(rec.contacts)) / double(rec.contacts.size());
    st.counters["bodies"] = double(rec.bodies);
    (void)steps;
}

void gameSide(benchmark::State& st, const FieldCase& c, bool teardown) {
    const Recording& rec = recordingOf(c);
    std::vector<double> frames, physics, world, downs;
    int kills = 0;
    long overlaps = 0;
    for (auto _ : st) {
        GameRun r = c.real ? runRealBattle(nullptr) : runField(c.field, nullptr);
        if (!r.error.empty()) {
            st.SkipWithError(r.error.c_str());
            return;
        }
        if (!holdsTo(st, c, rec, r.contacts)) return;
        const double n = double(r.frames.size());
        frames.push_back(r.frame / n);
        physics.push_back(r.physics / n);
        world.push_back(r.world / n);
        downs.push_back(r.teardown);
        kills = r.kills;
        overlaps = r.overlaps;
        st.SetIterationTime(teardown ? r.teardown : r.frame);
    }
    const double steps = double(st.iterations()) * double(rec.contacts.size());
    countersOf(st, rec, steps);
    (void)steps;
    if (teardown) {
        st.counters["us"] = median(downs) * 1e6;
    } else {
        st.counters["us"] = median(frames) * 1e6;
        st.counters["physics_us"] = median(physics) * 1e6;
        st.counters["box2d_us"] = median(world) * 1e6;
    }
    if (c.real) {
        st.counters["kills"] = kills;
        st.counters["overlaps"] = double(overlaps) / double(rec.contacts.size());
    }
}

void bareSide(benchmark::State& st, const FieldCase& c, bool teardown) {
    const Recording& rec = recordingOf(c);
    const PhysicsTrace* t = rec.trace.get();
    if (!t) {
        st.SkipWithError("no recorded run");
        return;
    }
    double total = 0;
    std::vector<double> perStep, downs;
    Counter seen;
    for (auto _ : st) {
        auto w = std::make_unique<b2World>(b2Vec2(0, 0));
        w->SetAllowSleeping(false);  // as the game's world
        Counter counter;
        w->SetContactListener(&counter);
        TraceReplay r(*w);
        const auto& ends = rec.frameEnds;
        r.run(*t, 0, ends[0]);
        std::vector<long> contacts;
        double timed = 0;
        for (size_t k = 1; k < ends.size(); ++k) {
            auto t0 = Clock::now();
            timedReplay(r, *t, ends[k - 1], ends[k]);
            timed += seconds(t0, Clock::now());
            contacts.push_back(touching(*w));
        }
        if (!holdsTo(st, c, rec, contacts)) return;
        if (teardown) {
            r.run(*t, ends.back(), rec.teardownFrom);
            auto t0 = Clock::now();
            timedBareTeardown(r, *t, rec.teardownFrom, rec.teardownTo, w);
            timed = seconds(t0, Clock::now());
            downs.push_back(timed);
        }
        total += timed;
        if (!teardown) perStep.push_back(timed / double(ends.size() - 1));
        st.SetIterationTime(timed);
        seen = counter;
    }
    const double steps = double(st.iterations()) * double(rec.contacts.size());
    countersOf(st, rec, steps);
    (void)total;
    st.counters["us"] = (teardown ? median(downs) : median(perStep)) * 1e6;
    if (c.real) {
        using namespace content::battle;
        st.counters["begins"] = double(seen.begins);
        st.counters["shot_hits"] = double(seen.byLayers[kHeroShot | kEnemyHurt]);
        st.counters["hero_hit"] = double(seen.byLayers[kEnemyShot | kHeroHurt]);
        st.counters["pickups"] = double(seen.byLayers[kPickup | kHeroBody]);
        st.counters["crowding"] = double(seen.byLayers[kEnemyCore]);
    }
}

// N objects: a fifth enemies over the whole floor, three fifths shots below
// it, a fifth hit numbers. In the courtyard as drawn, 400 enemies' solid
// cores (0.21 square units each) need more room than its floor has, so from
// about 1000 objects the crowd is packed ever tighter (they touch); the grown
// floor grows with the crowd past 100 enemies, so every enemy has the room it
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

void registerAll() {
    std::vector<std::pair<FieldCase, int>> cases;  // with the iterations of each repetition
    cases.push_back({FieldCase{"RealBattle", true, {}, true}, 3});
    cases.push_back({FieldCase{"FullField", false, Field{}, false}, 20});
    for (int n : {100, 500, 1000, 2000})
        cases.push_back(
            {FieldCase{"Courtyard/" + std::to_string(n), false, objects(n, false), n >= 1000}, n >= 1000 ? 4 : 10});
    for (int n : {500, 1000, 2000})
        cases.push_back(
            {FieldCase{"GrownFloor/" + std::to_string(n), false, objects(n, true), false}, n >= 1000 ? 4 : 10});
    for (auto& [c, iters] : cases) {
        FieldCase fc = c;
        benchmark::RegisterBenchmark((fc.name + "/game").c_str(),
                                     [fc](benchmark::State& st) { gameSide(st, fc, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(iters);
        benchmark::RegisterBenchmark((fc.name + "/bare").c_str(),
                                     [fc](benchmark::State& st) { bareSide(st, fc, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(iters * 4);
        if (fc.name.rfind("Courtyard/1000", 0) == 0 || fc.name.rfind("Courtyard/2000", 0) == 0 ||
            fc.name.rfind("GrownFloor/1000", 0) == 0 || fc.name.rfind("GrownFloor/2000", 0) == 0) {
            benchmark::RegisterBenchmark(("Teardown/" + fc.name + "/game").c_str(),
                                         [fc](benchmark::State& st) { gameSide(st, fc, true); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iters);
            benchmark::RegisterBenchmark(("Teardown/" + fc.name + "/bare").c_str(),
                                         [fc](benchmark::State& st) { bareSide(st, fc, true); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(iters * 4);
        }
    }
}
const int kRegistered = (registerAll(), 0);

}  // namespace
