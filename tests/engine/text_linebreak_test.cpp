// The line breaker on a table of sentences, with a fake measure: a Chinese
// character is 1 wide, an ASCII character 0.5.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "engine/assets_dir.h"
#include "engine/text_layout.h"
#include "engine/text_render.h"

using namespace eng::text;

namespace {

float fakeWidth(std::string_view s) {
    float w = 0;
    for (char32_t c : decodeUtf8(s)) w += c < 0x80 ? 0.5f : 1.f;
    return w;
}

struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
    const char* why;
};

const Case kCases[] = {
    {"江湖路遠，俠客行。",
     4,
     {"江湖路", "遠，俠客", "行。"},
     "a comma never starts a line: the character before moves with it"},
    {"少俠請看「秒殺」二字", 5, {"少俠請看", "「秒殺」二", "字"}, "an opening bracket never ends a line"},
    {"他說：「走！」", 4, {"他說：", "「走！」"}, "runs of marks stay with their character"},
    {"獲得銀子1000兩", 5, {"獲得銀子", "1000兩"}, "numbers stay whole"},
    {"造成-12傷害", 3, {"造成", "-12傷", "害"}, "a signed number stays whole"},
    {"abc def", 2, {"abc", "def"}, "Latin breaks at spaces, which are dropped"},
    {"abcdefgh", 2, {"abcd", "efgh"}, "a word longer than the line is split"},
    {"第一行\n第二行", 10, {"第一行", "第二行"}, "explicit breaks"},
    {"第一行\n\n第三行", 0, {"第一行", "", "第三行"}, "no width: only explicit breaks, blank lines kept"},
    {"山高路遠", 0, {"山高路遠"}, "no width: one line"},
    {"", 5, {""}, "empty text"},
    {"（注意）前方有敵", 3, {"（注", "意）前", "方有敵"}, "brackets glue both ways"},
    {"問：何人？答：無名。", 3, {"問：何", "人？", "答：無", "名。"}, "every rule holds at a narrow width"},
};

}  // namespace

TEST(TextLineBreak, TableOfSentences) {
    for (const Case& c : kCases) {
        auto got = breakLines(c.text, c.width, fakeWidth);
        EXPECT_EQ(got, c.lines) << c.why << ": " << c.text;
    }
}

TEST(TextLineBreak, RulesHoldOnLongerText) {
    const std::string text =
        "少俠初入江湖，路遇一位白髮老者。老者說：「此去崑崙，山高路遠，務必小心！」贈銀子100兩、傷藥3帖。"
        "（此後每逢初一，可往醫館領取。）";
    for (float w : {3.f, 4.f, 5.f, 7.f, 9.f, 12.f}) {
        auto lines = breakLines(text, w, fakeWidth);
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            joined += l;
            ASSERT_FALSE(l.empty()) << "width " << w;
            auto u = decodeUtf8(l);
            EXPECT_LE(fakeWidth(l), w) << "width " << w << " line " << l;
            if (i > 0) {
                EXPECT_FALSE(noLineStart(u.front())) << "width " << w << " line " << l;
            }
            if (i + 1 < lines.size()) {
                EXPECT_FALSE(noLineEnd(u.back())) << "width " << w << " line " << l;
            }
        }
        EXPECT_EQ(joined, text) << "nothing lost or added at width " << w;
    }
}

TEST(TextLineBreak, Utf8RoundTripsAndSurvivesBadBytes) {
    std::string s = "江湖 road 秒杀 -12 ✓";
    EXPECT_EQ(encodeUtf8(decodeUtf8(s)), s);
    auto bad = decodeUtf8("a\xff\xe6\xb1");  // stray byte, cut-off character
    EXPECT_EQ(bad, (std::u32string{U'a', 0xFFFD, 0xFFFD, 0xFFFD}));
    EXPECT_NO_THROW(breakLines("\xe6\xb1\xe6\xb1\x9f", 1, fakeWidth));
}

