// Battle balance: plays real battles through the real battle scene, headless,
// in frames of 1/60 s, with a player at the stick (see src/app/battle_pilot.h),
// and counts how many are won without a revival.
//
// The battle parameters are the game's own for a sect gate at the given move
// (rules::difficultyAt, rules::kSects); the sect goes round with the seed.
// The hero's health, attack and volley come from --hero or from a named set:
// start (the hero's first values, rules::kAttributes), and the careful map
// player's p10 and median at moves 75 and 135 (jh_balance --runs 10000).
//
// Usage: jh_battle_balance [--policy still|sensible|careful|all] [--move N]
//                          [--hero start|p10|median|HP,ATK,VOLLEY]
//                          [--seeds N] [--first-seed N] [--gentle] [--table]
// --gentle plays the gentler battle of the settings (enemies at three quarters
// of their pace). --table plays the whole table of the balance targets (each
// row 100 seeds unless --seeds says otherwise), the gentler battle's rows
// among them, and prints it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/battle_pilot.h"
#include "battle/director/Game.h"
#include "common/fresh_run.h"
#include "content/content.h"
#include "engine/engine.h"
#include "rules/attributes.h"
#include "rules/sects.h"
#include "shell/Logo.h"
#include "shell/Progress.h"

namespace {

struct Hero {
    int hp, atk, volley;
};

bool heroFor(const std::string& name, int move, Hero& out) {
    if (name == "start") {
        out = {rules::def(rules::Attr::Health).start, rules::def(rules::Attr::Attack).start,
               rules::def(rules::kVolleyShots).start};
        return true;
    }
    if (name == "p10" || name == "median") {
        const bool p10 = name == "p10";
        if (move == 75)
            out = p10 ? Hero{6, 3, 6} : Hero{8, 6, 6};
        else if (move == 135)
            out = p10 ? Hero{13, 8, 6} : Hero{17, 15, 6};
        else
            return false;
        return true;
    }
    return std::sscanf(name.c_str(), "%d,%d,%d", &out.hp, &out.atk, &out.volley) == 3;
}

struct Outcome {
    bool won = false;
    bool timedOut = false;
    double seconds = 0;
    int kills = 0;
};

struct Runner {
    testrun::Run run{"jh_bbal_", "runner"};
    std::unique_ptr<eng::Engine> e;
    Runner() {
        eng::EngineOptions o;
        o.saveDir = run.dir;
        o.seed = 1;
        o.host = "none";
        o.assetsDir = JH_ASSETS_DIR;
        e = std::make_unique<eng::Engine>(o);
        content::registerAll(*e);
    }

