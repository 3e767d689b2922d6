#include "map/MyPlay_ui.h"

#include "engine/text_layout.h"

namespace mapui {

void fitLabel(eng::Text& t, float maxWidth) {
    t.size.x = maxWidth;
    const float em = t.fontSize;
    if (em <= 0 || maxWidth <= 0) return;
    // The labels are Chinese: every character is about one em wide.
    auto measure = [em](std::string_view s) {
        return em * static_cast<float>(eng::text::decodeUtf8(s).size());
    };
    const size_t lines = eng::text::breakLines(t.text, maxWidth, measure).size();
    if (lines <= 1) return;
    // Half an em of slack so the real glyph widths wrap where we measured.
    const float slack = em * 0.5f;
    const size_t n = eng::text::decodeUtf8(t.text).size();
    for (size_t per = (n + lines - 1) / lines; per * em + slack < maxWidth; ++per) {
        const float w = per * em + slack;
        if (eng::text::breakLines(t.text, w, measure).size() <= lines) {
            t.size.x = w;
            return;
        }
    }
}

}  // namespace mapui
