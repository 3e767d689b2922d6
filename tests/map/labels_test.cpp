// Button labels and the info text of the encounters: long table words wrap
// into even lines instead of spilling a lone character onto the last line.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/text_layout.h"
#include "map/MyPlay_ui.h"

namespace {

std::vector<size_t> lineLengths(const eng::Text& t) {
    auto measure = [&](std::string_view s) { return t.fontSize * static_cast<float>(eng::text::decodeUtf8(s).size()); };
    std::vector<size_t> out;
    for (const auto& l : eng::text::breakLines(t.text, t.size.x, measure))
        out.push_back(eng::text::decodeUtf8(l).size());
    return out;
}

// The labels break between the game's own words, so every case reads the packaged
// word list itself instead of relying on an earlier test of the same process.
class LabelFit : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = eng::text::wordList();
        content::loadWordList(eng::findAssetsDir());
    }
    void TearDown() override { eng::text::setWordList(before_); }

private:
    eng::text::Lexicon before_;
};

TEST_F(LabelFit, LabelsWrapIntoEvenLinesInsideTheButton) {
    struct Case {
        const char* label;
        float maxWidth;
        std::vector<size_t> lines;
    } cases[] = {
        {"上山討教", 420, {4}},
        {"拍拍錢袋說包在我", 420, {8}},                 // 8 em fits 420 px at 44
        {"拍拍錢袋說包在我身上", 420, {5, 5}},          // 10 em does not
        {"請大夫施針（觀看影片）", 420, {5, 6}},        // no line ends on （
        {"交錢通過（扣除身上所有銀子）", 420, {7, 7}},  // wider than a line at 44: not 9 and 5
        // The info text: twenty a line at full width would leave 近。 alone;
        // with the word list the even break falls after the comma.
        {"黑暗中亮起兩點綠光，低沉的喘息聲越來越近。", 880, {10, 11}},
    };
    for (const auto& c : cases) {
        eng::Text t;
        t.fontSize = 44;
        t.text = c.label;
        mapui::fitLabel(t, c.maxWidth);
        EXPECT_EQ(lineLengths(t), c.lines) << c.label;
        EXPECT_LE(t.size.x, c.maxWidth) << c.label;
    }
}

TEST_F(LabelFit, AShortLabelAfterALongOneGetsTheFullWidthBack) {
    eng::Text t;
    t.fontSize = 44;
    t.text = "交錢通過（扣除身上所有銀子）";
    mapui::fitLabel(t, 420);
    ASSERT_LT(t.size.x, 420.f);
    t.text = "上山討教";
    mapui::fitLabel(t, 420);
    EXPECT_EQ(t.size.x, 420.f);
}

// At the buttons' size of 40 the gate's bracketed phrase fits a line: the
// even fit keeps it whole rather than cutting it for two lines of seven.
TEST_F(LabelFit, EvenLinesNeverCutABracketedPhraseTheFullWidthKeeps) {
    eng::Text t;
    t.fontSize = 40;
    t.text = "交錢通過（扣除身上所有銀子）";
    mapui::fitLabel(t, 420);
    EXPECT_EQ(lineLengths(t), (std::vector<size_t>{4, 10}));
    t.text = "請大夫施針（觀看影片）";
    mapui::fitLabel(t, 420);
    EXPECT_EQ(lineLengths(t), (std::vector<size_t>{5, 6})) << "a phrase on one line either way still evens out";
}

}  // namespace
