// Balance tool: plays many random map journeys on the shipped tables and
// prints how the hero's values spread at the sect battles of moves 15, 75 and
// 135, next to what those battles ask (enemy health 2, 6 and 10).
//
// The tables go through the game's own parser, and the journey follows the
// game's own rules (src/rules): the place kind per move count, the characters
// of each place kind, the tests of the tested choice, rewards by name with
// values kept at 0 or more, meditation, and what each sect battle asks. The
// tool keeps no copy of them, so tables.balance guards the game as it is.
//
// Player models:
//   careful  takes the tested choice only when it would pass, else the other
//            choice; watches the clinic's and the shop's videos; meditates
//            twice at the start of each day (free + video); fights at a sect
//            gate when two shots fell an enemy (2 x 力道 >= enemy health),
//            otherwise gives up all silver (a lost battle costs the same).
//   random   picks either choice at random; the rest as above.
//
//   shown    the same choices as careful, told as a player sees them now: a
//            tested choice's button shows its check (「力道 2」你有 1 ×), and
//            this player takes it only when it is met.
// Each run also counts how many journeys stand at move --zero-at (default
// 60) with 力道 or 輕功 at 0: with the checks hidden a player can only
// choose at random; shown, a player can choose as careful does.
//
// Usage: jh_balance [--dir TABLES_DIR] [--runs N] [--seed N] [--moves-per-day N]
//                   [--player careful|shown|random] [--gates N] [--zero-at N]
//                   [--outcomes] [--expect-fit PCT]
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
#include "rules/attributes.h"
#include "rules/characters.h"
#include "rules/places.h"
#include "rules/rewards.h"
#include "rules/sects.h"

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
        if (l.file == "shangpu_data.csv")
            t.shangpu = table;
        else if (l.file == "yiguan_data.csv")
            t.yiguan = table;
        else if (l.file == "dongxue_data.csv")
            t.dongxue = table;
        else if (l.file == "zhulin_data.csv")
            t.zhulin = table;
        else
            t.npc.push_back(table);
    }
    if (!clean) std::fprintf(stderr, "warning: the tables have problems (above)\n");
    return true;
}

struct Hero {
    std::array<int, rules::kAttrCount> v{};  // by rules::Attr
    int gold = rules::kStartSilver;
    Hero() {
        for (const rules::AttributeDef& d : rules::kAttributes) v[size_t(d.attr)] = d.start;
    }
    int& at(rules::Attr a) { return v[size_t(a)]; }
};

void dealRole(Hero& h, rules::Attr a, int n) { h.at(a) = rules::addClamped(h.at(a), n); }

void addRoleValue(Hero& h, const std::string& name, int n) {
    const rules::Reward r = rules::rewardOf(name);
    if (r.silver) h.gold = rules::addClamped(h.gold, n);
    for (rules::Attr a : r.attrs) dealRole(h, a, n);
}

