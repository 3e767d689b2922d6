// Battle controller: the level set-up, the next enemy, ordinary enemies and the boss.
#include <algorithm>

#include "battle/actors/Enemy.h"
#include "battle/director/Game.h"
#include "engine/engine.h"
#include "rules/courtyard.h"
#include "shell/Logo.h"

using eng::E;
namespace cy = rules::courtyard;

// Runs at the top of each fixed tick, before the dead and revive early return, so a change to
// game_kill_num reaches the label without the kill having to call this.
void Game::refrushAlive() {
    if (txt_alive)
        txt_alive->text =
            std::to_string(Logo::game_need_kill - game_kill_num) + " / " + std::to_string(Logo::game_need_kill);
}

void Game::initGameLevel() {
    if (ui_boss_hp) ui_boss_hp->setActive(false);
    game_kill_num = 0;
    // Splits the level's kills into an opening group and a reserve that fixedUpdate feeds in: with
    // 10 needed and temp_add_enemy at 4, 4 enter now and 6 wait.
    int group = std::min(temp_add_enemy, Logo::game_need_kill);
    game_enemy_max_num = Logo::game_need_kill - group;
    for (int i = 0; i < group; ++i) gameAddEnemy();
    refrushAlive();
}

void Game::gameAddEnemy() {
    const auto& ids = Logo::enemy_id_list;
    int pick = E().rng().range(0, int(ids.size()));
    int side = E().rng().range(0, 100);
    float y = E().rng().rangeF(cy::kSpawnYLow, cy::kSpawnYHigh);
    // fixedUpdate takes one off the reserve before calling, so the last reserve enemy arrives here
    // with 0 left and is the boss if all_boss_index is above 0. From a reserve of 6, five calls
    // see 5 to 1 and the sixth sees 0.
    if (game_enemy_max_num != 0 || Logo::all_boss_index <= 0) {
        // Only a battle entered some other way than the map can get here with
        // no templates listed: spawn nothing rather than index an empty list.
        if (ids.empty()) {
            eng::log("gameAddEnemy: enemy_id_list is empty, nothing spawned");
            return;
        }
        addEnemy(ids[size_t(pick)], {side < 50 ? cy::kSpawnX : -cy::kSpawnX, y, -1});
        return;
    }
    addBoss();
    if (ui_boss_hp) {
        ui_boss_hp->setActive(true);
        if (auto* o = ui_boss_hp->child("img_boss_hp"))
            if (auto* img = o->get<eng::Image>()) img->fill = 1;
    }
}

eng::GameObject* Game::addEnemy(int index, eng::Vec3 pos) {
    eng::GameObject* o = gameObject().scene().instantiate("Pre/enemy" + std::to_string(index), sp_layer.get(), pos, 0);
    if (!o) return nullptr;
    if (auto* e = o->get<Enemy>()) e->initEnemy();
    return o;
}

eng::GameObject* Game::addBoss() {
    int side = E().rng().range(0, 100);
    float y = E().rng().rangeF(cy::kBossYLow, cy::kBossYHigh);
    eng::GameObject* o =
        gameObject().scene().instantiate("Pre/enemy" + std::to_string(Logo::all_boss_index), sp_layer.get(),
                                         {side < 50 ? cy::kBossX : -cy::kBossX, y, -1}, 0);
    if (!o) return nullptr;
    if (auto* e = o->get<Enemy>()) {
        // Set before initEnemy, so the set-up runs with the flag already in place.
        e->is_boss = true;
        e->initEnemy();
    }
    return o;
}