TEST(TextFont, KaiFaceWithTraditionalFormsCoversTheGamesTexts) {
    auto f = eng::findFont(eng::findAssetsDir());
    if (f.file.empty()) GTEST_SKIP() << "no font installed";
    if (f.file.find("ukai.ttc") != std::string::npos) {
        TTF_Font* t = TTF_OpenFontIndex(f.file.c_str(), 24, f.index);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(TTF_FontFaceFamilyName(t), "AR PL UKai TW");
        TTF_CloseFont(t);
    }
    eng::setFontAssetsDir(eng::findAssetsDir());
    TTF_Font* font = eng::fontAt(32);
    ASSERT_NE(font, nullptr);
    // Traditional forms, the simplified words the game shows as they stand, marks.
    for (char32_t c : decodeUtf8(
             "江湖路崑崙崆峒武當少林銀子根骨力道內力輕功點一下繼續秒杀枪没子弹全属性，。、「」！？：-0123456789"))
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << encodeUtf8(std::u32string(1, c));
}

namespace {

struct WordCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
    const char* why;
};

}  // namespace

TEST(TextLineBreak, WordsOfTheListStayWhole) {
    const Lexicon words({"石壁", "小人", "武功", "圖譜", "上山", "山討", "討教", "交錢", "通過", "扣除", "身上", "所有",
                         "銀子", "設定"});
    const WordCase cases[] = {
        {"石壁上刻著小人", 6, {"石壁上刻著", "小人"}, "a word moves to the next line whole"},
        {"一套武功圖譜", 5, {"一套武功", "圖譜"}, "the break falls between two words"},
        {"上山討教", 3, {"上山", "討教"}, "the reading with the fewest pieces wins over a longer first match"},
        {"打開設定。", 3, {"打開", "設定。"}, "a closing mark still travels with the word before it"},
        {"交錢通過（扣除身上所有銀子）",
         10,
         {"交錢通過", "（扣除身上所有銀子）"},
         "a bracketed phrase that fits on a line is not split"},
        {"交錢通過（扣除身上所有銀子）",
         8,
         {"交錢通過（扣除", "身上所有銀子）"},
         "a phrase longer than a line breaks between its words"},
        {"交錢（扣除）通過", 4, {"交錢", "（扣除）", "通過"}, "words after the phrase go on as usual"},
        {"小人小人小人", 1, {"小", "人", "小", "人", "小", "人"}, "a word wider than the line is split by character"},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(breakLines(c.text, c.width, fakeWidth, words), c.lines) << c.why << ": " << c.text;
    }
    // Without the list the same text breaks at any character.
    EXPECT_EQ(breakLines("石壁上刻著小人", 6, fakeWidth, Lexicon()), (std::vector<std::string>{"石壁上刻著小", "人"}));
}

TEST(TextLineBreak, WordListFileAndDefault) {
    Lexicon l = Lexicon::parse("# comment\r\n小人\r\n\r\n洞口  \n字\n輕功");
    EXPECT_EQ(l.size(), 2u + 1u) << "comments, blanks and single characters are skipped, blanks trimmed";
    EXPECT_TRUE(l.contains(U"洞口"));
    EXPECT_TRUE(l.contains(U"輕功"));
    EXPECT_FALSE(l.contains(U"字"));
    EXPECT_EQ(l.maxLength(), 2u);

    // A run cut ahead of time breaks only between its own pieces, whatever the
    // words of other runs would make of it.
    Lexicon cut = Lexicon::parse("以 內力\n以內\n在 洞口");
    EXPECT_EQ(cut.runCount(), 3u) << "a line of one word is a run of one piece";
    EXPECT_EQ(breakLines("以內力", 2, fakeWidth, cut), (std::vector<std::string>{"以", "內力"}));
    EXPECT_EQ(breakLines("以內", 1, fakeWidth, cut), (std::vector<std::string>{"以", "內"}))
        << "a word wider than the line";
    EXPECT_EQ(breakLines("不在以內力", 3, fakeWidth, cut), (std::vector<std::string>{"不在", "以內力"}))
        << "a run the list lacks is read with its words (以內|力, the longer first piece)";

    // The list handed in at start-up is what every text breaks with.
    Lexicon before = wordList();
    setWordList(Lexicon({"洞口"}));
    EXPECT_EQ(breakLines("在洞口喊", 2, fakeWidth), (std::vector<std::string>{"在", "洞口", "喊"}));
    setWordList(before);
}

