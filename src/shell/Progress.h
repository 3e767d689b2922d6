// The hero's progress: every value kept across scenes, the saved ones and
// the battle's set-up, in one object owned by the shell. The map and the
// battle read and write it as peers; the title loads it; a new run makes a
// new one. The game's code knows its fields by the names of the classes that
// use them (Logo::cell_count, MyPlay::total_gold): those are references into
// this object.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rules/attributes.h"

namespace eng {
class Prefs;
}

namespace shell {

// When a saved field is read from the save.
enum class LoadAt { Title, Map };

// What loading does with a field (the fourth column of the lists below).
struct Load {
    enum Kind { Kept, Emptied, Saved } kind = Kept;
    int def = 0;                     // default of a saved key
    int (*defAt)(size_t) = nullptr;  // or, for an array, of element i
    LoadAt at = LoadAt::Title;
};
constexpr Load kept{Load::Kept};
constexpr Load emptied{Load::Emptied};
// Read at every title start from the key of the field's name (an array: the
// name followed by 0, 1, ...).
constexpr Load saved(int def) { return {Load::Saved, def, nullptr, LoadAt::Title}; }
// Read at every map start.
constexpr Load savedAtMap(int def) { return {Load::Saved, def, nullptr, LoadAt::Map}; }
constexpr Load savedAtMap(int (*defAt)(size_t)) { return {Load::Saved, 0, defAt, LoadAt::Map}; }

struct Progress {
    using Ints = std::vector<int>;

