// The battle scene "Game": a walled courtyard before the sect's gate, the
// hero and companions on the battle layer, the HUD and the end panels.
#include <string>

#include <nlohmann/json.hpp>

#include "battle/actors/ArenaBounds.h"
#include "battle/actors/HeroSilhouette.h"
#include "battle/actors/HitBlink.h"
#include "battle/actors/Role.h"
#include "battle/actors/SpLayer.h"
#include "battle/director/Game.h"
#include "content/battle_content.h"
#include "content/battle_fx.h"
#include "content/content.h"
#include "content/ui_kit.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "rules/courtyard.h"
#include "rules/sects.h"

using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

namespace content {

namespace battle {

const char* sectName(int place) { return rules::sectAt(place).art; }

float orthoSizeFor(int devideIndex) {
    // Class 2 is set by the controller itself, at its creation.
    return rules::courtyard::cameraSize(devideIndex == 1 ? 1 : 0);
}

}  // namespace battle

namespace {

GameObject* sprite(GameObject* parent, const std::string& name, const std::string& picture, Vec3 pos, Vec2 size,
                   int order = 0) {
    GameObject* o = parent->scene().create(name, parent);
    o->setLocalPosition(pos);
    auto* s = o->add<eng::Sprite>();
    s->picture = picture;
    s->size = size;
    s->orderInLayer = order;
    return o;
}

eng::AudioSource* audio(eng::Scene& s, GameObject* parent, const std::string& name, const std::string& clip,
                        bool music = false) {
    GameObject* o = s.create(name, parent);
    auto* a = o->add<eng::AudioSource>();
    a->clip = clip;
    a->loop = music;
    a->music = music;
    return a;
}

// Binds a button to a controller call that runs only while the controller lives.
template <class F>
std::function<void()> on(Game* g, F fn) {
    return eng::guarded(g, fn);
}

void buildWorld(eng::Scene& s, GameObject* world) {
    const std::string sect = battle::sectName(Logo::game_place_index);
    // Courtyard floor, its walls drawn into the picture, and the gate above.
    namespace cy = rules::courtyard;
    sprite(world, "arena", "battle/arena", {0, cy::kFloorY, 40}, {cy::kFloorW, cy::kFloorH}, -10);
    sprite(world, "gate", "battle/gate_" + sect, {0, cy::kGateY, 39}, {cy::kFloorW, cy::kGateH}, -9);
    (void)s;
}

GameObject* buildHero(eng::Scene& s, GameObject* layer) {
    GameObject* hero = s.create("sp_role", layer);
    hero->tag = "role";
    hero->setLocalPosition({rules::courtyard::kHeroStartX, rules::courtyard::kHeroStartY, -1});
    auto* body = hero->add<eng::Body>();
    body->kind = eng::BodyKind::Dynamic;
    body->mass = 1;
    body->linearDamping = 10;
    auto* col = hero->add<eng::Collider>();
    col->shape = eng::Collider::Shape::Circle;
    col->radius = battle::kHeroBodyRadius;
    col->offset = {0, 0};  // the figure is centred on the hero's position
    col->isTrigger = true;
    battle::setLayer(col, battle::kHeroBodyLayer);

    // Skill visuals behind and around the figure.
    GameObject* dao = sprite(hero, "dao_layer", "battle/dao", {0, 0, 0.05f}, {2.6f, 2.6f}, -2);
    GameObject* lingbo = sprite(hero, "efx_lingbo", "battle/lingbo", {0, 0, 0.04f}, {1.7f, 2.1f}, -1);
    GameObject* baonu = sprite(hero, "efx_baonu", "battle/baonu", {0, 0.05f, 0.03f}, {1.6f, 2.1f}, -1);

    // Only the hero has a ring on the floor and a marker over its head; the
    // marker is drawn in front of every figure, so a crowd never hides it.
    sprite(hero, "hero_mark", "battle/hero_mark", {0, -0.74f, 0.06f}, {1.15f, 0.52f}, -3);
    sprite(hero, "hero_tag", "battle/hero_tag", {0, 1.12f, -20}, {0.36f, 0.3f}, 50);

    GameObject* fig = s.create("body", hero);
    auto* sk = fig->add<eng::Skeleton>();
    sk->rig = "hero";

    // The same figure again in front of everything, the hit sparks (lifted
    // by 20) included, shown only while a crowd stands over the hero.
    GameObject* ghostObj = s.create("body_ghost", hero);
    ghostObj->setLocalPosition({0, 0, -30});
    auto* ghost = ghostObj->add<eng::Skeleton>();
    ghost->rig = "hero";
    ghost->tint = {150, 235, 225, 0};

    GameObject* jzz = sprite(hero, "efx_jzz", "battle/jzz", {0, 0, -0.05f}, {1.6f, 1.9f}, 2);
    GameObject* heal = s.create("efx_add_hp", hero);
    heal->setLocalPosition({0, 0, -0.06f});
    auto* healSk = heal->add<eng::Skeleton>();
    healSk->rig = "add_hp";

    // Hurt-box for enemy projectiles: smaller than the body, on the torso.
    GameObject* hit = s.create("role_hit", hero);
    hit->tag = "role_hit";
    auto* hc = hit->add<eng::Collider>();
    hc->radius = battle::kHeroHurtRadius;
    hc->offset = {0, 0.1f};
    hc->isTrigger = true;
    battle::setLayer(hc, battle::kHeroHurtLayer);

    auto* role = hero->add<Role>();
    role->sp_efx = eng::Ref<eng::Skeleton>(sk);
    role->sp_ghost = eng::Ref<eng::Skeleton>(ghost);
    role->rigid_body = eng::Ref<eng::Body>(body);
    role->efx_add_hp = eng::Ref<eng::Skeleton>(healSk);
    role->efx_lingbo = eng::Ref<GameObject>(lingbo);
    role->efx_baonu = eng::Ref<GameObject>(baonu);
    role->dao_layer = eng::Ref<GameObject>(dao);
    role->efx_jzz = eng::Ref<GameObject>(jzz);
    auto* blink = hero->add<HitBlink>();
    blink->role = eng::Ref<Role>(role);
    blink->body = eng::Ref<eng::Skeleton>(sk);
    auto* sil = hero->add<HeroSilhouette>();
    sil->ghost = eng::Ref<eng::Skeleton>(ghost);
    sil->layer = eng::Ref<GameObject>(layer);
    return hero;
}

GameObject* companion(eng::Scene& s, GameObject* hero, int i) {
    GameObject* c = s.create("sp_help" + std::to_string(i), hero);
    c->setLocalPosition({i == 0 ? -0.95f : 0.95f, -0.15f, 0.02f});
    c->add<eng::Skeleton>()->rig = "companion" + std::to_string(i);
    return c;
}

GameObject* hudText(GameObject* parent, const std::string& name, const std::string& str, Vec2 pos, float size,
                    eng::Color color = ui_kit::kPaper) {
    GameObject* o = ui_kit::text(parent, name, str, pos, size, {0, 0}, color);
    auto* t = o->get<eng::Text>();
    t->outline = true;
    t->outlineColor = ui_kit::kInk;
    return o;
}

}  // namespace

void registerBattleScene(eng::Engine& e) {
    registerBattleTemplates(e);
    e.addDumpSection("game", Game::dumpSection);

    e.scenes().add("Game", [](eng::Scene& s) {
        // World: camera, courtyard, battle layer.
        GameObject* camObj = s.create("main_camera");
        camObj->setLocalPosition({0, rules::courtyard::kCameraY, 0});
        auto* cam = camObj->add<eng::Camera>();
        cam->orthoSize = battle::orthoSizeFor(Logo::devide_index);
        cam->clear = {58, 52, 46, 255};

        GameObject* mapLayer = s.create("map_layer");
        buildWorld(s, mapLayer);

        GameObject* layer = s.create("sp_layer");
        GameObject* hero = buildHero(s, layer);
        GameObject* help0 = companion(s, hero, 0);
        GameObject* help1 = companion(s, hero, 1);
        battle::placeBattlePickups(*layer);
        auto* order = layer->add<SpLayer>();
        order->father_layer = eng::Ref<GameObject>(layer);
        auto* bounds = layer->add<ArenaBounds>();
        bounds->layer = eng::Ref<GameObject>(layer);

        // Sounds.
        GameObject* sounds = s.create("sounds");
        auto* asBg = audio(s, sounds, "as_bg", "bgm_battle", true);
        auto* asDead = audio(s, sounds, "as_dead", "death");
        auto* asHit = audio(s, sounds, "as_hit", "hit");
        auto* asShoot = audio(s, sounds, "as_shoot", "shot");
        auto* asAddhp = audio(s, sounds, "as_addhp", "heal");

        // The host bridge; a bridge kept from an earlier scene wins and this
        // duplicate removes itself.
        s.create("ads_manager")->add<AdsManager>();

        GameObject* ctrl = s.create("game");
        // Added first so the handlers below can bind to it; its creation
        // runs after the whole scene is built.
        Game* g = ctrl->add<Game>();

        // HUD canvas.
        GameObject* canvas = ui_kit::canvas(s, "main_canvas", 0);
        GameObject* joy = s.create("joysk", canvas);
        auto* stick = joy->add<eng::Joystick>();

        GameObject* flash = ui_kit::image(canvas, "img_be_hit", "battle/hit_flash", {0, 0}, {1080, 1920});
        // With fewer flashes: a steady ink-red band round the edges instead.
        GameObject* border = s.create("img_hit_border", canvas);
        {
            const eng::Color tint{150, 30, 24, 150};
            const float w = 1080, h = 1920, t = 36;
            ui_kit::image(border, "top", "", {0, (h - t) / 2}, {w, t}, tint);
            ui_kit::image(border, "bottom", "", {0, -(h - t) / 2}, {w, t}, tint);
            ui_kit::image(border, "left", "", {-(w - t) / 2, 0}, {t, h - 2 * t}, tint);
            ui_kit::image(border, "right", "", {(w - t) / 2, 0}, {t, h - 2 * t}, tint);
        }

        GameObject* hud = s.create("ui_layer", canvas);
        GameObject* hpLayer = s.create("hp_layer", hud);
        hpLayer->setLocalPosition({-330, 850, 0});
        ui_kit::image(hpLayer, "icon_hp", "ui/icon_hp", {-120, 0}, {96, 96});
        hudText(hpLayer, "txt_hp", "x 0", {40, 0}, 64);

        GameObject* alive = s.create("alive_layer", hud);
        alive->setLocalPosition({110, 850, 0});
        // The word ends and the count begins at a fixed gap, so a larger text
        // size grows each away from the other.
        hudText(alive, "txt_alive_label", "餘敵", {-75, 0}, 52)->get<eng::Text>()->align = eng::Align::Right;
        GameObject* aliveTxt = hudText(alive, "txt_alive", "0 / 0", {-60, 0}, 64);
        aliveTxt->get<eng::Text>()->align = eng::Align::Left;

        ui_kit::button(hud, "btn_main_set", "設定", {455, 850}, {150, 100}, on(g, [](Game& gg) { gg.btnMain(2); }),
                       "ui/btn_ink", 40);

        GameObject* bossHp = s.create("ui_boss_hp", hud);
        bossHp->setLocalPosition({0, -870, 0});  // on the steps, clear of the gate's sign
        // Ink on the pale steps: paper-coloured letters vanished there.
        hudText(bossHp, "txt_boss", "掌門", {-370, 0}, 52, ui_kit::kInk);
        ui_kit::image(bossHp, "img_boss_hp_bg", "ui/bar_bg", {40, 0}, {600, 40});
        GameObject* bossFill = ui_kit::image(bossHp, "img_boss_hp", "ui/bar_fill", {40, 0}, {600, 40});
        bossFill->get<eng::Image>()->hasFill = true;

        // Panels: teach, talk, tip, victory, revive.
        // The first battle's lesson: a drag walks, standing still fires.
        GameObject* teach = ui_kit::panel(canvas, "ui_teach", {940, 1040});
        ui_kit::image(teach, "img_teach", "ui/teach_battle", {0, 200}, {800, 498});
        ui_kit::text(teach, "txt", "拖曳移動，停下便自動出鏢", {0, -120}, 56, {820, 90});
        ui_kit::text(teach, "txt_keys", "電腦上也可用 WASD、方向鍵或手把搖桿", {0, -210}, 40, {820, 70});
        // Standing still where the crowd reaches the hero loses a first
        // battle in seconds: say that moving away is what keeps it alive.
        ui_kit::text(teach, "txt_dodge", "敵人近身時先走開，站定才會出鏢", {0, -275}, 40, {820, 60},
                     ui_kit::kVermilion);
        ui_kit::button(teach, "btn_teach_close", "知道了", {0, -395}, {360, 120},
                       on(g, [](Game& gg) { gg.btnTeach_close(); }));

        GameObject* talk = ui_kit::panel(canvas, "ui_talk", {900, 600});
        ui_kit::text(talk, "txt", "", {0, 0}, 48, {760, 400});

        GameObject* ts = ui_kit::panel(canvas, "ui_ts", {860, 700});
        ui_kit::text(ts, "txt", "", {0, 80}, 52, {720, 360});
        ui_kit::button(ts, "btn_game_ts_close", "關閉", {0, -230}, {320, 120},
                       on(g, [](Game& gg) { gg.btnGameTS_close(); }));

        // Victory: the sect's seal, then what the battle brought.
        GameObject* end = ui_kit::panel(canvas, "ui_end", {880, 1100});
        ui_kit::sealStamp(end, "img_seal", {0, 400}, 170, "")->child("txt_name")->name = "txt_seal_name";
        ui_kit::text(end, "txt_title", "大獲全勝", {0, 240}, 96, {0, 0}, ui_kit::kVermilion);
        ui_kit::text(end, "txt_info", "該派弟子盡數敗退，山門為你而開。", {0, 130}, 44, {780, 70});
        ui_kit::text(end, "txt_seal", "", {0, 60}, 44, {780, 70}, ui_kit::kVermilion);
        ui_kit::text(end, "txt_result", "", {0, -70}, 50, {780, 150});
        ui_kit::text(end, "txt_next", "", {0, -190}, 40, {780, 70});
        ui_kit::button(end, "btn_end", "返回江湖", {0, -390}, {400, 130}, on(g, [](Game& gg) { gg.btnEnd(1); }))
            ->get<eng::Button>()
            ->leadsTo = "MyPlay";

        // Defeat: what was lost, and what leaving keeps.
        GameObject* relive = ui_kit::panel(canvas, "ui_relive", {880, 1000});
        ui_kit::text(relive, "txt_title", "身受重傷", {0, 360}, 96, {0, 0}, ui_kit::kVermilion);
        ui_kit::text(relive, "txt_info", "", {0, 230}, 52, {780, 80}, ui_kit::kVermilion);
        ui_kit::text(relive, "txt_keep", "", {0, 70}, 42, {780, 200});
        ui_kit::button(relive, "btn_relive_video", "調息再戰", {0, -160}, {460, 130},
                       on(g, [](Game& gg) { gg.btnRelive(1); }));
        ui_kit::button(relive, "btn_relive_leave", "就此下山", {0, -340}, {400, 130},
                       on(g, [](Game& gg) { gg.btnRelive(0); }), "ui/btn_ink")
            ->get<eng::Button>()
            ->leadsTo = "Logo";

        // Panels opened from the battle (settings) sit on a canvas above the HUD.
        GameObject* over = ui_kit::canvas(s, "other_canvas", 10);
        GameObject* other = s.create("other_layer", over);
        GameObject* other2 = s.create("other2_layer", over);

        // Wire the controller.
        g->main_camera = eng::Ref<GameObject>(camObj);
        g->main_canvas = eng::Ref<GameObject>(canvas);
        g->main_cvc = eng::Ref<eng::Camera>(cam);
        g->other_layer = eng::Ref<GameObject>(other);
        g->other2_layer = eng::Ref<GameObject>(other2);
        g->sp_help = {eng::Ref<GameObject>(help0), eng::Ref<GameObject>(help1)};
        g->map_layer = eng::Ref<GameObject>(mapLayer);
        g->joysk = eng::Ref<eng::Joystick>(stick);
        g->sp_role = eng::Ref<GameObject>(hero);
        g->sp_layer = eng::Ref<GameObject>(layer);
        g->ui_teach = eng::Ref<GameObject>(teach);
        g->ui_talk = eng::Ref<GameObject>(talk);
        g->ui_boss_hp = eng::Ref<GameObject>(bossHp);
        g->ui_end = eng::Ref<GameObject>(end);
        g->ui_relive = eng::Ref<GameObject>(relive);
        g->ui_ts = eng::Ref<GameObject>(ts);
        g->ui_layer = eng::Ref<GameObject>(hud);
        g->hp_layer = eng::Ref<GameObject>(hpLayer);
        g->txt_alive = eng::Ref<eng::Text>(aliveTxt->get<eng::Text>());
        g->img_be_hit = eng::Ref<GameObject>(flash);
        g->img_hit_border = eng::Ref<GameObject>(border);
        g->as_bg = eng::Ref<eng::AudioSource>(asBg);
        g->as_dead = eng::Ref<eng::AudioSource>(asDead);
        g->as_hit = eng::Ref<eng::AudioSource>(asHit);
        g->as_shoot = eng::Ref<eng::AudioSource>(asShoot);
        g->as_addhp = eng::Ref<eng::AudioSource>(asAddhp);
        hero->get<Role>()->joysk = eng::Ref<eng::Joystick>(stick);
    });
}

}  // namespace content
