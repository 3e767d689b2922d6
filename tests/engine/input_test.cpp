// Pointer input through the canvases, the joystick, screen mapping and the dump.
#include <nlohmann/json.hpp>

#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

namespace {

struct InputTest : EngineTest {
    GameObject* canvas(const std::string& name, int order) {
        GameObject* c = scene().create(name);
        c->add<Canvas>()->order = order;
        return c;
    }
    Button* button(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, int* clicks) {
        GameObject* o = scene().create(name, parent);
        o->setLocalPosition({pos.x, pos.y, 0});
        auto* b = o->add<Button>();
        b->size = size;
        b->onClick = [clicks] { ++*clicks; };
        return b;
    }
};

struct CardHost : Host {
    bool shown = true;
    int pointers = 0;
    bool call(const std::string&, const std::vector<int>&) override { return true; }
    const char* kind() const override { return "card"; }
    bool blocksInput() const override { return shown; }
    bool pointer(Vec2) override {
        if (!shown) return false;
        ++pointers;
        return true;
    }
};

}  // namespace

TEST_F(InputTest, TopmostButtonGetsThePressAndBlockingImagesShield) {
    int under = 0, over = 0, hud = 0;
    scene().beginBuild();
    GameObject* back = canvas("back", 0);
    GameObject* front = canvas("front", 5);
    // Made first but ordered above: canvas order decides before hierarchy.
    button(front, "btn_hud", {150, 0}, {200, 200}, &hud);
    button(back, "btn_under", {0, 0}, {500, 500}, &under);
    button(back, "btn_over", {50, 0}, {100, 100}, &over);  // later sibling: on top
    GameObject* panel = scene().create("panel", back);
    auto* im = panel->add<Image>();
    im->size = {300, 300};
    im->blocksInput = true;
    panel->setLocalPosition({0, -500, 0});
    scene().endBuild();
    steps(1);

    tapAt({30, 0});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    tapAt({-150, 0});
    EXPECT_EQ(under, 1);
    tapAt({200, 50});  // both under and hud contain it; hud's canvas is above
    EXPECT_EQ(hud, 1);
    EXPECT_EQ(under, 1);

    // Press on one, release on another: nothing fires.
    e().pointerDown({30, 0});
    e().pointerUp({-150, 0});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // A blocking panel over the button shields it.
    panel->setLocalPosition({0, 0, 0});
    tapAt({-100, 0});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(e().buttonAt({-100, 0}), nullptr);
    // Hidden panel: the button is reachable again; hidden buttons are not.
    panel->setActive(false);
    tapAt({-100, 0});
    EXPECT_EQ(under, 2);
    panel->setActive(false);
    under = 0;
    scene().findObject("btn_under")->setActive(false);
    tapAt({-100, 0});
    EXPECT_EQ(under, 0);

    // Scale scales the hit area.
    scene().findObject("btn_hud")->setLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(e().buttonAt({210, 0}), nullptr);
    EXPECT_NE(e().buttonAt({190, 0}), nullptr);

    // A button removed between press and release does not fire (or crash).
    e().pointerDown({150, 0});
    scene().findObject("btn_hud")->destroy();
    steps(1);
    e().pointerUp({150, 0});
    EXPECT_EQ(hud, 1);
}

