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

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "shell/RandomSortList.h"

class Role;
class Enemy;

class Game : public eng::Behaviour {
public:
    // --- scene references (wired by the scene; never assigned here) ---
    eng::Ref<eng::GameObject> main_camera;
    eng::Ref<eng::GameObject> main_canvas;
    eng::Ref<eng::Camera> main_cvc;             // the battle camera
    eng::Ref<eng::GameObject> other_layer;      // parent of the settings panel
    eng::Ref<eng::GameObject> other2_layer;
    std::array<eng::Ref<eng::GameObject>, 2> sp_help;  // 0 heals, 1 shields; each has a Skeleton
    eng::Ref<eng::GameObject> map_layer;
    eng::Ref<eng::Joystick> joysk;
    eng::Ref<eng::GameObject> sp_role;          // the hero, carries Role
    eng::Ref<eng::GameObject> sp_layer;         // the battle layer
    eng::Ref<eng::GameObject> ui_teach;
    eng::Ref<eng::GameObject> ui_talk;
    eng::Ref<eng::GameObject> ui_boss_hp;       // child "img_boss_hp": Image with hasFill
    eng::Ref<eng::GameObject> ui_end;           // victory panel
    eng::Ref<eng::GameObject> ui_relive;        // revive panel
    eng::Ref<eng::GameObject> ui_ts;            // tip panel, child "txt"
    eng::Ref<eng::GameObject> ui_layer;         // battle HUD root
    eng::Ref<eng::GameObject> hp_layer;         // child "txt_hp"
    eng::Ref<eng::Text> txt_alive;              // kill counter
    eng::Ref<eng::GameObject> img_be_hit;       // hit flash overlay
    eng::Ref<eng::AudioSource> as_bg;
    eng::Ref<eng::AudioSource> as_dead;
    eng::Ref<eng::AudioSource> as_hit;
    eng::Ref<eng::AudioSource> as_shoot;
    eng::Ref<eng::AudioSource> as_addhp;

    // --- per-battle state ---
    bool role_wudi_state = false;
    float role_wudi_time = 0;
    bool role_jzz_state = false;
    float role_jzz_time = 0;
    bool role_baonu_state = false;
    float role_baonu_time = 0;
    bool role_dao_state = false;
    float role_dao_time = 0;
    bool is_win = false;
    float role_be_hit_time = 0;
    int video_index = 0;
    int game_kill_num = 0;
    int game_enemy_max_num = 0;
    int game_role_atk = 0;
    float counter_help0 = 0;
    float counter_help1 = 0;
    float counter_shoot = 0;
    bool role_can_shoot = true;
    int role_shoot_num = 0;
    bool game_no_be_hit = true;
    int temp_add_enemy = 4;
    double lastTime = 0;
    // Declared for the scene's data; no operation uses them.
    int talk_index = 0;
    int relive_index = 0;
    int buy_free_index = 0;
    int temp_get_exp = 0;
    // Our own: an end panel is up (one end per battle until a revival), and
    // the fight was stopped because a panel covers the courtyard.
    bool end_decided = false;
    bool panel_pause = false;
    eng::Ref<eng::GameObject> set_panel;  // the last settings panel opened (listed a frame later)

    // --- class-level battle state ---
    static int DEBUG_OPEN;
    static int relive_count;
    static int game_enemy_num;
    static int game_talk_index;
    static int game_get_xiuwei;
    static int in_dead_index;
    static bool in_dead_state;
    static bool in_relive_state;
    static int in_clear_state;      // 0 playing, 1 target reached, 2 victory declared
    static float counter_clear;
    static float game_fire_angle;
    static int level_baoji;
    static int level_wudi;
    static int level_second_kill;
    static int level_du;
    static int level_bomb;
    static int level_shoot_dis;
    static float level_shoot_speed;
    static eng::Ref<Game> instance;  // the live controller; none once removed
    static std::vector<int> game_skill_list;
    static bool is_talk_end;

    static Game* share() { return instance.get(); }
    // Every class-level field back to its first-use value (tests).
    static void resetClassState();
    // The "game" section of the driver's dump.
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
};
