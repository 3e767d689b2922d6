// Place encounters: what happens when a walk ends, the replies of the bamboo
// forest and the cave, the characters' tests, the clinic and the shop, the
// sect gates and the set-up of a battle.
#include <algorithm>
#include <string>
#include <vector>

#include "map/ChoiceCheck.h"
#include "map/EventTable.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "map/TableChecker.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"

using mapui::setLabel;
using mapui::setText;
using mapui::show;

namespace {

struct SectGate {
    const char* prompt;
    int enemy;
    int boss;
};
// Place kinds 8 to 11.
const SectGate kGates[4] = {
    {"你被昆仑派擋住了去路，你決定", 7, 10},
    {"你被崆峒派擋住了去路，你決定", 13, 9},
    {"你被武当派擋住了去路，你決定", 15, 8},
    {"你被少林派擋住了去路，你決定", 14, 11},
};
const char* const kFight = "上山討教";
const char* const kPay = "交錢通過（扣除身上所有銀子）";
const char* const kPaid = "交出了全部錢財！";

// Characters met at each place kind.
const std::vector<int> kNpcZhulin{1, 2, 4, 8, 10};  // bamboo forest, second leg
const std::vector<int> kNpcDongxue{1, 2, 4, 5, 9};  // cave, second leg
const std::vector<int> kNpcKind3{3, 5};
const std::vector<int> kNpcKind4{1, 3, 5, 6, 7, 8, 10};
const std::vector<int> kNpcKind5{1, 4, 5, 6, 7, 8};

bool isGate(int kind) { return kind >= 8 && kind <= 11; }

// The badge over select button 0 that tells its check; hidden when the
// choice tests nothing.
void showCheck(const eng::Ref<eng::GameObject>& btn, const choice::Check& c) {
    eng::GameObject* badge = mapui::part(btn, "ui_check");
    if (!badge) return;
    badge->setActive(c.shown);
    if (!c.shown) return;
    if (eng::GameObject* t = badge->child("txt_check"))
        if (auto* tx = t->get<eng::Text>()) {
            tx->text = c.text();
            tx->color = c.met ? eng::Color{38, 110, 84, 255} : eng::Color{190, 48, 36, 255};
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
    setText(txt_info, "奇遇的記載「" + l.file + "」殘缺無法讀取，只好繼續趕路。若一再如此，請重新安裝遊戲。");
    show(btn_select0, false);
    show(btn_select1, false);
    show(btn_choose0, false);
    show(btn_choose1, false);
    removeNpc();
    show(btn_screen, true);
    return true;
}

namespace {

}  // namespace

void MyPlay::dealArrive() {
    const int kind = Logo::game_place_index;
    if (kind == 1 || kind == 2) {
        if (game_move_step == 1) makeChoose();
        if (game_move_step == 2) startNpcEvent(kind == 1 ? kNpcZhulin : kNpcDongxue);
    } else if (kind == 3) {
        startNpcEvent(kNpcKind3);
    } else if (kind == 4) {
        startNpcEvent(kNpcKind4);
    } else if (kind == 5) {
        startNpcEvent(kNpcKind5);
    } else if (kind == 6) {
        startNpcEvent({6});
    } else if (kind == 7) {
        startNpcEvent({7});
    } else if (isGate(kind)) {
        show(txt_info, true);
        show(ui_road, false);
        show(btn_select0, true);
        show(btn_select1, true);
        setText(txt_info, kGates[kind - 8].prompt);
        showCheck(btn_select0, {});
        setLabel(btn_select0, kFight);
        setLabel(btn_select1, kPay);
    }
    // Kind 0, the roadside start: nothing happens there.
}

void MyPlay::startNpcEvent(const std::vector<int>& list) {
    auto& rng = eng::E().rng();
    game_npc_index = list[size_t(rng.range(0, int(list.size())))];
    game_npc_rand_id = rng.range(0, 5);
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
    // One figure on the map at a time, even when an arrival runs twice.
    removeNpc();
    eng::GameObject* layer = sp_layer.get();
    if (!layer) return;
    const float y = (index == 9 || index == 10) ? 0.0f : -55.0f;
    eng::GameObject* npc = layer->scene().instantiate("Pre/npc" + std::to_string(index), layer, {100, y, 0});
    if (!npc) return;
    if (auto* sk = npc->getInChildren<eng::Skeleton>()) sk->play("dj", false);
}

void MyPlay::makeSelect() {
    const int kind = Logo::game_place_index;
    if (kind == 6 || kind == 7) {
        if (dealMissingPart(kind == 6 ? yiguan_data : shangpu_data, kind == 6 ? 1 : 0, 0)) return;
    } else {
        static const EventTable none;
        const int t = std::clamp(game_npc_index - 1, 0, 9);
        const EventTable& table = size_t(t) < npc_data.size() && t == game_npc_index - 1 ? npc_data[size_t(t)] : none;
        if (dealMissingPart(table, size_t(4 + t), game_npc_rand_id)) return;
    }
    show(txt_info, true);
    show(ui_road, false);
    show(btn_select0, true);
    show(btn_select1, true);
    if (kind == 6 || kind == 7) {
        const EventTable& t = kind == 6 ? yiguan_data : shangpu_data;
        setText(txt_info, tables::cell(t, 2, 0));
        setLabel(btn_select0, tables::cell(t, 2, 1));
        setLabel(btn_select1, tables::cell(t, 2, 2));
        showCheck(btn_select0, {});
    } else {
        setText(txt_info, getData_npc_str(2, 0));
        setLabel(btn_select0, getData_npc_str(2, 1));
        setLabel(btn_select1, getData_npc_str(2, 2));
        showCheck(btn_select0, choice::of(getData_npc_str(1, 3), getData_npc_value(1, 4), total_role_value, total_gold));
    }
}

void MyPlay::makeChoose() {
    show(txt_info, true);
    show(ui_road, false);
    show(btn_choose0, true);
    show(btn_choose1, true);
    const int kind = Logo::game_place_index;
    if (kind != 1 && kind != 2) return;
    const EventTable& t = kind == 1 ? zhulin_data : dongxue_data;
    const int s = eng::E().rng().range(0, 10);
    if (dealMissingPart(t, kind == 1 ? 3 : 2, s)) return;
    std::vector<std::string> replies;
    for (int i = 1; i <= 4; ++i) replies.push_back(tables::cell(t, 1, 5 * s + i));
    std::vector<std::string> shuffled = RandomSortList(replies);
    setText(txt_info, tables::cell(t, 1, 5 * s));
    setLabel(btn_choose0, shuffled[0]);
    setLabel(btn_choose1, shuffled[1]);
}

void MyPlay::btnChoose() {
    playSound(as_btn);
    const int kind = Logo::game_place_index;
    if (kind != 1 && kind != 2) return;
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
    if (kind == 6 || kind == 7) {
        const EventTable& t = kind == 6 ? yiguan_data : shangpu_data;
        if (index == 1) {
            setText(txt_info, tables::cell(t, 2, 4));
        } else if (index == 0) {
            video_index = kind == 6 ? 1 : 2;
            if (AdsManager* ads = AdsManager::Instance())
                ads->ShowRewardVideo(0, eng::guarded(this, [](MyPlay& m) { m.videoSuccess(); }));
        }
    } else if (isGate(kind)) {
        if (index == 1) {
            dealGold(-total_gold);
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
    const SectGate& g = kGates[Logo::game_place_index - 8];
    Logo::battle_index = 10;
    Logo::enemy_id_list = {g.enemy};
    Logo::all_boss_index = g.boss;
    const int a = Logo::cell_count / 15;
    Logo::all_enemy_max_hp = a + 1;
    Logo::all_boss_hp = a + 1;
    Logo::all_enemy_min_hp = a + 1;
    Logo::game_need_kill = 5 * a + 5;
    Logo::all_role_atk = getRoleValue(1);
    // A hero whose 根骨 has fallen to 0 still enters with 1 health: with 0 it
    // would fall at once, and revival (which refills to the maximum) could
    // never bring it back.
    Logo::role_max_hp = std::max(1, getRoleValue(0));
    Logo::all_role_shoot_num = getRoleValue(4);
    eng::E().loadScene("Game");
}

void MyPlay::removeNpc() {
    eng::GameObject* layer = sp_layer.get();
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
