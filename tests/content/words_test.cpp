// The shipped word list keeps the words the tables' texts were split inside
// whole, at every width a line of the game can have.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_dirs.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/text_layout.h"

namespace {

namespace fs = std::filesystem;
using eng::text::decodeUtf8;

std::string assetsDir() { return eng::findAssetsDir(); }

float oneEach(std::string_view s) { return static_cast<float>(decodeUtf8(s).size()); }

// Every cell the game reads (column 1 on, data rows) of every shipped table.
std::vector<std::u32string> tableTexts() {
    std::vector<std::u32string> out;
    for (const auto& e : fs::directory_iterator(assetsDir() + "/tables")) {
        if (e.path().extension() != ".csv") continue;
        std::u32string all = decodeUtf8(testdirs::readFile(e.path().string()));
        size_t row = 0, at = 0;
        while (at <= all.size()) {
            size_t nl = all.find(U"\r\n", at);
            std::u32string line = all.substr(at, nl == std::u32string::npos ? std::u32string::npos : nl - at);
            if (row++ >= 2) {
                size_t c = line.find(U',');
                while (c != std::u32string::npos) {
                    size_t d = line.find(U',', c + 1);
                    out.push_back(line.substr(c + 1, d == std::u32string::npos ? std::u32string::npos : d - c - 1));
                    c = d;
                }
            }
            if (nl == std::u32string::npos) break;
            at = nl + 2;
        }
    }
    return out;
}

}  // namespace

TEST(ShippedWords, TableTextsBreakBetweenWords) {
    eng::text::Lexicon before = eng::text::wordList();
    content::loadWordList(assetsDir());
    ASSERT_GT(eng::text::wordList().size(), 100u) << "assets/text/words.txt is missing or nearly empty";

    const std::vector<std::u32string> words = {U"小人", U"洞口", U"輕功", U"影片", U"銀子", U"武功", U"圖譜"};
    const auto texts = tableTexts();
    ASSERT_GT(texts.size(), 300u);
    int checked = 0;
    for (const auto& text : texts) {
        for (const auto& w : words) {
            if (text.find(w) == std::u32string::npos) continue;
            // No line of the game is narrower than four characters.
            for (float width = 4; width <= 24; ++width) {
                // Where the lines end, in characters from the start.
                std::vector<size_t> ends;
                size_t pos = 0;
                for (const auto& l : eng::text::breakLines(eng::text::encodeUtf8(text), width, oneEach)) {
                    pos += decodeUtf8(l).size();
                    ends.push_back(pos);
                }
                for (size_t at = text.find(w); at != std::u32string::npos; at = text.find(w, at + 1)) {
                    for (size_t e : ends) {
                        EXPECT_FALSE(e > at && e < at + w.size())
                            << eng::text::encodeUtf8(w) << " split at width " << width << " in "
                            << eng::text::encodeUtf8(text);
                    }
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
    eng::text::setWordList(before);
}
