// Texts at a larger reading size: a flow makes the room they need on its
// sheet, and the check finds a text that has none.
#include <gtest/gtest.h>

#include <cmath>

#include "common/engine_fixture.h"
#include "engine/assets_dir.h"
#include "engine/text_flow.h"
#include "engine/text_render.h"
#include "engine/ui.h"

namespace {

using eng::GameObject;

struct TextFlowTest : testfix::EngineTest {
    GameObject* root = nullptr;
    GameObject *sheet = nullptr, *title = nullptr, *body = nullptr, *aside = nullptr, *button = nullptr,
               *wide = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        eng::setFontAssetsDir(eng::findAssetsDir());
        ASSERT_TRUE(eng::fontAvailable());
        GameObject* cv = scene().create("canvas");
        cv->add<eng::Canvas>();
        root = panel(cv, "panel", true);
    }
    GameObject* text(GameObject* parent, const char* name, const char* s, float y, float size, eng::Vec2 box) {
        GameObject* o = scene().create(name, parent);
        o->setLocalPosition({0, y, 0});
        auto* t = o->add<eng::Text>();
        t->text = s;
        t->fontSize = size;
        t->size = box;
        return o;
    }
    // A sheet 700 x 600: a title, a closing mark beside it, a body of two
    // lines with a little room, a line wider than the sheet at twice its
    // size, and a button with its label at the foot.
    GameObject* panel(GameObject* cv, const char* name, bool flows) {
        GameObject* p = scene().create(name, cv);
        if (flows) p->add<eng::TextFlow>()->sheet = "sheet";
        GameObject* s = scene().create("sheet", p);
        s->add<eng::Image>()->size = {700, 600};
        GameObject* t = text(p, "title", "江湖路遠", 220, 60, {0, 0});
        GameObject* a = scene().create("aside", p);
        a->setLocalPosition({300, 220, 0});
        a->add<eng::Image>()->size = {60, 60};
        GameObject* b = text(p, "body", "竹林幽深，風過處萬竿齊鳴，一條小徑在前方分作兩岔。", 60, 40, {560, 130});
        GameObject* w = text(p, "wide", "一二三四五六七八九十", -60, 36, {0, 0});
        GameObject* btn = scene().create("button", p);
        btn->setLocalPosition({0, -200, 0});
        btn->add<eng::Image>()->size = {300, 100};
        btn->add<eng::Button>()->size = {300, 100};
        text(btn, "txt", "知道了", 0, 48, {276, 100});
        if (flows) {
            sheet = s, title = t, aside = a, body = b, wide = w, button = btn;
        }
        return p;
    }
    // Made outside a frame, the panel joins the scene at the first frame's flush.
    void settle() { frames(2); }
    float y(GameObject* o) { return o->localPosition().y; }
    float b(GameObject* o) { return o->get<eng::Button>()->size.y; }
    eng::Text& t(GameObject* o) { return *o->get<eng::Text>(); }
    float laidH(GameObject* o) { return eng::laidOutSize(t(o), eng::readingSize(t(o)), 0.5f).y; }
};

TEST_F(TextFlowTest, TheNormalSizeKeepsThePanelAsBuilt) {
    settle();
    EXPECT_EQ(root->get<eng::TextFlow>()->grown(), 0.f);
    EXPECT_FLOAT_EQ(y(title), 220);
    EXPECT_FLOAT_EQ(y(body), 60);
    EXPECT_FLOAT_EQ(t(body).size.y, 130);
    EXPECT_FLOAT_EQ(y(button), -200);
    EXPECT_FLOAT_EQ(sheet->get<eng::Image>()->size.y, 600);
    EXPECT_FLOAT_EQ(t(wide).size.x, 0);
    EXPECT_TRUE(eng::crowdedTexts(scene()).empty());
}

