// Map travel: the scene start, choosing the next place, building the place
// sprites and the walk.
#include <algorithm>
#include <climits>
#include <string>

#include "engine/engine.h"
#include "engine/assert.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "map/Player.h"
#include "map/SpPlace.h"
#include "rules/places.h"
#include "rules/rewards.h"
#include "shell/Logo.h"

using mapui::show;

namespace {

using rules::isRoom;

eng::Image* imageOf(eng::GameObject* o) { return o ? o->get<eng::Image>() : nullptr; }

}  // namespace

void MyPlay::awake() {
    eng::E().time().targetFrameRate = 60;
    instance = eng::Ref<MyPlay>(this);
    // The tweens are the engine's own and need no set-up.
}

void MyPlay::start() {
    auto& prefs = eng::E().prefs();
    shell::progress().load(prefs, shell::LoadAt::Map);
    Logo::resetDay();  // a day may have passed in the battle, or overnight
    // Saved values the map cannot use: below 0 (never written so), and
    // volleys past a full circle of shots (36 at 10 degrees).
    ClampedValues clamped;
    auto keep = [&](const std::string& key, int& field, int hi) {
        clamped.keep(key, field, 0, hi, std::clamp(field, 0, hi));
    };
    for (const rules::AttributeDef& d : rules::kAttributes)
        keep(d.key, total_role_value[size_t(d.attr)], d.attr == rules::kVolleyShots ? rules::kMaxVolleyShots : INT_MAX);
    keep("total_gold", total_gold, INT_MAX);
    clamped.log();

    if (eng::Image* bg = map_bg.get()) bg->textureOffset = {0, 0};
    addPlace(true);
    is_walk_ing = false;
    map_offx = 0;
    initGameBtn();
    // Closed at a gate, or in its battle before it was decided: the gate
    // asks again.
    if (shell::progress().gate_open == 1 && rules::isGate(Logo::game_place_index)) {
        show(btn_go, false);
        show(btn_think, false);
        askAtGate();
    }
    show(efx_flash, false);
    show(ui_role, false);
    show(btn_screen, false);
    show(ui_think, false);
    show(ui_teach, false);
    mapui::setText(txt_hp, std::to_string(getRoleValue(rules::index(rules::Attr::Health))));
    mapui::setText(txt_gold, std::to_string(total_gold));
    readCSV();
    playSound(as_bg);
    if (Logo::teach_index0 == 0) {
        Logo::teach_index0 = 1;
        shell::progress().save(Logo::teach_index0);
        show(ui_teach, true);
    }
}

void MyPlay::fixedUpdate() {
    if (!is_walk_ing) return;
    map_offx += 0.004f * float(walk_pace);
    if (eng::Image* bg = map_bg.get()) bg->textureOffset = {map_offx, 0};
}

void MyPlay::btnGo() {
    if (is_walk_ing) return;
    playSound(as_btn);
    Logo::cell_count = eng::satAdd(Logo::cell_count, 1);
    shell::progress().save(Logo::cell_count);
    game_move_step = 1;
    const int n = Logo::cell_count;
    auto& rng = eng::E().rng();
    const int kind = rules::placeKindFor(n, [&](int lo, int hi) { return rng.range(lo, hi); });
    Logo::game_place_index = kind;
    // The place too: a reload shows where the hero stands (and finds a gate
    // still to be resolved there).
    shell::progress().save(Logo::game_place_index);
    eng::log("game_place_index = " + std::to_string(kind));
    addPlace(false);
    roleWalk();
    show(btn_go, false);
    show(btn_think, false);
}

void MyPlay::addPlace(bool is_start) {
    eng::GameObject* layer = event_layer.get();
    JH_ASSERT(layer, "the map scene wires its event layer");
    if (!layer) return;
    const int kind = Logo::game_place_index;
    const float x = is_start ? 0.0f : SpPlace::kEdgeX;
    const int state = is_start ? 2 : 0;
    eng::Scene& sc = layer->scene();
    if (isRoom(kind)) {
        eng::GameObject* room = sc.instantiate("Pre/sp_room", layer, {x, 215, 0});
        if (room)
            if (auto* sp = room->get<SpPlace>()) sp->move_index = state;
        addTopPlace(is_start);
        return;
    }
    eng::GameObject* place = sc.instantiate("Pre/sp_place", layer, {x, 340, 0});
    JH_ASSERT(place, "Pre/sp_place is registered with the map");
    if (!place) return;
    if (auto* sp = place->get<SpPlace>()) sp->move_index = state;
    eng::GameObject* pai = place->child("img_pai");
    show(pai, false);
    if (rules::isGate(kind)) {
        show(pai, true);
        if (eng::Image* im = imageOf(pai)) im->picture = "app/img_bang" + std::to_string(kind + 2);
    } else if (eng::Image* im = imageOf(place)) {
        im->picture = "app/img_place" + std::to_string(kind) + "_0";
    }
}

