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

    // --- event tables (MyPlay_tables.cpp) ---
    std::string filepath;            // base location every file name is appended to
    void readCSV();                  // sets filepath, starts readData
    void readData();                 // resumable: one file after another
    std::string getData_npc_str(int index1, int index2);
    int getData_npc_value(int index1, int index2);
    int game_npc_index = 1;          // 1..10, the current character
    int game_npc_rand_id = 0;        // 0..4, the current variant
    int read_step = 0;               // next file of readData (0..14)
    // Safe reads of the named tables (zhulin_data, yiguan_data, ...): an empty
    // text outside the table; a number cell reads "x" as 0 only where allowX,
    // and a cell that does not parse reads as 0 and is logged with its file,
    // line and column.
    static std::string tableCell(const EventTable& t, int column, int row);
    static int tableNumber(const EventTable& t, int column, int row, bool allowX);

    // Everything below is the map's own (travel, encounters, attributes).
};
