/*
 * Holds table files to fixed layouts and turns departures into diagnostics or a reason for
 * refusal. check runs the byte rules, parses the text, measures the cells, applies the layout and
 * sorts what it collected; checkDir feeds it the files of layouts() through readRegular, and
 * checkTablesMain prints the report. refusal and loadProblem work on an already parsed table: one
 * says whether the whole file is rejected, the other how many of its parts are whole. The helpers
 * they share with check only append to the list they are given.
 */
#include "rules/TableChecker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "rules/characters.h"
#include "rules/rewards.h"

namespace tables {

namespace {
std::vector<std::string> strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }
}  // namespace

// These are filled during static initialisation, so a static initialiser in another source file
// must not rely on them.
const std::vector<std::string> kRewardNames = strings(rules::rewardNames());
const std::vector<std::string> kTestNames = strings(rules::testNames());
const std::string kNoTest = rules::kNoTestName;

const std::vector<Layout>& layouts() {
    constexpr int kReplyRows = rules::kSituations * rules::kSituationRows;
    // Built once on first use and not changed afterwards, so the pointers layoutOf hands out stay
    // valid.
    static const std::vector<Layout> all = [] {
        std::vector<Layout> v = {
            {"shangpu_data.csv", Kind::Video, 5, 5},
            {"yiguan_data.csv", Kind::Video, 5, 5},
            {"dongxue_data.csv", Kind::Reply, 2, kReplyRows},
            {"zhulin_data.csv", Kind::Reply, 2, kReplyRows},
        };
        for (int k = 1; k <= rules::kCharacterCount; ++k)
            v.push_back({rules::characterName(k) + ".csv", Kind::Character, 5, rules::kVariants * rules::kVariantRows});
        return v;
    }();
    return all;
}

// Compares the bare file name exactly; a name with a folder in front finds nothing and gives null.
const Layout* layoutOf(std::string_view file) {
    for (const Layout& l : layouts())
        if (l.file == file) return &l;
    return nullptr;
}

namespace {

// Control bytes (a NUL above all) are shown escaped, never printed raw.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    // Taken as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall below 0x20;
    // they pass through unchanged. A tab becomes \x09, since 9 >> 4 is 0 and 9 & 15 is 9.
    for (unsigned char ch : s) {
        if (ch < 0x20 || ch == 0x7F) {
            static const char* const hex = "0123456789abcdef";
            q += "\\x";
            q += hex[ch >> 4];
            q += hex[ch & 15];
        } else {
            q += char(ch);
        }
    }
    return q + "\"";
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
}

// Applies one layout to one parsed table. It holds only references, so the table, the layout and
// the list must outlive it. Rows and columns given to its methods count from 0.
struct Checker {
    const Parsed& p;
    const Layout& layout;
    std::vector<Diagnostic>& out;

    void at(int row, int column, std::string msg) {
        out.push_back({layout.file, lineOfRow(row), column + 1, std::move(msg)});
    }
    // The cell tests below pass over a missing cell, because shape already reports a table that is
    // too small.
    bool present(int c, int r) { return hasCell(p.table, c, r); }

    void text(int c, int r, const char* what) {
        if (present(c, r) && cell(p.table, c, r).empty()) at(r, c, std::string("empty text; expected ") + what);
    }
    void reward(int c, int r) {
        if (!present(c, r)) return;
        const std::string& s = cell(p.table, c, r);
        if (std::find(kRewardNames.begin(), kRewardNames.end(), s) == kRewardNames.end())
            at(r, c, "expected a reward name (" + joined(kRewardNames) + "), found " + quoted(s));
    }
    void test(int c, int r) {
        if (!present(c, r)) return;
        const std::string& s = cell(p.table, c, r);
        if (s != kNoTest && std::find(kTestNames.begin(), kTestNames.end(), s) == kTestNames.end())
            at(r, c,
               "expected a test name (" + joined(kTestNames) + ", or " + kNoTest + " for none), found " + quoted(s));
    }
    void num(int c, int r, bool allowX, const char* what) {
        if (!present(c, r)) return;
        const std::string& s = cell(p.table, c, r);
        // v is thrown away; only whether the cell parses matters here. An empty cell fails too.
        int v = 0;
        if (parseNumber(s, allowX, v)) return;
        std::string msg =
            std::string("expected ") + what + ": a whole number" + (allowX ? " or \"x\"" : "") + ", found " + quoted(s);
        if (!allowX && s == "x") msg += " (\"x\" is not allowed here)";
        if (allowX && s == "X") msg += " (only the lower-case \"x\" counts as 0)";
        at(r, c, msg);
    }

