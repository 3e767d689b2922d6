// Title controller and the progress store: class-level fields shared by every
// scene, loaded from the preferences at each title start.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class Logo2;

class Logo : public eng::Behaviour {
public:
    // --- progress store (class-level) ---
    static int devide_index;
    static int first_game;
    static int is_sound;
    static int world_index;
    static int gk_layer_index;
    static int all_role_atk;
    static int role_max_hp;
    static int role_hp;
    static int all_role_shoot_num;
    static int cell_count;
    static int game_place_index;
    static int game_need_kill;
    static int all_boss_index;
    static int all_enemy_min_hp;
    static int all_enemy_max_hp;
    static int all_boss_hp;
    static int battle_index;
    static int task_index;
    static int total_xiuwei;
    static int teach_index0;
    static int teach_index1;
    static int teach_index2;
    static int teach_index3;
    static int chaping0;
    static int day_time;
    static int free_think;
    static int video_think;
    static std::vector<int> player_value;   // 3
    static std::vector<int> canjuan_open;   // 3
    static int player_shoot_num;
    static std::vector<int> help_open;      // 2
    static std::vector<int> enemy_id_list;

    // "has_agree": read/write straight through the preferences store.
    static int has_agree();
    static void set_has_agree(int v);
    static void useXiuWei(int num);
    // Tells the store which keys the game uses and how to show a failed save.
    static void watchStore(eng::Engine& e);
    // Opens the tip panel "Pre/ts_layer" under to_layer with the text.
    static void makeTS(eng::GameObject* to_layer, const std::string& t_str);
    // Resets every class-level field to its first-use value (tests, new runs).
    static void resetClassState();
    // Every class-level field by name, arrays as JSON arrays (the driver's dump).
    static nlohmann::json dumpFields();

    // --- scene references ---
    eng::Ref<Logo2> ui_logo;
    eng::Ref<eng::GameObject> other_layer;
    eng::Ref<eng::AudioSource> as_bg;

    void start() override;  // the start sequence
    void resetDay();
    void btnStart();
    void btnSet();

    // Screen class from pixel size (1 below 1.5, 2 above 1.8, else 0).
    static int screenClass(int width, int height, float* ratioOut = nullptr);
    // Day code: month * 30 + day.
    static int dayCode(const eng::Date& d);
    // The loading step (keys into fields, then the day reset).
    void loadStore();
};

// Sends a call on the host channel; every failure is caught and ignored.
void hostCall(const std::string& method, const std::vector<int>& args = {});
