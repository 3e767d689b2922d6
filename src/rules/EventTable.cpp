/*
 * Cuts table text into columns of strings and reads single cells back as text or numbers. parse
 * pads or cuts each data row to the header's count, so all columns end up equally long. hasCell
 * guards cell and number, which therefore accept any index.
 */
#include "rules/EventTable.h"

#include <climits>

namespace tables {

namespace {

// Shipped tables hold a few hundred cells; a hostile header with a huge cell
// count times many empty lines must not eat the machine, so rows past this
// many cells in all are dropped (and reported).
constexpr size_t kMaxCells = size_t(1) << 20;

// Returns views into `text`, which must outlive them, and at least one line even for an empty
// text, so parse may read lines[0]. A final CR LF yields an empty last line.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t at = text.find("\r\n", start);
        if (at == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
}

}  // namespace

std::string Diagnostic::str() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

Parsed parse(std::string_view text, const std::string& file) {
    Parsed p;
    std::vector<std::string_view> lines = splitLines(text);
    p.lines = int(lines.size());

    size_t n = 1;
    for (char ch : lines[0])
        if (ch == ',') ++n;
    p.columns = int(n);
    p.table.assign(n, {});

    size_t rows = lines.size() > 2 ? lines.size() - 2 : 0;
    if (rows > 0 && n * rows > kMaxCells) {
        size_t keep = kMaxCells / n;
        p.diagnostics.push_back({file, int(keep + 3), 1,
                                 "too many cells: " + std::to_string(rows) + " data rows of " + std::to_string(n) +
                                     " columns; rows from here on are dropped"});
        rows = keep;
    }
    for (auto& col : p.table) col.reserve(rows);
    p.cellsInRow.reserve(rows);

    for (size_t r = 0; r < rows; ++r) {
        std::string_view line = lines[r + 2];
        size_t c = 0, start = 0;
        int found = 1;
        while (true) {
            size_t comma = line.find(',', start);
            std::string_view cellText =
                comma == std::string_view::npos ? line.substr(start) : line.substr(start, comma - start);
            if (c < n) p.table[c].emplace_back(cellText);
            ++c;
            if (comma == std::string_view::npos) break;
            ++found;
            start = comma + 1;
        }
        p.cellsInRow.push_back(found);
        // With 5 columns the row "1,2" leaves c at 2, so three empty cells are added and the
        // problem is put at column 3. Extra cells were counted in found but not stored.
        if (c < n) {
            for (; c < n; ++c) p.table[c].emplace_back();
            p.diagnostics.push_back({file, lineOfRow(int(r)), found + 1,
                                     "short row: " + std::to_string(found) + " cells where the header has " +
                                         std::to_string(n) + "; padded with empty cells"});
        }
    }
    return p;
}

bool parseNumber(std::string_view cell, bool allowX, int& out) {
    if (allowX && cell == "x") {
        out = 0;
        return true;
    }
    size_t i = 0;
    bool neg = false;
    if (i < cell.size() && cell[i] == '-') {
        neg = true;
        ++i;
    }
    if (i == cell.size()) return false;
    long long v = 0;
    for (; i < cell.size(); ++i) {
        char ch = cell[i];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
        // Testing after each digit keeps v from overflowing. One past INT_MAX must get through
        // here so that -2147483648 can be read; without the minus the range test below refuses it.
        if (v > (long long)INT_MAX + 1) return false;
    }
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

bool hasCell(const EventTable& t, int column, int row) {
    return column >= 0 && size_t(column) < t.size() && row >= 0 && size_t(row) < t[size_t(column)].size();
}

// The reference points into the table or at a shared empty string, so it holds only while the
// table is unchanged.
const std::string& cell(const EventTable& t, int column, int row) {
    static const std::string empty;
    return hasCell(t, column, row) ? t[size_t(column)][size_t(row)] : empty;
}

// Only a cell that exists and fails to parse fills `bad`; otherwise it stays as the caller left
// it.
int number(const EventTable& t, int column, int row, bool allowX, const std::string& file, Diagnostic* bad) {
    if (!hasCell(t, column, row)) return 0;
    const std::string& text = t[size_t(column)][size_t(row)];
    int v = 0;
    if (parseNumber(text, allowX, v)) return v;
    if (bad) {
        *bad = {file, lineOfRow(row), column + 1,
                std::string("not a number") + (allowX ? " or \"x\"" : "") + ": \"" + text + "\", read as 0"};
    }
    return 0;
}

}  // namespace tables
