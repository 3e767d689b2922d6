// Battle controller: the end of the battle, its panels, revival, and the HUD's
// settings, tip and teach panels.
#include <algorithm>
#include <string>

#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/assert.h"
#include "engine/engine.h"
#include "rules/places.h"
#include "rules/sects.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/SetLayer.h"

using eng::E;

namespace {

// The sect of a gate's place kind (0..3 in rules::kSects), or -1.
int sectOf(int place) {
    for (size_t i = 0; i < rules::kSects.size(); ++i)
        if (rules::kSects[i].place == place) return int(i);
    return -1;
}
const char* sectName(int sect) { return rules::kSects[size_t(sect)].name; }

std::string seconds(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " 秒"; }

void setText(eng::GameObject* panel, const std::string& name, const std::string& str) {
    if (!panel) return;
    if (eng::GameObject* o = panel->findDeep(name))
        if (auto* t = o->get<eng::Text>()) t->text = str;
}

}  // namespace

void Game::creditBattle(bool won) {
    // A won battle used to add nothing while a lost one, left, added its
    // cultivation: now both pay the same, and only once a battle (a revival
    // then a victory does not pay twice).
    if (xiuwei_credited) return;
    xiuwei_credited = true;
    Logo::useXiuWei(game_get_xiuwei);
    shell::Progress& p = shell::progress();
    if (!won) {
        p.battles_lost = eng::satAdd(p.battles_lost, 1);
        p.save(p.battles_lost);
        return;
    }
    p.battles_won = eng::satAdd(p.battles_won, 1);
    p.save(p.battles_won);
    const int sect = sectOf(Logo::game_place_index);
    if (sect < 0) return;
    const size_t i = size_t(sect);
    p.seal_wins[i] = eng::satAdd(p.seal_wins[i], 1);
    p.save(p.seal_wins, i);
    const int tenths = std::max(1, int(battle_time * 10 + 0.5f));
    if (p.best_tenths[i] == 0 || tenths < p.best_tenths[i]) {
        p.best_tenths[i] = tenths;
        p.save(p.best_tenths, i);
    }
}

void Game::refrushEndPanel(bool firstSeal) {
    eng::GameObject* panel = ui_end.get();
    JH_ASSERT(panel, "the battle scene wires its end panel");
    if (!panel) return;
    const int sect = sectOf(Logo::game_place_index);
    const int tenths = int(battle_time * 10 + 0.5f);
    std::string result = "擊退 " + std::to_string(game_kill_num) + " 人　歷時 " + seconds(tenths) + "\n修為 +" +
                         std::to_string(game_get_xiuwei) + "　累計 " + std::to_string(Logo::total_xiuwei);
    setText(panel, "txt_result", result);
    std::string seal;
    if (sect >= 0) {
        const shell::Progress& p = shell::progress();
        seal = firstSeal ? std::string("初得") + sectName(sect) + "派印記"
                         : std::string(sectName(sect)) + "派已勝 " + std::to_string(p.seal_wins[size_t(sect)]) + " 回";
    }
    // Written top to bottom, as a seal is cut.
    const std::string name = sect >= 0 ? sectName(sect) : "";
    setText(panel, "txt_seal_name", name.size() == 6 ? name.substr(0, 3) + "\n" + name.substr(3) : name);
    setText(panel, "txt_seal", seal);
    setText(panel, "txt_next", "再走 " + std::to_string(rules::movesToGate(Logo::cell_count)) + " 步，便到下一座山門");
}

void Game::refrushRelivePanel() {
    eng::GameObject* panel = ui_relive.get();
    JH_ASSERT(panel, "the battle scene wires its relive panel");
    if (!panel) return;
    setText(panel, "txt_info",
            gold_lost > 0 ? "銀子 -" + std::to_string(gold_lost) + "，盡數失落。" : "身上已無銀子可失。");
    setText(panel, "txt_keep",
            "閉目調息片刻，便可重振旗鼓再戰；\n就此下山，仍得修為 +" + std::to_string(game_get_xiuwei) +
                "，\n武藝分毫不減，山門也算過了。");
}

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
        const int sect = sectOf(Logo::game_place_index);
        const bool firstSeal = sect >= 0 && shell::progress().seal_wins[size_t(sect)] == 0;
        creditBattle(true);
        refrushEndPanel(firstSeal);
        if (ui_end) ui_end->setActive(true);
    } else {
        shell::Progress& p = shell::progress();
        gold_lost = p.total_gold;
        p.dealGold(-p.total_gold);
        refrushRelivePanel();
        if (ui_relive) ui_relive->setActive(true);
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
        creditBattle(false);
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
    eng::GameObject* o = gameObject().scene().instantiate("Pre/set_layer", other_layer.get(), {0, 0, 0}, 0);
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
