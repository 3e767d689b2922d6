/*
 * Turns UTF-8 text into lines that fit a given width. breakLines decodes the text, cuts it into
 * paragraphs at '\n' and, for a positive width, has atomsOf turn each paragraph into units that
 * are placed whole where they fit. atomsOf works on the output of piecesOf, which splits a Han run
 * by its stored cut or, failing that, by the reading readRun finds. Lines are then filled
 * greedily, measured through the caller's callback. Splitting works on code points, so no break
 * falls inside a UTF-8 sequence. The default word list is the one mutable state shared between
 * calls.
 */
#include "text_layout.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace eng::text {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // Each pass of the loop consumes at least one byte and emits one code point, so the byte count
    // is an upper bound.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length: 0xE4 >> 4 is 14, so three
        // bytes. A stray continuation byte (0x80 to 0xBF) matches none of the patterns and gets 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length is checked against the end here, so the loop below can read s[i + k] without
        // a bounds test.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E4 B8 AD it is 0x7F >> 3 = 0x0F,
        // leaving 4; the two continuation bytes then make 0x138 and 0x4E2D.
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
            // Stepping one byte, not len, keeps valid text after a broken lead byte: E4 41 42
            // decodes to U+FFFD, 'A', 'B'.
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
    // Three bytes a character covers everything below 0x10000; four-byte characters may make the
    // string grow.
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

// atomsOf tests the first character of a piece with this and glues the piece to the one before,
// which is how "50" and "%" stay together.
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

Lexicon::Lexicon(const std::vector<std::string>& words) {
    for (const auto& w : words) {
        std::u32string u = decodeUtf8(w);
        if (u.size() < 2) continue;  // a single character is never split anyway
        // Must be read before the move below empties u. readRun tries no length above maxLen_, so
        // a word longer than it would never be matched.
        maxLen_ = std::max(maxLen_, u.size());
        words_.insert(std::move(u));
    }
}

// Kana and marks such as 々 lie outside these ranges, so they end a Han run and piecesOf emits them
// one by one.
bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x323AF);
}

// Stores the joined run with its piece lengths: 毒氣 透 掌 而 入 gives the key 毒氣透掌而入 and the cut {2, 1,
// 1, 1, 1}. The lengths add up to the run's size, which piecesOf relies on when it slices. Adding
// the same run again replaces its cut.
void Lexicon::addRun(const std::vector<std::u32string>& pieces) {
    std::u32string run;
    std::vector<unsigned char> cut;
    for (const auto& p : pieces) {
        // Lengths are kept in an unsigned char, hence the limit of 255. Returning here records no
        // run, though longer pieces already passed stay in the word set.
        if (p.empty() || p.size() > 255) return;
        run += p;
        cut.push_back(static_cast<unsigned char>(p.size()));
        if (p.size() >= 2) {
            maxLen_ = std::max(maxLen_, p.size());
            words_.insert(p);
        }
    }
    if (run.size() >= 2) runs_[run] = std::move(cut);
}

// Matches a run as a whole, not as part of a longer one. The pointer refers into the map, so it
// must not outlive the lexicon or an assignment to it.
const std::vector<unsigned char>* Lexicon::cutOf(std::u32string_view run) const {
    auto it = runs_.find(std::u32string(run));
    return it == runs_.end() ? nullptr : &it->second;
}

Lexicon Lexicon::parse(std::string_view text) {
    Lexicon out;
    size_t i = 0;
    // With <=, a text that is empty or ends in '\n' gets one last pass over an empty line, which
    // is skipped before the break below.
    while (i <= text.size()) {
        size_t nl = text.find('\n', i);
        std::string_view line = text.substr(i, nl == std::string_view::npos ? std::string_view::npos : nl - i);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#') {
            std::vector<std::u32string> pieces;
            size_t at = 0;
            while (at < line.size()) {
                size_t sp = line.find(' ', at);
                if (sp == std::string_view::npos) sp = line.size();
                // Neighbouring spaces give sp == at, so no empty piece reaches addRun, which would
                // reject the whole run.
                if (sp > at) pieces.push_back(decodeUtf8(line.substr(at, sp - at)));
                at = sp + 1;
            }
            out.addRun(pieces);
        }
        if (nl == std::string_view::npos) break;
        i = nl + 1;
    }
    return out;
}

