// Event tables of the map: the resumable loader and the character accessors.
#include <cstdint>

#include "engine/engine.h"
#include "rules/EventTable.h"
#include "map/MyPlay.h"
#include "rules/TableChecker.h"
#include "rules/characters.h"

EventTable MyPlay::shangpu_data;
EventTable MyPlay::yiguan_data;
EventTable MyPlay::dongxue_data;
EventTable MyPlay::zhulin_data;
std::vector<EventTable> MyPlay::npc_data;

namespace {

// Bumped by every readCSV. A completion from an older load (a controller that
// has been removed, or a load that was restarted) stores nothing: the newer
// load replaces every table anyway, and letting both store would interleave
// them (npc_data doubled, or a table from the old run landing after the new
// one emptied it).
uint64_t g_load = 0;

constexpr int kFiles = rules::kTableCount;

std::string fileName(int step) { return tables::layouts()[size_t(step)].file; }

}  // namespace

void MyPlay::readCSV() {
    filepath = eng::E().assetsUrl() + "tables/";
    read_step = 0;
    ++g_load;
    readData();
}

void MyPlay::readData() {
    if (read_step < 0 || read_step >= kFiles) return;
    const int step = read_step;
    const uint64_t load = g_load;
    const std::string name = fileName(step);
    eng::E().files().read(
        filepath + name, [self = eng::Ref<MyPlay>(this), step, load, name](bool ok, std::string data) {
            MyPlay* me = self.get();
            if (!me || load != g_load || me->read_step != step) return;  // stale: see g_load

            EventTable table;
            const tables::Layout& layout = tables::layouts()[size_t(step)];
            if (ok && data.size() > tables::kMaxTableBytes) {
                // Not even parsed: its copy would be kept for the whole run.
                eng::log("tables: " + tables::refusal(data, {}, layout));
            } else if (ok) {
                tables::Parsed p = tables::parse(data, name);
                // A table the game cannot draw every part from gets one line with
                // the checker's reasons; the map says so where a part is missing.
                std::string problem = tables::refusal(data, p, layout);
                if (!problem.empty()) {
                    p.table.clear();
                } else {
                    problem = tables::loadProblem(data, p, layout);
                }
                if (!problem.empty()) {
                    eng::log("tables: " + problem);
                } else {
                    // A few lines tell what is wrong; a file of a million short
                    // rows (trailing blank lines) must not flood the log.
                    constexpr size_t kShown = 5;
                    for (size_t i = 0; i < p.diagnostics.size() && i < kShown; ++i)
                        eng::log("tables: " + p.diagnostics[i].str());
                    if (p.diagnostics.size() > kShown)
                        eng::log("tables: " + name + ": and " + std::to_string(p.diagnostics.size() - kShown) +
                                 " more lines like these");
                }
                table = std::move(p.table);
            } else {
                eng::log("tables: cannot read " + name + "; its table stays empty");
            }

            switch (step) {
                case 0:
                    shangpu_data.clear();
                    shangpu_data = std::move(table);
                    break;
                case 1:
                    yiguan_data.clear();
                    yiguan_data = std::move(table);
                    break;
                case 2:
                    dongxue_data.clear();
                    dongxue_data = std::move(table);
                    break;
                case 3:
                    zhulin_data.clear();
                    zhulin_data = std::move(table);
                    npc_data.clear();
                    break;
                default:
                    // A missing character file still takes its place, so element k - 1
                    // is always file k.
                    npc_data.push_back(std::move(table));
                    break;
            }
            me->read_step = step + 1;
            me->readData();
        });
}

std::string MyPlay::getData_npc_str(int index1, int index2) {
    int t = game_npc_index - 1;
    if (t < 0 || size_t(t) >= npc_data.size()) return {};
    return tables::cell(npc_data[size_t(t)], index1, index2 + rules::kVariantRows * game_npc_rand_id);
}

int MyPlay::getData_npc_value(int index1, int index2) {
    int t = game_npc_index - 1;
    if (t < 0 || size_t(t) >= npc_data.size()) return 0;
    tables::Diagnostic bad;
    bad.line = 0;
    int v = tables::number(npc_data[size_t(t)], index1, index2 + rules::kVariantRows * game_npc_rand_id, true,
                           rules::characterName(game_npc_index) + ".csv", &bad);
    if (bad.line != 0) eng::log("tables: " + bad.str());
    return v;
}
