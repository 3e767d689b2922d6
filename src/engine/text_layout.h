// Line breaking for UI and world texts. Chinese runs without spaces break at
// any character; Latin words and numbers stay whole; closing punctuation never
// starts a line and opening brackets never end one. Pure functions: the width
// of a piece of text comes from a callback, so tests need no font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::text {

// Decode UTF-8; invalid bytes become U+FFFD one byte at a time.
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);

bool noLineStart(char32_t c);  // 。，、！？：；」』）】 and their kin
bool noLineEnd(char32_t c);    // 「『（【 and their kin

using Measure = std::function<float(std::string_view utf8)>;

// Lines of `s` no wider than `maxWidth` where the rules allow (a single
// unbreakable piece wider than the line is split by character). maxWidth <= 0
// only honours explicit '\n'. Spaces at a soft break are dropped.
std::vector<std::string> breakLines(std::string_view s, float maxWidth, const Measure& measure);

}  // namespace eng::text
