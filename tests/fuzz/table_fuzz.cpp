// libFuzzer target: any bytes through the table parser, the layout checker and
// the cell accessors the loader and the game use. The first byte picks the
// layout; the rest is the file's text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/EventTable.h"
#include "rules/TableChecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto& layouts = tables::layouts();
    const tables::Layout& layout = layouts[data[0] % layouts.size()];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    tables::Parsed p = tables::parse(text, layout.file);
    // The parser's promises: N columns, every column as long as the row count.
    if (p.table.size() != size_t(p.columns) || p.columns < 1) __builtin_trap();
    for (const auto& column : p.table)
        if (column.size() != p.cellsInRow.size()) __builtin_trap();

    for (const auto& d : tables::check(text, layout))
        if (d.str().empty()) __builtin_trap();
    // The loader's one log line stays one line.
    if (tables::loadProblem(text, p, layout).find('\n') != std::string::npos) __builtin_trap();

    // What the game reads: every cell of the character layout for every
    // variant, as text and as a number, inside and outside the table.
    long sum = 0;
    for (int v = -1; v <= 5; ++v)
        for (int c = -1; c <= 5; ++c)
            for (int r = 0; r < 6; ++r) {
                sum += long(tables::cell(p.table, c, r + 6 * v).size());
                tables::Diagnostic bad;
                sum += tables::number(p.table, c, r + 6 * v, (r & 1) != 0, layout.file, &bad);
            }
    (void)sum;
    return 0;
}
