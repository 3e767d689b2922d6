// Balance tool: plays many random map journeys on the shipped tables and
// prints how the hero's values spread at the sect battles of moves 15, 75 and
// 135, next to what those battles ask (enemy health 2, 6 and 10).
//
// The tables go through the game's own parser; the journey follows the map's
// rules: the place kind per move count, the characters of each place kind,
// the tests of the tested choice, rewards by name with values kept at 0 or
// more, and meditation (rank up to 6, then one of the first four values +1).
//
// Player models:
//   careful  takes the tested choice only when it would pass, else the other
//            choice; watches the clinic's and the shop's videos; meditates
//            twice at the start of each day (free + video); fights at a sect
//            gate when two shots fell an enemy (2 x 力道 >= enemy health),
//            otherwise gives up all silver (a lost battle costs the same).
//   random   picks either choice at random; the rest as above.
//
// Usage: jh_balance [--dir TABLES_DIR] [--runs N] [--seed N] [--moves-per-day N]
//                   [--player careful|random] [--outcomes] [--expect-fit PCT]
// --expect-fit makes the exit code 1 when, at any of the three battles, fewer
// than PCT percent of the journeys arrive fit to fight (a guard for edits).
// --outcomes also lists how often each character outcome was taken and what
// it added up to over all journeys, the place to look when tuning.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rules/EventTable.h"
#include "rules/TableChecker.h"

namespace {

struct Tables {
    EventTable shangpu, yiguan, dongxue, zhulin;
    std::vector<EventTable> npc;
};

bool load(const std::string& dir, Tables& t) {
    bool clean = true;
    for (const tables::Layout& l : tables::layouts()) {
        std::ifstream in(dir + "/" + l.file, std::ios::binary);
        std::ostringstream ss;
        if (!in) {
            std::fprintf(stderr, "cannot read %s/%s\n", dir.c_str(), l.file.c_str());
            return false;
        }
        ss << in.rdbuf();
        for (const auto& d : tables::check(ss.str(), l)) {
            std::fprintf(stderr, "%s\n", d.str().c_str());
            clean = false;
        }
        EventTable table = tables::parse(ss.str(), l.file).table;
        if (l.file == "shangpu_data.csv") t.shangpu = table;
        else if (l.file == "yiguan_data.csv") t.yiguan = table;
        else if (l.file == "dongxue_data.csv") t.dongxue = table;
        else if (l.file == "zhulin_data.csv") t.zhulin = table;
        else t.npc.push_back(table);
    }
    if (!clean) std::fprintf(stderr, "warning: the tables have problems (above)\n");
    return true;
}

struct Hero {
    std::array<int, 5> v{3, 1, 1, 1, 1};  // 根骨 力道 內力 輕功 rank
    int gold = 10;
};

void dealRole(Hero& h, int i, int n) { h.v[size_t(i)] = std::max(0, h.v[size_t(i)] + n); }
void dealGold(Hero& h, int n) { h.gold = std::max(0, h.gold + n); }

void addRoleValue(Hero& h, const std::string& name, int n) {
    if (name == "全属性") {
        dealRole(h, 1, n);
        dealRole(h, 2, n);
        dealRole(h, 3, n);
    } else if (name == "根骨") dealRole(h, 0, n);
    else if (name == "力道") dealRole(h, 1, n);
    else if (name == "內力") dealRole(h, 2, n);
    else if (name == "輕功") dealRole(h, 3, n);
    else if (name == "銀子") dealGold(h, n);
}

int num(const EventTable& t, int c, int r, bool allowX) { return tables::number(t, c, r, allowX, ""); }

bool passes(const Hero& h, const std::string& test, int threshold) {
    if (test == "力道") return h.v[1] >= threshold;
    if (test == "內力") return h.v[2] >= threshold;
    if (test == "輕功") return h.v[3] >= threshold;
    if (test == "銀子") return h.gold >= threshold;
    return true;
}

const std::map<int, std::vector<int>> kCharacters = {
    {1, {1, 2, 4, 8, 10}}, {2, {1, 2, 4, 5, 9}}, {3, {3, 5}},
    {4, {1, 3, 5, 6, 7, 8, 10}}, {5, {1, 4, 5, 6, 7, 8}}, {6, {6}}, {7, {7}},
};

struct Tally {
    long count = 0;
    long total = 0;
};

struct Sim {
    const Tables& t;
    std::mt19937_64 rng;
    bool careful;
    std::map<std::string, Tally> outcomes;  // "npcK vV row" -> taken, amount summed
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void meditate(Hero& h) {
        if (h.v[4] <= 5) dealRole(h, 4, 1);
        else dealRole(h, uniform(0, 3), 1);
    }

