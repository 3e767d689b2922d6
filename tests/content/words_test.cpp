// Every text the game can show (the tables' cells and the sources' string
// literals) is in the shipped word list, and broken at every width a text box
// of the game has, at the two reference window sizes and both text sizes, no
// line ends inside a word of the list and no line is drawn wider than its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "engine/text_layout.h"
#include "engine/text_render.h"
#include "engine/ui.h"
#include "shell/TextSize.h"

namespace {

namespace fs = std::filesystem;
using eng::text::decodeUtf8;
using eng::text::encodeUtf8;

const char* const kRegenerate = "cmake --build build --target words";

std::string assetsDir() { return eng::findAssetsDir(); }

// Every cell the game reads (column 1 on, data rows) of every shipped table.
void tableTexts(std::vector<std::string>& out) {
    for (const auto& e : fs::directory_iterator(assetsDir() + "/tables")) {
        if (e.path().extension() != ".csv") continue;
        const std::string all = testdirs::readFile(e.path().string());
        size_t row = 0, at = 0;
        while (at <= all.size()) {
            size_t nl = all.find("\r\n", at);
            std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            if (row++ >= 2) {
                size_t c = line.find(',');
                while (c != std::string::npos) {
                    size_t d = line.find(',', c + 1);
                    out.push_back(line.substr(c + 1, d == std::string::npos ? std::string::npos : d - c - 1));
                    c = d;
                }
            }
            if (nl == std::string::npos) break;
            at = nl + 2;
        }
    }
}

bool hasHan(const std::string& s) {
    for (char32_t c : decodeUtf8(s))
        if (eng::text::isHan(c)) return true;
    return false;
}

// The string literals of one source, adjacent ones joined as the compiler
// joins them, escapes read (the word list's maker reads them the same way).
void literalsOf(const std::string& src, std::vector<std::string>& out) {
    size_t i = 0;
    auto readOne = [&](std::string& into) {  // at an opening quote
        for (++i; i < src.size() && src[i] != '"' && src[i] != '\n'; ++i) {
            if (src[i] == '\\' && i + 1 < src.size()) {
                char e = src[++i];
                into += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
            } else {
                into += src[i];
            }
        }
        ++i;
    };
    while ((i = src.find('"', i)) != std::string::npos) {
        std::string text;
        readOne(text);
        for (size_t j = i;; j = i) {
            while (j < src.size() && std::isspace(static_cast<unsigned char>(src[j]))) ++j;
            if (j >= src.size() || src[j] != '"') break;
            i = j;
            readOne(text);
        }
        if (hasHan(text)) out.push_back(text);
    }
}

std::vector<std::string> shippedTexts() {
    std::vector<std::string> out;
    tableTexts(out);
    for (const auto& e : fs::recursive_directory_iterator(std::string(JH_SOURCE_DIR) + "/src")) {
        const auto ext = e.path().extension();
        if (ext == ".cpp" || ext == ".h") literalsOf(testdirs::readFile(e.path().string()), out);
    }
    return out;
}

// The Han runs of a text with where each starts.
std::vector<std::pair<size_t, std::u32string>> hanRuns(const std::u32string& t) {
    std::vector<std::pair<size_t, std::u32string>> out;
    for (size_t i = 0; i < t.size();) {
        if (!eng::text::isHan(t[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < t.size() && eng::text::isHan(t[j])) ++j;
        out.push_back({i, t.substr(i, j - i)});
        i = j;
    }
    return out;
}

struct Box {
    float fontSize, width;
    bool operator<(const Box& o) const { return fontSize != o.fontSize ? fontSize < o.fontSize : width < o.width; }
};

// Every wrapping text box in the three scenes and in every template.
std::set<Box> gameBoxes(eng::Engine& engine) {
    std::set<Box> boxes;
    auto collect = [&] {
        engine.scene().insertPending();
        engine.scene().forEachComponent([&](eng::Component& c) {
            if (auto* t = dynamic_cast<eng::Text*>(&c); t && t->size.x > 0) boxes.insert({t->fontSize, t->size.x});
        });
    };
    for (const char* scene : {"Logo", "MyPlay", "Game"}) {
        engine.loadSceneNow(scene);
        collect();
        for (const auto& path : engine.templates().paths()) engine.scene().instantiate(path, nullptr, {0, 0, 0});
        collect();
    }
    return boxes;
}

// The game's engine only where a test needs its scenes.
struct ShippedWords : testfix::EngineTest {
    void SetUp() override { content::identify(opts); }
};

}  // namespace

TEST_F(ShippedWords, EveryTextIsInTheList) {
    const eng::text::Lexicon words = eng::text::Lexicon::parse(testdirs::readFile(assetsDir() + "/text/words.txt"));
    const auto texts = shippedTexts();
    ASSERT_GT(texts.size(), 500u);
    std::set<std::string> missing;
    for (const auto& t : texts)
        for (const auto& [at, run] : hanRuns(decodeUtf8(t)))
            if (run.size() > 1 && !words.cutOf(run)) missing.insert(encodeUtf8(run));
    std::string some;
    for (auto it = missing.begin(); it != missing.end() && std::distance(missing.begin(), it) < 8; ++it)
        some += " " + *it;
    EXPECT_TRUE(missing.empty()) << "assets/text/words.txt is stale: " << missing.size()
                                 << " runs of the game's texts are not in it (" << some << " ); run  " << kRegenerate;
}

TEST_F(ShippedWords, EveryTextBreaksBetweenWordsAtEveryWidth) {
    eng::setFontAssetsDir(assetsDir());
    ASSERT_TRUE(eng::fontAvailable()) << "no font (assets/fonts/fonts.txt)";
    const eng::text::Lexicon words = eng::text::Lexicon::parse(testdirs::readFile(assetsDir() + "/text/words.txt"));
    ASSERT_GT(words.runCount(), 500u);

    // The widths: every box that holds a line of eight characters or more (the
    // narrower ones hold a name or a number), at 540x960 and 1080x1920, at
    // both text sizes.
    struct Width {
        int px, wrap;
        bool operator<(const Width& o) const { return px != o.px ? px < o.px : wrap < o.wrap; }
    };
    std::set<Width> widths;
    makeEngine();  // 540x960
    content::registerAll(e());
    const auto boxes = gameBoxes(e());
    engine.reset();
    testrun::resetClassState();  // the breaks below use the list read above, not the game's
    ASSERT_GT(boxes.size(), 10u);
    for (const Box& b : boxes) {
        if (b.width < 8 * b.fontSize) continue;
        for (float scale : {0.5f, 1.0f})
            for (int size : {shell::kTextNormal, shell::kTextLarge}) {
                float k = 1;
                int px = eng::rasterPx(b.fontSize * shell::textScaleFor(size) * scale, k);
                widths.insert({px, std::max(1, static_cast<int>(b.width * scale / k))});
            }
    }
    ASSERT_GT(widths.size(), 5u);

    int splits = 0, wide = 0, checked = 0;
    for (const auto& text : shippedTexts()) {
        size_t from = 0;
        std::string all = text + "\n";
        for (size_t nl; (nl = all.find('\n', from)) != std::string::npos; from = nl + 1) {
            const std::u32string para = decodeUtf8(all.substr(from, nl - from));
            // Where a line may not end: inside a piece of a run the list cut.
            std::vector<bool> inside(para.size() + 1, false);
            for (const auto& [at, run] : hanRuns(para)) {
                const auto* cut = words.cutOf(run);
                if (!cut) continue;
                size_t p = at;
                for (unsigned char len : *cut) {
                    for (size_t q = p + 1; q < p + len; ++q) inside[q] = true;
                    p += len;
                }
            }
            for (const Width& w : widths) {
                const auto lines = eng::text::breakLines(
                    encodeUtf8(para), float(w.wrap), [&](std::string_view s) { return eng::advanceWidth(s, w.px); },
                    words);
                size_t pos = 0;
                for (const auto& line : lines) {
                    const std::u32string l = decodeUtf8(line);
                    pos = para.find(l, pos);
                    if (pos == std::u32string::npos) break;
                    pos += l.size();
                    ++checked;
                    if (pos < para.size() && inside[pos] && splits++ < 10)
                        ADD_FAILURE() << "a line ends inside a word at " << w.px << " px, " << w.wrap
                                      << " px wide: " << line << " / " << encodeUtf8(para.substr(pos));
                    // Drawn, not only measured, as wide as the box at most.
                    if (eng::measureText(line, w.px) > w.wrap + 1 && wide++ < 10)
                        ADD_FAILURE() << "a line is " << eng::measureText(line, w.px) << " px in a box of " << w.wrap
                                      << " px: " << line;
                }
            }
        }
    }
    EXPECT_EQ(splits, 0);
    EXPECT_EQ(wide, 0);
    EXPECT_GT(checked, 10000);
}