int num(const EventTable& t, int c, int r, bool allowX) { return tables::number(t, c, r, allowX, ""); }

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
    // The rules' draw: lo to hi - 1.
    int draw(int lo, int hi) { return uniform(lo, hi - 1); }
    auto drawer() {
        return [this](int lo, int hi) { return draw(lo, hi); };
    }

    void meditate(Hero& h) { dealRole(h, rules::meditationGain(h.at(rules::kMeditationLevel), drawer()), 1); }

    void character(Hero& h, int npc, int variant) {
        const EventTable& e = t.npc[size_t(npc - 1)];
        int b = rules::kVariantRows * variant;
        std::string test = tables::cell(e, 1, b + 3);
        int threshold = num(e, 1, b + 4, true);
        bool pass = rules::passesTest(test, threshold, h.v, h.gold);
        bool tested = careful ? pass : uniform(0, 1) == 0;
        int row = !tested ? 5 : pass ? 3 : 4;
        const std::string& name = tables::cell(e, 3, b + row);
        int amount = num(e, 4, b + row, true);
        addRoleValue(h, name, amount);
        static const char* rowName[] = {"", "", "", "pass", "fail", "other"};
        Tally& tally =
            outcomes["npc" + std::to_string(npc) + " v" + std::to_string(variant) + " " + rowName[row] + " " + name];
        ++tally.count;
        tally.total += amount;
    }

    int kindFor(int moves) { return rules::placeKindFor(moves, drawer()); }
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
    int runs = 10000, perDay = 20, gates = 3, zeroAt = 60;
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
        if (k == "--dir")
            dir = v;
        else if (k == "--runs")
            runs = std::max(1, std::atoi(v.c_str()));
        else if (k == "--seed")
            seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--moves-per-day")
            perDay = std::max(1, std::atoi(v.c_str()));
        else if (k == "--player")
            player = v;
        else if (k == "--gates")
            gates = std::clamp(std::atoi(v.c_str()), 1, 100);
        else if (k == "--zero-at")
            zeroAt = std::max(1, std::atoi(v.c_str()));
        else if (k == "--expect-fit")
            expectFit = std::atof(v.c_str());
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    if (player != "careful" && player != "shown" && player != "random") {
        std::fprintf(stderr, "--player is careful, shown or random\n");
        return 2;
    }
    Tables t;
    if (!load(dir, t)) return 1;

    std::vector<int> checkpoints;  // the first sect gates
    for (int m = rules::kGateAt; int(checkpoints.size()) < gates; m += rules::kGateEvery) checkpoints.push_back(m);
    const int lastMove = std::max(checkpoints.back(), zeroAt);
    int strengthGone = 0, agilityGone = 0, eitherGone = 0;
    std::vector<std::string> names;
    for (const rules::AttributeDef& d : rules::kAttributes) names.push_back(*d.name ? d.name : "rank");
    names.push_back("silver");
    std::map<int, std::array<Column, rules::kAttrCount + 1>> stats;
    std::map<int, int> ready;

    Sim sim{t, std::mt19937_64(seed), player != "random", {}};
    for (int run = 0; run < runs; ++run) {
        Hero h;
        for (int move = 1; move <= lastMove; ++move) {
            if (move == zeroAt + 1) {
                const bool s0 = h.at(rules::Attr::Attack) == 0, a0 = h.at(rules::Attr::Agility) == 0;
                strengthGone += s0, agilityGone += a0, eitherGone += s0 || a0;
            }
            if ((move - 1) % perDay == 0) {
                sim.meditate(h);  // free
                sim.meditate(h);  // by video
            }
            int kind = sim.kindFor(move);
            if (rules::isGate(kind)) {
                const int hp = rules::difficultyAt(move).enemyMaxHp;
                bool fit = 2 * h.at(rules::Attr::Attack) >= hp;
                if (std::find(checkpoints.begin(), checkpoints.end(), move) != checkpoints.end()) {
                    for (size_t i = 0; i < h.v.size(); ++i) stats[move][i].values.push_back(h.v[i]);
                    stats[move][h.v.size()].values.push_back(h.gold);
                    ready[move] += fit ? 1 : 0;
                }
                if (!fit) h.gold = 0;
                continue;
            }
            if (kind == rules::kClinic || kind == rules::kShop) {
                const EventTable& e = kind == rules::kClinic ? t.yiguan : t.shangpu;
                (void)sim.draw(0, rules::kVariants);
                addRoleValue(h, tables::cell(e, 3, 3), num(e, 4, 3, false));
                continue;
            }
            const auto& list = rules::charactersAt(kind);
            int npc = list[size_t(sim.draw(0, int(list.size())))];
            sim.character(h, npc, sim.draw(0, rules::kVariants));
        }
        if (lastMove == zeroAt) {
            const bool s0 = h.at(rules::Attr::Attack) == 0, a0 = h.at(rules::Attr::Agility) == 0;
            strengthGone += s0, agilityGone += a0, eitherGone += s0 || a0;
        }
    }

    std::printf("%d journeys, %s player, %d moves a day, seed %llu, tables %s\n", runs, player.c_str(), perDay,
                (unsigned long long)seed, dir.c_str());
    std::printf("values as min / p10 / median / p90 / max\n");
    for (int m : checkpoints) {
        const rules::Difficulty d = rules::difficultyAt(m);
        std::printf("move %3d (enemy health %2d, kill target %2d): fit to fight %5.1f%%\n", m, d.enemyMaxHp,
                    d.killTarget, 100.0 * ready[m] / runs);
        for (size_t i = 0; i < names.size(); ++i) {
            Column& c = stats[m][i];
            std::printf("  %-8s %3d / %3d / %3d / %3d / %3d\n", names[i].c_str(), c.at(0), c.at(0.1), c.at(0.5),
                        c.at(0.9), c.at(1));
        }
    }
    std::printf("after move %d: 力道 at 0 %5.1f%%, 輕功 at 0 %5.1f%%, either %5.1f%%\n", zeroAt,
                100.0 * strengthGone / runs, 100.0 * agilityGone / runs, 100.0 * eitherGone / runs);
    int rc = 0;
    for (int m : checkpoints)
        if (expectFit >= 0 && 100.0 * ready[m] / runs < expectFit) {
            std::printf("move %d: fewer than %.1f%% of the journeys arrive fit to fight\n", m, expectFit);
            rc = 1;
        }
    if (listOutcomes) {
        std::printf("outcomes over all journeys (taken, amount summed, per journey):\n");
        for (const auto& [key, tally] : sim.outcomes)
            std::printf("  %-28s %8ld %8ld %7.2f\n", key.c_str(), tally.count, tally.total, double(tally.total) / runs);
    }
    return rc;
}
