// Battle controller: creation, hero set-up, first frame, the fixed tick (the
// battle clock), companions and the hero's health.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "battle/actors/Enemy.h"
#include "battle/actors/Item.h"
#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/assert.h"
#include "engine/engine.h"
#include "engine/world_drawables.h"
#include "rules/courtyard.h"
#include "shell/Logo.h"
#include "shell/Progress.h"

using eng::E;

#define GAME_DEFINE(type, name, initial) decltype(Game::name) Game::name = initial;
GAME_CLASS_STATE(GAME_DEFINE)
#undef GAME_DEFINE
eng::Ref<Game> Game::instance;

namespace {
// A list is emptied in place, as the battle itself does.
template <class T>
void reset(T& field, const T& initial) {
    field = initial;
}
void reset(std::vector<int>& field, const std::vector<int>& initial) { field.assign(initial.begin(), initial.end()); }
}  // namespace

void Game::resetClassState() {
#define GAME_RESET(type, name, initial) reset(name, type(initial));
    GAME_CLASS_STATE(GAME_RESET)
#undef GAME_RESET
    instance.reset();
}

namespace {
void show(const eng::Ref<eng::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

Role* Game::role() const { return sp_role ? sp_role->get<Role>() : nullptr; }

void Game::playSound(const eng::Ref<eng::AudioSource>& as) {
    if (Logo::is_sound == 1 && as) as->play();
}

float Game::aimAngle(eng::Vec2 a, eng::Vec2 b) {
    eng::Vec2 d = b - a;
    double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y);
    if (len < 1e-15) return 0;
    double c = std::clamp(double(d.y) / len, -1.0, 1.0);
    float ang = float(std::acos(c) * 180.0 / std::numbers::pi);
    return d.x > 0 ? -ang : ang;
}

eng::Vec2 Game::aimDir(float deg) {
    float r = deg * std::numbers::pi_v<float> / 180.0f;
    return {-std::sin(r), std::cos(r)};
}

float Game::enemyPace() { return shell::progress().gentle_battle == 1 ? kGentlePace : 1.0f; }

void Game::pushAlong(eng::GameObject* obj, float force, float deg) {
    if (!obj) return;
    if (auto* b = obj->get<eng::Body>()) b->addForce(aimDir(deg) * force);
}

// --- creation ---------------------------------------------------------------

void Game::awake() {
    instance = eng::Ref<Game>(this);
    // A resize mid-fight must not cost a heart: the window pauses for it.
    E().pauseOnResize = true;
    E().time().targetFrameRate = 60;
    E().time().timeScale = 1;
    if (Logo::devide_index == 2 && main_cvc) main_cvc->orthoSize = rules::courtyard::cameraSize(2);
    // The tween library needs no set-up of its own.
    level_second_kill = level_du = level_baoji = level_wudi = 0;
    temp_add_enemy = 4;
    // A hero whose 力道 fell to 0 still hurts: with 0 every hit would deal 0
    // and the battle could only be lost. The attribute itself stays as it is.
    game_role_atk = std::max(1, Logo::all_role_atk);
    show(sp_role, false);
    show(ui_layer, false);
    show(ui_talk, false);
    show(ui_ts, false);
    is_win = false;
    relive_count = 0;
    role_wudi_state = role_jzz_state = role_baonu_state = role_dao_state = false;
    role_wudi_time = role_jzz_time = role_baonu_time = role_dao_time = 0;
    game_talk_index = 0;
    in_dead_state = in_relive_state = false;
    in_dead_index = 0;
    E().time().timeScale = 1;
    if (joysk) {
        joysk->axisSpeedX = 4;
        joysk->axisSpeedY = 4;
    }
    show(img_be_hit, false);
    show(img_hit_border, false);
    show(ui_teach, false);
    show(ui_boss_hp, false);
    show(ui_end, false);
    show(ui_relive, false);
    game_enemy_num = 0;
    game_get_xiuwei = 0;
    in_clear_state = 0;
    initRole();
    playSound(as_bg);
    game_no_be_hit = true;
    for (int i = 0; i < 2; ++i) {
        show(sp_help[i], false);
        if (i < int(Logo::help_open.size()) && Logo::help_open[i] == 1) {
            show(sp_help[i], true);
            helpPlay(i, "dj", false);
        }
    }
    lastTime = E().time().realtimeSinceStartup;
}

void Game::initRole() {
    level_shoot_speed = 0.5f;
    level_second_kill = level_du = level_baoji = level_wudi = level_bomb = 0;
    level_shoot_dis = 5;
    role_can_shoot = true;
    role_shoot_num = Logo::all_role_shoot_num;
    eng::log("role_shoot_num = " + std::to_string(role_shoot_num));
    if (sp_role) sp_role->setLocalPosition({rules::courtyard::kHeroStartX, rules::courtyard::kHeroStartY, -1});
    if (Role* r = role()) {
        r->initRole();
        r->turnLeft(true);
    }
}

// --- first frame ------------------------------------------------------------

void Game::start() {
    if (joysk) joysk->on = true;
    Logo::role_hp = Logo::role_max_hp;
    in_dead_state = false;
    E().time().timeScale = 1;
    show(ui_teach, false);
    initGameLevel();
    refrushHp();
    show(sp_role, true);
    show(ui_layer, true);
    // The first battle tells how to fight, with time stopped until the panel
    // is closed; closing it records that it was seen.
    if (Logo::teach_index1 == 0 && ui_teach) {
        show(ui_teach, true);
        E().time().timeScale = 0;
    }
    showPickupLine();
}

namespace {
// What walking over each kind of pickup does, in two short lines.
const char* pickupWord(int kind) {
    switch (kind) {
        case 0: return "走過拾取\n炸開四周，回氣血";
        case 1: return "走過拾取\n二十秒刀槍不入";
        case 2: return "走過拾取\n五秒一擊必殺";
        case 3:
        case 5: return "走過拾取\n飛刃四射";
        case 4: return "走過拾取\n刀輪護身五秒";
        case 6: return "走過拾取\n回一點氣血";
        default: return "";
    }
}
}  // namespace

void Game::showPickupLine() {
    // Once for good: the pickup nearest the hero says what it does.
    if (shell::progress().teach_item != 0 || !sp_layer || !sp_role) return;
    const eng::Vec3 hero = sp_role->position();
    Item* nearest = nullptr;
    float best = 0;
    for (eng::GameObject* c : sp_layer->children()) {
        Item* it = c->alive() ? c->get<Item>() : nullptr;
        if (!it) continue;
        const eng::Vec3 p = c->position();
        const float d = (p.x - hero.x) * (p.x - hero.x) + (p.y - hero.y) * (p.y - hero.y);
        if (!nearest || d < best) nearest = it, best = d;
    }
    if (!nearest) return;
    // A child of the pickup: it goes when the pickup is taken. Its depth is
    // in front of every figure, so the enemies coming in never cover it.
    const float z = kPickupLineZ - nearest->gameObject().position().z;
    eng::GameObject* line = gameObject().scene().instantiate("Pre/pickup_line", &nearest->gameObject(), {0, 0.75f, z});
    JH_ASSERT(line, "Pre/pickup_line is registered with the battle");
    if (!line) return;
    if (auto* t = line->get<eng::TextMesh>()) t->text = pickupWord(nearest->item_index);
    pickup_line = eng::Ref<eng::GameObject>(line);
    shell::progress().teach_item = 1;
    shell::progress().save(shell::progress().teach_item);
}

bool Game::courtyardCovered() const {
    if (set_panel && set_panel->activeSelf()) return true;
    for (const eng::Ref<eng::GameObject>& layer : {other_layer, other2_layer}) {
        if (!layer) continue;
        for (eng::GameObject* c : layer->children())
            if (c->alive() && c->activeSelf()) return true;
    }
    return E().host().blocksInput();
}

void Game::update() {
    lastTime = E().time().realtimeSinceStartup;
    placePauseCard();
    // While a panel covers the courtyard (settings, a host card) the fight
    // stands still; it goes on when the last one closes. A pause the battle
    // made for itself (an end, the teach or tip panel) is left alone.
    const bool covered = courtyardCovered();
    eng::Time& t = E().time();
    if (covered && !panel_pause && t.timeScale > 0) {
        panel_pause = true;
        t.timeScale = 0;
    } else if (!covered && panel_pause) {
        panel_pause = false;
        if (t.timeScale <= 0 && !end_decided) t.timeScale = 1;
    }
}

void Game::placePauseCard() {
    // The card covers the half of the courtyard the hero is not in, so a
    // paused player still sees the hero and what threatens it.
    eng::GameObject* cam = main_camera.get();
    eng::Camera* c = main_cvc.get();
    if (!cam || !c || !sp_role || c->orthoSize <= 0) return;
    const float heroY = (sp_role->position().y - cam->position().y) / c->orthoSize * 960;
    E().look.pause.y = heroY > kPauseCardHigh - 460 ? kPauseCardLow : kPauseCardHigh;
}

void Game::onDestroy() {
    E().look.pause.y = kPauseCardHigh;
    E().pauseOnResize = false;
    // instance is a Ref: it reads as none from here on by itself.
}

// --- the battle clock -------------------------------------------------------

void Game::fixedUpdate() {
    const float dt = eng::Time::fixedDeltaTime;
    refrushAlive();
    if (img_be_hit && img_be_hit->activeSelf()) {
        role_be_hit_time += dt;
        if (role_be_hit_time >= 0.1f) {
            img_be_hit->setActive(false);
            role_be_hit_time = 0;
        }
    }
    if (img_hit_border && img_hit_border->activeSelf()) {
        hit_border_time += dt;
        if (hit_border_time >= kHitBorderFor) {
            img_hit_border->setActive(false);
            hit_border_time = 0;
        }
    }
    if (in_dead_state || in_relive_state) return;
    tickCompanions(dt);
    // Victory check: the tick that sets clear state 1 already counts.
    if (in_clear_state == 0 && game_kill_num < Logo::game_need_kill) battle_time += dt;
    if (in_clear_state == 0 && game_kill_num >= Logo::game_need_kill) {
        in_clear_state = 1;
        counter_clear = 0;
    }
    if (in_clear_state == 1) {
        counter_clear += dt;
        if (counter_clear > 1.0f) {
            in_clear_state = 2;
            counter_clear = 0;
            dealEnd(true);
        }
    }
    if (role_can_shoot) {
        counter_shoot += dt;
        if (counter_shoot >= level_shoot_speed) {
            counter_shoot = 0;
            dealShoot();
        }
    }
    tickStates(dt);
    // The pickup's word stays for the first seconds of the fight.
    if (pickup_line && battle_time > 10) pickup_line->destroy();
    if (game_enemy_max_num > 0 && game_enemy_num < temp_add_enemy) {
        game_enemy_max_num -= 1;
        gameAddEnemy();
    }
}

void Game::tickStates(float dt) {
    struct S {
        bool& on;
        float& t;
        float dur;
    } states[] = {{role_wudi_state, role_wudi_time, 20},
                  {role_jzz_state, role_jzz_time, 5},
                  {role_baonu_state, role_baonu_time, 5},
                  {role_dao_state, role_dao_time, 5}};
    for (S& s : states) {
        if (!s.on) continue;
        s.t += dt;
        if (s.t >= s.dur) {
            s.on = false;
            s.t = 0;
        }
    }
}

// --- companions -------------------------------------------------------------

void Game::helpPlay(int i, const std::string& clip, bool once) {
    if (!sp_help[i]) return;
    auto* sk = sp_help[i]->getInChildren<eng::Skeleton>();
    JH_ASSERT(sk, "a companion's template carries its skeleton");
    if (!sk) return;
    eng::Ref<Game> self(this);
    sk->addCompleteListener(this, [self, i](const std::string& name) {
        if (Game* g = self.get()) {
            if (i == 0)
                g->animationEvent_help0("complete", name);
            else
                g->animationEvent_help1("complete", name);
        }
    });
    sk->play(clip, once);
}

void Game::tickCompanions(float dt) {
    auto flag = [](int i) { return i < int(Logo::help_open.size()) && Logo::help_open[i] == 1; };
    if (flag(0)) {
        counter_help0 += dt;
        if (counter_help0 >= 5) {
            counter_help0 = 0;
            roleAddHp(1);
            if (Role* r = role()) r->addRoleHp();
            helpPlay(0, "shf", true);
        }
    }
    if (flag(1)) {
        counter_help1 += dt;
        if (counter_help1 >= 15) {
            counter_help1 = 0;
            role_jzz_state = true;
            role_jzz_time = 0;
            helpPlay(1, "shf", true);
        }
    }
}

void Game::animationEvent_help0(const std::string&, const std::string& clip) {
    if (clip == "shf") helpPlay(0, "dj", false);
}

void Game::animationEvent_help1(const std::string&, const std::string& clip) {
    if (clip == "shf") helpPlay(1, "dj", false);
}

void Game::btnShop_buy(int) {}
void Game::btnHelpOpen_video(int) {}

// --- health -----------------------------------------------------------------

void Game::roleAddHp(int t_value) {
    int hp = eng::satAdd(Logo::role_hp, t_value);
    if (hp >= Logo::role_max_hp) hp = Logo::role_max_hp;
    if (hp <= 0) hp = 0;
    Logo::role_hp = hp;
    refrushHp();
}

void Game::roleBeHit(int atk_value) {
    if (shell::progress().fewer_flashes == 1) {
        // A border that is already up stays up its time: hits in a row must
        // not make it blink.
        if (img_hit_border && !img_hit_border->activeSelf()) {
            img_hit_border->setActive(true);
            hit_border_time = 0;
        }
    } else {
        show(img_be_hit, true);
        role_be_hit_time = 0;
    }
    roleAddHp(-atk_value);
}

void Game::refrushHp() {
    JH_ASSERT(hp_layer, "the battle scene wires its health bar");
    if (!hp_layer) return;
    if (auto* o = hp_layer->child("txt_hp"))
        if (auto* t = o->get<eng::Text>()) t->text = "x " + std::to_string(Logo::role_hp);
}

// --- dump -------------------------------------------------------------------

nlohmann::json Game::dumpSection() {
    nlohmann::json j;
#define GAME_DUMP(type, name, initial) j[#name] = name;
    GAME_CLASS_STATE(GAME_DUMP)
#undef GAME_DUMP
    Game* g = share();
    j["live"] = g != nullptr;
    if (!g) return j;
#define GAME_DUMP(type, name, start) j[#name] = g->name;
    GAME_BATTLE_STATE(GAME_DUMP)
#undef GAME_DUMP
    if (Role* r = g->role()) {
        eng::Vec3 p = r->gameObject().position();
        j["role"] = {{"x", p.x},
                     {"y", p.y},
                     {"z", p.z},
                     {"act_index", r->act_index},
                     {"atk_ing", r->atk_ing},
                     {"in_dead", r->in_dead},
                     {"dead_time", r->dead_time},
                     {"facing_right", r->sp_efx ? r->sp_efx->flipX : false}};
    }
    nlohmann::json list = nlohmann::json::array();
    if (g->sp_layer) {
        for (eng::GameObject* c : g->sp_layer->children()) {
            if (!c->alive() || c->tag != "enemy") continue;
            Enemy* e = c->get<Enemy>();
            if (!e) continue;
            eng::Vec3 p = c->position();
            list.push_back({{"hp", e->enemy_hp},
                            {"max", e->enemy_max_hp},
                            {"is_boss", e->is_boss},
                            {"kind", e->enemy_index},
                            {"in_dead", e->in_dead},
                            {"act_index", e->act_index},
                            {"x", p.x},
                            {"y", p.y},
                            {"z", p.z}});
        }
    }
    j["enemies"] = list;
    return j;
}
