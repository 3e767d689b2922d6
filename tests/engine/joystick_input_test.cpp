// The virtual joystick fed by each input: a pointer drag in the play area,
// the direction keys, a controller's left stick; and its speed values.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/keyboard_gamepad.h"
#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

struct JoystickInput : RenderTest {};
struct InputMapping : RenderTest {};

struct Arena {
    Engine* e;
    Joystick* joy = nullptr;
    Button* btn = nullptr;
    explicit Arena(RenderTest& t) : e(t.headlessEngine(540, 960)) {
        buildScene(*e, "Arena", [this](Scene& s) {
            GameObject* cv = s.create("canvas");
            cv->add<Canvas>();
            joy = cv->add<Joystick>();
            joy->on = true;
            joy->axisSpeedX = joy->axisSpeedY = 4;  // as the battle sets them
            GameObject* b = s.create("btn_pause", cv);
            b->setLocalPosition({400, 800, 0});
            btn = b->add<Button>();
            btn->size = {120, 120};
        });
    }
    void frame() { e->frame(1 / 60.0); }
};

}  // namespace

TEST_F(JoystickInput, KeysGiveUnitAxesAndDiagonalsAreNotFaster) {
    struct Case {
        bool l, r, u, d;
        std::optional<Vec2> want;
    } cases[] = {
        {false, false, false, false, std::nullopt}, {true, false, false, false, Vec2{-1, 0}},
        {false, true, false, false, Vec2{1, 0}},    {false, false, true, false, Vec2{0, 1}},
        {false, false, false, true, Vec2{0, -1}},   {false, true, true, false, Vec2{0.70710678f, 0.70710678f}},
        {true, true, false, false, std::nullopt},  // opposite keys cancel
    };
    for (auto& c : cases) {
        StickInput in;
        in.left = c.l, in.right = c.r, in.up = c.u, in.down = c.d;
        auto a = in.axis();
        ASSERT_EQ(a.has_value(), c.want.has_value());
        if (a) {
            EXPECT_NEAR(a->x, c.want->x, 1e-5);
            EXPECT_NEAR(a->y, c.want->y, 1e-5);
        }
    }
}

TEST_F(JoystickInput, ControllerStickHasADeadZoneAndUpIsPositive) {
    EXPECT_NEAR(padAxis(0, -32768).y, 1, 1e-4);  // pushed up
    EXPECT_NEAR(padAxis(32767, 0).x, 1, 1e-4);
    StickInput in;
    in.pad = padAxis(3000, -3000);  // resting wobble
    EXPECT_FALSE(in.axis());
    in.pad = padAxis(32767, 0);
    ASSERT_TRUE(in.axis());
    EXPECT_NEAR(in.axis()->x, 1, 1e-4);
    in.pad = {0.6f, 0};
    EXPECT_NEAR(in.axis()->x, 0.5f, 1e-4);  // rescaled past the dead zone
    in.up = true;                           // keys win over the stick
    EXPECT_NEAR(in.axis()->y, 1, 1e-4);
}

TEST_F(JoystickInput, EachInputGivesAxesAndSpeedValues) {
    Arena a(*this);
    const float dt = 1 / 60.f;
    // Keys (or a controller) reach the engine through the same override.
    StickInput keys;
    keys.left = true;
    a.e->setJoystickOverride(keys.axis());
    a.frame();
    EXPECT_TRUE(a.joy->dragged());
    EXPECT_FLOAT_EQ(a.joy->horizontal(), -1);
    EXPECT_NEAR(a.joy->speedX(), -1 * 4 * dt, 1e-6);
    EXPECT_FLOAT_EQ(a.joy->speedY(), 0);
    a.e->setJoystickOverride(std::nullopt);
    a.frame();
    EXPECT_FALSE(a.joy->dragged());
    EXPECT_FLOAT_EQ(a.joy->speedX(), 0);

    // A drag in the play area: half the radius to the right and up.
    Vec2 start{-100, -300};
    a.e->pointerDown(start);
    a.e->pointerMove(start + Vec2{a.joy->radius * 0.5f, a.joy->radius * 0.5f});
    a.frame();
    EXPECT_TRUE(a.joy->dragged());
    EXPECT_NEAR(a.joy->horizontal(), 0.5f, 1e-4);
    EXPECT_NEAR(a.joy->vertical(), 0.5f, 1e-4);
    EXPECT_NEAR(a.joy->speedY(), 0.5f * 4 * dt, 1e-6);
    EXPECT_EQ(a.joy->dragOrigin, start);  // where the floating stick is drawn
    // Inside the dead zone the stick rests; far out it clamps to 1.
    a.e->pointerMove(start + Vec2{a.joy->radius * 0.05f, 0});
    a.frame();
    EXPECT_FLOAT_EQ(a.joy->horizontal(), 0);
    a.e->pointerMove(start + Vec2{a.joy->radius * 5, 0});
    a.frame();
    EXPECT_NEAR(a.joy->horizontal(), 1, 1e-4);
    a.e->pointerUp(start);
    a.frame();
    EXPECT_FALSE(a.joy->dragged());

    // A press on a button is a press, not a drag.
    int clicks = 0;
    a.btn->onClick = [&] { ++clicks; };
    a.e->pointerDown({400, 800});
    a.e->pointerMove({450, 800});
    a.frame();
    EXPECT_FALSE(a.joy->dragged());
    a.e->pointerUp({420, 800});
    EXPECT_EQ(clicks, 1);
}

