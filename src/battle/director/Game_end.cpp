// Battle controller: the end of the battle, its panels, revival, and the HUD's
// settings, tip and teach panels.
#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/SetLayer.h"

using eng::E;

void Game::dealEnd(bool t_win) {
    // One end per battle: the first decided stands (a fall and the victory
    // can come due in the same fixed tick), and a battle whose kill target
    // has been reached is never lost.
    if (end_decided) return;
    if (!t_win && game_kill_num >= Logo::game_need_kill) return;
    end_decided = true;
    panel_pause = false;
    is_win = t_win;
    E().time().timeScale = 0;
    // Decided: the gate is behind the hero. Left before this, the battle
    // counts as not fought and the gate asks again at the next start.
    {
        shell::Progress& p = shell::progress();
        p.gate_open = 0;
        p.save(p.gate_open);
    }
    if (t_win) {
        if (ui_end) ui_end->setActive(true);
    } else {
        if (ui_relive) ui_relive->setActive(true);
        shell::Progress& p = shell::progress();
        p.dealGold(-p.total_gold);
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->showInser();
}

void Game::btnEnd(int index) {
    if (index != 1) return;
    E().time().timeScale = 1;
    E().loadScene("MyPlay");
}

void Game::btnRelive(int index) {
    if (index == 0) {
        Logo::useXiuWei(game_get_xiuwei);
        E().time().timeScale = 1;
        E().loadScene("Logo");
    } else if (index == 1) {
        video_index = 1;
        if (AdsManager* ads = AdsManager::Instance())
            ads->ShowRewardVideo(0, eng::guarded(this, [](Game& g) { g.gameRelive(); }));
        if (DEBUG_OPEN == 1) gameRelive();
    }
}

void Game::gameRelive() {
    end_decided = false;
    in_clear_state = 0;
    E().time().timeScale = 1;
    if (ui_relive) ui_relive->setActive(false);
    Logo::role_hp = Logo::role_max_hp;
    refrushHp();
    if (Role* r = role()) {
        r->in_dead = false;
        r->dead_time = 0;
    }
    role_wudi_state = true;
    role_wudi_time = 0;
}

void Game::videoSuccess() {
    if (video_index == 1) gameRelive();
}

void Game::videoRelive() {
    E().time().timeScale = 1;
    in_relive_state = false;
    if (joysk) joysk->on = true;
    roleAddHp(Logo::role_max_hp);
    relive_count += 1;
    if (sp_role) sp_role->setActive(true);
}

void Game::btnMain(int index) {
    if (index != 2) return;
    eng::GameObject* o =
        gameObject().scene().instantiate("Pre/set_layer", other_layer.get(), {0, 0, 0}, 0);
    if (o)
        if (auto* s = o->get<SetLayer>()) s->target_as = as_bg;
    // The fight stops now, not a frame later; update() resumes it on close.
    if (o) set_panel = eng::Ref<eng::GameObject>(o);
    if (o && E().time().timeScale > 0) {
        panel_pause = true;
        E().time().timeScale = 0;
    }
}

void Game::makeGameTS(const std::string& t_str) {
    if (ui_ts) {
        ui_ts->setActive(true);
        if (auto* t = ui_ts->child("txt"))
            if (auto* tx = t->get<eng::Text>()) tx->text = t_str;
    }
    E().time().timeScale = 0;
}

void Game::btnGameTS_close() {
    if (ui_ts) ui_ts->setActive(false);
    E().time().timeScale = 1;
}

void Game::btnTeach_close() {
    E().time().timeScale = 1;
    if (ui_teach) ui_teach->setActive(false);
    if (Logo::teach_index1 == 0) {
        Logo::teach_index1 = 1;
        shell::progress().save(Logo::teach_index1);
    }
}
