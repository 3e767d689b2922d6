#include "text_layout.h"

#include <algorithm>

namespace eng::text {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size() * 3);
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool noLineStart(char32_t c) {
    static const std::u32string set =
        U"。，、！？：；」』）】〉》〕〗〙〛﹂﹄．·・…‥ー～〜—"
        U"!),.:;?]}％%\u2019\u201D\uFF09\uFF3D\uFF5D\uFF0E\uFF1A\uFF1B\uFF01\uFF1F";
    return set.find(c) != std::u32string::npos;
}

bool noLineEnd(char32_t c) {
    static const std::u32string set = U"「『（【〈《〔〖〘〚﹁﹃([{\u2018\u201C\uFF08\uFF3B\uFF5B";
    return set.find(c) != std::u32string::npos;
}

namespace {

// Latin letters, digits and what holds a word or number together ("-12", "3.5", "x2").
bool isWordChar(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           c == '\'' || c == '-' || c == '+' || c == '.' || c == '/' || c == '#' || c == '@' ||
           (c >= 0xC0 && c < 0x250);
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

struct Atom {
    std::u32string text;
    bool space = false;
};

// Pieces that must stay together: a word, a single character, or a space;
// then glued so no line starts or ends with a forbidden mark.
std::vector<Atom> atomsOf(const std::u32string& p) {
    std::vector<Atom> units;
    size_t i = 0;
    while (i < p.size()) {
        char32_t c = p[i];
        if (isWordChar(c)) {
            size_t j = i;
            while (j < p.size() && isWordChar(p[j])) ++j;
            units.push_back({p.substr(i, j - i), false});
            i = j;
        } else {
            units.push_back({std::u32string(1, c), isSpace(c)});
            ++i;
        }
    }
    std::vector<Atom> atoms;
    bool glueNext = false;  // the previous atom ends with an opening bracket
    for (auto& u : units) {
        bool attachBack = !atoms.empty() && !u.space && !atoms.back().space &&
                          (glueNext || noLineStart(u.text.front()));
        if (attachBack) {
            atoms.back().text += u.text;
        } else {
            atoms.push_back(u);
        }
        glueNext = !u.space && noLineEnd(u.text.back());
    }
    return atoms;
}

}  // namespace

std::vector<std::string> breakLines(std::string_view s, float maxWidth, const Measure& measure) {
    std::vector<std::string> lines;
    std::u32string all = decodeUtf8(s);
    size_t start = 0;
    while (true) {
        size_t nl = all.find(U'\n', start);
        std::u32string para = all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (maxWidth <= 0) {
            lines.push_back(encodeUtf8(para));
        } else {
            auto width = [&](const std::u32string& t) { return measure(encodeUtf8(t)); };
            std::u32string line;
            bool any = false;  // this paragraph produced a line already
            auto flush = [&] {
                while (!line.empty() && isSpace(line.back())) line.pop_back();
                lines.push_back(encodeUtf8(line));
                line.clear();
                any = true;
            };
            for (auto& a : atomsOf(para)) {
                if (a.space && line.empty() && any) continue;  // no leading space after a soft break
                std::u32string cand = line + a.text;
                if (width(cand) <= maxWidth || line.empty()) {
                    if (!line.empty() || width(a.text) <= maxWidth || a.text.size() == 1) {
                        line = cand;
                        continue;
                    }
                } else if (!a.space) {
                    flush();
                    if (width(a.text) <= maxWidth || a.text.size() == 1) {
                        line = a.text;
                        continue;
                    }
                } else {
                    flush();
                    continue;
                }
                // Wider than a whole line on its own: split it by character.
                for (char32_t c : a.text) {
                    std::u32string more = line + c;
                    if (!line.empty() && width(more) > maxWidth) {
                        flush();
                        line = std::u32string(1, c);
                    } else {
                        line = more;
                    }
                }
            }
            if (!line.empty() || !any) flush();
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace eng::text
