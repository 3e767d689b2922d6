// The large text size: at every screen size the game supports and at both
// text sizes, every text the game shows has the room its lines need (no box
// too short, no line past its sheet, its button or the screen, no text over
// another): every line of the tables in the encounter's sheet and on the
// choice buttons, and whatever a long run of the game playing itself shows
// (the road card, the panels, the battle's panels, the notices' scenes).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "content/content.h"
#include "engine/assets_dir.h"
#include "engine/engine.h"
#include "engine/text_flow.h"
#include "engine/text_render.h"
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

struct Game {
    testrun::Run run;
    eng::Engine engine;
    explicit Game(const Screen& s) : run("jh_textsize_", "run"), engine(options(run.dir, s)) {
        content::registerAll(engine);
        eng::setFontAssetsDir(eng::findAssetsDir());
    }
    static eng::EngineOptions options(const std::string& dir, const Screen& s) {
        eng::EngineOptions o;
        o.saveDir = dir;
        o.host = "script";
        o.width = s.w;
        o.height = s.h;
        o.seed = 11;
        return o;
    }
};

std::string some(const std::set<std::string>& lines) {
    std::string out;
    int n = 0;
    for (const auto& l : lines)
        if (n++ < 400) out += "\n  " + l;
    return out + (lines.size() > 12 ? "\n  ..." : "");
}

}  // namespace

TEST(TextSize, EveryLineOfTheTablesHasRoomOnTheRoad) {
    std::vector<std::string> labels, texts;
    tableLines(labels, texts);
    ASSERT_GT(labels.size(), 100u);
    ASSERT_GT(texts.size(), 200u);
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(name(s));
        Game g(s);
        g.engine.loadSceneNow("MyPlay");
        g.engine.frame(1.0 / 60);
        ASSERT_TRUE(eng::fontAvailable());
        shell::applyTextSize(s.textSize);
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
        // The longest lines on both buttons at once, the sheet above them.
        for (size_t i = 0; i < std::max(labels.size(), texts.size()); ++i) {
            mapui::setText(play->txt_info, texts[i % texts.size()]);
            mapui::setLabel(play->btn_select0, labels[i % labels.size()]);
            mapui::setLabel(play->btn_select1, labels[(i + 1) % labels.size()]);
            g.engine.frame(1.0 / 60);
            for (const auto& c : eng::crowdedTexts(g.engine.scene())) crowded.insert(c);
        }
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}

TEST(TextSize, NothingShownOnALongJourneyIsCrowded) {
    for (const Screen& s : {kScreens[0], kScreens[1], kScreens[3]}) {
        SCOPED_TRACE(name(s));
        Game g(s);
        app::installAutoplay(g.engine);
        const app::AutoplayStats was = app::autoplayStats();
        g.engine.loadSceneNow("Logo");
        // A text set during a frame's tweens is laid out in the next frame's
        // update: only what is crowded two frames running counts.
        std::set<std::string> before, crowded, scenes;
        long checks = 0;
        for (long f = 0; f < 60 * 60 * 10; ++f) {
            if (f == 1) shell::applyTextSize(s.textSize);
            g.engine.frame(1.0 / 60);
            if (f % 7 > 1) continue;
            std::set<std::string> now;
            for (const auto& c : eng::crowdedTexts(g.engine.scene())) now.insert(c);
            if (f % 7 == 1)
                for (const auto& c : now)
                    if (before.count(c)) crowded.insert(g.engine.scene().name() + ": " + c);
            before = now;
            scenes.insert(g.engine.scene().name());
            ++checks;
        }
        EXPECT_GE(scenes.size(), 2u);
        const app::AutoplayStats& now = app::autoplayStats();
        EXPECT_GT(now.battlesWon + now.battlesLost - was.battlesWon - was.battlesLost, 0);
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}

namespace {

// Presses the first shown button of this name, as a tap would, then one frame.
bool press(eng::Engine& e, const std::string& button) {
    eng::GameObject* o = e.scene().findObject(button);
    auto* b = o && o->activeInHierarchy() ? o->get<eng::Button>() : nullptr;
    if (!b) return false;
    b->press();
    e.frame(1.0 / 60);
    return true;
}

}  // namespace

TEST(TextSize, EveryPanelOpensWithRoom) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(name(s));
        Game g(s);
        g.engine.loadSceneNow("Logo");
        g.engine.frame(1.0 / 60);
        shell::applyTextSize(s.textSize);
        std::set<std::string> crowded;
        auto look = [&](const char* where) {
            g.engine.frame(1.0 / 60);
            for (const auto& c : eng::crowdedTexts(g.engine.scene())) crowded.insert(std::string(where) + ": " + c);
        };
        look("the agreement");
        ASSERT_TRUE(press(g.engine, "btn_agree"));
        ASSERT_TRUE(press(g.engine, "btn_set"));
        look("the title's settings");
        ASSERT_TRUE(press(g.engine, "btn_close"));
        ASSERT_TRUE(press(g.engine, "btn_start"));
        g.engine.frame(1.0 / 60);
        ASSERT_EQ(g.engine.scene().name(), "MyPlay");
        look("the map's lesson");
        ASSERT_TRUE(press(g.engine, "btn_teach"));
        look("the road card");
        ASSERT_TRUE(press(g.engine, "btn_role_open"));
        look("the role panel");
        ASSERT_TRUE(press(g.engine, "btn_role_close"));
        ASSERT_TRUE(press(g.engine, "btn_think"));
        look("the meditation panel");
        ASSERT_TRUE(press(g.engine, "btn_make"));
        look("a meditation's result");
        ASSERT_TRUE(press(g.engine, "btn_get_close"));
        look("a meditation used up");
        ASSERT_TRUE(press(g.engine, "btn_think_close"));
        ASSERT_TRUE(press(g.engine, "btn_set"));
        look("the map's settings");
        EXPECT_TRUE(crowded.empty()) << crowded.size() << " crowded:" << some(crowded);
    }
}
