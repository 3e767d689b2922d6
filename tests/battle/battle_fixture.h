// A headless engine with the whole game registered, loaded into the battle
// scene with chosen battle parameters. The tests run steps(n): one fixed
// step a frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/actors/Enemy.h"
#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "common/engine_fixture.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "map/MyPlay.h"
#include "rules/sects.h"
#include "shell/Logo.h"

namespace battletest {

// The templates the tests fight, found by what they are rather than by their
// numbers, so that renumbering the templates moves no test: the nth sect's
// (in the sects' order) whose disciples strike in melee, or whose master casts.
inline int meleeDisciple(int nth = 0) {
    for (const rules::Sect& s : rules::kSects)
        if (!rules::isCaster(s.enemyKind) && nth-- == 0) return s.enemy;
    ADD_FAILURE() << "not so many sects with melee disciples";
    return 0;
}
inline int castingMaster(int nth = 0) {
    for (const rules::Sect& s : rules::kSects)
        if (rules::isCaster(s.bossKind) && nth-- == 0) return s.boss;
    ADD_FAILURE() << "not so many sects with a casting master";
    return 0;
}
// A template's kind (enemy_index), which names its projectile "bullet_bK".
inline int kindOf(int number) {
    for (const rules::Sect& s : rules::kSects) {
        if (s.enemy == number) return s.enemyKind;
        if (s.boss == number) return s.bossKind;
    }
    ADD_FAILURE() << "no sect fights with template " << number;
    return 0;
}

struct Params {
    int max_hp = 5;
    int atk = 1;
    int shoot_num = 1;
    int need_kill = 10;
    std::vector<int> ids{meleeDisciple()};
    int boss = castingMaster();
    int enemy_hp = 2;
    int boss_hp = 2;
    int place = 8;
    int devide = 0;
    int teach_seen = 1;
};

// A battle that neither spawns nor ends: no templates listed, no boss.
inline Params emptyCourtyard() {
    Params p;
    p.ids = {};
    p.boss = 0;
    return p;
}

struct BattleTest : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.seed = 11;
        makeEngine();
        content::registerAll(*engine);
        registerTestRigs();
    }

    // Clips of known length so completions land on known frames.
    void registerTestRigs() {
        auto rig = [&](const std::string& name, std::vector<std::pair<std::string, float>> clips) {
            eng::RigDef d;
            d.name = name;
            eng::RigPart p;
            p.name = "torso";
            d.parts.push_back(p);
            for (auto& [c, dur] : clips) {
                eng::RigClip rc;
                rc.name = c;
                rc.duration = dur;
                rc.repeat = (c == "dj" || c == "xz") ? 0 : 1;
                d.clips[c] = rc;
            }
            engine->rigs().add(d);
        };
        rig("hero", {{"dj", 1}, {"xz", 0.6f}, {"gj", 0.3f}});
        for (const rules::Sect& sect : rules::kSects)
            for (const char* who : {"enemy_", "boss_"})
                rig(who + std::string(sect.art), {{"dj", 1}, {"xz", 0.6f}, {"gj", 0.4f}, {"shf", 0.5f}, {"aid", 0.2f}});
        rig("companion0", {{"dj", 1}, {"shf", 0.5f}});
        rig("companion1", {{"dj", 1}, {"shf", 0.5f}});
        rig("add_hp", {{"add_hp", 0.4f}});
    }

    void setParams(const Params& p) {
        Logo::role_max_hp = p.max_hp;
        Logo::all_role_atk = p.atk;
        Logo::all_role_shoot_num = p.shoot_num;
        Logo::game_need_kill = p.need_kill;
        Logo::enemy_id_list = p.ids;
        Logo::all_boss_index = p.boss;
        Logo::all_enemy_min_hp = Logo::all_enemy_max_hp = p.enemy_hp;
        Logo::all_boss_hp = p.boss_hp;
        Logo::game_place_index = p.place;
        Logo::devide_index = p.devide;
        Logo::is_sound = 1;
        Logo::player_value = {1, 0, 1};     // no dodging unless a test asks
        Logo::teach_index1 = p.teach_seen;  // the first battle's teach panel
    }

    // Loads "Game" and runs its first frame.
    Game& load(const Params& p = {}) {
        setParams(p);
        engine->loadSceneNow("Game");
        steps(1);
        Game* g = Game::share();
        EXPECT_NE(g, nullptr);
        return *g;
    }
    Game& game() { return *Game::share(); }
    Role& role() { return *game().role(); }

    std::vector<Enemy*> enemies() {
        std::vector<Enemy*> out;
        for (eng::GameObject* c : game().sp_layer->children())
            if (c->alive() && c->tag == "enemy")
                if (Enemy* e = c->get<Enemy>()) out.push_back(e);
        return out;
    }
    // A text somewhere under the named panel.
    std::string panelText(const std::string& panel, const std::string& name) {
        eng::GameObject* p = ui(panel);
        eng::GameObject* o = p ? p->findDeep(name) : nullptr;
        auto* t = o ? o->get<eng::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Fixed ticks until a timer that adds the fixed step reaches `dur`
    // (strictly above it when `strict`), with the game's own float sums.
    static int ticksUntil(float dur, bool strict) {
        float t = 0;
        int n = 0;
        while (strict ? !(t > dur) : !(t >= dur)) {
            t += eng::Time::fixedDeltaTime;
            ++n;
        }
        return n;
    }
    // Keeps the hero from firing and from being harmed, for wave tests.
    void quietHero() {
        Game::level_shoot_dis = 0;
        game().role_wudi_state = true;
        game().role_wudi_time = -1e6f;
    }
};

}  // namespace battletest