    Outcome play(app::Policy policy, int move, Hero h, bool gentle, uint64_t seed) {
        testrun::resetClassState();
        shell::progress().gentle_battle = gentle ? 1 : 0;
        eng::logHistory().clear();
        e->rng().seed(seed);
        const rules::Sect& sect = rules::kSects[size_t(seed % rules::kSects.size())];
        const rules::Difficulty d = rules::difficultyAt(move);
        Logo::game_place_index = sect.place;
        Logo::enemy_id_list = {sect.enemy};
        Logo::all_boss_index = sect.boss;
        Logo::all_enemy_min_hp = d.enemyMinHp;
        Logo::all_enemy_max_hp = d.enemyMaxHp;
        Logo::all_boss_hp = d.bossHp;
        Logo::game_need_kill = d.killTarget;
        Logo::all_role_atk = h.atk;
        Logo::role_max_hp = std::max(1, h.hp);
        Logo::all_role_shoot_num = h.volley;
        Logo::is_sound = 0;
        Logo::teach_index1 = 1;
        shell::progress().total_gold = rules::kStartSilver;
        e->loadSceneNow("Game");
        app::BattlePilot pilot(policy);
        Outcome out;
        const double dt = 1.0 / 60;
        for (int f = 0; f < 60 * 600; ++f) {
            e->setJoystickOverride(pilot.steer(*e, dt));
            e->frame(dt);
            Game* g = Game::share();
            if (!g) break;
            out.seconds = f * dt;
            out.kills = g->game_kill_num;
            if (g->ui_end && g->ui_end->activeSelf()) {
                out.won = true;
                return out;
            }
            if (g->ui_relive && g->ui_relive->activeSelf()) return out;
        }
        out.timedOut = true;
        return out;
    }
};

struct Row {
    int wins = 0, losses = 0, timeouts = 0;
    std::vector<double> winTimes, lossTimes;
    long kills = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Row run(Runner& r, app::Policy p, int move, Hero h, bool gentle, int seeds, uint64_t first) {
    Row row;
    for (int i = 0; i < seeds; ++i) {
        Outcome o = r.play(p, move, h, gentle, first + uint64_t(i));
        if (o.won) {
            ++row.wins;
            row.winTimes.push_back(o.seconds);
        } else if (o.timedOut) {
            ++row.timeouts;
        } else {
            ++row.losses;
            row.lossTimes.push_back(o.seconds);
        }
        row.kills += o.kills;
    }
    return row;
}

void print(const char* policy, int move, const std::string& heroName, Hero h, bool gentle, int seeds, const Row& row) {
    std::printf("| %-8s | %3d | %-6s %2d/%2d/%d | %-6s | %5.1f %% | %3d | %3d | %5.1f | %5.1f | %4.1f |\n", policy,
                move, heroName.c_str(), h.hp, h.atk, h.volley, gentle ? "gentle" : "usual", 100.0 * row.wins / seeds,
                row.losses, row.timeouts, median(row.winTimes), median(row.lossTimes), double(row.kills) / seeds);
    std::fflush(stdout);
}

void header() {
    std::printf(
        "| player   | move | hero (hp/atk/volley) | enemies | won | lost | timed out | median s to win | median s to lose | "
        "kills |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string policyArg = "all", heroArg = "start";
    int move = 15, seeds = 100;
    uint64_t first = 1;
    bool table = false, gentle = false;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        if (k == "--table" || k == "--gentle") {
            (k == "--table" ? table : gentle) = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", k.c_str());
            return 2;
        }
        std::string v = argv[++i];
        if (k == "--policy")
            policyArg = v;
        else if (k == "--move")
            move = std::atoi(v.c_str());
        else if (k == "--hero")
            heroArg = v;
        else if (k == "--seeds")
            seeds = std::max(1, std::atoi(v.c_str()));
        else if (k == "--first-seed")
            first = std::strtoull(v.c_str(), nullptr, 10);
        else {
            std::fprintf(stderr, "unknown option %s\n", k.c_str());
            return 2;
        }
    }
    std::vector<app::Policy> policies;
    if (policyArg == "all") {
        policies = {app::Policy::Still, app::Policy::Sensible, app::Policy::Careful};
    } else {
        app::Policy p;
        if (!app::parsePolicy(policyArg, p)) {
            std::fprintf(stderr, "--policy is still, sensible, careful or all\n");
            return 2;
        }
        policies = {p};
    }
    Runner r;
    header();
    if (table) {
        struct Case {
            int move;
            const char* hero;
            bool gentle;
        } cases[] = {{15, "start", false},
                     {75, "p10", false},
                     {75, "median", false},
                     {135, "p10", false},
                     {135, "median", false},
                     // the gentler battle, for the players who lose most
                     {15, "start", true},
                     {75, "p10", true},
                     {135, "p10", true}};
        for (const Case& c : cases)
            for (app::Policy p : policies) {
                Hero h{};
                heroFor(c.hero, c.move, h);
                print(app::policyName(p), c.move, c.hero, h, c.gentle, seeds,
                      run(r, p, c.move, h, c.gentle, seeds, first));
            }
        return 0;
    }
    Hero h{};
    if (!heroFor(heroArg, move, h)) {
        std::fprintf(stderr, "--hero is start, p10 or median (moves 75 and 135), or HP,ATK,VOLLEY\n");
        return 2;
    }
    for (app::Policy p : policies)
        print(app::policyName(p), move, heroArg, h, gentle, seeds, run(r, p, move, h, gentle, seeds, first));
    return 0;
}