    // One line a field: type, name, first-use value, how loading treats it
    // (above), and its meaning. A field's key in the save is its name. The
    // declarations, the reset, the loading, the writing, the keys the save
    // keeps and the dump are all made from these lists. Arrays keep their
    // lengths for the whole run; a list grows.
    //
    // Known to the game as Logo::NAME, dumped as logo.NAME:
#define LOGO_STORE(X)                                                                                           \
    X(int, devide_index, 0, kept)            /* screen class: 1 below 1.5 height/width, 2 above 1.8, else 0 */  \
    X(int, first_game, 0, saved(0))          /* nothing uses it */                                              \
    X(int, is_sound, 0, saved(1))            /* sound switch, 1 = on: all music and sound plays only then */    \
    X(int, world_index, 0, saved(0))         /* only logged by the start button */                              \
    X(int, gk_layer_index, 0, kept)          /* nothing uses it */                                              \
    X(int, all_role_atk, 0, kept)            /* hero's attack for the coming battle (Attr::Attack) */           \
    X(int, role_max_hp, 0, saved(1))         /* hero's battle health at most (Attr::Health at the gate) */      \
    X(int, role_hp, 0, kept)                 /* hero's battle health now, 0 to role_max_hp */                   \
    X(int, all_role_shoot_num, 0, kept)      /* shots per volley for the coming battle (rules::kVolleyShots) */ \
    X(int, cell_count, 0, saved(0))          /* moves made on the map; places and difficulty follow it */       \
    X(int, game_place_index, 0, saved(0))    /* place kind of the hero's place on the map, 0 to 11 */           \
    X(int, game_need_kill, 0, kept)          /* kills that clear the coming battle */                           \
    X(int, all_boss_index, 0, kept)          /* boss template "Pre/enemyN"; 0 or less: no boss */               \
    X(int, all_enemy_min_hp, 0, kept)        /* lowest health of an ordinary enemy */                           \
    X(int, all_enemy_max_hp, 0, kept)        /* highest health of an ordinary enemy */                          \
    X(int, all_boss_hp, 0, kept)             /* health of the boss */                                           \
    X(int, battle_index, 0, kept)            /* 10 once a battle is entered; nothing reads it */                \
    X(int, task_index, 0, saved(0))          /* nothing uses it */                                              \
    X(int, total_xiuwei, 0, saved(0))        /* cultivation points, only ever added to (useXiuWei) */           \
    X(int, teach_index0, 0, saved(0))        /* 1 once the map tutorial has been shown */                       \
    X(int, teach_index1, 0, saved(0))        /* 1 once the battle tutorial has been shown */                    \
    X(int, teach_index2, 0, saved(0))        /* nothing uses it */                                              \
    X(int, teach_index3, 0, kept)            /* nothing uses it */                                              \
    X(int, chaping0, 0, saved(0))            /* 1 once the meditation panel's interstitial was asked for */     \
    X(int, day_time, 0, saved(0))            /* day code of the last day reset (also read by resetDay) */       \
    X(int, free_think, 0, saved(0))          /* 1 once today's free meditation is used */                       \
    X(int, video_think, 0, saved(0))         /* 1 once today's meditation by video is used */                   \
    X(Ints, player_value, Ints(3), saved(1)) /* hero values; element 1 x 5 = percent of hits dodged */          \
    X(Ints, canjuan_open, Ints(3), saved(0)) /* nothing uses it */                                              \
    X(int, player_shoot_num, 0, saved(1))    /* nothing uses it (volleys: all_role_shoot_num) */                \
    X(Ints, help_open, Ints(2), kept)        /* companion i fights when element i is 1; never set */            \
    X(Ints, enemy_id_list, Ints(), emptied)  /* ordinary enemies' templates "Pre/enemyN", coming battle */
    //
    // Known to the game as MyPlay::NAME, dumped as myplay.NAME:
#define MYPLAY_STORE(X)                                                                                    \
    X(Ints, total_role_value, Ints(rules::kAttrCount), savedAtMap(rules::startValue)) /* by rules::Attr */ \
    X(int, total_gold, 0, savedAtMap(rules::kStartSilver))                            /* silver */
    //
    // Our own records, known as shell::progress().NAME, dumped as progress.NAME:
#define PROGRESS_RECORDS(X)                                                                                               \
    X(int, gate_open, 0, saved(0))        /* 1 from reaching a sect gate until it is paid or its battle is decided */     \
    X(int, battles_won, 0, saved(0))      /* sect battles won */                                                          \
    X(int, battles_lost, 0, saved(0))     /* sect battles left from the revive panel */                                   \
    X(Ints, seal_wins, Ints(4), saved(0)) /* wins at each sect's gate (崑崙 崆峒 武當 少林); above 0: its seal */ \
    X(Ints, best_tenths, Ints(4), saved(0)) /* quickest win at each sect, tenths of a second; 0: none yet */              \
    X(int, teach_item, 0, saved(0))         /* 1 once the first battle has told what a pickup does */                     \
    X(int, music_volume, 4, saved(4))       /* music volume in quarters, 0 to 4; the sound switch mutes it too */         \
    X(int, effects_volume, 4, saved(4))     /* effects volume in quarters, 0 to 4; muted by the switch too */             \
    X(int, text_size, 0, saved(0))          /* 0 normal text, 1 large */                                                  \
    X(int, fewer_flashes, 0, saved(0))      /* 1: a hit blinks the hero and tints the border, no screen flash */          \
    X(int, road_speed, 1, saved(1))         /* walk between places: 1 the usual pace, 2 twice as fast */                  \
    X(int, gentle_battle, 0, saved(0))      /* 1: enemies move and strike at three quarters of their pace */              \
    X(Ints, key_map, Ints(21), saved(0))    /* 7 actions x (key 1, key 2, pad button + 1); all 0: defaults */

#define PROGRESS_DECLARE(type, name, initial, how) type name = initial;
    LOGO_STORE(PROGRESS_DECLARE)
    MYPLAY_STORE(PROGRESS_DECLARE)
    PROGRESS_RECORDS(PROGRESS_DECLARE)
#undef PROGRESS_DECLARE

    // Reads every saved field of that moment from the save (defaults where a
    // key is missing) and empties the emptied ones at the title.
    void load(const eng::Prefs& prefs, LoadAt at);
    // Writes a saved field under its key(s) at once; nothing for a field that
    // is not saved, or with no engine. Pass the field itself:
    // progress().save(progress().cell_count).
    void save(const int& field) const;
    void save(const Ints& field) const;            // every element
    void save(const Ints& field, size_t i) const;  // element i only
    // Every key the save holds for progress.
    static std::vector<std::string> keys();

    // Silver and attributes change only by these: kept inside int and never
    // below 0, and written at once.
    void dealGold(int num);
    void dealRoleValue(rules::Attr a, int num);
    int roleValue(rules::Attr a) const;

    // The fields of one list as a JSON object ("logo", "myplay" or "progress").
    nlohmann::json dump(const std::string& list) const;
};

// The one progress of the run.
namespace detail {
extern Progress g_progress;
}
inline Progress& progress() { return detail::g_progress; }
// A new run: every field of progress back to its first-use value. Arrays are
// refilled in place, so a reference to an element stays good.
void newProgress();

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

}  // namespace shell

using shell::ClampedValues;
