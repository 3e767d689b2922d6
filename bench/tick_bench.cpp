// One fixed step of the frame loop (start pass, fixed ticks, physics step,
// flush) with N active objects, each with a behaviour, a body and a collider.
//   build/bench/tick_bench --benchmark_filter=FixedTick
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "engine/engine.h"

using namespace eng;

namespace {

// A behaviour that does a little per tick, as the actors do: a timer and a
// steer (a small closed circle every 0.5 s, so the crowd keeps its density
// however long the benchmark runs).
struct Drifter : Component {
    Body* body = nullptr;
    float timer = 0;
    void start() override { body = gameObject().get<Body>(); }
    void fixedUpdate() override {
        timer += Time::fixedDeltaTime;
        if (timer >= 0.5f) timer = 0;
        float a = timer * 4 * 3.14159265f;  // one turn per 0.5 s
        if (body) body->setVelocity({std::cos(a), std::sin(a)});
    }
    void onTriggerEnter(Collider&) override { timer = 0; }
};

void FixedTick(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / ("jh_bench_" + std::to_string(::getpid()))).string();
    setLogEcho(false);
    EngineOptions o;
    o.saveDir = dir;
    o.seed = 1;
    Engine e(o);
    e.scenes().add("bench", [n](Scene& s) {
        GameObject* layer = s.create("sp_layer");
        for (int i = 0; i < n; ++i) {
            GameObject* g = s.create("enemy", layer);
            g->tag = "enemy";
            // A grid spread so that some neighbours overlap.
            g->setLocalPosition({float(i % 40) * 0.4f - 8, float(i / 40) * 0.4f - 5, 0});
            auto* b = g->add<Body>();
            b->linearDamping = 2;
            auto* c = g->add<Collider>();
            c->radius = 0.3f;
            c->isTrigger = true;
            g->add<Drifter>();
        }
    });
    e.loadSceneNow("bench");
    e.frame(0.02);                       // start everything
    for (auto _ : state) e.frame(0.02);  // exactly one fixed step per frame
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bodies"] = double(e.scene().physics().bodyCount());
    state.counters["overlaps"] = double(e.scene().physics().overlapCount());
    std::filesystem::remove_all(dir);
}
BENCHMARK(FixedTick)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same without bodies: the scene's own share of a step.
void FixedTickNoBodies(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / ("jh_bench_nb_" + std::to_string(::getpid()))).string();
    setLogEcho(false);
    EngineOptions o;
    o.saveDir = dir;
    Engine e(o);
    e.scenes().add("bench", [n](Scene& s) {
        GameObject* layer = s.create("sp_layer");
        for (int i = 0; i < n; ++i) s.create("o", layer)->add<Drifter>();
    });
    e.loadSceneNow("bench");
    e.frame(0.02);
    for (auto _ : state) e.frame(0.02);
    state.SetItemsProcessed(state.iterations() * n);
    std::filesystem::remove_all(dir);
}
BENCHMARK(FixedTickNoBodies)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A scene load: the old scene of N objects (with behaviours, bodies and
// colliders) removed, the new one built and awoken.
void SceneLoad(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / ("jh_bench_sl_" + std::to_string(::getpid()))).string();
    setLogEcho(false);
    EngineOptions o;
    o.saveDir = dir;
    Engine e(o);
    auto build = [n](Scene& s) {
        GameObject* layer = s.create("sp_layer");
        for (int i = 0; i < n; ++i) {
            GameObject* g = s.create("enemy", layer);
            g->setLocalPosition({float(i % 40) * 0.4f - 8, float(i / 40) * 0.4f - 5, 0});
            g->add<Body>();
            g->add<Collider>()->radius = 0.3f;
            g->add<Drifter>();
        }
    };
    e.scenes().add("A", build);
    e.scenes().add("B", build);
    e.loadSceneNow("A");
    bool flip = false;
    for (auto _ : state) {
        e.loadSceneNow(flip ? "A" : "B");
        flip = !flip;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(SceneLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