    // Too few columns or rows for the layout.
    void shape() {
        // parse makes all columns equally long, so the first one gives the row count.
        int rows = p.table.empty() ? 0 : int(p.table[0].size());
        if (p.columns < layout.minColumns)
            out.push_back({layout.file, 1, p.columns + 1,
                           "header has " + std::to_string(p.columns) + " cells; expected at least " +
                               std::to_string(layout.minColumns)});
        if (rows < layout.minRows) {
            std::string msg = "expected at least " + std::to_string(layout.minRows) + " data rows (lines 3 to " +
                              std::to_string(layout.minRows + 2) + "), found " + std::to_string(rows);
            // Missing rows have no line of their own, so the file's last line is named instead.
            out.push_back({layout.file, std::max(p.lines, 1), 1, msg});
        }
    }

    void run() {
        shape();
        // Cells past the header's count are dropped when the game reads the
        // file; in our own tables that is a comma typed inside a text.
        for (size_t r = 0; r < p.cellsInRow.size(); ++r)
            if (p.cellsInRow[r] > p.columns)
                out.push_back({layout.file, lineOfRow(int(r)), p.columns + 1,
                               std::to_string(p.cellsInRow[r]) + " cells where the header has " +
                                   std::to_string(p.columns) +
                                   "; the rest would be dropped (a comma in a text? use the full-width ，)"});
        switch (layout.kind) {
            case Kind::Reply:
                for (int s = 0; s < rules::kSituations; ++s) {
                    text(1, 5 * s, "the situation text");
                    for (int k = 1; k <= 4; ++k) text(1, 5 * s + k, "a reply label");
                }
                break;
            case Kind::Video:
                text(2, 0, "the offer shown on arrival");
                text(2, 1, "the label of the accepting button");
                text(2, 2, "the label of the declining button");
                text(2, 3, "the text after the video");
                text(2, 4, "the text on declining");
                reward(3, 3);
                // Unlike the amounts in a character table, this one may not be "x".
                num(4, 3, false, "the reward amount");
                break;
            case Kind::Character:
                for (int v = 0; v < rules::kVariants; ++v) {
                    int b = 6 * v;
                    text(2, b, "the prompt");
                    text(2, b + 1, "the label of the tested choice");
                    text(2, b + 2, "the label of the other choice");
                    test(1, b + 3);
                    num(1, b + 4, true, "the test threshold");
                    for (int o = 3; o <= 5; ++o) {
                        text(2, b + o, "the outcome text");
                        reward(3, b + o);
                        num(4, b + o, true, "the reward amount");
                    }
                }
                break;
        }
    }
};

// Byte-level rules: no byte-order mark, valid UTF-8, no lone CR or LF, no
// final line break. Reports the line and the cell of each fault.
void checkBytes(std::string_view text, const std::string& file, std::vector<Diagnostic>& out) {
    // substr stops at the end of the text, so fewer than three bytes simply compare unequal.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        out.push_back({file, 1, 1, "starts with a byte-order mark; expected UTF-8 without one"});
    // column counts cells, not characters: a comma raises it and a CR LF sets it back to 1.
    int line = 1, column = 1;
    bool badUtf8 = false, loneBreak = false, nul = false;
    for (size_t i = 0; i < text.size();) {
        unsigned char ch = (unsigned char)text[i];
        if (ch == 0 && !nul) {
            nul = true;  // once per file, like the other byte faults
            out.push_back({file, line, column, "NUL byte (a zero byte); the game's text would end there"});
        }
        // The pair is taken before single bytes are judged, so its two halves are not reported as
        // lone breaks.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++line;
            column = 1;
            i += 2;
            continue;
        }
        if ((ch == '\r' || ch == '\n') && !loneBreak) {
            loneBreak = true;  // once per file: an LF file would repeat it on every line
            out.push_back({file, line, column,
                           ch == '\n' ? "line break LF without CR; lines must end in CR LF"
                                      : "CR without LF; lines must end in CR LF"});
        }
        if (ch == ',') ++column;
        // The top bits of the first byte give the length: 0xE7 >> 4 is 14, so three bytes. A stray
        // continuation byte matches no case and gets 0. The length is held against the end of the
        // text before the following bytes are read.
        size_t len = ch < 0x80 ? 1 : (ch >> 5) == 6 ? 2 : (ch >> 4) == 14 ? 3 : (ch >> 3) == 30 ? 4 : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) ok = ((unsigned char)text[i + k] >> 6) == 2;
        if (ok && len > 1) {
            // For the bytes E7 84 A1 the mask 0x7F >> 3 is 0x0F, which leaves 7; the next two
            // bytes turn that into 0x1C4 and then 0x7121.
            unsigned cp = ch & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
            static const unsigned minOf[] = {0, 0, 0x80, 0x800, 0x10000};
            // minOf refuses a form longer than the value needs: C0 AF decodes to 0x2F, below the
            // 0x80 that two bytes must reach. Surrogates and values above 0x10FFFF fail as well.
            ok = cp >= minOf[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            if (!badUtf8) out.push_back({file, line, column, "not valid UTF-8"});
            badUtf8 = true;
            // Moves on by a single byte, so a comma or line break right after a bad byte still
            // updates the position.
            i += 1;
            continue;
        }
        i += len;
    }
    // line has already moved past the final break, so the report names the empty line that the
    // break opens.
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
        out.push_back({file, line, 1, "the file ends with a line break; the last line must be a data row"});
}

}  // namespace

