// Title controller: the start sequence, the progress store and its loading
// step, the day reset, the start and settings buttons, the tip panel opener.
#include "shell/Logo.h"

#include <algorithm>
#include <climits>
#include <sstream>

#include "shell/AdsManager.h"
#include "shell/LayerTS.h"
#include "shell/Logo2.h"
#include "shell/SetLayer.h"

using eng::E;

int Logo::devide_index = 0;
int Logo::first_game = 0;
int Logo::is_sound = 0;
int Logo::world_index = 0;
int Logo::gk_layer_index = 0;
int Logo::all_role_atk = 0;
int Logo::role_max_hp = 0;
int Logo::role_hp = 0;
int Logo::all_role_shoot_num = 0;
int Logo::cell_count = 0;
int Logo::game_place_index = 0;
int Logo::game_need_kill = 0;
int Logo::all_boss_index = 0;
int Logo::all_enemy_min_hp = 0;
int Logo::all_enemy_max_hp = 0;
int Logo::all_boss_hp = 0;
int Logo::battle_index = 0;
int Logo::task_index = 0;
int Logo::total_xiuwei = 0;
int Logo::teach_index0 = 0;
int Logo::teach_index1 = 0;
int Logo::teach_index2 = 0;
int Logo::teach_index3 = 0;
int Logo::chaping0 = 0;
int Logo::day_time = 0;
int Logo::free_think = 0;
int Logo::video_think = 0;
std::vector<int> Logo::player_value(3, 0);
std::vector<int> Logo::canjuan_open(3, 0);
int Logo::player_shoot_num = 0;
std::vector<int> Logo::help_open(2, 0);
std::vector<int> Logo::enemy_id_list;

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
    E().prefs().setInt("total_xiuwei", total_xiuwei);
}

void Logo::makeTS(eng::GameObject* to_layer, const std::string& t_str) {
    eng::GameObject* panel = E().scene().instantiate("Pre/ts_layer", to_layer, {0, 0, 0});
    if (!panel) return;
    if (auto* ts = panel->get<LayerTS>()) ts->initStr(t_str);
}

void Logo::resetClassState() {
    for (int* f : {&devide_index, &first_game, &is_sound, &world_index, &gk_layer_index, &all_role_atk,
                   &role_max_hp, &role_hp, &all_role_shoot_num, &cell_count, &game_place_index,
                   &game_need_kill, &all_boss_index, &all_enemy_min_hp, &all_enemy_max_hp, &all_boss_hp,
                   &battle_index, &task_index, &total_xiuwei, &teach_index0, &teach_index1, &teach_index2,
                   &teach_index3, &chaping0, &day_time, &free_think, &video_think, &player_shoot_num})
        *f = 0;
    player_value.assign(3, 0);
    canjuan_open.assign(3, 0);
    help_open.assign(2, 0);
    enemy_id_list.clear();
}

