// Line breaking for UI and world texts. Chinese runs without spaces break
// between the words of a word list (any character where no word covers it);
// Latin words and numbers stay whole; closing punctuation never starts a line
// and opening brackets never end one; a bracketed phrase stays on one line
// when it fits there. Pure functions: the width of a piece of text comes from
// a callback, so tests need no font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::text {

// Decode UTF-8; invalid bytes become U+FFFD one byte at a time.
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);

bool noLineStart(char32_t c);  // 。，、！？：；」』）】 and their kin
bool noLineEnd(char32_t c);    // 「『（【 and their kin

using Measure = std::function<float(std::string_view utf8)>;

bool isHan(char32_t c);  // a CJK ideograph (the unified blocks, extensions and compatibility forms)

// Words a line must not end inside. A run of Han characters the list holds cut
// ahead of time breaks only between its pieces; any other run is read with the
// list's words, the reading with the fewest pieces winning.
class Lexicon {
public:
    Lexicon() = default;
    explicit Lexicon(const std::vector<std::string>& words);
    // One run a line, its pieces separated by spaces ("毒氣 透 掌 而 入"); a line
    // of one piece is a word. Blank lines and lines starting with '#' are skipped.
    static Lexicon parse(std::string_view text);
    bool contains(std::u32string_view w) const { return words_.count(std::u32string(w)) != 0; }
    // The lengths of the pieces of a run cut ahead of time, or null.
    const std::vector<unsigned char>* cutOf(std::u32string_view run) const;
    void addRun(const std::vector<std::u32string>& pieces);
    size_t maxLength() const { return maxLen_; }
    size_t size() const { return words_.size(); }
    size_t runCount() const { return runs_.size(); }
    bool empty() const { return words_.empty() && runs_.empty(); }

private:
    std::unordered_set<std::u32string> words_;
    std::unordered_map<std::u32string, std::vector<unsigned char>> runs_;
    size_t maxLen_ = 0;
};

// The word list every text is broken with unless given another; the game
// hands its own in at start-up. Empty until then.
void setWordList(Lexicon words);
const Lexicon& wordList();

// Lines of `s` no wider than `maxWidth` where the rules allow (a single
// unbreakable piece wider than the line is split by character). maxWidth <= 0
// only honours explicit '\n'. Spaces at a soft break are dropped.
std::vector<std::string> breakLines(std::string_view s, float maxWidth, const Measure& measure,
                                    const Lexicon& words = wordList());

}  // namespace eng::text
