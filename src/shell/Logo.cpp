// Title controller: the start sequence, the progress store and its loading
// step, the day reset, the start and settings buttons, the tip panel opener.
#include "shell/Logo.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assert.h"
#include "engine/engine.h"
#include "rules/places.h"
#include "shell/LayerTS.h"
#include "shell/Logo2.h"
#include "shell/KeysLayer.h"
#include "shell/SetLayer.h"
#include "shell/TextSize.h"

using eng::E;

#define LOGO_DEFINE(type, name, initial, how) decltype(Logo::name) Logo::name = shell::detail::g_progress.name;
LOGO_STORE(LOGO_DEFINE)
#undef LOGO_DEFINE

void hostCall(const std::string& method, const std::vector<int>& args) {
    // A missing host, a missing method or an error inside the host must never
    // stop the game: the caller simply gets nothing back.
    try {
        if (eng::Engine::exists()) (void)E().host().call(method, args);
    } catch (...) {
    }
}

int Logo::has_agree() { return E().prefs().getInt("has_agree", 0); }

void Logo::set_has_agree(int v) {
    E().prefs().setInt("has_agree", v);
    E().prefs().save();
}

void Logo::useXiuWei(int num) {
    // No bound of the game's own, but the sum stops at the ends of int
    // rather than wrapping (a long-played save reaches it).
    total_xiuwei = eng::satAdd(total_xiuwei, num);
    shell::progress().save(total_xiuwei);
}

void Logo::makeTS(eng::GameObject* to_layer, const std::string& t_str) {
    eng::GameObject* panel = E().scene().instantiate("Pre/ts_layer", to_layer, {0, 0, 0});
    JH_ASSERT(panel, "Pre/ts_layer is registered with the title");
    if (!panel) return;
    if (auto* ts = panel->get<LayerTS>()) ts->initStr(t_str);
}

nlohmann::json Logo::dumpSection() {
    nlohmann::json j = shell::progress().dump("logo");
    j["has_agree"] = eng::Engine::exists() ? has_agree() : 0;
    return j;
}

int Logo::screenClass(int width, int height, float* ratioOut) {
    float ratio = float(height) / float(width);
    if (ratioOut) *ratioOut = ratio;
    int cls = 0;
    if (ratio < 1.5f) cls = 1;
    // The upper bound is compared in double: a float 1.8 widens to just below it.
    if (double(ratio) > 1.8) cls = 2;
    return cls;
}