void MyPlay::addTopPlace(bool is_start) {
    const int kind = Logo::game_place_index;
    const char* sign = kind == 3   ? "app/img_room10"
                       : kind == 6 ? "app/img_room11"
                       : kind == 7 ? "app/img_room12"
                                   : nullptr;
    eng::GameObject* layer = top_layer.get();
    if (!sign || !layer) return;
    const float x = is_start ? 0.0f : SpPlace::kEdgeX;
    eng::GameObject* top = layer->scene().instantiate("Pre/sp_room_top", layer, {x, 0, 0});
    JH_ASSERT(top, "Pre/sp_room_top is registered with the map");
    if (!top) return;
    if (auto* sp = top->get<SpPlace>()) sp->move_index = is_start ? 2 : 0;
    if (eng::Image* im = imageOf(top->child("img_pai"))) im->picture = sign;
}

void MyPlay::roleWalk() {
    walk_pace = roadPace();
    if (Player* p = sp_player.get()) {
        p->spMove();
        if (eng::Skeleton* s = p->sp_efx.get()) s->speed = float(walk_pace);  // the stride keeps up with the road
    }
    is_walk_ing = true;
    refrushRoad();
}

void MyPlay::roleStopMove() {
    // Every sprite that slid ends its move in the same frame (the place
    // arriving, the one leaving, a room's porch with each): the first ends
    // the walk and deals the arrival once; the others find the walk over.
    // Dealt twice, the second draw replaced the first's text but not all it
    // had done (a 繼續前行 left beside the replies, a scene's props under
    // another scene's words).
    if (!is_walk_ing) return;
    is_walk_ing = false;
    if (Player* p = sp_player.get()) {
        p->spStay();
        if (eng::Skeleton* s = p->sp_efx.get()) s->speed = 1;
    }
    dealArrive();
}

void MyPlay::initGameBtn() {
    show(btn_go, true);
    show(btn_think, true);
    show(txt_info, false);
    show(btn_choose0, false);
    show(btn_choose1, false);
    show(btn_select0, false);
    show(btn_select1, false);
    show(ui_get, false);
    refrushRoad();
    show(ui_road, true);
}

int MyPlay::roadPace() { return shell::progress().road_speed == 2 ? 2 : 1; }

int MyPlay::movesToGate(int cell_count) { return rules::movesToGate(cell_count); }

std::string MyPlay::placeName(int kind) { return rules::placeName(kind); }

void MyPlay::refrushRoad() {
    eng::GameObject* card = ui_road.get();
    JH_ASSERT(card, "the map scene wires its road card");
    if (!card) return;
    const int kind = Logo::game_place_index;
    mapui::setText(card->findDeep("txt_place"), (is_walk_ing ? "前往　" : "此處　") + placeName(kind));
    std::string gate;
    if (is_walk_ing && rules::isGate(kind)) {
        gate = "山門就在前方";
    } else {
        gate = "再走 " + std::to_string(movesToGate(Logo::cell_count)) + " 步，便到下一座山門";
    }
    mapui::setText(card->findDeep("txt_gate"), gate);
    eng::GameObject* attrsText = card->findDeep("txt_attrs");
    const std::string hint = meditationHint();
    if (auto* t = attrsText ? attrsText->get<eng::Text>() : nullptr)
        t->color = hint.empty() ? eng::Color{34, 28, 24, 255} : eng::Color{190, 48, 36, 255};
    if (!hint.empty()) {
        mapui::setText(attrsText, hint);
        return;
    }
    std::string attrs;
    for (int i = 0; i < 4; ++i)
        attrs +=
            std::string(i ? "　" : "") + rules::kAttributes[size_t(i)].name + " " + std::to_string(getRoleValue(i));
    mapui::setText(attrsText, attrs + "\n" + rules::kRankLabel + "　" +
                                  xiuweiTitle(getRoleValue(rules::index(rules::Attr::Rank))));
}

int MyPlay::hinted_gate = -1;
int MyPlay::hinted_at = -1;

std::string MyPlay::meditationHint() {
    // Meditating before a gate is what wins it, and nothing else on the road
    // says so: tell it once on the way to each gate, at the first stop within
    // five moves of it while a meditation of today is still unused.
    const bool unused = Logo::free_think == 0 || Logo::video_think == 0;
    const int toGate = movesToGate(Logo::cell_count);
    const int gateAt = Logo::cell_count + toGate;
    if (!unused || toGate > 5) return "";
    if (hinted_gate != gateAt) {
        hinted_gate = gateAt;
        hinted_at = Logo::cell_count;
    }
    if (hinted_at != Logo::cell_count) return "";
    const bool rankToGain = getRoleValue(rules::index(rules::kMeditationLevel)) < rules::kTopRank;
    return rankToGain ? "山門將近，今日尚未打坐，不妨先打坐：\n修為每進一層，戰鬥中每輪便多發一枚飛鏢。"
                      : "山門將近，今日尚未打坐，不妨先打坐：\n根骨、力道、內力、輕功之一可長一分。";
}

void MyPlay::btnTeach() { show(ui_teach, false); }

void MyPlay::playSound(const eng::Ref<eng::AudioSource>& as) const {
    if (Logo::is_sound != 1) return;
    if (eng::AudioSource* a = as.get()) a->play();
}
