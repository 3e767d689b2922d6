// The map's table loader: fourteen files one after another through the
// engine's file reader, stored into the class-level tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/engine_fixture.h"
#include "rules/EventTable.h"
#include "rules/characters.h"
#include "map/MyPlay.h"

namespace fs = std::filesystem;

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
    return s;
}

// Cell (c, r) of file `tag` reads "tag c r" unless a test plants something else.
std::vector<std::string> grid(const std::string& tag, int columns, int rows) {
    std::vector<std::string> lines(2, "h");
    for (int c = 1; c < columns; ++c) lines[0] += ",h";
    for (int r = 0; r < rows; ++r) {
        std::string l;
        for (int c = 0; c < columns; ++c) l += (c ? "," : "") + tag + " " + std::to_string(c) + " " + std::to_string(r);
        lines.push_back(l);
    }
    return lines;
}

struct TablesLoader : testfix::EngineTest {
    const fs::path root = run.dir;  // the assets folder; the save below it

    void SetUp() override {
        fs::create_directories(root / "tables");
        fs::create_directories(root / "save");
        makeEngine([&](eng::EngineOptions& o) {
            o.assetsDir = root.string();
            o.saveDir = (root / "save").string();
            o.seed = 1;
            o.host = "none";
        });
        writeAll("");
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(root / "tables" / name, std::ios::binary) << bytes;
    }
    // Every file in its shape; `mark` tells one generation of files from another.
    void writeAll(const std::string& mark) {
        write("shangpu_data.csv", crlf(grid(mark + "shop", 5, 5)));
        write("yiguan_data.csv", crlf(grid(mark + "clinic", 5, 5)));
        write("dongxue_data.csv", crlf(grid(mark + "cave", 2, 50)));
        write("zhulin_data.csv", crlf(grid(mark + "bamboo", 2, 50)));
        for (int k = 1; k <= rules::kCharacterCount; ++k)
            write("npc" + std::to_string(k) + ".csv", crlf(grid(mark + "npc" + std::to_string(k), 5, 30)));
    }
    // One completion per call: the loader issues the next read from inside it.
    void step() {
        engine->files().waitAll();
        engine->files().deliver();
    }
    void loadAll(MyPlay& my) {
        my.readCSV();
        for (int i = 0; i < 100 && engine->files().pending() > 0; ++i) step();
        ASSERT_EQ(engine->files().pending(), 0u);
    }
};

}  // namespace

TEST_F(TablesLoader, ReadsTheFourteenFilesIntoTheirTables) {
    MyPlay my;
    loadAll(my);
    EXPECT_EQ(my.filepath, "file://" + root.string() + "/tables/");
    EXPECT_EQ(my.read_step, rules::kTableCount);
    ASSERT_EQ(MyPlay::shangpu_data.size(), 5u);
    EXPECT_EQ(MyPlay::shangpu_data[2][0], "shop 2 0");
    EXPECT_EQ(MyPlay::yiguan_data[4][3], "clinic 4 3");
    ASSERT_EQ(MyPlay::zhulin_data.size(), 2u);
    EXPECT_EQ(MyPlay::zhulin_data[1].size(), 50u);
    EXPECT_EQ(MyPlay::dongxue_data[1][49], "cave 1 49");
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount));
    for (int k = 1; k <= rules::kCharacterCount; ++k) {
        ASSERT_EQ(MyPlay::npc_data[size_t(k - 1)].size(), 5u);
        EXPECT_EQ(MyPlay::npc_data[size_t(k - 1)][0].size(), 30u) << "32 lines give 30 rows";
        EXPECT_EQ(MyPlay::npc_data[size_t(k - 1)][2][0], "npc" + std::to_string(k) + " 2 0");
    }
    EXPECT_FALSE(logged("tables:")) << "clean files log nothing";
}

TEST_F(TablesLoader, EachTableIsReplacedJustBeforeItIsStored) {
    MyPlay my;
    loadAll(my);
    writeAll("new ");
    my.readCSV();
    step();  // shangpu stored again, the rest still from the first load
    EXPECT_EQ(MyPlay::shangpu_data[2][0], "new shop 2 0");
    EXPECT_EQ(MyPlay::yiguan_data[2][0], "clinic 2 0");
    step();
    step();
    EXPECT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount))
        << "npc tables stay until the bamboo forest is stored";
    step();  // zhulin stored, npc_data emptied, npc1 requested
    EXPECT_EQ(MyPlay::zhulin_data[1][0], "new bamboo 1 0");
    EXPECT_TRUE(MyPlay::npc_data.empty());
    step();
    ASSERT_EQ(MyPlay::npc_data.size(), 1u);
    EXPECT_EQ(MyPlay::npc_data[0][2][0], "new npc1 2 0");
    for (int i = 0; i < 20 && engine->files().pending() > 0; ++i) step();
    // A reload replaces: every table holds its file once, not twice.
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount));
    EXPECT_EQ(MyPlay::npc_data[9][4][29], "new npc10 4 29");
    EXPECT_EQ(MyPlay::zhulin_data[1].size(), 50u);
    EXPECT_EQ(MyPlay::shangpu_data[0].size(), 5u);
}