TEST_F(JoystickInput, DpadFocusMovesBetweenReachableButtons) {
    auto e = headlessEngine(540, 960);
    Button *left = nullptr, *right = nullptr, *below = nullptr, *covered = nullptr;
    buildScene(*e, "S", [&](Scene& s) {
        GameObject* cv = s.create("canvas");
        cv->add<Canvas>();
        auto btn = [&](const char* n, Vec2 p) {
            GameObject* o = s.create(n, cv);
            o->setLocalPosition({p.x, p.y, 0});
            auto* b = o->add<Button>();
            b->size = {200, 100};
            return b;
        };
        left = btn("left", {-300, 0});
        right = btn("right", {300, 0});
        below = btn("below", {-280, -400});
        covered = btn("covered", {0, 600});
        GameObject* back = s.create("back", cv);
        back->setLocalPosition({0, 600, 0});
        auto* im = back->add<Image>();
        im->size = {400, 300};
        im->blocksInput = true;
        GameObject* hidden = s.create("hidden", cv);
        hidden->add<Button>();
        hidden->setActive(false);
    });
    auto targets = focusTargets(*e);
    ASSERT_EQ(targets.size(), 3u);  // not the covered one, not the hidden one
    for (auto& t : targets) EXPECT_NE(t.button, covered);
    EXPECT_EQ(moveFocus(targets, nullptr, {1, 0}), left);  // first press shows the focus
    EXPECT_EQ(moveFocus(targets, left, {1, 0}), right);
    EXPECT_EQ(moveFocus(targets, left, {0, -1}), below);
    EXPECT_EQ(moveFocus(targets, right, {0, -1}), below);
    EXPECT_EQ(moveFocus(targets, left, {-1, 0}), left);  // nothing further: stays
}

// The player's map of keys and buttons: what a binding does to the others,
// and what a store may hold.
TEST_F(InputMapping, BindingSwapsOrRefusesAndNeverLeavesAnActionUnreachable) {
    using R = InputMap::Result;
    struct Case {
        const char* what;
        Action a;
        int slot;
        int code;
        R want;
        Action other;  // for Swapped / Refused by another binding
    } cases[] = {
        {"a free key", Action::Left, 0, SDLK_j, R::Set, Action::Up},
        {"its own key", Action::Left, 0, SDLK_a, R::Unchanged, Action::Up},
        {"another's key swaps", Action::Left, 0, SDLK_d, R::Swapped, Action::Right},
        {"into an empty slot: nothing to give back", Action::Pause, 1, SDLK_w, R::Refused, Action::Up},
        {"Esc is kept for back", Action::Pause, 1, SDLK_ESCAPE, R::Refused, Action::Up},
        {"nor is back's Esc moved", Action::Back, 0, SDLK_j, R::Refused, Action::Up},
        {"F11 is the window's", Action::Up, 0, SDLK_F11, R::Refused, Action::Up},
        {"a button swaps too", Action::Confirm, kPadSlot, SDL_CONTROLLER_BUTTON_B, R::Swapped, Action::Back},
        {"a free button", Action::Pause, kPadSlot, SDL_CONTROLLER_BUTTON_Y, R::Set, Action::Up},
        {"no such button", Action::Pause, kPadSlot, 999, R::Refused, Action::Up},
    };
    for (const Case& c : cases) {
        InputMap m = InputMap::defaults();
        const InputMap before = m;
        auto got = m.assign(c.a, c.slot, c.code);
        EXPECT_EQ(got.result, c.want) << c.what;
        if (c.want == R::Refused || c.want == R::Unchanged) EXPECT_TRUE(m == before) << c.what;
        if (c.want == R::Swapped) {
            EXPECT_EQ(got.other, c.other) << c.what;
            EXPECT_EQ(m.at(c.a, c.slot), c.code) << c.what;
            EXPECT_EQ(m.at(c.other, got.otherSlot), before.at(c.a, c.slot)) << c.what;  // given the old one
        }
        if (c.want == R::Set) EXPECT_EQ(m.at(c.a, c.slot), c.code) << c.what;
        EXPECT_TRUE(InputMap::fromInts(m.toInts())) << c.what;  // always a map a store can hold
    }
    InputMap m = InputMap::defaults();
    m.assign(Action::Left, 0, SDLK_j);
    EXPECT_EQ(m.forKey(SDLK_j), Action::Left);
    EXPECT_EQ(m.forKey(SDLK_a), std::nullopt);
    EXPECT_EQ(m.forKey(SDLK_LEFT), Action::Left);  // the other slot stays
    EXPECT_EQ(m.forButton(SDL_CONTROLLER_BUTTON_START), Action::Pause);
}