nlohmann::json Logo::dumpFields() {
    nlohmann::json j;
    j["devide_index"] = devide_index;
    j["first_game"] = first_game;
    j["is_sound"] = is_sound;
    j["world_index"] = world_index;
    j["gk_layer_index"] = gk_layer_index;
    j["all_role_atk"] = all_role_atk;
    j["role_max_hp"] = role_max_hp;
    j["role_hp"] = role_hp;
    j["all_role_shoot_num"] = all_role_shoot_num;
    j["cell_count"] = cell_count;
    j["game_place_index"] = game_place_index;
    j["game_need_kill"] = game_need_kill;
    j["all_boss_index"] = all_boss_index;
    j["all_enemy_min_hp"] = all_enemy_min_hp;
    j["all_enemy_max_hp"] = all_enemy_max_hp;
    j["all_boss_hp"] = all_boss_hp;
    j["battle_index"] = battle_index;
    j["task_index"] = task_index;
    j["total_xiuwei"] = total_xiuwei;
    j["teach_index0"] = teach_index0;
    j["teach_index1"] = teach_index1;
    j["teach_index2"] = teach_index2;
    j["teach_index3"] = teach_index3;
    j["chaping0"] = chaping0;
    j["day_time"] = day_time;
    j["free_think"] = free_think;
    j["video_think"] = video_think;
    j["player_value"] = player_value;
    j["canjuan_open"] = canjuan_open;
    j["player_shoot_num"] = player_shoot_num;
    j["help_open"] = help_open;
    j["enemy_id_list"] = enemy_id_list;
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

int Logo::dayCode(const eng::Date& d) { return d.month * 30 + d.day; }

void Logo::resetDay() {
    int code = dayCode(E().localDate());
    auto& prefs = E().prefs();
    day_time = prefs.getInt("day_time", 0);
    if (code == day_time) return;
    day_time = code;
    prefs.setInt("day_time", day_time);
    eng::log("====== resetDay =====");
    free_think = 0;
    prefs.setInt("free_think", 0);
    video_think = 0;
    prefs.setInt("video_think", 0);
}

void Logo::loadStore() {
    auto& p = E().prefs();
    enemy_id_list.clear();
    free_think = p.getInt("free_think", 0);
    video_think = p.getInt("video_think", 0);
    first_game = p.getInt("first_game", 0);
    is_sound = p.getInt("is_sound", 1);
    world_index = p.getInt("world_index", 0);
    role_max_hp = p.getInt("role_max_hp", 1);
    teach_index0 = p.getInt("teach_index0", 0);
    teach_index1 = p.getInt("teach_index1", 0);
    teach_index2 = p.getInt("teach_index2", 0);
    task_index = p.getInt("task_index", 0);
    chaping0 = p.getInt("chaping0", 0);
    total_xiuwei = p.getInt("total_xiuwei", 0);
    player_value[0] = p.getInt("player_value0", 1);
    player_value[1] = p.getInt("player_value1", 1);
    player_value[2] = p.getInt("player_value2", 1);
    for (int i = 0; i < 3; ++i) canjuan_open[i] = p.getInt("canjuan_open" + std::to_string(i), 0);
    player_shoot_num = p.getInt("player_shoot_num", 1);
    game_place_index = p.getInt("game_place_index", 0);
    cell_count = p.getInt("cell_count", 0);
    // An edited or foreign save can hold any integer: the values the game
    // cannot use come back inside its range, in one log line.
    std::string clamped;
    auto keep = [&](const char* key, int& field, int lo, int hi, int to) {
        if (field >= lo && field <= hi) return;
        clamped += std::string(clamped.empty() ? "" : ", ") + key + " " + std::to_string(field) + " -> " +
                   std::to_string(to);
        field = to;
    };
    keep("cell_count", cell_count, 0, INT_MAX, 0);  // below 0 no gate, clinic or shop would come again
    keep("game_place_index", game_place_index, 0, 11, 0);
    keep("player_value1", player_value[1], 0, 20, std::clamp(player_value[1], 0, 20));  // 20: every hit dodged
    if (!clamped.empty()) eng::log("prefs: clamped values the game cannot use: " + clamped);
    resetDay();
}

void Logo::watchStore(eng::Engine& e) {
    e.prefs().declareKeys({"has_agree", "is_sound", "free_think", "video_think", "first_game", "world_index",
                           "role_max_hp", "teach_index0", "teach_index1", "teach_index2", "task_index", "chaping0",
                           "total_xiuwei", "player_value0", "player_value1", "player_value2", "canjuan_open0",
                           "canjuan_open1", "canjuan_open2", "player_shoot_num", "game_place_index", "cell_count",
                           "day_time", "total_gold", "total_role_value0", "total_role_value1", "total_role_value2",
                           "total_role_value3", "total_role_value4"});
    // Once a run, over whatever scene is up; the store keeps the newest
    // values and writes them as soon as it can.
    e.prefs().onWriteFailure = [] {
        if (eng::Engine::exists()) E().showNotice("存檔失敗……進度暫存，稍後自動重試", 6);
    };
}

void Logo::start() {
    // The host may have been swapped since the scenes were registered.
    AdsManager::routeHostReports();

    float ratio = 0;
    devide_index = screenClass(E().screenWidth(), E().screenHeight(), &ratio);
    std::ostringstream line;
    line << "scrnRatio = " << ratio;
    eng::log(line.str());

    loadStore();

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
    if (!panel) return;
    if (auto* set = panel->get<SetLayer>()) set->target_as = as_bg;
}
