// The large text size: at every screen size the game supports and at both
// text sizes, every text the game shows has the room its lines need (no box
// too short, no line past its sheet, its button or the screen, no text over
// another): every line of the tables in the encounter's sheet and on the
// choice buttons, and whatever a long run of the game playing itself shows
// (the road card, the panels, the battle's panels, the notices' scenes).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "common/engine_fixture.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "engine/text_flow.h"
#include "engine/text_render.h"
#include "map/ChoiceCheck.h"
#include "map/MyPlay.h"
#include "map/MyPlay_ui.h"
#include "shell/TextSize.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
    int w, h;
    int textSize;
};
// The phone portrait sizes of the reference, a 4:3 tablet, and both text sizes.
const Screen kScreens[] = {{540, 960, shell::kTextNormal},   {540, 960, shell::kTextLarge},
                           {1080, 1920, shell::kTextLarge},  {768, 1024, shell::kTextLarge},
                           {1080, 1920, shell::kTextNormal}, {720, 1280, shell::kTextLarge}};

std::string name(const Screen& s) {
    return std::to_string(s.w) + "x" + std::to_string(s.h) + (s.textSize == shell::kTextLarge ? " large" : " normal");
}

// The tables' lines: those on a button (a choice, a reply, a button's word) and the rest.
void tableLines(std::vector<std::string>& labels, std::vector<std::string>& texts) {
    for (const auto& e : fs::directory_iterator(eng::findAssetsDir() + "/tables")) {
        if (e.path().extension() != ".csv") continue;
        const std::string all = testdirs::readFile(e.path().string());
        size_t row = 0, at = 0;
        while (at < all.size()) {
            size_t nl = all.find("\r\n", at);
            const std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            at = nl == std::string::npos ? all.size() : nl + 2;
            if (row++ < 2) continue;
            const size_t c = line.find(',');
            if (c == std::string::npos) continue;
            const std::string note = line.substr(0, c);
            const bool onButton = note.find("選項") != std::string::npos || note.find("應對") != std::string::npos ||
                                  note.find("按鈕") != std::string::npos;
            for (size_t p = c; p != std::string::npos;) {
                size_t q = line.find(',', p + 1);
                std::string cell = line.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
                p = q;
                if (cell.size() < 6 || std::isdigit(static_cast<unsigned char>(cell[0]))) continue;
                (onButton ? labels : texts).push_back(cell);
            }
        }
    }
}

std::string some(const std::set<std::string>& lines) {
    std::string out;
    int n = 0;
    for (const auto& l : lines)
        if (n++ < 400) out += "\n  " + l;
    return out + (lines.size() > 12 ? "\n  ..." : "");
}

// Presses the first shown button of this name, as a tap would, then one frame.
bool press(eng::Engine& e, const std::string& button) {
    eng::GameObject* o = e.scene().findObject(button);
    auto* b = o && o->activeInHierarchy() ? o->get<eng::Button>() : nullptr;
    if (!b) return false;
    b->press();
    e.frame(1.0 / 60);
    return true;
}

// A game at a screen size, the text size stored as a player left it.
struct TextSize : testfix::EngineTest {
    void SetUp() override { content::identify(opts); }
    // `stored`: the save holds the screen's text size; otherwise the save as the last run left it.
    eng::Engine& start(const Screen& s, bool stored = true) {
        engine.reset();
        testrun::resetClassState();
        eng::Engine& e = makeEngine([&](eng::EngineOptions& o) {
            o.saveDir = dir + "/" + std::to_string(s.w) + "x" + std::to_string(s.h) + "_" + std::to_string(s.textSize);
            o.width = s.w;
            o.height = s.h;
            o.seed = 11;
        });
        if (stored) e.prefs().setInt("text_size", s.textSize);
        content::registerAll(e);
        return e;
    }
};

}  // namespace

TEST_F(TextSize, TheChosenSizeSurvivesARestartAndIsAppliedAtTheStart) {
    const Screen s = kScreens[0];
    start(s);
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_FLOAT_EQ(e().textScale, 1);
    ASSERT_TRUE(press(e(), "btn_agree"));
    ASSERT_TRUE(press(e(), "btn_set"));
    ASSERT_TRUE(press(e(), "btn_more"));
    ASSERT_TRUE(press(e(), "btn_text_size"));
    EXPECT_FLOAT_EQ(e().textScale, shell::kLargeTextScale);
    // The next start, on the same save, reads at the large size from its first frame.
    start(s, false);
    e().loadSceneNow("Logo");
    frames(1);
    EXPECT_EQ(e().prefs().getInt("text_size", -1), shell::kTextLarge);
    EXPECT_FLOAT_EQ(e().textScale, shell::kLargeTextScale);
    EXPECT_FLOAT_EQ(e().dump()["text"]["scale"].get<float>(), shell::kLargeTextScale);
}

