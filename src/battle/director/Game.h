// Battle controller: set-up and clock, health, waves, the hero's fire, hit
// numbers and effects, the end of the battle and revival. One class split over
// Game_*.cpp by concern:
//   Game_setup.cpp    creation, initRole, first frame, fixed tick, companions, health
//   Game_waves.cpp    initGameLevel, gameAddEnemy, addEnemy, addBoss
//   Game_fire.cpp     dealShoot, volleys, pickup bursts, blasts, skills
//   Game_numbers.cpp  hit numbers and one-shot effects
//   Game_end.cpp      dealEnd, end panels, revival, HUD panels
#pragma once

#include <array>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/core.h"
#include "engine/joystick.h"
#include "engine/ui.h"
#include "shell/RandomSortList.h"

class Role;
class Enemy;

class Game : public eng::Behaviour {
public:
    // --- scene references (wired by the scene; never assigned here) ---
    eng::Ref<eng::GameObject> main_camera;
    eng::Ref<eng::GameObject> main_canvas;
    eng::Ref<eng::Camera> main_cvc;         // the battle camera
    eng::Ref<eng::GameObject> other_layer;  // parent of the settings panel
    eng::Ref<eng::GameObject> other2_layer;
    std::array<eng::Ref<eng::GameObject>, 2> sp_help;  // 0 heals, 1 shields; each has a Skeleton
    eng::Ref<eng::GameObject> map_layer;
    eng::Ref<eng::Joystick> joysk;
    eng::Ref<eng::GameObject> sp_role;   // the hero, carries Role
    eng::Ref<eng::GameObject> sp_layer;  // the battle layer
    eng::Ref<eng::GameObject> ui_teach;
    eng::Ref<eng::GameObject> ui_talk;
    eng::Ref<eng::GameObject> ui_boss_hp;      // child "img_boss_hp": Image with hasFill
    eng::Ref<eng::GameObject> ui_end;          // victory panel
    eng::Ref<eng::GameObject> ui_relive;       // revive panel
    eng::Ref<eng::GameObject> ui_ts;           // tip panel, child "txt"
    eng::Ref<eng::GameObject> ui_layer;        // battle HUD root
    eng::Ref<eng::GameObject> hp_layer;        // child "txt_hp"
    eng::Ref<eng::Text> txt_alive;             // kill counter
    eng::Ref<eng::GameObject> img_be_hit;      // hit flash overlay
    eng::Ref<eng::GameObject> img_hit_border;  // our own: the tinted border that stands for it with fewer flashes
    eng::Ref<eng::AudioSource> as_bg;
    eng::Ref<eng::AudioSource> as_dead;
    eng::Ref<eng::AudioSource> as_hit;
    eng::Ref<eng::AudioSource> as_shoot;
    eng::Ref<eng::AudioSource> as_addhp;