TEST_F(TextFlowTest, ALargerSizeGrowsWhatNeedsItAndMovesWhatIsBelow) {
    e().textScale = 2;
    settle();
    const float grown = root->get<eng::TextFlow>()->grown();
    ASSERT_GT(grown, 0);
    // The body's box holds its lines, from where its top edge was.
    EXPECT_GE(t(body).size.y + 0.5f, laidH(body));
    const float titleGrowth = std::ceil(laidH(title) - eng::laidOutSize(t(title), 60, 0.5f).y);
    ASSERT_GT(titleGrowth, 0);
    EXPECT_NEAR(y(body) + t(body).size.y / 2, 60 + 65 - titleGrowth, 0.01);
    // The title grows from its top edge; the mark beside it stays.
    EXPECT_FLOAT_EQ(y(title), 220 - titleGrowth / 2);
    EXPECT_FLOAT_EQ(y(aside), 220);
    // The word too wide for the sheet is wrapped inside its sides.
    EXPECT_FLOAT_EQ(t(wide).size.x, 700 - 2 * root->get<eng::TextFlow>()->margin);
    // The button and its label grow too, and the sheet by all of it, about its centre.
    EXPECT_GT(b(button), 100);
    EXPECT_FLOAT_EQ(t(button->child("txt")).size.y, b(button));
    EXPECT_FLOAT_EQ(sheet->get<eng::Image>()->size.y, 600 + grown);
    EXPECT_FLOAT_EQ(root->localPosition().y, grown / 2);
    EXPECT_TRUE(eng::crowdedTexts(scene()).empty()) << eng::crowdedTexts(scene()).front();

    // And back as built at the normal size.
    e().textScale = 1;
    settle();
    EXPECT_FLOAT_EQ(y(body), 60);
    EXPECT_FLOAT_EQ(t(body).size.y, 130);
    EXPECT_FLOAT_EQ(y(button), -200);
    EXPECT_FLOAT_EQ(b(button), 100);
    EXPECT_FLOAT_EQ(root->localPosition().y, 0);
    EXPECT_FLOAT_EQ(t(wide).size.x, 0);
}

TEST_F(TextFlowTest, TheCheckFindsATextWithoutRoom) {
    // The same panel without a flow, on a screen of its own.
    root->setActive(false);
    GameObject* bare = panel(scene().findObject("canvas"), "bare", false);
    e().textScale = 2;
    settle();
    const auto crowded = eng::crowdedTexts(scene());
    auto says = [&](const std::string& part) {
        for (const auto& c : crowded)
            if (c.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(says("bare/body \"竹林") && says("in a box 130 px tall"));
    EXPECT_TRUE(says("bare/button/txt"));
    EXPECT_TRUE(says("crosses"));
    e().textScale = 1;
    settle();
    EXPECT_TRUE(eng::crowdedTexts(scene()).empty());
    (void)bare;
}

}  // namespace

namespace {

TEST_F(TextFlowTest, WhatTheGamePlacesAnewIsWhereTheFlowStartsFrom) {
    e().textScale = 2;
    settle();
    // A page switch of the game's own: another sheet, the button elsewhere.
    sheet->get<eng::Image>()->size.y = 900;
    button->setLocalPosition({button->localPosition().x, -300, button->localPosition().z});
    t(body).text = "竹林幽深，風過處萬竿齊鳴。";
    settle();
    EXPECT_FLOAT_EQ(sheet->get<eng::Image>()->size.y, 900 + root->get<eng::TextFlow>()->grown());
    EXPECT_LT(y(button), -300);
    e().textScale = 1;
    settle();
    EXPECT_FLOAT_EQ(sheet->get<eng::Image>()->size.y, 900);
    EXPECT_FLOAT_EQ(y(button), -300);
}

TEST_F(TextFlowTest, ALineTheLargerSizeWrapsIsEvenedOut) {
    // One line at the normal size, three at twice it: four, four and three
    // characters, not five, five and a lone one.
    t(body).text = "竹林幽深風過處萬竿齊鳴";
    t(body).size.x = 11 * 40 + 10;
    e().textScale = 2;
    settle();
    ASSERT_EQ(eng::laidOutSize(t(body), 80, 0.5f).y, laidH(body));
    EXPECT_LE(t(body).size.x, 4 * 80 + 40);
    EXPECT_GE(t(body).size.x, 4 * 80 - 1);
    e().textScale = 1;
    settle();
    EXPECT_FLOAT_EQ(t(body).size.x, 11 * 40 + 10);
}

}  // namespace