TEST_F(InputTest, HostCardTakesPressesFirst) {
    CardHost* card = nullptr;
    makeEngine([&](EngineOptions& o) {
        o.makeHost = [&](const std::string&) {
            auto h = std::make_unique<CardHost>();
            card = h.get();
            return h;
        };
    });
    ASSERT_NE(card, nullptr);
    int clicks = 0;
    button(canvas("c", 0), "btn", {0, 0}, {200, 200}, &clicks);
    steps(1);
    tapAt({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(card->pointers, 1);
    card->shown = false;
    tapAt({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, JoystickFromDragAndFromTheOverride) {
    GameObject* c = canvas("c", 0);
    int clicks = 0;
    button(c, "btn", {400, 800}, {100, 100}, &clicks);
    auto* j = scene().create("joy", c)->add<Joystick>();
    j->on = true;
    j->radius = 100;
    j->axisSpeedX = 3;
    steps(1);
    EXPECT_EQ(e().activeJoystick(), j);

    // A press on nothing starts a floating drag at the press point.
    e().pointerDown({-200, -300});
    EXPECT_TRUE(j->dragged());
    EXPECT_EQ(j->dragOrigin, Vec2(-200, -300));
    e().pointerMove({-150, -300});
    EXPECT_NEAR(j->horizontal(), 0.5f, 1e-5);
    EXPECT_NEAR(j->vertical(), 0, 1e-5);
    e().pointerMove({-200, 0});  // beyond the radius: clamped to the unit disc
    EXPECT_NEAR(j->vertical(), 1, 1e-5);
    e().pointerMove({-195, -300});  // inside the dead zone
    EXPECT_EQ(j->horizontal(), 0);
    EXPECT_TRUE(j->dragged());
    e().pointerUp({-195, -300});
    EXPECT_FALSE(j->dragged());

    // The driver's override holds across frames until released.
    e().setJoystickOverride(Vec2{1, -0.5f});
    steps(3);
    EXPECT_TRUE(j->dragged());
    EXPECT_EQ(j->horizontal(), 1);
    EXPECT_EQ(j->vertical(), -0.5f);
    EXPECT_FLOAT_EQ(j->speedX(), 1 * 3 * 0.02f) << "axis x axis speed x frame delta";
    e().setJoystickOverride(std::nullopt);
    steps(1);
    EXPECT_FALSE(j->dragged());
    EXPECT_EQ(j->horizontal(), 0);

    // Pressing a button does not drag.
    e().pointerDown({400, 800});
    EXPECT_FALSE(j->dragged());
    e().pointerUp({400, 800});
    EXPECT_EQ(clicks, 1);
    j->on = false;
    EXPECT_EQ(e().activeJoystick(), nullptr);
}

TEST_F(InputTest, ScreenMappingLetterboxesTheReferenceCanvas) {
    e().setScreenSize(540, 960);  // exactly half the reference
    EXPECT_EQ(e().screenToCanvas({270, 480}), Vec2(0, 0));
    EXPECT_EQ(e().screenToCanvas({0, 0}), Vec2(-540, 960));
    e().setScreenSize(1000, 960);  // wider: bars left and right
    Vec2 c = e().screenToCanvas({500 + 270, 480});
    EXPECT_NEAR(c.x, 540, 1e-3);
    Vec2 s = e().canvasToScreen({-540, -960});
    EXPECT_NEAR(s.x, 500 - 270, 1e-3);
    EXPECT_NEAR(s.y, 960, 1e-3);
    Vec2 r = e().screenToCanvas(e().canvasToScreen({123, -456}));
    EXPECT_NEAR(r.x, 123, 1e-3);
    EXPECT_NEAR(r.y, -456, 1e-3);
}

TEST_F(InputTest, DumpListsUiObjectsSectionsAndPrefs) {
    e().scenes().add("T", [](Scene& s) {
        GameObject* c = s.create("ui");
        c->add<Canvas>();
        GameObject* info = s.create("txt_info", c);
        info->add<Text>()->text = "江湖路";
        GameObject* bar = s.create("img_boss_hp", c);
        auto* im = bar->add<Image>();
        im->hasFill = true;
        im->fill = 0.25f;
        GameObject* p1 = s.create("panel_a", c);
        GameObject* p2 = s.create("panel_b", c);
        s.create("btn_close", p1)->add<Button>();
        s.create("btn_close", p2)->add<Button>();
        p2->setActive(false);
        s.create("world_thing");  // not under a canvas
    });
    e().loadSceneNow("T");
    e().addDumpSection("logo", [] { return nlohmann::json{{"cell_count", 15}}; });
    e().prefs().setInt("is_sound", 1);
    steps(1);
    nlohmann::json d = e().dump();
    EXPECT_EQ(d["scene"], "T");
    EXPECT_EQ(d["time_scale"], 1.0);
    EXPECT_EQ(d["logo"]["cell_count"], 15);
    EXPECT_EQ(d["ui"]["txt_info"]["text"], "江湖路");
    EXPECT_EQ(d["ui"]["txt_info"]["visible"], true);
    EXPECT_FLOAT_EQ(d["ui"]["img_boss_hp"]["fill"].get<float>(), 0.25f);
    EXPECT_EQ(d["ui"]["panel_a/btn_close"]["visible"], true);
    EXPECT_EQ(d["ui"]["panel_b/btn_close"]["visible"], false);
    EXPECT_FALSE(d["ui"].contains("btn_close"));
    EXPECT_FALSE(d["ui"].contains("world_thing"));
    EXPECT_EQ(d["prefs"]["is_sound"], 1);
}
