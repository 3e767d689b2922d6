// The map scene "MyPlay": a road through ink-wash country, the walker, the
// places that slide past, the encounter controls and the three panels; and the
// templates of the places and of the ten wandering characters.
//
// Canvas coordinates: 1080 x 1920 reference pixels, origin at the centre, +y
// up. The road of map/map_bg runs from y -23 (far side) to y -249 (near side);
// the walker's and the characters' feet stand on it at about y -190.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/staging.h"
#include "content/ui_kit.h"
#include "engine/assert.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "map/MyPlay.h"
#include "map/Player.h"
#include "map/SpPlace.h"
#include "rules/characters.h"
#include "rules/attributes.h"
#include "rules/places.h"
#include "shell/Logo.h"

namespace content {

namespace {

using eng::GameObject;
using eng::Vec2;

// Layer positions (the places are put at y 340, rooms at 215 and top pieces at
// 0 relative to their layers).
const Vec2 kEventLayer{0, -40};
const Vec2 kTopLayer{0, 8};
constexpr float kFigureScale = 0.7f;  // walker and characters against 700 px places
const Vec2 kWalker{-200, -77};        // feet at y -190
const Vec2 kSpLayer{0, -38};          // characters at (100, -55) have their feet at y -190
const Vec2 kFlash{70, -70};
constexpr float kGoX = 195;  // 打坐 (260 wide) + a gap of 130 + 出發 (400 wide), centred
constexpr float kThinkX = kGoX - 200 - 130 - 130;

const char* const kTeachText =
    "按「出發」沿路前行，每走一步都會遇到新的去處：竹林、山洞、客棧、渡口與路口。\n"
    "遇人時，兩個選擇各有得失；力道、內力、輕功或銀子夠了，才闖得過考驗。\n"
    "在醫館與商鋪閉目靜候片刻，便有好處。\n"
    "走到四大門派的山門前，可以上山討教進入戰鬥，或交出身上所有銀子通過。\n"
    "每天可「打坐」兩次：一次靜坐吐納，一次閉目調息，都能提升修為；修為越高，戰鬥中一次發出的飛鏢越多。";

GameObject* label(GameObject* parent, const std::string& name, const std::string& str, Vec2 pos, float size,
                  eng::Color color = ui_kit::kInk, Vec2 box = {0, 0}, eng::Align align = eng::Align::Center) {
    return ui_kit::text(parent, name, str, pos, size, box, color, align);
}

// ---------------------------------------------------------------------------
// Templates

void buildSpPlace(GameObject& root) {
    // The picture is the sect gate's; other kinds replace it with their own.
    auto* im = root.add<eng::Image>();
    im->picture = "map/sect_gate";
    im->size = {700, 700};
    // The plaque hangs on the gate's red lintel.
    ui_kit::image(&root, "img_pai", "app/img_bang10", {0, 192}, {300, 117});
    root.add<SpPlace>();
}

// The inn, the clinic and the shop are three buildings: a room place is built
// right after the place kind is chosen, so the kind picks the building.
std::string roomBuilding() {
    switch (Logo::game_place_index) {
        case rules::kClinic: return "clinic";
        case rules::kShop: return "shop";
        default: return "inn";
    }
}

void buildSpRoom(GameObject& root) {
    auto* im = root.add<eng::Image>();
    im->picture = "map/room_" + roomBuilding();
    im->size = {800, 760};
    GameObject* pai = ui_kit::image(&root, "img_pai", "", {0, 250}, {300, 110});
    pai->setActive(false);
    root.add<SpPlace>();
}

void buildSpRoomTop(GameObject& root) {
    // The porch in front of the room; the walker passes beneath it.
    auto* im = root.add<eng::Image>();
    im->picture = "map/room_top_" + roomBuilding();
    im->size = {800, 380};
    ui_kit::image(&root, "img_pai", "app/img_room10", {0, 95}, {300, 110});
    root.add<SpPlace>();
}

// A character as its variant's text has it (content/staging): the figure in
// its pose, with the props behind it drawn first and those in front after.
void buildNpc(GameObject& root, int k) {
    root.tag = "npc";
    // The doctor in the clinic and the merchant in the shop keep to their
    // counters: their tables' variants are told on the road only.
    const bool room = Logo::game_place_index == rules::kClinic || Logo::game_place_index == rules::kShop;
    int variant = -1;
    if (MyPlay* m = MyPlay::share(); m && m->game_npc_index == k && !room) variant = m->game_npc_rand_id;
    const Staging& st = stagingFor(k, variant);
    const float feet = rules::isTall(k) ? -rules::kTallLift : 0.0f;  // below a taller figure's origin
    const float lift = poseLift(st.pose);
    auto addProps = [&](bool behind) {
        for (const auto& name : st.props) {
            const Prop* p = findProp(name);
            if (!p || p->picture.empty() || p->behind != behind) continue;
            ui_kit::image(&root, "prop_" + name, p->picture, {p->pos.x, p->pos.y + feet + lift}, p->size);
        }
    };
    addProps(true);
    GameObject* fig = root.scene().create("figure", &root);
    fig->setLocalPosition({0, lift, 0});
    auto* sk = fig->add<eng::Skeleton>();
    sk->rig = poseRig(k, st.pose);
    sk->play("dj", false);
    addProps(false);
}

// The props a scene laid on its place, so that a later deal can take them back
// (they may not be in the place's child list yet: made this frame).
struct SceneProps : eng::Component {
    std::vector<eng::Ref<GameObject>> laid;
};

// A grove's or a cave's scene whose text names what the place's picture
// lacks (a stream): the prop joins the place, and slides away with it. A
// new deal on the same place replaces what an earlier one laid.
void stageScene(MyPlay& play, int kind, int scene) {
    GameObject* layer = play.event_layer.get();
    JH_ASSERT(layer, "the map scene wires its event layer");
    if (!layer) return;
    for (GameObject* o : layer->children()) {
        auto* sp = o->get<SpPlace>();
        // the place arriving (its move ends as the scene is chosen) or arrived
        if (!sp || (sp->move_index != 1 && sp->move_index != 2)) continue;
        auto* laid = o->get<SceneProps>();
        if (!laid) laid = o->add<SceneProps>();
        for (auto& r : laid->laid)
            if (GameObject* g = r.get()) g->destroy();
        laid->laid.clear();
        for (const auto& sc : sceneStagings()) {
            if (sc.place != kind || sc.scene != scene) continue;
            for (const auto& name : sc.props)
                if (const Prop* p = findProp(name); p && !p->picture.empty())
                    laid->laid.emplace_back(ui_kit::image(o, "prop_" + name, p->picture, sc.at, p->size));
        }
    }
}

// ---------------------------------------------------------------------------
// Panels

GameObject* buildRolePanel(GameObject* canvas, MyPlay* play) {
    GameObject* p = ui_kit::panel(canvas, "ui_role", {900, 1580});
    label(p, "txt_role_title", "人物", {0, 690}, 68, ui_kit::kVermilion);
    for (int i = 0; i < rules::kAttrCount; ++i) {
        const rules::AttributeDef& d = rules::kAttributes[size_t(i)];
        float y = 560 - i * 100.0f;
        label(p, "txt_name" + std::to_string(i), *d.name ? d.name : rules::kRankLabel, {-200, y}, 52, ui_kit::kInk,
              {240, 90});
        label(p, "txt_value" + std::to_string(i), "", {140, y}, 56, i == 4 ? ui_kit::kVermilion : ui_kit::kInk,
              {420, 90});
    }
    // The journey so far: cultivation won, battles, and a seal for each sect
    // whose gate has been won. A rule and some air keep it apart from the
    // rank just above, so 累積修為 does not read as part of the 修為 row.
    ui_kit::image(p, "rule_record", "", {0, 90}, {640, 4}, {34, 28, 24, 110});
    label(p, "txt_xiuwei_total", "", {0, 25}, 46, ui_kit::kInk, {800, 70});
    label(p, "txt_record", "", {0, -55}, 46, ui_kit::kInk, {800, 70});
    for (int i = 0; i < 4; ++i) {
        GameObject* seal = ui_kit::sealStamp(p, "seal" + std::to_string(i), {-300 + i * 200.0f, -215}, 150, "");
        label(seal, "txt_wins", "", {0, -115}, 34, ui_kit::kInk, {200, 50});
        label(seal, "txt_best", "", {0, -160}, 30, ui_kit::kInk, {200, 50});
    }
    label(p, "txt_role_tip", "根骨是戰鬥中的氣血，\n力道是每一擊的威力，\n修為決定一次發出幾枚飛鏢。", {0, -560}, 42,
          ui_kit::kInk, {780, 170});
    ui_kit::button(p, "btn_role_close", "", {390, 720}, {110, 110}, eng::guarded(play, [](MyPlay& m) { m.btnRole(0); }),
                   "ui/btn_close");
    return p;
}

GameObject* buildThinkPanel(GameObject* canvas, MyPlay* play) {
    GameObject* p = ui_kit::panel(canvas, "ui_think", {880, 1080});
    label(p, "txt_think_title", "打坐修行", {0, 430}, 68, ui_kit::kVermilion);
    label(p, "txt_think_tip", "靜心吐納，修為便能精進。\n每天可靜坐一次，\n再閉目調息一次。", {0, 250}, 40,
          ui_kit::kInk, {760, 160});
    ui_kit::button(p, "btn_make", "靜坐吐納", {0, 20}, {480, 150},
                   eng::guarded(play, [](MyPlay& m) { m.btnThink_press(1); }), "ui/btn_red", 54);
    ui_kit::button(p, "btn_video", "閉目調息", {0, -180}, {480, 150},
                   eng::guarded(play, [](MyPlay& m) { m.btnThink_press(10); }), "ui/btn_ink", 54);
    // Where a used meditation's button was, a plain word that it is used up today.
    label(p, "txt_make_done", "今日已靜坐過，明日再來。", {0, 20}, 44, ui_kit::kInk, {700, 100});
    label(p, "txt_video_done", "今日已調息過，明日再來。", {0, -180}, 44, ui_kit::kInk, {700, 100});
    ui_kit::button(p, "btn_think_close", "", {380, 480}, {110, 110},
                   eng::guarded(play, [](MyPlay& m) { m.btnThink_press(0); }), "ui/btn_close");

    // The result of one meditation, over the panel.
    GameObject* get = ui_kit::panel(p, "get_layer", {720, 560}, true);
    label(get, "txt0", "修為精進", {0, 170}, 64, ui_kit::kVermilion);
    label(get, "txt1", "根基更穩", {0, 170}, 64, ui_kit::kVermilion);
    label(get, "txt_info", "", {0, 30}, 60, ui_kit::kInk, {640, 100});
    ui_kit::button(get, "btn_get_close", "收下", {0, -170}, {340, 130},
                   eng::guarded(play, [](MyPlay& m) { m.btnThink_press(20); }), "ui/btn_red", 52);
    return p;
}

GameObject* buildRewardPanel(GameObject* canvas) {
    // A banner over the road: it takes no presses, so the controls below stay usable.
    GameObject* p = canvas->scene().create("ui_get", canvas);
    p->setLocalPosition({0, -300, 0});
    ui_kit::image(p, "get_bg", "ui/panel", {0, 0}, {620, 190});
    ui_kit::image(p, "get_seal", "ui/seal", {-250, 0}, {110, 110});
    GameObject* t = label(p, "txt_info", "", {50, 0}, 64, ui_kit::kVermilion, {480, 120});
    t->get<eng::Text>()->outline = true;
    // An attribute gone to 0 is said in words, on a strip under the banner.
    GameObject* warn = ui_kit::image(p, "warn_bg", "", {0, -125}, {620, 70}, {34, 28, 24, 225});
    label(warn, "txt_warn", "", {0, 0}, 44, ui_kit::kPaper, {600, 64});
    warn->setActive(false);
    // At a large text size the banner grows about its place, the strip downward.
    ui_kit::flow(p, "get_bg");
    return p;
}

GameObject* buildTeachPanel(GameObject* canvas, MyPlay* play) {
    GameObject* p = ui_kit::panel(canvas, "ui_teach", {900, 1300});
    if (eng::E().pictures().has("ui/teach")) ui_kit::image(p, "teach_art", "ui/teach", {0, 330}, {800, 560});
    label(p, "txt_teach_title", "行走江湖", {0, 560}, 64, ui_kit::kVermilion);
    GameObject* t = label(p, "txt_teach", kTeachText, {0, -190}, 38, ui_kit::kInk, {780, 520}, eng::Align::Left);
    t->get<eng::Text>()->lineSpacing = 1.3f;
    ui_kit::button(p, "btn_teach", "知道了", {0, -530}, {400, 130}, eng::guarded(play, [](MyPlay& m) { m.btnTeach(); }),
                   "ui/btn_red", 52);
    return p;
}

// ---------------------------------------------------------------------------
// The scene

void buildMap(eng::Scene& s) {
    GameObject* cam = s.create("Main Camera");
    cam->add<eng::Camera>();

    GameObject* ctrl = s.create("MyPlay");
    auto* play = ctrl->add<MyPlay>();
    auto audio = [&](const char* name, const char* clip, bool music) {
        auto* a = s.create(name, ctrl)->add<eng::AudioSource>();
        a->clip = clip;
        a->music = music;
        a->loop = music;
        return a;
    };
    play->as_bg = eng::Ref<eng::AudioSource>(audio("as_bg", "bgm_map", true));
    play->as_flash = eng::Ref<eng::AudioSource>(audio("as_flash", "flash", false));
    play->as_btn = eng::Ref<eng::AudioSource>(audio("as_btn", "click", false));

    GameObject* cv = ui_kit::canvas(s, "map_canvas");

    GameObject* bg = ui_kit::image(cv, "map_bg", "map/map_bg", {0, 0}, {1080, 1920});
    auto* bgImage = bg->get<eng::Image>();
    bgImage->tiled = true;
    bgImage->tileSize = {2048, 1920};
    play->map_bg = eng::Ref<eng::Image>(bgImage);

    GameObject* event = s.create("event_layer", cv);
    event->setLocalPosition({kEventLayer.x, kEventLayer.y, 0});
    play->event_layer = eng::Ref<GameObject>(event);

    GameObject* walker = s.create("sp_player", cv);
    walker->setLocalPosition({kWalker.x, kWalker.y, 0});
    walker->setLocalScale({kFigureScale, kFigureScale, 1});
    auto* player = walker->add<Player>();
    auto* body = s.create("sp_efx", walker)->add<eng::Skeleton>();
    body->rig = "walker";
    body->flipX = true;  // the rigs face left; the walker travels right
    player->sp_efx = eng::Ref<eng::Skeleton>(body);
    play->sp_player = eng::Ref<Player>(player);

    GameObject* figures = s.create("sp_layer", cv);
    figures->setLocalPosition({kSpLayer.x, kSpLayer.y, 0});
    figures->setLocalScale({kFigureScale, kFigureScale, 1});
    play->sp_layer = eng::Ref<GameObject>(figures);

    GameObject* top = s.create("top_layer", cv);
    top->setLocalPosition({kTopLayer.x, kTopLayer.y, 0});
    play->top_layer = eng::Ref<GameObject>(top);

    GameObject* flash = s.create("efx_flash", cv);
    flash->setLocalPosition({kFlash.x, kFlash.y, 0});
    auto* flashFx = flash->add<eng::Skeleton>();
    flashFx->rig = "efx_flash";
    play->efx_flash = eng::Ref<eng::Skeleton>(flashFx);

    // Top bar: vitality, silver, the role panel and the settings.
    GameObject* bar = ui_kit::image(cv, "top_bar", "", {0, 880}, {1080, 160}, {238, 229, 208, 200});
    ui_kit::image(bar, "icon_hp", "ui/icon_hp", {-475, 0}, {80, 80});
    label(bar, "txt_hp_name", "根骨", {-375, 0}, 40);
    play->txt_hp =
        eng::Ref<eng::Text>(label(bar, "txt_hp", "", {-265, 0}, 52, ui_kit::kVermilion, {120, 80})->get<eng::Text>());
    ui_kit::image(bar, "icon_gold", "ui/icon_gold", {-160, 0}, {80, 80});
    label(bar, "txt_gold_name", "銀子", {-60, 0}, 40);
    play->txt_gold =
        eng::Ref<eng::Text>(label(bar, "txt_gold", "", {70, 0}, 52, ui_kit::kVermilion, {160, 80})->get<eng::Text>());
    ui_kit::button(bar, "btn_role_open", "人物", {260, 0}, {180, 110},
                   eng::guarded(play, [](MyPlay& m) { m.btnRole(1); }), "ui/btn_ink", 42);
    ui_kit::button(bar, "btn_set", "設定", {450, 0}, {170, 110}, eng::guarded(play, [](MyPlay& m) { m.btnSet(); }),
                   "ui/btn_ink", 42);

    // Encounter controls.
    GameObject* hud = s.create("hud", cv);
    // While no encounter runs, the road card fills the info sheet's place.
    GameObject* road = ui_kit::image(hud, "ui_road", "ui/panel", {0, -560}, {980, 330});
    label(road, "txt_place", "", {0, 95}, 52, ui_kit::kVermilion, {880, 80});
    label(road, "txt_gate", "", {0, 20}, 40, ui_kit::kInk, {880, 60});
    label(road, "txt_attrs", "", {0, -80}, 40, ui_kit::kInk, {880, 120})->get<eng::Text>()->lineSpacing = 1.3f;
    play->ui_road = eng::Ref<GameObject>(road);
    GameObject* info = ui_kit::image(hud, "txt_info", "ui/panel", {0, -560}, {980, 330});
    auto* infoText = info->add<eng::Text>();
    infoText->fontSize = 42;
    infoText->size = {880, 280};
    infoText->color = ui_kit::kInk;
    infoText->lineSpacing = 1.3f;
    play->txt_info = eng::Ref<eng::Text>(infoText);

    auto choice = [&](const char* name, float x, int kind, int index) {
        GameObject* b = ui_kit::button(hud, name, "", {x, -830}, {480, 150},
                                       eng::guarded(play,
                                                    [kind, index](MyPlay& m) {
                                                        if (kind == 0)
                                                            m.btnChoose();
                                                        else
                                                            m.btnSelect(index);
                                                    }),
                                       index == 0 ? "ui/btn_red" : "ui/btn_ink", 40);
        // The labels are the tables' own words, often long; at 40 the gate's
        // （扣除身上所有銀子） fits one line of the button. Their rim is the button's.
        return b;
    };
    play->btn_choose0 = eng::Ref<GameObject>(choice("btn_choose0", -250, 0, 0));
    play->btn_choose1 = eng::Ref<GameObject>(choice("btn_choose1", 250, 0, 1));
    GameObject* select0 = choice("btn_select0", -250, 1, 0);
    // The tested choice's check, a slip over the button's top edge; the map
    // fills and shows it only when the choice tests something.
    GameObject* check = ui_kit::image(select0, "ui_check", "", {0, 94}, {480, 64}, {238, 229, 208, 245});
    label(check, "txt_check", "", {0, 0}, 36, ui_kit::kInk, {476, 60});
    check->setActive(false);
    play->btn_select0 = eng::Ref<GameObject>(select0);
    play->btn_select1 = eng::Ref<GameObject>(choice("btn_select1", 250, 1, 1));

    // 打坐 and 出發 stand as one row centred on the screen; 繼續前行 takes
    // 出發's place, so a player pressing on and on never moves the pointer.
    play->btn_go =
        eng::Ref<GameObject>(ui_kit::button(hud, "btn_go", "出發", {kGoX, -830}, {400, 160},
                                            eng::guarded(play, [](MyPlay& m) { m.btnGo(); }), "ui/btn_red", 64));
    play->btn_think =
        eng::Ref<GameObject>(ui_kit::button(hud, "btn_think", "打坐", {kThinkX, -830}, {260, 150},
                                            eng::guarded(play, [](MyPlay& m) { m.btnThink(); }), "ui/btn_ink", 50));
    play->btn_screen =
        eng::Ref<GameObject>(ui_kit::button(hud, "btn_screen", "繼續前行", {kGoX, -830}, {400, 160},
                                            eng::guarded(play, [](MyPlay& m) { m.btnScreen(); }), "ui/btn_red", 56));

    play->ui_get = eng::Ref<GameObject>(buildRewardPanel(cv));
    play->ui_role = eng::Ref<GameObject>(buildRolePanel(cv, play));
    play->ui_think = eng::Ref<GameObject>(buildThinkPanel(cv, play));
    play->ui_teach = eng::Ref<GameObject>(buildTeachPanel(cv, play));
    play->other_layer = eng::Ref<GameObject>(s.create("other_layer", cv));
    play->stage_scene = stageScene;
    // At a large text size the road card, the encounter's sheet and the
    // check's badge grow upward: the buttons stay where the thumb is.
    ui_kit::flow(hud, "", eng::TextFlow::Anchor::Bottom);
}

}  // namespace

void registerMapScene(eng::Engine& e) {
    e.scenes().add("MyPlay", buildMap);
    e.templates().add("Pre/sp_place", buildSpPlace);
    e.templates().add("Pre/sp_room", buildSpRoom);
    e.templates().add("Pre/sp_room_top", buildSpRoomTop);
    for (int k = 1; k <= rules::kCharacterCount; ++k)
        e.templates().add("Pre/" + rules::characterName(k), [k](GameObject& root) { buildNpc(root, k); });
    e.addDumpSection("myplay", MyPlay::dumpSection);
}

}  // namespace content
