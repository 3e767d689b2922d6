// Place encounters: what happens when a walk ends, the replies of the bamboo
// forest and the cave, the characters' tests, the clinic and the shop, the
// sect gates and the set-up of a battle.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/assert.h"
#include "engine/engine.h"
#include "engine/text_flow.h"
#include "map/ChoiceCheck.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "rules/EventTable.h"
#include "rules/TableChecker.h"
#include "rules/characters.h"
#include "rules/places.h"
#include "rules/sects.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"

using mapui::leadTo;
using mapui::setLabel;
using mapui::setText;
using mapui::show;

namespace {

const char* const kFight = "上山討教";
const char* const kPay = "交錢通過（扣除身上所有銀子）";
const char* const kPaid = "交出了全部錢財！";

using rules::isGate;

// The badge over select button 0 that tells its check; hidden when the
// choice tests nothing.
void showCheck(const eng::Ref<eng::GameObject>& btn, const choice::Check& c) {
    eng::GameObject* badge = mapui::part(btn, "ui_check");
    JH_ASSERT(badge, "every choice button's template has its ui_check badge");
    if (!badge) return;
    badge->setActive(c.shown);
    if (!c.shown) return;
    if (eng::GameObject* t = badge->child("txt_check"))
        if (auto* tx = t->get<eng::Text>()) {
            tx->text = c.text();
            tx->color = c.met ? eng::Color{38, 110, 84, 255} : eng::Color{190, 48, 36, 255};
            // Too long for one line (a large text size): what is asked above
            // what the hero has.
            eng::Text line;
            line.text = tx->text;
            line.fontSize = tx->fontSize;
            const float w = eng::laidOutSize(line, eng::readingSize(line), eng::canvasScreenScale(*t)).x;
            if (auto* strip = badge->get<eng::Image>(); strip && w > strip->size.x - 8)
                if (size_t cut = tx->text.find("」"); cut != std::string::npos) tx->text.insert(cut + 3, "\n");
        }
}

// The same slip over the fight button at a gate: what the battle asks, so
// the choice between fighting and paying is not made blind.
void showGateAsk(const eng::Ref<eng::GameObject>& btn, const rules::Difficulty& d) {
    eng::GameObject* badge = mapui::part(btn, "ui_check");
    if (!badge) return;
    badge->setActive(true);
    if (eng::GameObject* t = badge->child("txt_check"))
        if (auto* tx = t->get<eng::Text>()) {
            tx->text = "須擊退 " + std::to_string(d.killTarget) + " 人，對手氣血各 " + std::to_string(d.enemyMaxHp);
            tx->color = eng::Color{34, 28, 24, 255};
        }
}

// Layout of each table, in the loader's order: shop, clinic, cave, grove, npc1..10.
const tables::Layout& layoutAt(size_t i) { return tables::layouts()[i]; }

}  // namespace

bool MyPlay::dealMissingPart(const EventTable& t, size_t layout, int unit) {
    const tables::Layout& l = layoutAt(layout);
    if (tables::unitPresent(t, l, unit)) return false;
    // Blank texts on blank buttons tell the player nothing: say what is
    // missing and let the walk go on.
    show(txt_info, true);
    show(ui_road, false);
    setText(txt_info, "奇遇的記載「" + l.file +
                          "」殘缺無法讀取，只好繼續趕路。若一再如此，請重新安裝遊戲（網頁版請重新整理頁面）。");
    show(btn_select0, false);
    show(btn_select1, false);
    show(btn_choose0, false);
    show(btn_choose1, false);
    removeNpc();
    show(btn_screen, true);
    return true;
}

void MyPlay::dealArrive() {
    const int kind = Logo::game_place_index;
    if (rules::hasTwoLegs(kind)) {
        if (game_move_step == 1) makeChoose();
        if (game_move_step == 2) startNpcEvent(rules::charactersAt(kind));
    } else if (!rules::charactersAt(kind).empty()) {
        startNpcEvent(rules::charactersAt(kind));
    } else if (isGate(kind)) {
        shell::Progress& p = shell::progress();
        p.gate_open = 1;
        p.save(p.gate_open);
        askAtGate();
    }
    // Kind 0, the roadside start: nothing happens there.
}