    // --- per-battle state ---
    // One line a field: type, name, value at creation, meaning. The fields
    // and the dump are made from this list; creation and the first frame set
    // the battle's start values (Game_setup.cpp).
#define GAME_BATTLE_STATE(X)                                                                                     \
    X(bool, role_wudi_state, false)  /* invincible (20 s): revival, pickup 1 */                                  \
    X(float, role_wudi_time, 0)      /* its elapsed seconds */                                                   \
    X(bool, role_jzz_state, false)   /* shielded (5 s): companion 1 */                                           \
    X(float, role_jzz_time, 0)       /* its elapsed seconds */                                                   \
    X(bool, role_baonu_state, false) /* rage (5 s): pickup 2; every hit kills an ordinary enemy */               \
    X(float, role_baonu_time, 0)     /* its elapsed seconds */                                                   \
    X(bool, role_dao_state, false)   /* blade ring (5 s): pickup 4 */                                            \
    X(float, role_dao_time, 0)       /* its elapsed seconds */                                                   \
    X(bool, is_win, false)           /* outcome given to the last dealEnd; nothing reads it */                   \
    X(float, role_be_hit_time, 0)    /* seconds the hit flash has shown */                                       \
    X(int, video_index, 0)           /* 1 once the revival video is asked for; videoSuccess revives only then */ \
    X(int, game_kill_num, 0)         /* enemies killed in this battle */                                         \
    X(int, game_enemy_max_num, 0)    /* enemies still to spawn after the opening group */                        \
    X(int, game_role_atk, 0)         /* damage of one hero shot or blast */                                      \
    X(float, counter_help0, 0)       /* companion timers */                                                      \
    X(float, counter_help1, 0)                                                                                   \
    X(float, counter_shoot, 0)      /* fire timer */                                                             \
    X(bool, role_can_shoot, true)   /* the fire timer runs (joystick released) */                                \
    X(int, role_shoot_num, 0)       /* shots per volley */                                                       \
    X(bool, game_no_be_hit, true)   /* cleared by the first hit that costs health; nothing reads it */           \
    X(int, temp_add_enemy, 4)       /* enemy cap: spawning only while fewer are present; up to 8 */              \
    X(float, battle_time, 0)        /* seconds fought until the kill target was reached (pauses not counted) */  \
    X(bool, xiuwei_credited, false) /* the battle's cultivation and record are in the save (once a battle) */    \
    X(int, gold_lost, 0)            /* silver the last defeat took */

#define GAME_DECLARE(type, name, start) type name = start;
    GAME_BATTLE_STATE(GAME_DECLARE)
#undef GAME_DECLARE
    double lastTime = 0;  // real time at creation and at every frame tick
    // Declared for the scene's data; no operation uses them.
    int talk_index = 0;
    int relive_index = 0;
    int buy_free_index = 0;
    int temp_get_exp = 0;
    // Our own: an end panel is up (one end per battle until a revival), and
    // the fight was stopped because a panel covers the courtyard.
    bool end_decided = false;
    bool panel_pause = false;
    // With fewer flashes a hit tints the screen's border for this long, held
    // (not restarted) by the hits that follow, so it never flickers.
    static constexpr float kHitBorderFor = 0.6f;
    float hit_border_time = 0;
    eng::Ref<eng::GameObject> set_panel;    // the last settings panel opened (listed a frame later)
    eng::Ref<eng::GameObject> pickup_line;  // the first battle's word over a pickup, while shown
    // Its depth: figures stand at y - 5 (no lower than about -12 on the
    // floor), hit numbers at -30; the word goes between, over every figure.
    static constexpr float kPickupLineZ = -20;

    // --- class-level battle state ---
    // One line a field: type, name, first-use value, meaning. The fields,
    // their definitions, the reset and the dump are made from this list. The
    // controller's creation sets the battle's start values (Game_setup.cpp).
#define GAME_CLASS_STATE(X)                                                                                  \
    X(int, DEBUG_OPEN, 0)             /* 1: choosing revival revives at once, without the video */           \
    X(int, relive_count, 0)           /* raised by videoRelive; nothing reads it */                          \
    X(int, game_enemy_num, 0)         /* enemies under the battle layer, counted every fixed tick */         \
    X(int, game_talk_index, 0)        /* nothing reads it */                                                 \
    X(int, game_get_xiuwei, 0)        /* cultivation won in this battle: each dead enemy's maximum health */ \
    X(int, in_dead_index, 0)          /* once-only latch of the layer ordering's clearing step */            \
    X(bool, in_dead_state, false)     /* battle over: fixed-tick work of the battle stops */                 \
    X(bool, in_relive_state, false)   /* the same, while reviving */                                         \
    X(int, in_clear_state, 0)         /* 0 playing, 1 target reached, 2 victory declared */                  \
    X(float, counter_clear, 0)        /* seconds in clear state 1 */                                         \
    X(float, game_fire_angle, 0)      /* blade ring angle in degrees; never reset by a battle */             \
    X(int, level_baoji, 0)            /* critical-hit chance, percent */                                     \
    X(int, level_wudi, 0)             /* nothing reads it */                                                 \
    X(int, level_second_kill, 0)      /* instant-kill chance, percent */                                     \
    X(int, level_du, 0)               /* burn on hit when above 0 */                                         \
    X(int, level_bomb, 0)             /* blast at an enemy's death when above 0 */                           \
    X(int, level_shoot_dis, 5)        /* targeting range of the hero's fire, scene units */                  \
    X(float, level_shoot_speed, 0.5f) /* seconds between volleys */                                          \
    X(std::vector<int>, game_skill_list, std::vector<int>()) /* nothing reads it */                          \
    X(bool, is_talk_end, false)                              /* nothing uses it */

#define GAME_DECLARE(type, name, initial) static type name;
    GAME_CLASS_STATE(GAME_DECLARE)
#undef GAME_DECLARE
    static eng::Ref<Game> instance;  // the live controller; none once removed

