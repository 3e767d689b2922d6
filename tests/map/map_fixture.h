// A headless engine with every scene and asset registered, a fresh save
// folder, the kept host bridge, and small fixture tables put into the map's
// class-level tables once the map's own loader is done.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "content/content.h"
#include "common/engine_fixture.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "map/MyPlay.h"
#include "map/SpPlace.h"
#include "rules/characters.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/RemoveIfExist.h"

namespace maptest {

// A table of `columns` columns and `rows` rows of empty cells.
inline EventTable blank(int columns, int rows) {
    return EventTable(size_t(columns), std::vector<std::string>(size_t(rows)));
}

// A character table whose five variants are all alike, so that whichever
// variant and character the map draws, the cells are these.
struct NpcCells {
    std::string test = "力道", threshold = "3";
    std::string pass_text = "你勝了", pass_name = "力道", pass_num = "2";
    std::string fail_text = "你敗了", fail_name = "銀子", fail_num = "-5";
    std::string other_text = "你走開了", other_name = "內力", other_num = "1";
};

inline EventTable npcTable(const NpcCells& c) {
    EventTable t = blank(5, 30);
    for (int v = 0; v < 5; ++v) {
        size_t b = size_t(6 * v);
        t[2][b] = "迎面走來一位俠客";
        t[2][b + 1] = "比試一番";
        t[2][b + 2] = "拱手離開";
        t[1][b + 3] = c.test;
        t[1][b + 4] = c.threshold;
        t[2][b + 3] = c.pass_text, t[3][b + 3] = c.pass_name, t[4][b + 3] = c.pass_num;
        t[2][b + 4] = c.fail_text, t[3][b + 4] = c.fail_name, t[4][b + 4] = c.fail_num;
        t[2][b + 5] = c.other_text, t[3][b + 5] = c.other_name, t[4][b + 5] = c.other_num;
    }
    return t;
}

// Grove and cave: situation s reads "<tag>情境s", its replies "<tag>答s-i".
inline EventTable choiceTable(const std::string& tag) {
    EventTable t = blank(2, 50);
    for (int s = 0; s < 10; ++s) {
        t[1][size_t(5 * s)] = tag + "情境" + std::to_string(s);
        for (int i = 1; i <= 4; ++i) t[1][size_t(5 * s + i)] = tag + "答" + std::to_string(s) + "-" + std::to_string(i);
    }
    return t;
}

// Clinic and shop.
inline EventTable videoTable(const std::string& tag, const std::string& name, const std::string& num) {
    EventTable t = blank(5, 5);
    t[2][0] = tag + "：看段影片便有好處";
    t[2][1] = tag + "看影片";
    t[2][2] = tag + "不必了";
    t[2][3] = tag + "：影片看完了";
    t[2][4] = tag + "：下回再來";
    t[3][3] = name;
    t[4][3] = num;
    return t;
}

struct MapTest : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.seed = 11;
        opts.width = 540;
        opts.height = 960;
        opts.date = eng::Date{2026, 3, 14};
        makeEngine();
        content::registerAll(*engine);
        // The battle registers the real one; the gate only needs a target.
        if (!engine->scenes().has("Game")) engine->scenes().add("Game", [](eng::Scene&) {});
        // The bridge the title keeps for the whole run.
        eng::GameObject* ads = engine->scene().create("AdsManager");
        ads->keepOnLoad = true;
        ads->add<AdsManager>();
        engine->scene().startPending();
        Logo::is_sound = 1;
        // As the title leaves it: today's reset done, so the daily flags a
        // test sets stand.
        engine->prefs().setInt("day_time", Logo::dayCode(*opts.date));
    }
    // Opens the map as the title's start button does and runs its first frame;
    // then waits for the loader and puts the fixture tables in.
    MyPlay* openMap(bool fixtures = true) {
        // As a start does: a battle left by this load mid-pause (its first
        // lesson stops time) would keep the map's walk still.
        e().time().timeScale = 1;
        e().loadSceneNow("MyPlay");
        frames(1);
        MyPlay* m = MyPlay::share();
        EXPECT_NE(m, nullptr);
        if (!m) return nullptr;
        for (int i = 0; i < 2000 && m->read_step < rules::kTableCount; ++i) {
            e().files().waitAll();
            frames(1);
        }
        EXPECT_EQ(m->read_step, rules::kTableCount);
        if (fixtures) setFixtureTables();
        return m;
    }
    NpcCells npc;
    void setFixtureTables() {
        MyPlay::zhulin_data = choiceTable("竹林");
        MyPlay::dongxue_data = choiceTable("山洞");
        MyPlay::yiguan_data = videoTable("醫館", "根骨", "2");
        MyPlay::shangpu_data = videoTable("商鋪", "銀子", "15");
        MyPlay::npc_data.assign(rules::kCharacterCount, npcTable(npc));
    }

    std::string label(const std::string& button) {
        eng::GameObject* o = ui(button);
        eng::GameObject* t = o ? o->child("txt") : nullptr;
        return t && t->get<eng::Text>() ? t->get<eng::Text>()->text : "<none>";
    }
    std::string panelText(const std::string& panel) {
        eng::GameObject* p = ui(panel);
        eng::GameObject* t = p ? p->findDeep("txt_info") : nullptr;
        return t && t->get<eng::Text>() ? t->get<eng::Text>()->text : "<none>";
    }
    // Walks to a place of `kind` as the go button does after its draw.
    void walkTo(MyPlay* m, int kind) {
        Logo::game_place_index = kind;
        m->addPlace(false);
        m->roleWalk();
        m->btn_go->setActive(false);
        m->btn_think->setActive(false);
        seconds(3.3);
    }
    // Walk, then the flash (0.6 s) until the character and the select buttons show.
    void arriveAt(MyPlay* m, int kind) {
        walkTo(m, kind);
        seconds(0.8);
    }
    int pref(const std::string& key) { return e().prefs().getInt(key, -999); }
    // The place sprites on a layer, in child order.
    std::vector<eng::GameObject*> places(const eng::Ref<eng::GameObject>& layer) {
        std::vector<eng::GameObject*> out;
        if (eng::GameObject* l = layer.get())
            for (eng::GameObject* c : l->children())
                if (c->alive() && c->get<SpPlace>()) out.push_back(c);
        return out;
    }
};

}  // namespace maptest