namespace {

Lexicon& currentWords() {
    static Lexicon words;
    return words;
}

// Latin letters, digits and what holds a word or number together ("-12", "3.5", "x2").
bool isWordChar(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '\'' ||
           c == '-' || c == '+' || c == '.' || c == '/' || c == '#' || c == '@' || (c >= 0xC0 && c < 0x250);
}

// 0x3000 is the full-width ideographic space; like the others it is a place to break and is
// trimmed at line ends.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Brackets whose phrase is kept on one line when it fits (not quotes: a
// quoted speech is often longer than a line).
char32_t closerOf(char32_t c) {
    switch (c) {
        case U'（': return U'）';
        case U'(': return U')';
        case U'《': return U'》';
        case U'〈': return U'〉';
        case U'【': return U'】';
        case U'〔': return U'〕';
        default: return 0;
    }
}

// The unit breakLines places. In a bracketed phrase, text is the parts joined in order, so the
// whole phrase can be measured before deciding whether to open it.
struct Atom {
    std::u32string text;
    bool space = false;
    std::vector<Atom> parts;  // a bracketed phrase: the atoms it opens into when it is wider than a line
};

// A run of Han characters the list does not hold read with its words: the
// reading with the fewest pieces (ties: the longest first piece).
void readRun(const std::u32string& p, const Lexicon& words, std::vector<std::u32string>& out) {
    const size_t n = p.size();
    // cost[i] is the fewest pieces that cover p from i to the end, and step[i] the length of the
    // first of them. Filling from the right means cost[i + len] is final when it is read; cost[n]
    // stays 0.
    std::vector<size_t> cost(n + 1, 0), step(n + 1, 1);
    for (size_t i = n; i-- > 0;) {
        step[i] = 1;
        cost[i] = 1 + cost[i + 1];
        for (size_t len = 2; len <= std::min(words.maxLength(), n - i); ++len) {
            // Lengths rise, so <= lets the longer piece win a tie. With words ABC and BCD, the run
            // ABCD costs 2 as A|BCD and 2 as ABC|D, and the latter is kept. The cost test comes
            // first to spare a lookup that could not help.
            if (1 + cost[i + len] <= cost[i] && words.contains(std::u32string_view(p).substr(i, len))) {
                step[i] = len;
                cost[i] = 1 + cost[i + len];
            }
        }
    }
    for (size_t i = 0; i < n; i += step[i]) out.push_back(p.substr(i, step[i]));
}

// The pieces of `p` in order: Latin words, the words of each Han run, single
// characters and spaces.
std::vector<std::u32string> piecesOf(const std::u32string& p, const Lexicon& words) {
    const size_t n = p.size();
    std::vector<std::u32string> out;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        if (isWordChar(p[i])) {
            while (j < n && isWordChar(p[j])) ++j;
            out.push_back(p.substr(i, j - i));
        } else if (isHan(p[i])) {
            while (j < n && isHan(p[j])) ++j;
            std::u32string run = p.substr(i, j - i);
            if (const auto* cut = words.cutOf(run)) {
                size_t at = 0;
                for (unsigned char len : *cut) {
                    out.push_back(run.substr(at, len));
                    at += len;
                }
            } else {
                readRun(run, words, out);
            }
        } else {
            out.push_back(p.substr(i, 1));
        }
        i = j;
    }
    return out;
}