TEST_F(InputMapping, TheStoreRoundTripsAndADamagedListReadsAsNone) {
    InputMap m = InputMap::defaults();
    m.assign(Action::Up, 0, SDLK_i);
    m.assign(Action::Confirm, kPadSlot, SDL_CONTROLLER_BUTTON_X);
    std::vector<int> v = m.toInts();
    ASSERT_EQ(v.size(), size_t(kActionCount * kSlotCount));
    ASSERT_TRUE(InputMap::fromInts(v));
    EXPECT_TRUE(*InputMap::fromInts(v) == m);
    EXPECT_TRUE(*InputMap::fromInts(std::vector<int>(v.size(), 0)) == InputMap::defaults());  // nothing stored yet

    auto damaged = [&](auto change) {
        std::vector<int> d = v;
        change(d);
        return !InputMap::fromInts(d);
    };
    const size_t pad = size_t(kPadSlot), row = size_t(kSlotCount);
    EXPECT_TRUE(damaged([](std::vector<int>& d) { d.pop_back(); }));                              // too short
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[row] = d[0]; }));                            // a key twice
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[pad] = d[row + pad]; }));                    // a button twice
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[pad] = 9999; }));                            // no such button
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[0] = -5; }));                                // no such key
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[0] = 5; }));                                 // nor a control code
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[0] = d[1] = 0; }));                          // up without a key
    EXPECT_TRUE(damaged([&](std::vector<int>& d) { d[0] = SDLK_ESCAPE, d[6 * row] = SDLK_q; }));  // Esc off back
    EXPECT_FALSE(damaged([&](std::vector<int>& d) { d[pad] = 0; }));                              // no button is fine
}

TEST_F(InputMapping, HeldKeysFollowTheMapAndLetGoOfWhatNoLongerMatches) {
    InputMap m = InputMap::defaults();
    m.assign(Action::Left, 0, SDLK_j);
    HeldKeys held;
    StickInput in;
    EXPECT_EQ(held.key(m, SDLK_a, true), std::nullopt);  // the old key does nothing
    held.directions(m, in);
    EXPECT_FALSE(in.axis());
    EXPECT_EQ(held.key(m, SDLK_j, true), Action::Left);
    held.directions(m, in);
    ASSERT_TRUE(in.axis());
    EXPECT_FLOAT_EQ(in.axis()->x, -1);
    m = InputMap::defaults();  // reset while J is held
    held.directions(m, in);
    ASSERT_TRUE(in.axis());  // A, held all along, is left again
    held.key(m, SDLK_a, false);
    held.directions(m, in);
    EXPECT_FALSE(in.axis());
}

// A capture takes the next press; a new one, a scene load or a cancel ends
// it with Cancelled, and a callback may decline a press to keep listening.
TEST_F(InputMapping, ACaptureHearsOnePressAndEndsCleanly) {
    Arena a(*this);
    Engine& e = *a.e;
    std::vector<Captured::Kind> heard;
    auto listen = [&](bool take) {
        return [&heard, take](const Captured& c) {
            heard.push_back(c.kind);
            return take;
        };
    };
    EXPECT_FALSE(e.deliverCapture({Captured::Key, SDLK_j}));  // none under way
    e.captureInput(listen(false));
    EXPECT_TRUE(e.deliverCapture({Captured::Button, 0}));
    EXPECT_TRUE(e.capturing());    // declined: still listening
    e.captureInput(listen(true));  // replaces it: the first hears Cancelled
    EXPECT_TRUE(e.deliverCapture({Captured::Key, SDLK_j}));
    EXPECT_FALSE(e.capturing());
    e.captureInput(listen(true));
    buildScene(e, "Other", [](Scene&) {});  // its panel is gone
    EXPECT_FALSE(e.capturing());
    EXPECT_EQ(heard,
              (std::vector<Captured::Kind>{Captured::Button, Captured::Cancelled, Captured::Key, Captured::Cancelled}));
}
