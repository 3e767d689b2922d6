// libFuzzer target: the line breaker with the shipped word list. The first
// byte is the line width (in character cells: a Han character is two, the
// rest one), the rest any bytes as a text. Breaking never crashes; for valid
// UTF-8 no character is lost (only blanks, the ideographic space too, and line breaks go) and no line is
// wider than the width unless it is a single character.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/text_layout.h"

namespace {

// Code points of valid UTF-8, or false.
bool decode(std::string_view s, std::u32string& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (!len || i + len > s.size()) return false;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t minOf[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minOf[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out += cp;
        i += len;
    }
    return true;
}

float cells(std::string_view t) {
    std::u32string cps;
    if (!decode(t, cps)) return float(t.size());
    float w = 0;
    for (char32_t c : cps) w += eng::text::isHan(c) ? 2 : 1;
    return w;
}

std::u32string ink(std::u32string s) {
    std::u32string out;
    for (char32_t c : s)
        if (c != U' ' && c != U'\n' && c != U'\t' && c != U'\r' && c != U'\u3000') out += c;
    return out;
}

const eng::text::Lexicon& words() {
    static const eng::text::Lexicon w = [] {
        std::ifstream in(JH_WORDS_FILE, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return eng::text::Lexicon::parse(ss.str());
    }();
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const float width = float(data[0] % 64);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto lines = eng::text::breakLines(text, width, cells, words());
    std::u32string in, joined, line;
    if (!decode(text, in)) return 0;
    for (const std::string& l : lines) {
        if (!decode(l, line)) __builtin_trap();                                       // a character cut in two
        if (width > 0 && cells(l) > width && ink(line).size() > 1) __builtin_trap();  // too wide
        joined += line;
    }
    if (ink(joined) != ink(in)) __builtin_trap();  // a character lost or made up
    return 0;
}
