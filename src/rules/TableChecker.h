// The layouts of the encounter tables and the checker that holds a
// table file to its layout: row and column counts, number cells (and "x" only
// where it is allowed), reward and test names, empty texts the game shows, and
// the bytes (CR LF, no final line break, UTF-8 without a byte-order mark).
// Pure like the parser, so the fuzzer and the balance tool can use it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/EventTable.h"

namespace tables {

enum class Kind {
    Reply,      // bamboo forest, cave: ten situations of a text and four replies
    Video,      // clinic, shop: offer, labels, outcome texts, reward
    Character,  // npc1..npc10: five variants of prompt, choices, test, outcomes
};

struct Layout {
    std::string file;
    Kind kind;
    int minColumns;
    int minRows;
};

// The files (rules::kTableCount), in the order the map loads them.
const std::vector<Layout>& layouts();
const Layout* layoutOf(std::string_view file);

// Limits a table is held to, by the checker and by the game: a file larger
// or a cell longer is refused (the game's copies of the tables and what it
// draws stay small whatever a file holds).
inline constexpr size_t kMaxTableBytes = size_t(256) << 10;
inline constexpr size_t kMaxCellBytes = 2048;
// Why the game refuses the whole file (past a limit, or line ends that
// mix CR LF with lone LF, which shifts every row), or empty.
std::string refusal(std::string_view text, const Parsed& p, const Layout& layout);

// The names the game acts on.
extern const std::vector<std::string> kRewardNames;  // 全属性 根骨 力道 內力 輕功 銀子
extern const std::vector<std::string> kTestNames;    // 力道 內力 輕功 銀子
// A test cell holding this always passes, on purpose.
extern const std::string kNoTest;  // 無

// Every problem of one file's text against its layout, in line order.
std::vector<Diagnostic> check(std::string_view text, const Layout& layout);
// The layout checks alone, on an already parsed table.
void checkLayout(const Parsed& p, const Layout& layout, std::vector<Diagnostic>& out);

// The parts the game draws from a table: ten situations, five variants, or
// the one offer of the clinic and the shop.
int unitCount(const Layout& layout);
// Part `unit` is whole: every row and column the game reads for it is there
// (the texts may still be empty; that is the checker's business).
bool unitPresent(const EventTable& t, const Layout& layout, int unit);
// One line for the log when a file leaves some part of its table not whole
// (LF line ends, an empty file, random bytes, one column, a file cut short):
// how many parts are whole and why, from the checker's own diagnostics.
// Empty when every part is whole.
std::string loadProblem(std::string_view text, const Parsed& p, const Layout& layout);

// Checks every table file in `dir` (regular files only: a folder or a FIFO
// in a table's place is a problem, never read or waited on), printing each problem on one line to
// `out` and a summary to `out`; returns 0 when clean, 1 otherwise.
int checkDir(const std::string& dir, std::string& out);

}  // namespace tables

// `jianghu --check-tables [DIR]`: prints the problems, returns the exit code.
// The command line passes the packaged tables folder when no DIR is given.
int checkTablesMain(const std::string& dir);
