// Title controller and the progress store: class-level fields shared by every
// scene, loaded from the preferences at each title start.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio_source.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "shell/Progress.h"

namespace eng {
class Engine;
}

class Logo2;

class Logo : public eng::Behaviour {
public:
    // --- progress store (class-level) ---
    // The title's names for the fields of the hero's progress (the LOGO_STORE
    // list in shell/Progress.h): each is a reference into shell::progress().
    using Ints = shell::Progress::Ints;
#define LOGO_DECLARE(type, name, initial, how) static type& name;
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
    // The "logo" section of the driver's dump: every field by name, arrays as
    // JSON arrays, and has_agree.
    static nlohmann::json dumpSection();

    // --- scene references ---
    eng::Ref<Logo2> ui_logo;
    eng::Ref<eng::GameObject> other_layer;
    eng::Ref<eng::AudioSource> as_bg;

    void start() override;  // the start sequence
    // The daily allowance back when today is later than the last reset;
    // at the title start, the map start and when meditation is opened.
    static void resetDay();
    void btnStart();
    void btnSet();

    // Screen class from pixel size (1 below 1.5, 2 above 1.8, else 0).
    static int screenClass(int width, int height, float* ratioOut = nullptr);
    // Day code: days since 1970-01-01.
    static int dayCode(const eng::Date& d);
    // The loading step (keys into fields, then the day reset).
    void loadStore();
};

// Sends a call on the host channel; every failure is caught and ignored.
void hostCall(const std::string& method, const std::vector<int>& args = {});
