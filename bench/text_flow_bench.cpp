// What the text flows cost a frame of the map, an encounter on the screen:
//   build/bench/text_flow_bench --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// (one line)
// MapFrame/<size>/flows: one frame with every flow on; .../off: the same
// frame with every flow switched off (the yardstick: the same scene, texts
// and drawing-free frame, without the flows' per-frame check). "relayout":
// the encounter's text changes every frame, so the hud lays out every frame
// (the worst case; a player changes it once an encounter).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/fresh_run.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/text_flow.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "shell/TextSize.h"

namespace {

struct Map {
    testrun::Run run{"jh_flowbench_", "map"};
    std::unique_ptr<eng::Engine> e;
    Map() {
        eng::EngineOptions o;
        o.saveDir = run.dir;
        o.seed = 3;
        o.host = "script";
        o.assetsDir = JH_ASSETS_DIR;
        e = std::make_unique<eng::Engine>(o);
        content::registerAll(*e);
        e->loadSceneNow("MyPlay");
        e->frame(1.0 / 60);
        MyPlay* play = MyPlay::share();
        mapui::show(play->ui_teach, false);
        mapui::show(play->ui_road, false);
        mapui::show(play->txt_info, true);
        mapui::show(play->btn_select0, true);
        mapui::show(play->btn_select1, true);
        mapui::setLabel(play->btn_select0, "拔劍接招");
        mapui::setLabel(play->btn_select1, "繞道而行");
    }
    void flows(bool on) {
        e->scene().forEachComponent([&](eng::Component& c) {
            if (auto* f = dynamic_cast<eng::TextFlow*>(&c)) f->enabled = on;
        });
    }
};

Map& map() {
    static Map m;
    return m;
}

const char* const kLines[] = {
    "一位走街串巷的行腳商人在鎮上盤下一間鋪子，撥著算盤笑道：「客官若肯坐下歇歇腳，聽小的把今日的貨單念完，小店奉上盤纏一份！」",
    "竹林幽深，風過處萬竿齊鳴，一條小徑在前方分作兩岔。"};

void MapFrame(benchmark::State& st, int size, bool flows, bool relayout) {
    Map& m = map();
    shell::applyTextSize(size);
    m.flows(flows);
    MyPlay* play = MyPlay::share();
    mapui::setText(play->txt_info, kLines[0]);
    m.e->frame(1.0 / 60);
    size_t i = 0;
    for (auto _ : st) {
        if (relayout) mapui::setText(play->txt_info, kLines[++i % 2]);
        m.e->frame(1.0 / 60);
    }
}

}  // namespace

BENCHMARK_CAPTURE(MapFrame, normal / flows, shell::kTextNormal, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrame, normal / off, shell::kTextNormal, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrame, large / flows, shell::kTextLarge, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrame, large / off, shell::kTextLarge, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrame, large / relayout, shell::kTextLarge, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MapFrame, large / relayout_off, shell::kTextLarge, false, true)->Unit(benchmark::kMicrosecond);