TEST_F(TextSize, EveryLineOfTheTablesHasRoomOnTheRoad) {
    std::vector<std::string> labels, texts;
    tableLines(labels, texts);
    ASSERT_GT(labels.size(), 100u);
    ASSERT_GT(texts.size(), 200u);
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(name(s));
        start(s);
        e().loadSceneNow("Logo");
        frames(1);
        e().loadSceneNow("MyPlay");
        frames(1);
        ASSERT_TRUE(eng::fontAvailable());
        MyPlay* play = MyPlay::share();
        ASSERT_NE(play, nullptr);
        mapui::show(play->ui_teach, false);
        mapui::show(play->ui_road, false);
        mapui::show(play->btn_go, false);
        mapui::show(play->btn_think, false);
        mapui::show(play->txt_info, true);
        mapui::show(play->btn_select0, true);
        mapui::show(play->btn_select1, true);
        std::set<std::string> crowded;
        // The badge of a tested choice, with the widest numbers a save may hold.
        choice::Check check;
        check.shown = true;
        check.name = "銀子";
        check.need = 100;
        check.have = 99999;
        check.met = false;
        eng::GameObject* badge = mapui::part(play->btn_select0, "ui_check");
        ASSERT_NE(badge, nullptr);
        // Every line of the tables on both buttons and the sheet above them.
        for (size_t i = 0; i < std::max(labels.size(), texts.size()); ++i) {
            mapui::setText(play->txt_info, texts[i % texts.size()]);
            mapui::setLabel(play->btn_select0, labels[i % labels.size()]);
            mapui::setLabel(play->btn_select1, labels[(i + 1) % labels.size()]);
            badge->setActive(i % 2 == 0);
            mapui::setText(badge->child("txt_check"), check.text());
            e().frame(1.0 / 60);
            for (const auto& c : eng::crowdedTexts(e().scene())) crowded.insert(c);
        }
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}

TEST_F(TextSize, NothingShownOnALongJourneyIsCrowded) {
    for (const Screen& s : {kScreens[0], kScreens[1], kScreens[3]}) {
        SCOPED_TRACE(name(s));
        start(s);
        app::installAutoplay(e());
        const app::AutoplayStats was = app::autoplayStats();
        e().loadSceneNow("Logo");
        // A text set during a frame's tweens is laid out in the next frame's
        // update: only what is crowded two frames running counts.
        std::set<std::string> before, crowded, scenes;
        long checks = 0;
        for (long f = 0; f < 60 * 60 * 10; ++f) {
            e().frame(1.0 / 60);
            if (f % 7 > 1) continue;
            std::set<std::string> now;
            for (const auto& c : eng::crowdedTexts(e().scene())) now.insert(c);
            if (f % 7 == 1)
                for (const auto& c : now)
                    if (before.count(c)) crowded.insert(e().scene().name() + ": " + c);
            before = now;
            scenes.insert(e().scene().name());
            ++checks;
        }
        EXPECT_GE(scenes.size(), 2u);
        const app::AutoplayStats& now = app::autoplayStats();
        EXPECT_GT(now.battlesWon + now.battlesLost - was.battlesWon - was.battlesLost, 0);
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}

TEST_F(TextSize, EveryPanelOpensWithRoom) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(name(s));
        start(s);
        e().loadSceneNow("Logo");
        frames(1);
        std::set<std::string> crowded;
        auto look = [&](const char* where) {
            e().frame(1.0 / 60);
            for (const auto& c : eng::crowdedTexts(e().scene())) crowded.insert(std::string(where) + ": " + c);
        };
        look("the agreement");
        ASSERT_TRUE(press(e(), "btn_agree"));
        ASSERT_TRUE(press(e(), "btn_set"));
        look("the title's settings");
        ASSERT_TRUE(press(e(), "btn_close"));
        ASSERT_TRUE(press(e(), "btn_start"));
        e().frame(1.0 / 60);
        ASSERT_EQ(e().scene().name(), "MyPlay");
        look("the map's lesson");
        ASSERT_TRUE(press(e(), "btn_teach"));
        look("the road card");
        ASSERT_TRUE(press(e(), "btn_role_open"));
        look("the role panel");
        ASSERT_TRUE(press(e(), "btn_role_close"));
        ASSERT_TRUE(press(e(), "btn_think"));
        look("the meditation panel");
        ASSERT_TRUE(press(e(), "btn_make"));
        look("a meditation's result");
        ASSERT_TRUE(press(e(), "btn_get_close"));
        look("a meditation used up");
        ASSERT_TRUE(press(e(), "btn_think_close"));
        ASSERT_TRUE(press(e(), "btn_set"));
        look("the map's settings");
        ASSERT_TRUE(press(e(), "btn_more"));
        look("the second page of the settings");
        // The player's switch: every text follows at once, the panel under it too.
        ASSERT_TRUE(press(e(), "btn_text_size"));
        const int other = s.textSize == shell::kTextLarge ? shell::kTextNormal : shell::kTextLarge;
        EXPECT_FLOAT_EQ(e().textScale, shell::textScaleFor(other));
        EXPECT_EQ(e().prefs().getInt("text_size", -1), other);
        look("the second page at the other size");
        ASSERT_TRUE(press(e(), "btn_close"));
        look("the road at the other size");
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}
