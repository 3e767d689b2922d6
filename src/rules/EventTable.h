// Event tables: the text format of the encounter files and the parser that
// turns one file's text into columns of cells. Pure: no engine, no files, so
// the loader, the checker, the balance tool and the fuzzer share it.
//
// Format: lines end in CR LF (a lone LF is part of a line); cells are split at
// ',' with no quoting and no trimming; line 1 gives the column count N, line 2
// is skipped, every later line is a data row; cells past the N-th are dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// An event table: list of columns, each a list of text cells (one per data row).
using EventTable = std::vector<std::vector<std::string>>;

namespace tables {

// One problem found in a table. line and column count from 1: line 1 is the
// header, the first data row is line 3; column is the cell's place in the line,
// so the game's column c is column c + 1. 0 where a place makes no sense.
struct Diagnostic {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    std::string str() const;  // "FILE:LINE:COLUMN: message"
};

struct Parsed {
    EventTable table;
    int columns = 0;                      // N, the header's cell count
    int lines = 0;                        // lines in the file (CR LF separated)
    std::vector<int> cellsInRow;          // cells each data row really had (before padding/cutting)
    std::vector<Diagnostic> diagnostics;  // short rows (padded with empty cells)
};

// Splits `text` and builds the table. Short data rows are padded with empty
// cells and reported; nothing else is judged here (layouts are the checker's).
Parsed parse(std::string_view text, const std::string& file);

// Data row r of the table lies on file line r + 3.
inline int lineOfRow(int row) { return row + 3; }

// A number cell: a decimal integer with an optional minus sign that fits in
// 32 bits, nothing else (no blanks, no '+'). With allowX, exactly "x" is 0.
bool parseNumber(std::string_view cell, bool allowX, int& out);

// Cell (column, row), or an empty text outside the table.
const std::string& cell(const EventTable& t, int column, int row);
bool hasCell(const EventTable& t, int column, int row);

// Cell (column, row) as a number (0 outside the table or when it does not
// parse). On a bad cell inside the table, `bad` is filled (if given) with a
// diagnostic naming `file`, the line and the column.
int number(const EventTable& t, int column, int row, bool allowX, const std::string& file, Diagnostic* bad = nullptr);

}  // namespace tables