void checkLayout(const Parsed& p, const Layout& layout, std::vector<Diagnostic>& out) { Checker{p, layout, out}.run(); }

namespace {

// Lengths are in bytes. A common Chinese character takes three in UTF-8, so 2048 bytes hold about
// 682 of them. Cells past the header's count are not measured, since parse does not store them.
void checkCells(const Parsed& p, const Layout& layout, std::vector<Diagnostic>& out) {
    for (size_t c = 0; c < p.table.size(); ++c)
        for (size_t r = 0; r < p.table[c].size(); ++r)
            if (p.table[c][r].size() > kMaxCellBytes)
                out.push_back({layout.file, int(r) + 3, int(c) + 1,
                               "a cell of " + std::to_string(p.table[c][r].size()) + " bytes (at most " +
                                   std::to_string(kMaxCellBytes) + ")"});
}

}  // namespace

// `p` must come from parsing this same `text`. Size, cell lengths and line breaks are tested in
// that order, and the first failure gives the reason.
std::string refusal(std::string_view text, const Parsed& p, const Layout& layout) {
    if (text.size() > kMaxTableBytes)
        return layout.file + ": larger than " + std::to_string(kMaxTableBytes) + " bytes; not read";
    std::vector<Diagnostic> cells;
    checkCells(p, layout, cells);
    if (!cells.empty()) return cells[0].str() + "; the file is not used";
    const size_t crlf = [&] {
        size_t n = 0;
        for (size_t i = 1; i < text.size(); ++i) n += text[i] == '\n' && text[i - 1] == '\r';
        return n;
    }();
    size_t lf = 0;
    for (char ch : text) lf += ch == '\n';
    // lf also counts the LF of each pair, so three CR LF and one lone LF give 4 - 3 = 1. A file
    // with lone LF only passes this test; it parses as a single line without data rows, which
    // loadProblem reports.
    if (crlf > 0 && lf > crlf)
        return layout.file + ": " + std::to_string(lf - crlf) +
               " line breaks LF without CR among CR LF ones: every row after the first would be shifted; the "
               "file is not used";
    return {};
}

std::vector<Diagnostic> check(std::string_view text, const Layout& layout) {
    std::vector<Diagnostic> out;
    // Returns before the text is scanned or parsed, so the size limit also bounds the work done
    // below.
    if (text.size() > kMaxTableBytes) {
        out.push_back({layout.file, 1, 1, "larger than " + std::to_string(kMaxTableBytes) + " bytes"});
        return out;
    }
    checkBytes(text, layout.file, out);
    Parsed p = parse(text, layout.file);
    checkCells(p, layout, out);
    bool finalBreak = text.size() >= 2 && text.substr(text.size() - 2) == "\r\n";
    for (auto& d : p.diagnostics) {
        // The empty row a final line break makes is already reported above.
        if (finalBreak && d.line == p.lines) continue;
        out.push_back(d);
    }
    checkLayout(p, layout, out);
    // The sort is stable, so problems at the same place keep the order they were found in: bytes,
    // cell lengths, parser, layout.
    std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return out;
}

