#include "map/MyPlay_ui.h"

#include "engine/text_flow.h"
#include "engine/text_layout.h"

namespace mapui {

namespace {

// Lines that end inside a bracketed phrase: evening the lines out must not
// cut one that the full width keeps whole.
size_t bracketSplits(const std::vector<std::string>& lines) {
    size_t n = 0;
    int depth = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (char32_t c : eng::text::decodeUtf8(lines[i])) {
            if (c == U'（' || c == U'(') ++depth;
            if ((c == U'）' || c == U')') && depth > 0) --depth;
        }
        if (depth > 0 && i + 1 < lines.size()) ++n;
    }
    return n;
}

}  // namespace

void fitLabel(eng::Text& t, float maxWidth) {
    t.size.x = maxWidth;
    const float em = eng::readingSize(t);
    if (em <= 0 || maxWidth <= 0) return;
    // The labels are Chinese: every character is about one em wide.
    auto measure = [em](std::string_view s) { return em * static_cast<float>(eng::text::decodeUtf8(s).size()); };
    const auto full = eng::text::breakLines(t.text, maxWidth, measure);
    const size_t lines = full.size();
    if (lines <= 1) return;
    const size_t splits = bracketSplits(full);
    // Half an em of slack so the real glyph widths wrap where we measured.
    const float slack = em * 0.5f;
    const size_t n = eng::text::decodeUtf8(t.text).size();
    for (size_t per = (n + lines - 1) / lines; per * em + slack < maxWidth; ++per) {
        const float w = per * em + slack;
        const auto even = eng::text::breakLines(t.text, w, measure);
        if (even.size() <= lines && bracketSplits(even) <= splits) {
            t.size.x = w;
            return;
        }
    }
}

}  // namespace mapui
