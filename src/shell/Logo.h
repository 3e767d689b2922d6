// Title controller and the progress store: class-level fields shared by every
// scene, loaded from the preferences at each title start.
#pragma once

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/engine.h"

class Logo2;

class Logo : public eng::Behaviour {
public:
    // --- progress store (class-level) ---
    // One line a field: type, name, first-use value, what the title start does
    // with it, and its meaning. The declarations below, the definitions, the
    // reset, the loading step and the dump are all made from this list.
    //   saved(d)  read at every title start from the key of the same name
    //             (an array: the name followed by 0, 1, ...), default d
    //   emptied   emptied at every title start
    //   kept      left as it is (no saved key)
    // The arrays keep their lengths for the whole run; the list grows.
    using Ints = std::vector<int>;
#define LOGO_STORE(X)                                                                                                 \
    X(int, devide_index, 0, kept)            /* screen class: 1 below 1.5 height/width, 2 above 1.8, else 0 */        \
    X(int, first_game, 0, saved(0))          /* nothing uses it */                                                    \
    X(int, is_sound, 0, saved(1))            /* sound switch, 1 = on: all music and sound plays only then */          \
    X(int, world_index, 0, saved(0))         /* only logged by the start button */                                    \
    X(int, gk_layer_index, 0, kept)          /* nothing uses it */                                                    \
    X(int, all_role_atk, 0, kept)            /* hero's attack for the coming battle (attribute 1) */                  \
    X(int, role_max_hp, 0, saved(1))         /* hero's battle health at most (attribute 0 at the gate) */             \
    X(int, role_hp, 0, kept)                 /* hero's battle health now, 0 to role_max_hp */                         \
    X(int, all_role_shoot_num, 0, kept)      /* shots per volley for the coming battle (attribute 4) */               \
    X(int, cell_count, 0, saved(0))          /* moves made on the map; places and difficulty follow it */             \
    X(int, game_place_index, 0, saved(0))    /* place kind of the hero's place on the map, 0 to 11 */                 \
    X(int, game_need_kill, 0, kept)          /* kills that clear the coming battle */                                 \
    X(int, all_boss_index, 0, kept)          /* boss template "Pre/enemyN"; 0 or less: no boss */                     \
    X(int, all_enemy_min_hp, 0, kept)        /* lowest health of an ordinary enemy */                                 \
    X(int, all_enemy_max_hp, 0, kept)        /* highest health of an ordinary enemy */                                \
    X(int, all_boss_hp, 0, kept)             /* health of the boss */                                                 \
    X(int, battle_index, 0, kept)            /* 10 once a battle is entered; nothing reads it */                      \
    X(int, task_index, 0, saved(0))          /* nothing uses it */                                                    \
    X(int, total_xiuwei, 0, saved(0))        /* cultivation points, only ever added to (useXiuWei) */                 \
    X(int, teach_index0, 0, saved(0))        /* 1 once the map tutorial has been shown */                             \
    X(int, teach_index1, 0, saved(0))        /* 1 once the battle tutorial has been shown */                          \
    X(int, teach_index2, 0, saved(0))        /* nothing uses it */                                                    \
    X(int, teach_index3, 0, kept)            /* nothing uses it */                                                    \
    X(int, chaping0, 0, saved(0))            /* 1 once the meditation panel's interstitial was asked for */           \
    X(int, day_time, 0, saved(0))            /* day code of the last day reset (also read by resetDay) */             \
    X(int, free_think, 0, saved(0))          /* 1 once today's free meditation is used */                             \
    X(int, video_think, 0, saved(0))         /* 1 once today's meditation by video is used */                         \
    X(Ints, player_value, Ints(3), saved(1)) /* hero values; element 1 x 5 = percent of hits dodged */                \
    X(Ints, canjuan_open, Ints(3), saved(0)) /* nothing uses it */                                                    \
    X(int, player_shoot_num, 0, saved(1))    /* nothing uses it (volleys: all_role_shoot_num) */                      \
    X(Ints, help_open, Ints(2), kept)        /* companion i fights when element i is 1; never set */                  \
    X(Ints, enemy_id_list, Ints(), emptied)  /* ordinary enemies' templates "Pre/enemyN", coming battle */

#define LOGO_DECLARE(type, name, initial, how) static type name;
    LOGO_STORE(LOGO_DECLARE)
#undef LOGO_DECLARE

    // "has_agree": read/write straight through the preferences store.
    static int has_agree();
    static void set_has_agree(int v);
    static void useXiuWei(int num);
    // Tells the store which keys the game uses and how to show a failed save.
    static void watchStore(eng::Engine& e);
    // Opens the tip panel "Pre/ts_layer" under to_layer with the text.
    static void makeTS(eng::GameObject* to_layer, const std::string& t_str);
    // Every class-level field back to its first-use value (a new run).
    static void resetClassState();
    // The "logo" section of the driver's dump: every field by name, arrays as
    // JSON arrays, and has_agree.
    static nlohmann::json dumpSection();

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

// Saved values a loading step found outside what the game can use: each comes
// back inside, and all are told in one log line.
class ClampedValues {
public:
    // A field outside lo..hi becomes `to`.
    void keep(const std::string& key, int& field, int lo, int hi, int to);
    // Logs "prefs: clamped values the game cannot use: KEY OLD -> NEW, ..."
    // when anything was brought back.
    void log() const;

private:
    std::string line_;
};

// Sends a call on the host channel; every failure is caught and ignored.
void hostCall(const std::string& method, const std::vector<int>& args = {});