// Han text is drawn in the face with the ministry's standard forms; digits,
// Latin and marks (the minus of a hit number) stay in the base face, run by run.
TEST(TextFont, HanInTheStandardFormsFaceTheRestInTheBase) {
    const std::string assets = eng::findAssetsDir();
    const auto han = eng::findHanFont(assets), base = eng::findFont(assets);
    if (han.file.empty() || base.file.empty()) GTEST_SKIP() << "fonts not installed";
    EXPECT_NE(han.file, base.file);
    eng::setFontAssetsDir(assets);
    ASSERT_TRUE(eng::hasHanFace());
    TTF_Font* h = TTF_OpenFontIndex(han.file.c_str(), 40, han.index);
    TTF_Font* b = TTF_OpenFontIndex(base.file.c_str(), 40, base.index);
    ASSERT_TRUE(h && b);
    TTF_SetFontHinting(h, TTF_HINTING_LIGHT);  // as the game opens them
    TTF_SetFontHinting(b, TTF_HINTING_LIGHT);
    auto width = [](TTF_Font* f, const char* s) {
        int w = 0, hh = 0;
        TTF_SizeUTF8(f, s, &w, &hh);
        return float(w);
    };
    EXPECT_EQ(eng::measureText("修為", 40), width(h, "修為"));
    EXPECT_EQ(eng::measureText("-12", 40), width(b, "-12")) << "a hit number stays in the base face";
    EXPECT_EQ(eng::measureText("力道 -1", 40), width(h, "力道") + width(b, " -1")) << "one text, two faces";
    EXPECT_EQ(eng::advanceWidth("說明", 40), width(h, "說明")) << "the breaker measures what is drawn";
    eng::TextStyle st;
    st.px = 40;
    SDL_Surface* s = eng::renderTextBlock("力道 -1", st);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->w, int(eng::measureText("力道 -1", 40)));
    EXPECT_GE(s->h, TTF_FontHeight(b));
    SDL_FreeSurface(s);
    TTF_CloseFont(h);
    TTF_CloseFont(b);
}

// A text far past what a screen shows (a damaged table) is cut: one surface
// of a bounded size, not a surface per line kept by the thousand.
TEST(TextFont, AHugeTextDrawsABoundedBlock) {
    const std::string assets = eng::findAssetsDir();
    if (eng::findFont(assets).file.empty()) GTEST_SKIP() << "fonts not installed";
    eng::setFontAssetsDir(assets);
    eng::TextStyle st;
    st.px = 40;
    st.wrapPx = 900;
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "江湖路上風雨急";
    SDL_Surface* s = eng::renderTextBlock(huge, st);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(s->h, int(eng::kMaxTextLines) * 80);
    EXPECT_LE(s->w, 1000);
    SDL_FreeSurface(s);
}

namespace {

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + size_t(y) * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + size_t(y) * b->pitch, size_t(a->w) * 4) != 0)
            return false;
    return true;
}

eng::TextStyle outlined(int px, int wrap) {
    eng::TextStyle st;
    st.px = px;
    st.outline = true;
    st.outlineColor = {20, 10, 5, 255};
    st.wrapPx = wrap;
    return st;
}

const char* const kMixed = "江湖路上風雨急，力道 -12，行俠仗義的人不問前程";

}  // namespace

// A face keeps a couple of sizes open and resizes one for any other: a block
// drawn after many sizes have come and gone is the block drawn at first, and
// the faces held stay few.
TEST(TextFont, AResizedFaceDrawsAsAFreshOneAndFacesStayFew) {
    const std::string assets = eng::findAssetsDir();
    if (eng::findFont(assets).file.empty()) GTEST_SKIP() << "fonts not installed";
    eng::closeFonts();
    eng::setFontAssetsDir(assets);
    const eng::TextStyle st = outlined(40, 300);
    SDL_Surface* first = eng::renderTextBlock(kMixed, st);
    const eng::TextExtent ext = eng::measureTextBlock(kMixed, st);
    ASSERT_NE(first, nullptr);
    for (int px : {12, 18, 24, 28, 32, 36, 44, 48, 56, 64, 72, 96}) {
        SDL_Surface* s = eng::renderTextBlock(kMixed, outlined(px, 0));
        ASSERT_NE(s, nullptr) << px;
        SDL_FreeSurface(s);
        EXPECT_GT(eng::measureText("江湖 12", px), 0) << px;
    }
    EXPECT_LE(eng::openFontCount(), 8u) << "two sizes for each face and outline";
    SDL_Surface* again = eng::renderTextBlock(kMixed, st);
    EXPECT_TRUE(samePixels(first, again)) << "a resized face must draw what a fresh one drew";
    const eng::TextExtent ext2 = eng::measureTextBlock(kMixed, st);
    EXPECT_EQ(std::tie(ext.w, ext.h, ext.inkW, ext.lines), std::tie(ext2.w, ext2.h, ext2.inkW, ext2.lines));
    SDL_FreeSurface(first);
    SDL_FreeSurface(again);
    eng::closeFonts();
}

