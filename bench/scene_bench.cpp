// Each scene's load through the real content, and the fourteen tables.
//   build/bench/scene_bench
// MapLoadWithTables: from the load of "MyPlay" until its controller has read
// all fourteen tables (each read is issued by the completion of the one
// before; the frame follows the chain, so the count of frames is reported too).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "battle/director/Game.h"
#include "common/fresh_run.h"
#include "content/content.h"
#include "engine/engine.h"
#include "rules/EventTable.h"
#include "map/MyPlay.h"
#include "rules/TableChecker.h"
#include "shell/Logo.h"

using namespace eng;

namespace {

struct Game1 {
    testrun::Run run{"jh_sbench_", "game"};
    std::unique_ptr<Engine> e;
    Game1() {
        EngineOptions o;
        o.saveDir = run.dir;
        o.seed = 3;
        o.host = "script";
        o.assetsDir = JH_ASSETS_DIR;
        e = std::make_unique<Engine>(o);
        content::registerAll(*e);
    }
};

Game1& game() {
    static Game1 g;
    return g;
}

void battleParams() {
    Logo::role_max_hp = 5;
    Logo::all_role_atk = 1;
    Logo::all_role_shoot_num = 1;
    Logo::game_need_kill = 10;
    Logo::enemy_id_list = {7, 13};
    Logo::all_boss_index = 10;
    Logo::all_enemy_min_hp = Logo::all_enemy_max_hp = 3;
    Logo::all_boss_hp = 20;
    Logo::game_place_index = 8;
}

// One scene load (the old scene removed, the new one built, awoken and given
// its first frame), alternating with the title so each load is a real change.
void SceneLoad(benchmark::State& st, const char* name) {
    Game1& g = game();
    for (auto _ : st) {
        st.PauseTiming();
        g.e->loadSceneNow(std::string(name) == "Logo" ? "MyPlay" : "Logo");
        g.e->frame(1.0 / 60);
        if (std::string(name) == "Game") battleParams();
        st.ResumeTiming();
        g.e->loadSceneNow(name);
        g.e->frame(1.0 / 60);
    }
}
BENCHMARK_CAPTURE(SceneLoad, title, "Logo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneLoad, map, "MyPlay")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SceneLoad, battle, "Game")->Unit(benchmark::kMillisecond);

void MapLoadWithTables(benchmark::State& st) {
    Game1& g = game();
    int frames = 0;
    for (auto _ : st) {
        st.PauseTiming();
        g.e->loadSceneNow("Logo");
        g.e->frame(1.0 / 60);
        st.ResumeTiming();
        g.e->loadSceneNow("MyPlay");
        frames = 0;
        while (frames < 200) {
            g.e->frame(1.0 / 60);
            ++frames;
            MyPlay* m = MyPlay::share();
            if (m && m->read_step >= 14) break;
        }
    }
    st.counters["frames"] = frames;
    if (frames >= 200) st.SkipWithError("the tables never finished loading");
}
BENCHMARK(MapLoadWithTables)->Unit(benchmark::kMillisecond);

// The fourteen files parsed from memory (the read itself excluded).
void FourteenTablesParse(benchmark::State& st) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& l : tables::layouts()) {
        std::ifstream in(std::string(JH_ASSETS_DIR) + "/tables/" + l.file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.emplace_back(l.file, ss.str());
    }
    size_t bytes = 0;
    for (auto _ : st) {
        for (auto& [name, text] : files) {
            tables::Parsed p = tables::parse(text, name);
            benchmark::DoNotOptimize(p.table.size());
            bytes += text.size();
        }
    }
    st.counters["files"] = double(files.size());
    st.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(FourteenTablesParse)->Unit(benchmark::kMicrosecond);

}  // namespace
