// The table text format and the layout checker, without an engine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "engine/assets_dir.h"
#include "rules/EventTable.h"
#include "rules/TableChecker.h"
#include "rules/characters.h"

namespace {

// The separator goes before each line except the first, so the text has no final line break. That
// matters because a trailing break counts as one more, empty row.
std::string join(const std::vector<std::string>& lines, const char* sep = "\r\n") {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? sep : "") + lines[i];
    return s;
}

// A character table that passes its layout: five variants of six rows.
std::vector<std::string> characterLines() {
    std::vector<std::string> l = {"note,test,text,reward,amount", "ignored line"};
    for (int v = 0; v < 5; ++v) {
        l.push_back("p,,prompt,,");
        l.push_back("a,,tested,,");
        l.push_back("b,,other,,");
        l.push_back("pass,力道,won,根骨,2");
        l.push_back("fail,3,lost,銀子,-5");
        // The amount x is accepted in a character table, while the clinic layout reports it as a
        // fault.
        l.push_back("alt,,left,全属性,x");
    }
    return l;
}

std::vector<std::string> videoLines() {
    return {"n,n,text,reward,amount", "ignored", ",,offer,,", ",,yes,,", ",,no,,", ",,granted,內力,3", ",,declined,,"};
}

}  // namespace

TEST(TablesFormat, SplitsCrLfLinesAndCellsWithoutTrimming) {
    // Header of 5 cells; a 7-cell row loses its last two; blanks stay in cells;
    // an empty cell is an empty text; line 2 is never read.
    tables::Parsed p = tables::parse("a,b,c,d,e\r\nx,y\r\n0,1,2,3,4,5,6\r\n, 力道 ,,力道 ,", "t.csv");
    ASSERT_EQ(p.columns, 5);
    ASSERT_EQ(p.table.size(), 5u);
    ASSERT_EQ(p.table[0].size(), 2u);
    // The table is indexed column first, then row. The seven-cell row is cut to the header's
    // width, so column 4 still holds "4" while "5" and "6" are gone.
    EXPECT_EQ(p.table[4][0], "4");
    EXPECT_EQ(p.table[1][1], " 力道 ");
    EXPECT_EQ(p.table[2][1], "");
    EXPECT_EQ(p.table[3][1], "力道 ");
    EXPECT_TRUE(p.diagnostics.empty());
    // This keeps the number of cells each row had before cutting or padding, so the first row
    // still shows 7 in a table of five columns.
    EXPECT_EQ(p.cellsInRow, (std::vector<int>{7, 5}));
}

TEST(TablesFormat, ThirtyTwoLinesGiveThirtyRows) {
    // 32 lines less the header and the ignored second line leave 30 rows, which is five variants
    // of six.
    tables::Parsed p = tables::parse(join(characterLines()), "npc1.csv");
    EXPECT_EQ(p.lines, 32);
    for (const auto& column : p.table) EXPECT_EQ(column.size(), 30u);
}

TEST(TablesFormat, LfOnlyTextIsOneLineWithNoRows) {
    tables::Parsed p = tables::parse(join(characterLines(), "\n"), "npc1.csv");
    // Only CR LF ends a line, so the whole text becomes the header and no data row is left.
    EXPECT_EQ(p.lines, 1);
    ASSERT_FALSE(p.table.empty());
    for (const auto& column : p.table) EXPECT_TRUE(column.empty());
    // The loose LF makes line 1 one long line: every comma in the file counts.
    EXPECT_GT(p.columns, 5);
}

TEST(TablesFormat, ShortRowIsPaddedAndReportedWithItsLine) {
    tables::Parsed p = tables::parse("a,b,c\r\n-\r\n1,2,3\r\n4\r\n5,6,7", "s.csv");
    ASSERT_EQ(p.table[0].size(), 3u);
    EXPECT_EQ(p.table[0][1], "4");
    // Row 1 held the single cell "4". Columns 1 and 2 are padded with empty texts, so every column
    // keeps the same number of rows.
    EXPECT_EQ(p.table[1][1], "");
    EXPECT_EQ(p.table[2][1], "");
    EXPECT_EQ(p.table[2][2], "7");
    ASSERT_EQ(p.diagnostics.size(), 1u);
    EXPECT_EQ(p.diagnostics[0].line, 4);
    EXPECT_EQ(p.diagnostics[0].column, 2);
    EXPECT_EQ(p.diagnostics[0].str().rfind("s.csv:4:2: short row", 0), 0u) << p.diagnostics[0].str();
}