// Days since 1970-01-01 in the proleptic Gregorian calendar: every calendar
// day its own code, and a later day always a larger one.
int Logo::dayCode(const eng::Date& d) {
    const int y = d.year - (d.month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void Logo::resetDay() {
    int code = dayCode(E().localDate());
    auto& prefs = E().prefs();
    day_time = prefs.getInt("day_time", 0);
    // Only a later day is a new one: a clock set back gives nothing again.
    // (A save from before holds a month*30+day code, below every real one.)
    if (code <= day_time) return;
    day_time = code;
    eng::log("====== resetDay =====");
    free_think = 0;
    video_think = 0;
    // One write: a kill in between must not leave today's code beside
    // yesterday's used flags.
    prefs.setInts({{"free_think", 0}, {"video_think", 0}, {"day_time", day_time}});
}

void Logo::loadStore() {
    shell::progress().load(E().prefs(), shell::LoadAt::Title);
    // An edited or foreign save can hold any integer.
    ClampedValues clamped;
    clamped.keep("cell_count", cell_count, 0, INT_MAX, 0);  // below 0 no gate, clinic or shop would come again
    clamped.keep("game_place_index", game_place_index, 0, rules::kPlaceKinds - 1, 0);
    clamped.keep("player_value1", player_value[1], 0, 20, std::clamp(player_value[1], 0, 20));  // 20: every hit dodged
    // The journey's records only ever grow from 0.
    shell::Progress& p = shell::progress();
    clamped.keep("battles_won", p.battles_won, 0, INT_MAX, 0);
    clamped.keep("battles_lost", p.battles_lost, 0, INT_MAX, 0);
    for (size_t i = 0; i < p.seal_wins.size(); ++i) {
        clamped.keep("seal_wins" + std::to_string(i), p.seal_wins[i], 0, INT_MAX, 0);
        clamped.keep("best_tenths" + std::to_string(i), p.best_tenths[i], 0, INT_MAX, 0);
    }
    clamped.keep("teach_item", p.teach_item, 0, 1, 1);
    // The settings of the second page; the key map checks itself in the engine.
    clamped.keep("music_volume", p.music_volume, 0, 4, std::clamp(p.music_volume, 0, 4));
    clamped.keep("effects_volume", p.effects_volume, 0, 4, std::clamp(p.effects_volume, 0, 4));
    clamped.keep("text_size", p.text_size, 0, 1, 0);
    clamped.keep("fewer_flashes", p.fewer_flashes, 0, 1, 0);
    clamped.keep("road_speed", p.road_speed, 1, 2, 1);
    clamped.keep("gentle_battle", p.gentle_battle, 0, 1, 0);
    clamped.log();
    shell::applyVolumes();
    KeysLayer::applySaved();
    resetDay();
}

void Logo::watchStore(eng::Engine& e) {
    // The agreement flag and every saved field of progress.
    std::vector<std::string> keys{"has_agree"};
    for (const std::string& k : shell::Progress::keys()) keys.push_back(k);
    e.prefs().declareKeys(keys);
    // Once a run, over whatever scene is up; the store keeps the newest
    // values and writes them as soon as it can.
    e.prefs().onWriteFailure = [] {
        // An unreachable save was told at the start already.
        if (eng::Engine::exists() && E().prefs().start() != eng::Prefs::Start::Unreachable)
            E().showNotice("存檔失敗……進度先暫記著，稍後會自動再試。", 6);
    };
    e.prefs().onSaveFound = [] {
        if (eng::Engine::exists())
            E().showNotice("找到了原有的存檔，它保持原樣；重新開啟遊戲就能接著玩。這一局不再存檔。", 12);
    };
    // What the start found, told over the first screen.
    const eng::Prefs& p = e.prefs();
    const std::string kept = std::to_string(p.keptKeys());
    const std::string aside = std::filesystem::path(p.asidePath()).filename().string();
    switch (p.start()) {
        case eng::Prefs::Start::SetAside:
            e.showNotice(
                std::string("存檔損壞") + (aside.empty() ? "" : "，原檔另存為 " + aside) +
                    (p.keptKeys() ? "；已保留讀得出的 " + kept + " 項進度。" : "；沒有讀得出的進度，只能從頭開始。"),
                12);
            break;
        case eng::Prefs::Start::Unreachable:
            e.showNotice("讀不到存檔（資料夾不在或沒有權限）：這一局的進度暫存，不會覆寫原有的存檔。", 12);
            break;
        case eng::Prefs::Start::NoLock: e.showNotice("無法鎖定存檔資料夾：這一局不會存檔。", 12); break;
        default: break;
    }
}

void Logo::start() {
    float ratio = 0;
    devide_index = screenClass(E().screenWidth(), E().screenHeight(), &ratio);
    std::ostringstream line;
    line << "scrnRatio = " << ratio;
    eng::log(line.str());

    loadStore();
    // Every scene after this one reads at the size the player chose.
    shell::applyTextSize(shell::progress().text_size);

    if (is_sound == 1)
        if (auto* music = as_bg.get()) music->play();

    Logo2* dialog = ui_logo.get();
    if (dialog) dialog->gameObject().setActive(false);
    if (has_agree() == 0) {
        if (dialog) dialog->gameObject().setActive(true);
        return;
    }
    hostCall("initGameSDK");
}

void Logo::btnStart() {
    eng::log("world_index = " + std::to_string(world_index));
    E().loadScene("MyPlay");
}

void Logo::btnSet() {
    eng::GameObject* panel = E().scene().instantiate("Pre/set_layer", other_layer.get(), {0, 0, 0});
    JH_ASSERT(panel, "Pre/set_layer is registered with the title");
    if (!panel) return;
    if (auto* set = panel->get<SetLayer>()) set->target_as = as_bg;
}
