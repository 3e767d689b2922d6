// Map controller: travel, encounters, attributes and meditation, event tables.
// Split over MyPlay_*.cpp by concern.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio_source.h"
#include "engine/core.h"
#include "engine/rigs.h"
#include "engine/ui.h"
#include "rules/EventTable.h"
#include "shell/RandomSortList.h"

class Player;

class MyPlay : public eng::Behaviour {
public:
    // --- class-level state ---
    static eng::Ref<MyPlay> instance;  // the live controller; none once removed
    static MyPlay* share() { return instance.get(); }
    // The map's names for the hero's attributes (by rules::Attr) and silver:
    // references into shell::progress().
    static std::vector<int>& total_role_value;
    static int& total_gold;
    static const std::vector<std::string> str_xiuwei;  // 6 rank titles
    static EventTable shangpu_data, yiguan_data, dongxue_data, zhulin_data;
    static std::vector<EventTable> npc_data;

    // Silver change, clamped at 0 and written (shell::Progress::dealGold),
    // updating the label while the map is live.
    static void dealGold(int num);
    // The controller and the loaded tables back to none (a new run).
    static void resetClassState();

    // --- event tables (MyPlay_tables.cpp) ---
    std::string filepath;  // base location every file name is appended to
    void readCSV();        // sets filepath, starts readData
    void readData();       // resumable: one file after another
    std::string getData_npc_str(int index1, int index2);
    int getData_npc_value(int index1, int index2);
    int game_npc_index = 1;    // 1..10, the current character
    int game_npc_rand_id = 0;  // 0..4, the current variant
    int read_step = 0;         // next file of readData (0..14)

    // Everything below is the map's own (travel, encounters, attributes).

    // Rank title for a rank; a rank outside 1..6 (an edited or old save) gets
    // the nearest title instead of reading past the list.
    static const std::string& xiuweiTitle(int rank);
    // The "myplay" section of the driver's dump: silver, attributes, and
    // while a controller lives its walk, encounter and places.
    static nlohmann::json dumpSection();

    // --- scene references (wired by the scene, never assigned by code) ---
    eng::Ref<eng::Image> map_bg;
    eng::Ref<eng::GameObject> btn_go, btn_think, btn_screen;
    eng::Ref<eng::GameObject> btn_choose0, btn_choose1, btn_select0, btn_select1;
    eng::Ref<eng::Text> txt_info, txt_hp, txt_gold;
    eng::Ref<eng::GameObject> other_layer;
    eng::Ref<Player> sp_player;
    eng::Ref<eng::GameObject> event_layer, top_layer, sp_layer;
    eng::Ref<eng::Skeleton> efx_flash;
    eng::Ref<eng::GameObject> ui_role, ui_get, ui_think, ui_teach;
    eng::Ref<eng::GameObject> ui_road;  // the card under the road while no encounter runs
    eng::Ref<eng::AudioSource> as_bg, as_flash, as_btn;
    // Lays out what a grove's or cave's scene shows beside the place (the
    // content's staging); called once the scene is chosen.
    std::function<void(MyPlay&, int kind, int scene)> stage_scene;

    // --- working state ---
    float map_offx = 0;        // background texture offset, grows while walking
    bool is_walk_ing = false;  // from roleWalk until the first sprite ends its move
    int walk_pace = 1;         // our own: roadPace() when this walk began (a change mid-walk waits for the next)
    int game_move_step = 1;    // 1 first leg, 2 second leg of the grove or cave
    int video_index = 0;       // what the next watched video grants: 0 meditation, 1 clinic, 2 shop

    // --- lifecycle ---
    void awake() override;
    void start() override;        // the scene start
    void fixedUpdate() override;  // scrolls the background while walking

    // --- travel (MyPlay_travel.cpp) ---
    void btnGo();
    void addPlace(bool is_start);
    void addTopPlace(bool is_start);
    void roleWalk();
    void roleStopMove();
    void initGameBtn();
    void btnTeach();

    // --- encounters (MyPlay_encounters.cpp) ---
    void makeChoose();
    void btnChoose();
    void flashOverEvent(const std::string& type, const std::string& animation);
    void addNpc(int index);
    void makeSelect();
    void btnSelect(int index);
    void removeNpc();
    void btnScreen();
    template <class T>
    std::vector<T> RandomSortList(const std::vector<T>& ListT) {
        return ::RandomSortList(ListT);
    }

    // --- attributes and meditation (MyPlay_attributes.cpp) ---
    static int getRoleValue(int index);
    void dealRoleValue(int index, int num);
    void addRoleValue(const std::string& t_str, int num);
    void makeGet(const std::string& t_str, int num, bool nothingToLose = false);
    // The reward banner's line, built in one place: "力道 +2", "銀子 -3", or,
    // for a loss that found nothing to take, the name and 已無可失.
    static std::string rewardText(const std::string& t_str, int num, bool nothingToLose);
    void btnRole(int index);
    // The role panel's record of the journey: cultivation, battles, seals.
    void refrushRecord();
    void btnThink();
    void refrushThink();
    // The road card: where the hero is (or is going), how far the next sect
    // gate is, and the attributes at a glance.
    void refrushRoad();
    // Our own: how many times the usual pace the walk between places goes
    // (the player's road speed, 1 or 2). The encounters do not change.
    static int roadPace();
    static int movesToGate(int cell_count);  // moves until the count leaves 15 when divided by 60
    // The road card's advice to meditate before a gate, or "" (once a gate:
    // hinted_gate is the gate's move count, hinted_at the stop it was told at).
    static std::string meditationHint();
    static int hinted_gate, hinted_at;
    // After a meditation (its day flag set): retire the advice, redraw the card.
    void meditated();
    // "力道已盡失" for each of `touched` that fell from above 0 to 0, or "".
    static std::string zeroWarning(const std::vector<int>& before, const std::vector<int>& after,
                                   const std::vector<int>& touched);
    static std::string placeName(int kind);
    void btnThink_press(int index);
    void dealThinkResult();
    void videoSuccess();
    void btnSet();

    // Character figures (tag "npc") under sp_layer now, those made this frame
    // included.
    int npcCount() const;

    // Plays a sound of the map when the sound switch is on.
    void playSound(const eng::Ref<eng::AudioSource>& as) const;
    // The arrival handling of the current place kind.
    void dealArrive();
    // The gate's question (fight or pay); also at a start while a gate
    // reached is not yet resolved.
    void askAtGate();
    // Starts a character encounter with a character drawn from `list`.
    void startNpcEvent(const std::vector<int>& list);
    void startBattle();
    // Part `unit` of table `t` (layout `layout`, in the loader's order) is
    // missing: shows a notice and the tap-to-continue button instead of
    // blank texts and buttons, and returns true.
    bool dealMissingPart(const EventTable& t, size_t layout, int unit);
};