    void character(Hero& h, int npc, int variant) {
        const EventTable& e = t.npc[size_t(npc - 1)];
        int b = 6 * variant;
        std::string test = tables::cell(e, 1, b + 3);
        int threshold = num(e, 1, b + 4, true);
        bool pass = passes(h, test, threshold);
        bool tested = careful ? pass : uniform(0, 1) == 0;
        int row = !tested ? 5 : pass ? 3 : 4;
        const std::string& name = tables::cell(e, 3, b + row);
        int amount = num(e, 4, b + row, true);
        addRoleValue(h, name, amount);
        static const char* rowName[] = {"", "", "", "pass", "fail", "other"};
        Tally& tally = outcomes["npc" + std::to_string(npc) + " v" + std::to_string(variant) + " " +
                                rowName[row] + " " + name];
        ++tally.count;
        tally.total += amount;
    }

    int kindFor(int moves) {
        int kind = uniform(1, 5);
        if (moves % 30 == 11) kind = 6;
        if (moves >= 100 && moves % 100 == 0) kind = 7;
        if (moves % 60 == 15) kind = uniform(8, 11);
        return kind;
    }
};

struct Column {
    std::vector<int> values;
    int at(double q) {
        std::sort(values.begin(), values.end());
        return values[size_t(q * double(values.size() - 1) + 0.5)];
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string dir = std::string(JH_ASSETS_DIR) + "/tables";
    int runs = 10000, perDay = 20;
    uint64_t seed = 1;
    std::string player = "careful";
    bool listOutcomes = false;
    double expectFit = -1;
    for (int i = 1; i < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--outcomes") {
            listOutcomes = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", k.c_str());
            return 2;
        }
        std::string v = argv[i + 1];
        if (k == "--dir") dir = v;
        else if (k == "--runs") runs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--seed") seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--moves-per-day") perDay = std::max(1, std::atoi(v.c_str()));
        else if (k == "--player") player = v;
        else if (k == "--expect-fit") expectFit = std::atof(v.c_str());
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (player != "careful" && player != "random") {
        std::fprintf(stderr, "--player is careful or random\n");
        return 2;
    }
    Tables t;
    if (!load(dir, t)) return 1;

    const std::vector<int> checkpoints = {15, 75, 135};
    const char* names[] = {"根骨", "力道", "內力", "輕功", "rank", "silver"};
    std::map<int, std::array<Column, 6>> stats;
    std::map<int, int> ready;

    Sim sim{t, std::mt19937_64(seed), player == "careful", {}};
    for (int run = 0; run < runs; ++run) {
        Hero h;
        for (int move = 1; move <= checkpoints.back(); ++move) {
            if ((move - 1) % perDay == 0) {
                sim.meditate(h);  // free
                sim.meditate(h);  // by video
            }
            int kind = sim.kindFor(move);
            if (kind >= 8) {
                int hp = move / 15 + 1;
                bool fit = 2 * h.v[1] >= hp;
                if (std::find(checkpoints.begin(), checkpoints.end(), move) != checkpoints.end()) {
                    for (int i = 0; i < 5; ++i) stats[move][size_t(i)].values.push_back(h.v[size_t(i)]);
                    stats[move][5].values.push_back(h.gold);
                    ready[move] += fit ? 1 : 0;
                }
                if (!fit) h.gold = 0;
                continue;
            }
            if (kind == 6 || kind == 7) {
                const EventTable& e = kind == 6 ? t.yiguan : t.shangpu;
                (void)sim.uniform(0, 4);
                addRoleValue(h, tables::cell(e, 3, 3), num(e, 4, 3, false));
                continue;
            }
            const auto& list = kCharacters.at(kind);
            int npc = list[size_t(sim.uniform(0, int(list.size()) - 1))];
            sim.character(h, npc, sim.uniform(0, 4));
        }
    }

    std::printf("%d journeys, %s player, %d moves a day, seed %llu, tables %s\n", runs, player.c_str(), perDay,
                (unsigned long long)seed, dir.c_str());
    std::printf("values as min / p10 / median / p90 / max\n");
    for (int m : checkpoints) {
        int hp = m / 15 + 1;
        std::printf("move %3d (enemy health %2d, kill target %2d): fit to fight %5.1f%%\n", m, hp, 5 * (m / 15) + 5,
                    100.0 * ready[m] / runs);
        for (int i = 0; i < 6; ++i) {
            Column& c = stats[m][size_t(i)];
            std::printf("  %-8s %3d / %3d / %3d / %3d / %3d\n", names[i], c.at(0), c.at(0.1), c.at(0.5), c.at(0.9),
                        c.at(1));
        }
    }
    int rc = 0;
    for (int m : checkpoints)
        if (expectFit >= 0 && 100.0 * ready[m] / runs < expectFit) {
            std::printf("move %d: fewer than %.1f%% of the journeys arrive fit to fight\n", m, expectFit);
            rc = 1;
        }
    if (listOutcomes) {
        std::printf("outcomes over all journeys (taken, amount summed, per journey):\n");
        for (const auto& [key, tally] : sim.outcomes)
            std::printf("  %-28s %8ld %8ld %7.2f\n", key.c_str(), tally.count, tally.total,
                        double(tally.total) / runs);
    }
    return rc;
}