    static Game* share() { return instance.get(); }
    // Our own: the pace enemies move and strike at, 0.75 in the gentler
    // battle the player may choose, else 1. The hero's pace never changes.
    static constexpr float kGentlePace = 0.75f;
    static float enemyPace();
    // Canvas heights of the pause card's centre in a battle: over the gate,
    // or over the steps when the hero is up by the gate.
    static constexpr float kPauseCardHigh = 560, kPauseCardLow = -600;
    // Every class-level field back to its first-use value (a new run).
    static void resetClassState();
    // The "game" section of the driver's dump: the class-level fields, and
    // while a controller lives its per-battle state, hero and enemies.
    static nlohmann::json dumpSection();

    // --- lifecycle (Game_setup.cpp) ---
    void awake() override;        // creation
    void start() override;        // first frame
    void update() override;       // frame tick: lastTime
    void fixedUpdate() override;  // the battle clock
    void onDestroy() override;

    // --- set-up, companions and health (Game_setup.cpp) ---
    void initRole();
    void refrushHp();
    void roleAddHp(int t_value);
    void roleBeHit(int atk_value);
    void btnShop_buy(int index);
    void btnHelpOpen_video(int index);
    // Completion handlers of the companions' animations (clip = completed animation).
    void animationEvent_help0(const std::string& type, const std::string& clip);
    void animationEvent_help1(const std::string& type, const std::string& clip);
    Role* role() const;  // the Role of sp_role, or nullptr

    // --- waves (Game_waves.cpp) ---
    void initGameLevel();
    void gameAddEnemy();
    eng::GameObject* addEnemy(int index, eng::Vec3 pos);
    eng::GameObject* addBoss();
    void refrushAlive();  // kill counter text

    // --- hero fire and skills (Game_fire.cpp) ---
    void dealShoot();
    void addPlayerBullet(float t_angle);
    void addBullet(int type, bool is_left);
    void addBullet_ex(int type, float t_angle);
    void addBullet_item(int type, eng::Vec3 pos);
    void addZhaDan(int index, eng::Vec3 pos);
    void addBmob(const std::string& t_str, eng::Vec3 pos, int type, int atk);
    void addBmob_ex(eng::Vec3 pos, int type, int atk);
    void dealSkill();
    // Angle offsets of a volley of n shots, in creation order.
    static std::vector<float> spreadRow(int n);

    // --- hit numbers and effects (Game_numbers.cpp) ---
    void addNum(int t_num, eng::Vec3 pos, int num_type);
    void addNum2(eng::GameObject* target, int t_num, eng::Vec3 pos, bool is_zhong_ji);
    void addEfx(const std::string& t_str, eng::Vec3 pos, int index);
    void addEfx2(eng::GameObject* target, const std::string& t_str, eng::Vec3 pos, int index);

    // --- end, revival and HUD panels (Game_end.cpp) ---
    void dealEnd(bool t_win);
    void btnEnd(int index);
    void btnRelive(int index);
    void gameRelive();
    void videoSuccess();
    void videoRelive();
    void btnMain(int index);
    void makeGameTS(const std::string& t_str);
    void btnGameTS_close();
    void btnTeach_close();
    // Once a battle, at its end: the cultivation into the save (a victory
    // pays as leaving a defeat does) and the journey's record.
    void creditBattle(bool won);
    // The victory panel's results and the revive panel's loss.
    void refrushEndPanel(bool firstSeal);
    void refrushRelivePanel();
    // The first battle tells once what walking over a pickup does.
    void showPickupLine();

    // --- shared helpers ---
    // Aim angle from a to b (x and y): 0 straight up, positive to the left,
    // negative when b lies to the right of a; 0 when they coincide.
    static float aimAngle(eng::Vec2 a, eng::Vec2 b);
    // Direction of an aim angle in degrees: (-sin, cos).
    static eng::Vec2 aimDir(float deg);
    // Gives obj's Body a push of `force` along aim angle `deg` for one step.
    static void pushAlong(eng::GameObject* obj, float force, float deg);
    // Plays a sound when the sound switch is on.
    static void playSound(const eng::Ref<eng::AudioSource>& as);

    // The shared list shuffle (random insertion).
    template <class T>
    std::vector<T> RandomSortList(const std::vector<T>& ListT) {
        return ::RandomSortList(ListT);
    }

private:
    void tickCompanions(float dt);
    void tickStates(float dt);
    void helpPlay(int i, const std::string& clip, bool once);
    bool courtyardCovered() const;
    void placePauseCard();
};