void MyPlay::askAtGate() {
    const int kind = Logo::game_place_index;
    show(txt_info, true);
    show(ui_road, false);
    show(btn_select0, true);
    show(btn_select1, true);
    setText(txt_info, rules::sectAt(kind).prompt);
    showGateAsk(btn_select0, rules::difficultyAt(Logo::cell_count));
    setLabel(btn_select0, kFight);
    leadTo(btn_select0, "Game");
    setLabel(btn_select1, kPay);
}

void MyPlay::startNpcEvent(const std::vector<int>& list) {
    auto& rng = eng::E().rng();
    game_npc_index = list[size_t(rng.range(0, int(list.size())))];
    game_npc_rand_id = rng.range(0, rules::kVariants);
    if (eng::Skeleton* fx = efx_flash.get()) {
        fx->gameObject().setActive(true);
        fx->play("efx_flash", true);
        fx->addCompleteListener(this, [self = eng::Ref<MyPlay>(this)](const std::string& clip) {
            if (MyPlay* m = self.get()) m->flashOverEvent("complete", clip);
        });
        playSound(as_flash);
        // Without its clip the flash never completes; go on at once rather
        // than leave the encounter hanging.
        if (!fx->playing()) flashOverEvent("complete", "efx_flash");
    } else {
        playSound(as_flash);
        flashOverEvent("complete", "efx_flash");
    }
}

void MyPlay::flashOverEvent(const std::string& type, const std::string& animation) {
    (void)type;
    if (animation != "efx_flash") return;
    show(efx_flash, false);
    addNpc(game_npc_index);
    makeSelect();
}

void MyPlay::addNpc(int index) {
    // One figure on the map at a time, even when several are asked in one frame.
    removeNpc();
    eng::GameObject* layer = sp_layer.get();
    JH_ASSERT(layer, "the map scene wires its figure layer");
    if (!layer) return;
    eng::GameObject* npc =
        layer->scene().instantiate("Pre/" + rules::characterName(index), layer, {100, rules::figureY(index), 0});
    JH_ASSERT(npc, "every character's template Pre/npcK is registered with the map");
    if (!npc) return;
    if (auto* sk = npc->getInChildren<eng::Skeleton>()) sk->play("dj", false);
}

void MyPlay::makeSelect() {
    const int kind = Logo::game_place_index;
    if (kind == rules::kClinic || kind == rules::kShop) {
        if (dealMissingPart(kind == rules::kClinic ? yiguan_data : shangpu_data, kind == rules::kClinic ? 1 : 0, 0))
            return;
    } else {
        static const EventTable none;
        const int t = std::clamp(game_npc_index - 1, 0, rules::kCharacterCount - 1);
        const EventTable& table = size_t(t) < npc_data.size() && t == game_npc_index - 1 ? npc_data[size_t(t)] : none;
        if (dealMissingPart(table, size_t(rules::kPlaceTables + t), game_npc_rand_id)) return;
    }
    show(txt_info, true);
    show(ui_road, false);
    show(btn_select0, true);
    show(btn_select1, true);
    leadTo(btn_select0, "");
    if (kind == rules::kClinic || kind == rules::kShop) {
        const EventTable& t = kind == rules::kClinic ? yiguan_data : shangpu_data;
        setText(txt_info, tables::cell(t, 2, 0));
        setLabel(btn_select0, tables::cell(t, 2, 1));
        setLabel(btn_select1, tables::cell(t, 2, 2));
        showCheck(btn_select0, {});
    } else {
        setText(txt_info, getData_npc_str(2, 0));
        setLabel(btn_select0, getData_npc_str(2, 1));
        setLabel(btn_select1, getData_npc_str(2, 2));
        showCheck(btn_select0,
                  choice::of(getData_npc_str(1, 3), getData_npc_value(1, 4), total_role_value, total_gold));
    }
}