// Pieces glued so no line starts or ends with a forbidden mark, then the
// atoms of each bracketed phrase gathered into one.
std::vector<Atom> atomsOf(const std::u32string& p, const Lexicon& words) {
    std::vector<Atom> atoms;
    bool glueNext = false;  // the previous atom ends with an opening bracket
    for (auto& u : piecesOf(p, words)) {
        bool space = u.size() == 1 && isSpace(u[0]);
        // Spaces are neither glued nor glued onto, so they remain atoms of their own that can be
        // dropped at a break. 他說「好」。 becomes 他, 說 and 「好」。 when 他說 is not a word.
        bool attachBack = !atoms.empty() && !space && !atoms.back().space && (glueNext || noLineStart(u.front()));
        if (attachBack) {
            atoms.back().text += u;
        } else {
            atoms.push_back({u, space, {}});
        }
        glueNext = !space && noLineEnd(u.back());
    }
    std::vector<Atom> out;
    for (size_t i = 0; i < atoms.size(); ++i) {
        // The phrase runs from the atom an opening bracket starts to the one
        // holding its closer; an unclosed bracket gathers nothing.
        const std::u32string& t = atoms[i].text;
        // Opening quotes before the bracket are skipped, so a phrase that starts with 「（ is still
        // gathered.
        size_t at = t.find_first_not_of(U"「『“‘");
        char32_t open = at == std::u32string::npos ? 0 : t[at];
        char32_t close = closerOf(open);
        size_t end = atoms.size();
        if (close) {
            int depth = 0;
            for (size_t j = i; j < atoms.size() && end == atoms.size(); ++j) {
                for (size_t k = (j == i ? at : 0); k < atoms[j].text.size(); ++k) {
                    char32_t c = atoms[j].text[k];
                    // Depth counts this one kind of bracket, so in （a（b）c） the phrase ends at the
                    // outer closer.
                    if (c == open) ++depth;
                    if (c == close && --depth == 0) {
                        end = j;
                        break;
                    }
                }
            }
        }
        // When end == i the bracket closes within its own atom, which is already a single unit.
        if (end == atoms.size() || end == i) {
            out.push_back(std::move(atoms[i]));
            continue;
        }
        Atom group;
        for (size_t j = i; j <= end; ++j) {
            // The text is copied before the atom is moved from on the next line. The last atom
            // also brings along marks glued after the closer, such as 。.
            group.text += atoms[j].text;
            group.parts.push_back(std::move(atoms[j]));
        }
        out.push_back(std::move(group));
        i = end;
    }
    return out;
}

}  // namespace

// Assigns into the same object, so references obtained earlier from wordList() see the new list,
// while pointers from its cutOf() no longer hold.
void setWordList(Lexicon words) { currentWords() = std::move(words); }
const Lexicon& wordList() { return currentWords(); }

std::vector<std::string> breakLines(std::string_view s, float maxWidth, const Measure& measure, const Lexicon& words) {
    std::vector<std::string> lines;
    std::u32string all = decodeUtf8(s);
    size_t start = 0;
    // Each pass handles one paragraph. An empty text gives one empty line, and a trailing '\n'
    // gives an empty last line.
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
            std::vector<Atom> atoms = atomsOf(para, words);
            for (size_t k = 0; k < atoms.size(); ++k) {
                if (!atoms[k].parts.empty() && width(atoms[k].text) > maxWidth) {
                    // A phrase longer than a whole line breaks where its own words allow.
                    std::vector<Atom> parts = std::move(atoms[k].parts);
                    atoms.erase(atoms.begin() + static_cast<std::ptrdiff_t>(k));
                    atoms.insert(atoms.begin() + static_cast<std::ptrdiff_t>(k), std::make_move_iterator(parts.begin()),
                                 std::make_move_iterator(parts.end()));
                    // At k == 0 this wraps around, and the loop's ++k brings it back to 0, so the
                    // first inserted part is looked at next.
                    --k;
                    continue;
                }
                const Atom& a = atoms[k];
                // Before the first break any is false, so spaces that indent a paragraph are kept.
                if (a.space && line.empty() && any) continue;  // no leading space after a soft break
                std::u32string cand = line + a.text;
                if (width(cand) <= maxWidth || line.empty()) {
                    // A single character is accepted even when wider than the line, since it
                    // cannot be split further.
                    if (!line.empty() || width(a.text) <= maxWidth || a.text.size() == 1) {
                        line = cand;
                        continue;
                    }
                } else if (!a.space) {
                    // With a width of 1 per character and maxWidth 4, "ab cd" reaches here at
                    // "cd": the line "ab " is trimmed and emitted as "ab", and "cd" starts the
                    // next.
                    flush();
                    if (width(a.text) <= maxWidth || a.text.size() == 1) {
                        line = a.text;
                        continue;
                    }
                } else {
                    // The space that overflows ends the line and is itself dropped.
                    flush();
                    continue;
                }
                // Wider than a whole line on its own: split it by character.
                for (char32_t c : a.text) {
                    std::u32string more = line + c;
                    // The test for an empty line puts at least one character on each line, however
                    // narrow the width. What is left after the loop stays in line, so the next
                    // atom can follow it.
                    if (!line.empty() && width(more) > maxWidth) {
                        flush();
                        line = std::u32string(1, c);
                    } else {
                        line = more;
                    }
                }
            }
            // An empty paragraph still yields one empty line, but a paragraph whose last line was
            // already flushed gets no extra one.
            if (!line.empty() || !any) flush();
        }
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace eng::text