// Texts made ahead on the worker, with its own faces, are what the main
// thread would have made; a block is handed over once, one not prepared is
// not; the fonts closing with the worker still busy is safe.
TEST(TextFont, TextsPreparedOnAWorkerMatchTheMainThreads) {
    const std::string assets = eng::findAssetsDir();
    if (eng::findFont(assets).file.empty()) GTEST_SKIP() << "fonts not installed";
    eng::closeFonts();
    eng::setFontAssetsDir(assets);
    std::vector<std::pair<std::string, eng::TextStyle>> blocks;
    for (int px : {24, 36, 48, 60}) blocks.emplace_back(kMixed, outlined(px, 260));
    eng::prepareTexts(blocks);
    eng::waitForPreparedTexts();
    std::vector<SDL_Surface*> made;
    std::vector<eng::TextExtent> extents;
    for (auto& [text, st] : blocks) {
        eng::TextStyle measured = st;
        measured.color = {1, 2, 3, 255};  // a measure does not ask with the drawing's colours
        measured.outlineColor = {};
        extents.push_back(eng::measureTextBlock(text, measured));
        made.push_back(eng::takePreparedText(text, st));
        EXPECT_EQ(eng::takePreparedText(text, st), nullptr) << "handed over once";
    }
    EXPECT_EQ(eng::takePreparedText("不曾準備", outlined(24, 0)), nullptr);
    eng::dropPreparedTexts();  // from here on the main thread makes its own
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto& [text, st] = blocks[i];
        SDL_Surface* own = eng::renderTextBlock(text, st);
        const eng::TextExtent want = eng::measureTextBlock(text, st);
        const eng::TextExtent& got = extents[i];
        EXPECT_EQ(std::tie(got.w, got.h, got.inkW, got.lines), std::tie(want.w, want.h, want.inkW, want.lines));
        EXPECT_TRUE(samePixels(made[i], own)) << st.px;
        SDL_FreeSurface(own);
        if (made[i]) SDL_FreeSurface(made[i]);
    }
    // Another fonts folder: the worker stops before the faces are looked up
    // again, and nothing made with the old ones is handed out.
    eng::prepareTexts(blocks);
    eng::setFontAssetsDir(assets + "/elsewhere");
    EXPECT_EQ(eng::takePreparedText(blocks[0].first, blocks[0].second), nullptr);
    eng::setFontAssetsDir(assets);
    eng::prepareTexts(blocks);
    eng::closeFonts();  // the worker may be mid-block
    EXPECT_EQ(eng::takePreparedText(blocks[1].first, blocks[1].second), nullptr);
}

// A light text on a dark ground (a seal's name, a button's label) keeps its
// colour out to the soft edge of every stroke: the pieces a block is made of
// are put together without darkening the edges, with or without a rim.
TEST(TextFont, StrokeEdgesKeepTheTextsColour) {
    const std::string assets = eng::findAssetsDir();
    if (eng::findHanFont(assets).file.empty() || eng::findFont(assets).file.empty())
        GTEST_SKIP() << "fonts not installed";
    eng::setFontAssetsDir(assets);
    for (bool rim : {false, true}) {
        eng::TextStyle st;
        st.px = 27;
        st.color = {238, 229, 208, 255};
        st.outline = rim;
        st.outlineColor = st.color;
        SDL_Surface* s = eng::renderTextBlock("崑崙 2\n少林", st);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        int edge = 0, off = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint32_t v = static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
                const int a = int(v >> 24);
                if (a < 48 || a == 255) continue;  // fainter ones hold too few bits of colour
                ++edge;
                const int r = int(v >> 16 & 0xFF), g = int(v >> 8 & 0xFF), b = int(v & 0xFF);
                if (std::abs(r - 238) > 4 || std::abs(g - 229) > 4 || std::abs(b - 208) > 4) ++off;
            }
        EXPECT_GT(edge, 100) << rim;
        EXPECT_EQ(off, 0) << "of " << edge << " edge pixels, rim " << rim;
        SDL_FreeSurface(s);
    }
}