TEST_F(TablesLoader, CharacterCellsFollowTheCurrentVariant) {
    auto lines = grid("npc3", 5, 30);
    lines[2 + 15] = "a,b,c,d,-7";  // row 15 = row 3 of variant 2
    lines[2 + 16] = "a,x,c,d,X";   // row 16: threshold "x", amount "X"
    lines[2 + 17] = "a, 4,c,d,12abc";
    write("npc3.csv", crlf(lines));
    MyPlay my;
    loadAll(my);
    my.game_npc_index = 3;
    my.game_npc_rand_id = 2;
    EXPECT_EQ(my.getData_npc_value(4, 3), -7);  // cell (4, 15)
    EXPECT_EQ(my.getData_npc_str(2, 0), "npc3 2 12");
    EXPECT_EQ(my.getData_npc_str(3, 3), "d");
    eng::logHistory().clear();
    EXPECT_EQ(my.getData_npc_value(1, 4), 0);  // "x"
    EXPECT_FALSE(logged("tables:")) << "\"x\" is a number here";
    EXPECT_EQ(my.getData_npc_value(4, 4), 0);  // "X" is not "x"
    EXPECT_TRUE(logged("tables: npc3.csv:19:5: not a number")) << eng::logHistory().back();
    EXPECT_EQ(my.getData_npc_value(1, 5), 0);  // " 4": nothing is trimmed
    EXPECT_TRUE(logged("npc3.csv:20:2:"));
    EXPECT_EQ(my.getData_npc_value(4, 5), 0);
    EXPECT_TRUE(logged("npc3.csv:20:5:"));
    // Outside the table: empty text and 0, for any character and variant.
    my.game_npc_rand_id = 7;
    EXPECT_EQ(my.getData_npc_str(2, 0), "");
    EXPECT_EQ(my.getData_npc_value(4, 3), 0);
    for (int bad : {0, 11, -1}) {
        my.game_npc_index = bad;
        EXPECT_EQ(my.getData_npc_str(2, 0), "");
        EXPECT_EQ(my.getData_npc_value(4, 3), 0);
    }
}

TEST_F(TablesLoader, NamedTableCellsReadSafely) {
    auto clinic = grid("clinic", 5, 5);
    clinic[2 + 3] = "a,b,c,根骨,x";
    write("yiguan_data.csv", crlf(clinic));
    auto shop = grid("shop", 5, 5);
    shop[2 + 3] = "a,b,c,銀子,30";
    write("shangpu_data.csv", crlf(shop));
    MyPlay my;
    loadAll(my);
    EXPECT_EQ(tables::cell(MyPlay::yiguan_data, 3, 3), "根骨");
    EXPECT_EQ(tables::number(MyPlay::shangpu_data, 4, 3, false, "shangpu_data.csv"), 30);
    tables::Diagnostic bad;
    EXPECT_EQ(tables::number(MyPlay::yiguan_data, 4, 3, false, "yiguan_data.csv", &bad), 0);  // "x" not allowed here
    EXPECT_EQ(bad.str(), "yiguan_data.csv:6:5: not a number: \"x\", read as 0");
    EXPECT_EQ(tables::cell(MyPlay::zhulin_data, 1, 50), "");
    EXPECT_EQ(tables::cell(MyPlay::zhulin_data, 1, 45), "bamboo 1 45");
    MyPlay::zhulin_data.clear();
    EXPECT_EQ(tables::cell(MyPlay::zhulin_data, 1, 0), "");
    EXPECT_EQ(tables::number(MyPlay::zhulin_data, 1, 0, true, "zhulin_data.csv"), 0);
}