TEST(TablesFormat, FinalLineBreakMakesAnEmptyLastRow) {
    tables::Parsed p = tables::parse("a,b\r\n-\r\n1,2\r\n", "f.csv");
    ASSERT_EQ(p.table[0].size(), 2u);
    // The text after the last break is an empty line, and an empty line counts as one empty cell,
    // not as none.
    EXPECT_EQ(p.cellsInRow.back(), 1);
    EXPECT_EQ(p.table[0][1], "");
}

TEST(TablesFormat, EdgeTextsNeverBreakTheParser) {
    for (std::string text : {std::string(), std::string("\r\n"), std::string("\r\n\r\n\r\n"), std::string(",,,"),
                             std::string("a\r"), std::string("\r\r\n\n"), std::string("a,b\r\n\r\n,,,,,,")}) {
        tables::Parsed p = tables::parse(text, "e.csv");
        // Whatever the text, there is one vector per header column, and each is as long as the
        // number of data rows. Code that loops over the table can rely on that shape even for an
        // empty text.
        EXPECT_EQ(p.table.size(), size_t(p.columns)) << text;
        for (const auto& c : p.table) EXPECT_EQ(c.size(), p.cellsInRow.size()) << text;
    }
}

TEST(TablesFormat, NumberCells) {
    struct Case {
        const char* text;
        bool allowX;
        bool ok;
        int value;
    } cases[] = {
        {"12", false, true, 12},
        {"-3", false, true, -3},
        {"0", true, true, 0},
        {"x", true, true, 0},
        {"x", false, false, 0},
        {"X", true, false, 0},
        {" 3", true, false, 0},
        {"3 ", true, false, 0},
        {"+3", true, false, 0},
        {"", true, false, 0},
        {"-", true, false, 0},
        {"1e3", true, false, 0},
        {"2147483647", false, true, 2147483647},
        {"-2147483648", false, true, -2147483647 - 1},
        {"2147483648", false, false, 0},
        {"99999999999999999999", false, false, 0},
        {"１", false, false, 0},  // full-width digit
    };
    for (const Case& c : cases) {
        // The start value differs from every expected result, so a successful parse that forgets
        // to write its output is caught. After a failed parse the output is not checked.
        int v = 12345;
        EXPECT_EQ(tables::parseNumber(c.text, c.allowX, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TablesFormat, CellsOutsideTheTableAreEmptyAndZero) {
    EventTable t = tables::parse("a,b\r\n-\r\n7,abc", "o.csv").table;
    // The single data row is "7,abc", so the valid indexes are columns 0 and 1 in row 0. The
    // lookups that follow step past each end, negative indexes included.
    EXPECT_EQ(tables::cell(t, 0, 0), "7");
    EXPECT_EQ(tables::cell(t, 2, 0), "");
    EXPECT_EQ(tables::cell(t, 0, 1), "");
    EXPECT_EQ(tables::cell(t, -1, 0), "");
    EXPECT_EQ(tables::cell(t, 0, -6), "");
    EXPECT_EQ(tables::number(t, 0, 0, false, "o.csv"), 7);
    // A place outside the table reads as an empty cell and gives 0. parseNumber, in contrast,
    // rejects an empty text.
    EXPECT_EQ(tables::number(t, 5, 5, true, "o.csv"), 0);
    tables::Diagnostic bad;
    EXPECT_EQ(tables::number(t, 1, 0, true, "o.csv", &bad), 0);
    EXPECT_EQ(bad.str().rfind("o.csv:3:2: not a number", 0), 0u) << bad.str();
}

TEST(TablesChecker, ShippedTablesAreClean) {
    const std::string assets = eng::findAssetsDir();
    for (const tables::Layout& l : tables::layouts()) {
        // Binary mode keeps the CR LF line ends as they are on disk. A text mode that turned them
        // into LF would make the table look like one long line.
        std::ifstream in(assets + "/tables/" + l.file, std::ios::binary);
        ASSERT_TRUE(in) << l.file;
        std::ostringstream ss;
        ss << in.rdbuf();
        for (const auto& d : tables::check(ss.str(), l)) ADD_FAILURE() << d.str();
    }
    std::string report;
    // The same tables are checked again through the folder, which covers finding and reading the
    // files as well. The result is 0 when there is no problem, and the report says what was wrong
    // otherwise.
    EXPECT_EQ(tables::checkDir(assets + "/tables", report), 0) << report;
}

TEST(TablesChecker, ReportsEachPlantedFaultAtItsLineAndColumn) {
    const tables::Layout& npc = *tables::layoutOf("npc1.csv");
    const tables::Layout& clinic = *tables::layoutOf("yiguan_data.csv");
    // Both base texts must pass first. Otherwise the single diagnostic expected for each case
    // could come from the base and not from the planted line.
    ASSERT_TRUE(tables::check(join(characterLines()), npc).empty());
    ASSERT_TRUE(tables::check(join(videoLines()), clinic).empty());

    struct Case {
        const char* what;
        bool character;
        int line;  // line to change (1-based), 0 for none
        std::string replacement;
        int wantLine, wantColumn;
        const char* wantText;
    } cases[] = {
        {"threshold X", true, 7, "fail,X,lost,銀子,-5", 7, 2, "only the lower-case"},
        {"threshold word", true, 13, "fail,three,lost,銀子,-5", 13, 2, "the test threshold"},
        {"simplified reward", true, 6, "pass,力道,won,内力,2", 6, 4, "expected a reward name"},
        {"reward with a blank", true, 20, "alt,,left,力道 ,1", 20, 4, "\"力道 \""},
        {"unknown test", true, 12, "pass,根骨,won,根骨,2", 12, 2, "expected a test name"},
        {"bad amount", true, 30, "pass,力道,won,根骨,two", 30, 5, "the reward amount"},
        {"empty prompt", true, 9, "p,,,,", 9, 3, "the prompt"},
        {"short row", true, 15, "p,,prompt", 15, 4, "short row"},
        {"x where not allowed", false, 6, ",,granted,內力,x", 6, 5, "not allowed"},
        {"comma in a text", true, 27, "p,,prompt, with a comma,,", 27, 6, "a comma in a text"},
    };
    // Each case changes one line of a fresh copy, so faults do not add up. The comma case splits
    // "prompt, with a comma" in two, giving six cells under a five-cell header, and the fault is
    // placed at column 6, the first cell too many.
    for (const Case& c : cases) {
        auto lines = c.character ? characterLines() : videoLines();
        lines[size_t(c.line - 1)] = c.replacement;
        auto diags = tables::check(join(lines), c.character ? npc : clinic);
        // Exactly one diagnostic is wanted, so a fault must not set off follow-up reports. The
        // assertion also ends the test before diags[0] is read from an empty list.
        ASSERT_EQ(diags.size(), 1u) << c.what << ": " << (diags.empty() ? "" : diags[0].str());
        EXPECT_EQ(diags[0].line, c.wantLine) << c.what;
        EXPECT_EQ(diags[0].column, c.wantColumn) << c.what;
        EXPECT_NE(diags[0].message.find(c.wantText), std::string::npos) << c.what << ": " << diags[0].str();
    }
}

TEST(TablesChecker, ReportsByteFaults) {
    const tables::Layout& npc = *tables::layoutOf("npc2.csv");
    // One fault in the bytes can bring several diagnostics, so this looks for a matching one on
    // the given line and ignores the rest.
    auto has = [](const std::vector<tables::Diagnostic>& ds, int line, const std::string& part) {
        for (const auto& d : ds)
            if (d.line == line && d.message.find(part) != std::string::npos) return true;
        return false;
    };
    std::string good = join(characterLines());
    auto bom = tables::check("\xEF\xBB\xBF" + good, npc);
    EXPECT_TRUE(has(bom, 1, "byte-order mark"));
    auto finalBreak = tables::check(good + "\r\n", npc);
    EXPECT_TRUE(has(finalBreak, 33, "ends with a line break"));
    // The final break makes a 33rd line with one empty cell, yet it must not be reported as a
    // short row too.
    EXPECT_EQ(finalBreak.size(), 1u);
    auto lf = tables::check(join(characterLines(), "\n"), npc);
    EXPECT_TRUE(has(lf, 1, "LF without CR"));
    EXPECT_TRUE(has(lf, 1, "expected at least 30 data rows"));
    size_t at = good.find("prompt");
    auto badUtf8 = tables::check(good.substr(0, at) + "\xC3\x28" + good.substr(at), npc);
    EXPECT_TRUE(has(badUtf8, 3, "not valid UTF-8"));
    auto all = characterLines();
    // Twenty lines hold 18 data rows, and the fault is placed on the last line there is.
    auto fewRows = tables::check(join({all.begin(), all.begin() + 20}), npc);
    EXPECT_TRUE(has(fewRows, 20, "expected at least 30 data rows (lines 3 to 32), found 18"));
    auto narrow = tables::check("a,b\r\n-\r\n1,2", *tables::layoutOf("shangpu_data.csv"));
    EXPECT_TRUE(has(narrow, 1, "expected at least 5"));
}

TEST(TablesChecker, ReportsANulByteOnceWithItsPlace) {
    const tables::Layout& npc = *tables::layoutOf("npc4.csv");
    std::string good = join(characterLines());
    size_t at = good.find("tested");
    auto diags = tables::check(good.substr(0, at) + std::string(1, '\0') + good.substr(at) + std::string(2, '\0'), npc);
    int nul = 0;
    for (const auto& d : diags)
        if (d.message.find("NUL byte") != std::string::npos) {
            ++nul;
            EXPECT_EQ(d.line, 4);
            EXPECT_EQ(d.column, 3);
        }
    EXPECT_EQ(nul, 1) << "once per file";
    for (const auto& d : diags) EXPECT_EQ(d.str().find('\0'), std::string::npos) << "shown escaped";
}

// What the loader logs for a file the game cannot draw every part from: one
// line, naming the file, with the checker's reasons. Nothing for a good file.
TEST(TablesChecker, LoadProblemNamesTheFileAndWhy) {
    const tables::Layout& npc = *tables::layoutOf("npc6.csv");
    const tables::Layout& grove = *tables::layoutOf("zhulin_data.csv");
    auto all = characterLines();
    std::string random;
    // The bytes look random but are the same on each run. The first two are 13 and 151, and 151
    // (hex 97) cannot start a UTF-8 character, so the text is invalid from the outset.
    for (int i = 0; i < 3000; ++i) random += char((i * 7919 + 13) % 251);
    struct Case {
        const char* what;
        std::string text;
        const tables::Layout& layout;
        const char* start;  // "" for no problem
        const char* why;
    } cases[] = {
        {"good", join(all), npc, "", ""},
        {"LF line ends", join(all, "\n"), npc, "npc6.csv: no usable rows (0 of 5 variants whole)", "LF without CR"},
        {"empty", "", npc, "npc6.csv: no usable rows", "header has 1 cells"},
        {"random bytes", random, npc, "npc6.csv: no usable rows", "not valid UTF-8"},
        {"one column", "note\r\nx\r\na\r\nb\r\nc\r\nd\r\ne\r\nf", grove,
         "zhulin_data.csv: no usable rows (0 of 10 situations", "header has 1 cells; expected at least 2"},
        {"cut short", join({all.begin(), all.begin() + 22}), npc, "npc6.csv: only 3 of 5 variants whole", "found 20"},
    };
    for (const Case& c : cases) {
        tables::Parsed p = tables::parse(c.text, c.layout.file);
        // The problem is drawn from both the raw text and its parsed table. Cut to 22 lines, the
        // file has 20 rows: 18 make three whole variants and the last two belong to an unfinished
        // fourth.
        std::string line = tables::loadProblem(c.text, p, c.layout);
        if (!*c.start) {
            EXPECT_EQ(line, "") << c.what;
            continue;
        }
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << c.what << ": " << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << c.what << ": " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    }
}

// A folder or a FIFO in a table's place is a problem of that file, never read
// (a FIFO would hold the checker until someone writes to it).
TEST(TablesChecker, DirRefusesFoldersAndFifosWithoutWaiting) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    // Whatever an earlier process with the same id left is removed next.
    fs::path dir = fs::temp_directory_path() / ("jh_check_special_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const tables::Layout& l : tables::layouts()) {
        auto lines = l.kind == tables::Kind::Character ? characterLines() : videoLines();
        if (l.kind == tables::Kind::Reply) {
            lines = {"n,text", "-"};
            // Fifty rows are ten situations of five rows each, with a text in every one.
            for (int r = 0; r < 50; ++r) lines.push_back("," + std::to_string(r));
        }
        std::ofstream(dir / l.file, std::ios::binary) << join(lines);
    }
    // The regular file has to go first, since mkfifo fails on a path that exists. The folder put
    // in place of npc2.csv needs the same.
    fs::remove(dir / "npc1.csv");
    ASSERT_EQ(::mkfifo((dir / "npc1.csv").c_str(), 0600), 0);
    fs::remove(dir / "npc2.csv");
    fs::create_directory(dir / "npc2.csv");

    // The async policy forces a thread of its own. A deferred task would start only at get(), and
    // the time limit below could not guard it.
    auto run = std::async(std::launch::async, [&] {
        std::string report;
        int rc = tables::checkDir(dir.string(), report);
        return std::make_pair(rc, report);
    });
    if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the checker waits on the FIFO";
        // Opening the FIFO for writing releases a reader blocked on opening it, and closing it
        // then gives that reader the end of the file. Without this, run.get() would wait forever
        // instead of letting the test fail.
        int fd = ::open((dir / "npc1.csv").c_str(), O_WRONLY);  // lets it go on
        if (fd >= 0) ::close(fd);
    }
    auto [rc, report] = run.get();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(report.find("npc1.csv:1:1: is not a regular file"), std::string::npos) << report;
    EXPECT_NE(report.find("npc2.csv:1:1: is a folder"), std::string::npos) << report;
    // The two special files count as problems and not as tables read, and the others must still be
    // checked.
    const std::string read = std::to_string(rules::kTableCount - 2) + " of " + std::to_string(rules::kTableCount);
    EXPECT_NE(report.find(read + " tables read, 2 problems"), std::string::npos) << report;
    fs::remove_all(dir);
}

// Limits the checker reports and the game holds to: a file too large, a
// cell too long, line ends that mix CR LF with lone LF.
TEST(TablesFormat, LimitsAndMixedLineEndsAreReportedAndRefused) {
    const tables::Layout& npc = *tables::layoutOf("npc3.csv");
    auto has = [](const std::vector<tables::Diagnostic>& ds, const char* part) {
        for (auto& d : ds)
            if (d.message.find(part) != std::string::npos) return true;
        return false;
    };
    const std::string good = join(characterLines());
    ASSERT_EQ(tables::refusal(good, tables::parse(good, "npc3.csv"), npc), "");

    std::vector<std::string> longCell = characterLines();
    longCell[2] = "p,," + std::string(tables::kMaxCellBytes + 1, 'a') + ",,";
    const std::string lc = join(longCell);
    EXPECT_TRUE(has(tables::check(lc, npc), "a cell of")) << "the checker reports it";
    EXPECT_NE(tables::refusal(lc, tables::parse(lc, "npc3.csv"), npc), "") << "the game refuses it";

    const std::string big = good + std::string(tables::kMaxTableBytes, 'x');
    EXPECT_TRUE(has(tables::check(big, npc), "larger than"));
    EXPECT_NE(tables::refusal(big, {}, npc), "");

    // Every other line break a bare LF: the rows would shift into each other.
    std::vector<std::string> lines = characterLines();
    std::string mixed;
    // A bare LF goes before each odd index and CR LF before each even one, so the lines join in
    // pairs: 32 lines split into only 16 at CR LF.
    for (size_t i = 0; i < lines.size(); ++i) mixed += (i ? (i % 2 ? "\n" : "\r\n") : "") + lines[i];
    EXPECT_NE(tables::refusal(mixed, tables::parse(mixed, "npc3.csv"), npc).find("LF without CR"), std::string::npos);
}
