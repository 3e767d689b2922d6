// Map controller: travel, encounters, attributes and meditation, event tables.
// Split over MyPlay_*.cpp by concern.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class Player;

// An event table: list of columns, each a list of text cells (one per data row).
using EventTable = std::vector<std::vector<std::string>>;

class MyPlay : public eng::Behaviour {
public:
    // --- class-level state ---
    static eng::Ref<MyPlay> instance;  // the live controller; none once removed
    static MyPlay* share() { return instance.get(); }
    static std::vector<int> total_role_value;  // 5
    static int total_gold;
    static const std::vector<std::string> str_xiuwei;  // 6 rank titles
    static EventTable shangpu_data, yiguan_data, dongxue_data, zhulin_data;
    static std::vector<EventTable> npc_data;

    // Silver change, clamped at 0 and written; works with no live map (the
    // battle's defeat), updating the label only when the map is live.
    static void dealGold(int num);
    static void resetClassState();
};