namespace {

// These must match the row steps in Checker::run, or unitPresent would look at the wrong rows.
int rowsPerUnit(const Layout& l) { return l.kind == Kind::Character ? 6 : 5; }

const char* unitWord(const Layout& l) {
    switch (l.kind) {
        case Kind::Reply: return "situations";
        case Kind::Video: return "offers";
        case Kind::Character: return "variants";
    }
    return "parts";
}

// Reads a regular file (a symlink to one is fine) whole. Anything else, a
// FIFO above all, is refused without waiting on it: the open does not block
// and the kind is judged on the opened file itself.
bool readRegular(const std::string& path, std::string& text, std::string& why) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("cannot read the file: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // From here on failures only clear ok, with no return before the close, so the descriptor is
    // released on these paths too.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        why = std::string("cannot read the file: ") + std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        ok = false, why = "is a folder, not a table file";
    else if (!S_ISREG(st.st_mode))
        ok = false, why = "is not a regular file (a FIFO, a device or a socket); only regular files are read";
    else if (uint64_t(st.st_size) > kMaxTableBytes)
        ok = false, why = "larger than " + std::to_string(kMaxTableBytes) + " bytes; not read";
    char buf[65536];
    while (ok) {
        // A read may return less than asked for, so the loop goes on until it gives 0. A call
        // interrupted by a signal is simply tried again.
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, size_t(n));
        else if (n == 0)
            break;
        else if (errno != EINTR)
            ok = false, why = std::string("cannot read the file: ") + std::strerror(errno);
    }
    ::close(fd);
    // Measured again because the file may have grown since fstat. After a failure `text` can hold
    // part of the file, so callers must look at the result first.
    if (ok && text.size() > kMaxTableBytes)
        ok = false, why = "larger than " + std::to_string(kMaxTableBytes) + " bytes; not read";
    return ok;
}

}  // namespace

int unitCount(const Layout& l) {
    return l.kind == Kind::Reply ? rules::kSituations : l.kind == Kind::Video ? 1 : rules::kVariants;
}

bool unitPresent(const EventTable& t, const Layout& l, int unit) {
    if (unit < 0 || unit >= unitCount(l) || int(t.size()) < l.minColumns) return false;
    // Columns are all as long as the row count (the parser pads them).
    return hasCell(t, l.minColumns - 1, rowsPerUnit(l) * (unit + 1) - 1);
}

std::string loadProblem(std::string_view text, const Parsed& p, const Layout& l) {
    // Counts from the first part and stops at the first one that is not whole; a file cut short
    // loses its parts from the end.
    int whole = 0;
    while (whole < unitCount(l) && unitPresent(p.table, l, whole)) ++whole;
    if (whole == unitCount(l)) return {};
    std::vector<Diagnostic> why;
    checkBytes(text, l.file, why);
    // Only the shape is checked, because a wrong name or an empty text does not make a part
    // incomplete.
    Checker{p, l, why}.shape();
    std::string s = l.file + ": ";
    // Three whole variants out of five read "only 3 of 5 variants whole"; none reads "no usable
    // rows (0 of 5 variants whole)".
    s += whole == 0 ? "no usable rows (0 of " : "only " + std::to_string(whole) + " of ";
    s += std::to_string(unitCount(l)) + " " + unitWord(l) + " whole" + (whole == 0 ? ")" : "");
    const char* sep = ": ";
    for (const Diagnostic& d : why) {
        s += sep + std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message;
        sep = " | ";
    }
    return s;
}

int checkDir(const std::string& dir, std::string& report) {
    int problems = 0, files = 0;
    std::string base = dir;
    // An empty `dir` gets no slash, so the files are looked up in the working directory and not in
    // the root folder.
    if (!base.empty() && base.back() != '/') base += '/';
    for (const Layout& l : layouts()) {
        std::string path = base + l.file;
        std::string text, why;
        // A file that cannot be read counts as one problem and the others are still checked, so a
        // result of 0 also means that every table was read.
        if (!readRegular(path, text, why)) {
            report += path + ":1:1: " + why + "\n";
            ++problems;
            continue;
        }
        ++files;
        for (const Diagnostic& d : check(text, l)) {
            // The diagnostics carry the bare file name from the layout; the copy is given the full
            // path for the report.
            Diagnostic shown = d;
            shown.file = path;
            report += shown.str() + "\n";
            ++problems;
        }
    }
    report += std::to_string(files) + " of " + std::to_string(layouts().size()) + " tables read, " +
              std::to_string(problems) + (problems == 1 ? " problem" : " problems") + "\n";
    return problems == 0 ? 0 : 1;
}

}  // namespace tables

int checkTablesMain(const std::string& dir) {
    std::string report;
    int rc = tables::checkDir(dir, report);
    std::fwrite(report.data(), 1, report.size(), stdout);
    // Flushed here so that the report is out even if the process ends without the usual exit
    // handling.
    std::fflush(stdout);
    return rc;
}