void MyPlay::makeChoose() {
    show(txt_info, true);
    show(ui_road, false);
    show(btn_choose0, true);
    show(btn_choose1, true);
    const int kind = Logo::game_place_index;
    if (!rules::hasTwoLegs(kind)) return;
    const EventTable& t = kind == rules::kGrove ? zhulin_data : dongxue_data;
    const int s = eng::E().rng().range(0, rules::kSituations);
    if (dealMissingPart(t, kind == 1 ? 3 : 2, s)) return;
    std::vector<std::string> replies;
    for (int i = 1; i < rules::kSituationRows; ++i)
        replies.push_back(tables::cell(t, 1, rules::kSituationRows * s + i));
    std::vector<std::string> shuffled = RandomSortList(replies);
    setText(txt_info, tables::cell(t, 1, rules::kSituationRows * s));
    setLabel(btn_choose0, shuffled[0]);
    setLabel(btn_choose1, shuffled[1]);
    if (stage_scene) stage_scene(*this, kind, s);
}

void MyPlay::btnChoose() {
    playSound(as_btn);
    const int kind = Logo::game_place_index;
    if (!rules::hasTwoLegs(kind)) return;
    // The second leg of the visit: a place of the same kind, not a new move.
    game_move_step = 2;
    addPlace(false);
    show(btn_choose0, false);
    show(btn_choose1, false);
    show(txt_info, false);
    roleWalk();
}

void MyPlay::btnSelect(int index) {
    playSound(as_btn);
    const int kind = Logo::game_place_index;
    if (kind == rules::kClinic || kind == rules::kShop) {
        const EventTable& t = kind == rules::kClinic ? yiguan_data : shangpu_data;
        if (index == 1) {
            setText(txt_info, tables::cell(t, 2, 4));
        } else if (index == 0) {
            video_index = kind == rules::kClinic ? 1 : 2;
            if (AdsManager* ads = AdsManager::Instance())
                ads->ShowRewardVideo(0, eng::guarded(this, [](MyPlay& m) { m.videoSuccess(); }));
        }
    } else if (isGate(kind)) {
        if (index == 1) {
            dealGold(-total_gold);
            shell::Progress& p = shell::progress();
            p.gate_open = 0;
            p.save(p.gate_open);
            setText(txt_info, kPaid);
        } else if (index == 0) {
            startBattle();
        }
    } else if (index == 0 || index == 1) {
        const std::string t = getData_npc_str(1, 3);
        const int h = getData_npc_value(1, 4);
        int row = 5;
        if (index == 0) {
            eng::log(t);
            // The same judgement the button's badge told.
            row = choice::of(t, h, total_role_value, total_gold).met ? 3 : 4;
        }
        addRoleValue(getData_npc_str(3, row), getData_npc_value(4, row));
        setText(txt_info, getData_npc_str(2, row));
    }
    show(btn_screen, true);
    show(btn_select0, false);
    show(btn_select1, false);
    removeNpc();
}

void MyPlay::startBattle() {
    const rules::Sect& g = rules::sectAt(Logo::game_place_index);
    Logo::battle_index = 10;
    Logo::enemy_id_list = {g.enemy};
    Logo::all_boss_index = g.boss;
    const rules::Difficulty d = rules::difficultyAt(Logo::cell_count);
    Logo::all_enemy_max_hp = d.enemyMaxHp;
    Logo::all_boss_hp = d.bossHp;
    Logo::all_enemy_min_hp = d.enemyMinHp;
    Logo::game_need_kill = d.killTarget;
    Logo::all_role_atk = getRoleValue(rules::index(rules::Attr::Attack));
    // A hero whose 根骨 has fallen to 0 still enters with 1 health: with 0 it
    // would fall at once, and revival (which refills to the maximum) could
    // never bring it back.
    Logo::role_max_hp = std::max(1, getRoleValue(rules::index(rules::Attr::Health)));
    Logo::all_role_shoot_num = getRoleValue(rules::index(rules::kVolleyShots));
    eng::E().loadScene("Game");
}

void MyPlay::removeNpc() {
    eng::GameObject* layer = sp_layer.get();
    JH_ASSERT(layer, "the map scene wires its figure layer");
    if (!layer) return;
    // The look-up also finds a figure made this frame, not yet in the layer's
    // child list.
    for (eng::GameObject* o : layer->scene().findObjectsWithTag("npc", layer)) o->destroy();
}

int MyPlay::npcCount() const {
    eng::GameObject* layer = sp_layer.get();
    return layer ? int(layer->scene().findObjectsWithTag("npc", layer, true).size()) : 0;
}

void MyPlay::btnScreen() {
    show(btn_screen, false);
    initGameBtn();
}