TEST_F(TablesLoader, FaultyFilesLoadSoundly) {
    fs::remove(root / "tables" / "zhulin_data.csv");
    fs::remove(root / "tables" / "npc4.csv");
    auto lf = grid("npc2", 5, 30);
    std::string lfText;
    for (auto& l : lf) lfText += l + "\n";
    write("npc2.csv", lfText);
    auto shortRow = grid("npc5", 5, 30);
    shortRow[2 + 7] = "only,two";
    write("npc5.csv", crlf(shortRow));
    write("npc6.csv", "");

    MyPlay::zhulin_data = {{"old"}, {"old"}};
    MyPlay my;
    loadAll(my);
    EXPECT_TRUE(MyPlay::zhulin_data.empty()) << "a missing file leaves its table empty";
    EXPECT_TRUE(logged("cannot read zhulin_data.csv"));
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount)) << "file k stays element k - 1";
    EXPECT_TRUE(MyPlay::npc_data[3].empty());
    EXPECT_TRUE(logged("cannot read npc4.csv"));
    EXPECT_EQ(MyPlay::npc_data[6][2][0], "npc7 2 0");
    // An LF file is one line: columns but no rows.
    for (const auto& column : MyPlay::npc_data[1]) EXPECT_TRUE(column.empty());
    // A short row is padded and logged with its file and line.
    EXPECT_EQ(MyPlay::npc_data[4][1][7], "two");
    EXPECT_EQ(MyPlay::npc_data[4][2][7], "");
    EXPECT_EQ(MyPlay::npc_data[4][2][8], "npc5 2 8");
    EXPECT_TRUE(logged("tables: npc5.csv:10:3: short row"));
    // An empty file: one column, no rows.
    ASSERT_EQ(MyPlay::npc_data[5].size(), 1u);
    EXPECT_TRUE(MyPlay::npc_data[5][0].empty());

    my.game_npc_index = 4;
    EXPECT_EQ(my.getData_npc_str(2, 0), "");
    my.game_npc_index = 2;
    EXPECT_EQ(my.getData_npc_value(4, 3), 0);
}

TEST_F(TablesLoader, CompletionsForARemovedControllerStoreNothing) {
    auto old = std::make_unique<MyPlay>();
    old->readCSV();
    step();
    step();  // shop and clinic stored
    engine->files().waitAll();
    old.reset();  // the scene changed while the cave was being read
    engine->files().deliver();
    EXPECT_TRUE(MyPlay::dongxue_data.empty());
    EXPECT_EQ(engine->files().pending(), 0u) << "the chain stops with its controller";

    // A new map start while an older load is still in flight: only the new
    // load stores, so nothing is doubled.
    MyPlay first;
    first.readCSV();
    step();
    step();
    step();
    step();
    step();  // npc1 stored by the first load
    MyPlay second;
    loadAll(second);
    EXPECT_EQ(first.read_step, 5);
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount));
    EXPECT_EQ(MyPlay::npc_data[0][2][0], "npc1 2 0");
}

TEST_F(TablesLoader, RunsThroughTheFrameLoop) {
    // Each completion issues the next read; the frame follows the chain, so
    // the fourteen tables are all there after the frame that follows readCSV.
    MyPlay my;
    my.readCSV();
    EXPECT_EQ(my.read_step, 0) << "no completion inside read()";
    engine->frame(1.0 / 60);
    EXPECT_EQ(my.read_step, rules::kTableCount);
    ASSERT_EQ(MyPlay::npc_data.size(), size_t(rules::kCharacterCount));
    EXPECT_EQ(MyPlay::npc_data[9][2][0], "npc10 2 0");
}

TEST_F(TablesLoader, AnUnusableFileLogsOneLineNamingItAndWhy) {
    auto lf = grid("npc2", 5, 30);
    std::string lfText;
    for (auto& l : lf) lfText += l + "\n";
    std::string random;
    for (int i = 0; i < 4000; ++i) random += char((i * 7919 + 13) % 251);
    auto cut = grid("npc5", 5, 30);
    cut.resize(2 + 13);
    cut.back() = "only,two";  // cut inside a row, too
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"npc2.csv", lfText, "LF without CR"},
        {"npc3.csv", "", "header has 1 cells"},
        {"npc4.csv", random, "not valid UTF-8"},
        {"zhulin_data.csv", "one\r\ncolumn\r\na\r\nb\r\nc", "header has 1 cells; expected at least 2"},
        {"npc5.csv", crlf(cut), "only 2 of 5 variants whole"},
    };
    for (const Case& c : cases) write(c.file, c.bytes);
    MyPlay my;
    loadAll(my);
    for (const Case& c : cases) {
        int lines = 0;
        for (const auto& l : eng::logHistory())
            if (l.find(c.file) != std::string::npos) {
                ++lines;
                EXPECT_EQ(l.rfind(std::string("tables: ") + c.file + ": ", 0), 0u) << l;
                EXPECT_NE(l.find(c.reason), std::string::npos) << l;
            }
        EXPECT_EQ(lines, 1) << c.file;
    }
    EXPECT_EQ(eng::logHistory().size(), std::size(cases)) << "the good files log nothing";
}
