// The real window loop on SDL's dummy video driver (no display needed), fed
// with synthetic events: the focus pause and its card, Alt+Enter, the keys and
// a virtual game controller (hot-plugged, left stick, D-pad focus and A, B on
// a host's card and as back), the player's key map and the wait for a new key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <functional>
#include <cstdlib>

#include "render_util.h"

using namespace eng;
using namespace render_test;

namespace {

struct RenderWindow : testfix::EngineTest {
    void SetUp() override {}
};

struct WindowRig {
    Engine* e;
    Button *left = nullptr, *right = nullptr;
    int leftClicks = 0, rightClicks = 0;
    Joystick* joy = nullptr;

    // makeHost: the engine's host (unset: the script host, there being no
    // desktop host in the engine).
    explicit WindowRig(testfix::EngineTest& t, std::function<std::unique_ptr<Host>(const std::string&)> makeHost = {}) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The dummy window never has focus, and SDL drops controller input
        // of an unfocused app unless told otherwise.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        e = &t.makeEngine([&](EngineOptions& o) {
            o.headless = false;
            o.makeHost = std::move(makeHost);
        });
        if (!e->window()) return;
        buildScene(*e, "W", [this](Scene& s) {
            GameObject* cv = s.create("canvas");
            cv->add<Canvas>();
            joy = cv->add<Joystick>();
            joy->on = true;
            auto btn = [&](const char* n, Vec2 p, int& count) {
                GameObject* o = s.create(n, cv);
                o->setLocalPosition({p.x, p.y, 0});
                auto* b = o->add<Button>();
                b->size = {300, 160};
                b->onClick = [&count] { ++count; };
                return b;
            };
            left = btn("btn_left", {-250, -600}, leftClicks);
            right = btn("btn_right", {250, -600}, rightClicks);
        });
    }
    Uint32 windowId() const {
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_GetWindowFromID(id)) return id;
        return 0;
    }
    void pushWindowEvent(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = windowId();
        ev.window.event = what;
        SDL_PushEvent(&ev);
    }
    void pushClick(Vec2 canvas) {
        Vec2 px = e->canvasToScreen(canvas);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event ev{};
            ev.type = type;
            ev.button.windowID = windowId();
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = int(px.x);
            ev.button.y = int(px.y);
            SDL_PushEvent(&ev);
        }
    }
    void pushPadButton(Uint8 button) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = button;
        ev.cbutton.state = SDL_PRESSED;
        SDL_PushEvent(&ev);
    }
    void pushKey(SDL_Keycode k, bool down, Uint16 mod = 0) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.windowID = windowId();
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = k;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    }
};

double wallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TEST_F(RenderWindow, FocusLossPausesUntilAClickOnTheCardAndAltEnterPressesNothing) {
    WindowRig w(*this);
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    int stage = 0, waitFrames = 0;
    double wallStart = wallNow(), pausedAt = 0, gameAtPause = 0, gameAtResume = 0, pauseWall = 0;
    uint64_t framesAtPause = 0, framesAtResume = 0;
    bool fullscreenOnResume = false;
    SDL_TimerID t1 = 0, t2 = 0;
    e.addFrameHook([&] {
        double game = e.time().realtimeSinceStartup;
        if (stage == 0 && game > 0.7) {  // past the start-up grace
            stage = 1;
            pausedAt = wallNow();
            gameAtPause = game;
            framesAtPause = e.time().frameCount;
            w.pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
            // The loop stops calling us while paused: the rest comes from timers.
            t1 = SDL_AddTimer(
                300,
                [](Uint32, void* p) -> Uint32 {
                    auto* wr = static_cast<WindowRig*>(p);
                    wr->pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // the card now waits
                    wr->pushKey(SDLK_RETURN, true, KMOD_LALT);          // full screen, and nothing else
                    wr->pushKey(SDLK_RETURN, false, KMOD_LALT);
                    return 0;
                },
                &w);
            t2 = SDL_AddTimer(
                700,
                [](Uint32, void* p) -> Uint32 {
                    static_cast<WindowRig*>(p)->pushClick({-250, -600});  // on a button: only wakes the game
                    return 0;
                },
                &w);
        } else if (stage == 1) {
            stage = 2;
            gameAtResume = game;
            framesAtResume = e.time().frameCount;
            pauseWall = wallNow() - pausedAt;
            fullscreenOnResume = SDL_GetWindowFlags(SDL_GetWindowFromID(w.windowId())) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            w.pushKey(SDLK_F11, true);  // back to a window
            w.pushKey(SDLK_F11, false);
        } else if (stage == 2 && ++waitFrames == 5) {
            stage = 3;
            w.pushClick({-250, -600});  // now a real press
        } else if (stage == 3 && w.leftClicks > 0) {
            stage = 4;
            e.quit();
        } else if (game > 5) {
            e.quit();
        }
    });
    e.window()->run(e);
    SDL_RemoveTimer(t1);
    SDL_RemoveTimer(t2);
    EXPECT_EQ(stage, 4);
    EXPECT_GE(pauseWall, 0.6);                     // neither focus nor Alt+Enter resumed it
    EXPECT_EQ(framesAtResume, framesAtPause + 1);  // no frame while paused
    EXPECT_TRUE(fullscreenOnResume);
    EXPECT_EQ(w.leftClicks, 1);                   // the waking press pressed nothing
    EXPECT_LT(gameAtResume - gameAtPause, 0.15);  // the pause was not game time
    EXPECT_LT(e.time().realtimeSinceStartup, wallNow() - wallStart - 0.4);
    EXPECT_FLOAT_EQ(e.time().timeScale, 1);  // the game's own pause is untouched
}

// Esc, P and a controller's Start stop the game (the card says 暫停) and the
// same keys, or a click on the card, let it go on; no frame runs meanwhile.
TEST_F(RenderWindow, EscPAndStartPauseAndResume) {
    WindowRig w(*this);
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    struct Pause {
        std::function<void(WindowRig&)> stop, go;
    };
    auto key = [](SDL_Keycode k) {
        return [k](WindowRig& r) {
            r.pushKey(k, true);
            r.pushKey(k, false);
        };
    };
    std::vector<Pause> pauses = {
        {key(SDLK_ESCAPE), key(SDLK_ESCAPE)},
        {key(SDLK_p), key(SDLK_p)},
        {[](WindowRig& r) { r.pushPadButton(SDL_CONTROLLER_BUTTON_START); },
         [](WindowRig& r) { r.pushPadButton(SDL_CONTROLLER_BUTTON_START); }},
        {key(SDLK_p),
         [](WindowRig& r) {
             r.pushClick({-250, -600});
         }},  // the click only wakes
    };
    size_t i = 0;
    bool paused = false;
    uint64_t framesAt = 0;
    double wallAt = 0;
    std::vector<uint64_t> framesDuring;
    std::vector<double> wallDuring;
    SDL_TimerID timer = 0;
    static std::function<void()> goLater;
    e.addFrameHook([&] {
        if (e.time().realtimeSinceStartup > 10) e.quit();
        if (paused) {  // the first frame after the pause
            paused = false;
            framesDuring.push_back(e.time().frameCount - framesAt);
            wallDuring.push_back(wallNow() - wallAt);
            if (++i == pauses.size()) e.quit();
            return;
        }
        if (i >= pauses.size() || e.time().realtimeSinceStartup < 0.3) return;
        paused = true;
        framesAt = e.time().frameCount;
        wallAt = wallNow();
        pauses[i].stop(w);
        goLater = [&w, go = pauses[i].go] { go(w); };
        timer = SDL_AddTimer(
            250,
            [](Uint32, void*) -> Uint32 {
                goLater();
                return 0;
            },
            nullptr);
    });
    e.window()->run(e);
    SDL_RemoveTimer(timer);
    ASSERT_EQ(framesDuring.size(), pauses.size());
    for (size_t k = 0; k < pauses.size(); ++k) {
        EXPECT_EQ(framesDuring[k], 1u) << "pause " << k;  // only the frame that resumed
        EXPECT_GE(wallDuring[k], 0.2) << "pause " << k;
    }
    EXPECT_EQ(w.leftClicks, 0);
    EXPECT_FLOAT_EQ(e.time().timeScale, 1);  // the game's own pause is untouched
}

TEST_F(RenderWindow, KeysAndAHotPluggedControllerDriveTheStickAndTheMenus) {
    WindowRig w(*this);
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    int stage = 0;
    int device = -1;
    SDL_Joystick* pad = nullptr;
    float keyAxis = 0, padAxisX = 0, padAxisY = 0;
    bool releasedAfterKeys = false;
    e.addFrameHook([&] {
        switch (stage++) {
            case 0: w.pushKey(SDLK_a, true); break;
            case 1: break;
            case 2:
                keyAxis = w.joy->horizontal();
                w.pushKey(SDLK_a, false);
                break;
            case 3: break;
            case 4:
                releasedAfterKeys = !w.joy->dragged();
                // Plugged in while the game runs.
                device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                   SDL_CONTROLLER_BUTTON_MAX, 0);
                pad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
                break;
            case 5:  // SDL takes a stick's first reading as its resting value
                if (pad) SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 1);
                break;
            case 6:
                if (pad) SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
                if (pad) SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
                break;
            case 9:
                padAxisX = w.joy->horizontal();
                padAxisY = w.joy->vertical();
                if (pad) SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
                break;
            case 12:  // D-pad right twice: the first shows the focus, the second moves it
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
                break;
            case 14:
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
                break;
            case 16:
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
                break;
            case 18:
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
                break;
            case 20:
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
                break;
            case 22:
                if (pad) SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
                break;
            case 24:  // with the focus shown, the keyboard's confirm presses it too
                w.pushKey(SDLK_RETURN, true);
                w.pushKey(SDLK_RETURN, false);
                break;
            case 28: e.quit(); break;
            default: break;
        }
    });
    e.window()->run(e);
    EXPECT_FLOAT_EQ(keyAxis, -1);
    EXPECT_TRUE(releasedAfterKeys);
    ASSERT_GE(device, 0) << SDL_GetError();
    EXPECT_NEAR(padAxisX, 1, 1e-3);
    EXPECT_NEAR(padAxisY, 0, 1e-3);
    EXPECT_EQ(w.leftClicks, 0);
    EXPECT_EQ(w.rightClicks, 2);  // focus went left -> right, A pressed it, then Enter
    if (pad) SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
}

// A controller's B closes a host's card (the desktop's rest scene) as its
// close button would; A does nothing there, so a player mashing A never
// throws a rewarded video away. With no card, B is the game's back.
TEST_F(RenderWindow, PadBClosesAHostsCardAndOtherwiseGoesBack) {
    struct Card : Host {
        bool shown = true;
        bool call(const std::string&, const std::vector<int>&) override { return true; }
        const char* kind() const override { return "card"; }
        bool blocksInput() const override { return shown; }
        void dismiss() override { shown = false; }
    };
    Card* card = nullptr;
    WindowRig w(*this, [&](const std::string&) {
        auto h = std::make_unique<Card>();
        card = h.get();
        return h;
    });
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    int step = 0;
    bool shownAfterA = false;
    e.addFrameHook([&] {
        if (e.time().realtimeSinceStartup > 10) e.quit();
        if (e.time().realtimeSinceStartup < 0.3) return;
        switch (step++) {
            case 0: w.pushPadButton(SDL_CONTROLLER_BUTTON_A); break;
            case 3:
                shownAfterA = card->shown;
                w.pushPadButton(SDL_CONTROLLER_BUTTON_B);
                break;
            case 5: w.pushPadButton(SDL_CONTROLLER_BUTTON_B); break;  // no card now: the game's back
            case 8: e.quit(); break;
            default: break;
        }
    });
    int backs = 0;
    e.onBack = [&] { return ++backs, true; };
    e.window()->run(e);
    EXPECT_TRUE(shownAfterA);
    EXPECT_FALSE(card->shown);
    EXPECT_EQ(backs, 1);  // the card's B went to the card alone
    EXPECT_EQ(w.leftClicks + w.rightClicks, 0);
}

TEST_F(RenderWindow, NoDisplayMeansNoWindowAndAClearMessage) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already open in this process (run tests one by one)";
    setenv("SDL_VIDEODRIVER", "no_such_display", 1);
    testing::internal::CaptureStderr();
    Engine& e = makeEngine([](EngineOptions& o) { o.headless = false; });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.window(), nullptr);
    EXPECT_NE(err.find("needs a display"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    unsetenv("SDL_VIDEODRIVER");
}

// Esc goes back before it pauses: the game's topmost panel closes first, and
// only with nothing left to close does Esc stop the game. A resize pauses
// only while the game asks for it (the battle does).
TEST_F(RenderWindow, EscClosesThePanelOnTopFirstAndAResizePausesWhenAsked) {
    WindowRig w(*this);
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    int open = 1, closed = 0;
    e.onBack = [&] {
        if (open == 0) return false;
        --open;
        ++closed;
        return true;
    };
    auto esc = [&] {
        w.pushKey(SDLK_ESCAPE, true);
        w.pushKey(SDLK_ESCAPE, false);
    };
    // Each step acts, then the gap to the next frame tells whether it paused.
    std::vector<std::function<void()>> steps = {
        esc,                                                       // closes the panel
        esc,                                                       // pauses
        [&] { w.pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED); },  // not asked: goes on
        [&] {
            e.pauseOnResize = true;
            w.pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        },  // pauses
    };
    std::vector<double> gaps;
    size_t i = 0;
    double at = 0;
    static WindowRig* rig = nullptr;
    rig = &w;
    SDL_TimerID timer = 0;
    e.addFrameHook([&] {
        const double now = wallNow();
        if (e.time().realtimeSinceStartup > 10) e.quit();
        if (at > 0) {
            gaps.push_back(now - at);
            at = 0;
            if (i == steps.size()) e.quit();
            return;
        }
        if (i >= steps.size() || e.time().realtimeSinceStartup < 0.7) return;  // past the start-up grace
        at = now;
        steps[i++]();
        // Where a pause is expected, an Esc a quarter second later wakes it.
        if (i == 2 || i == 4)
            timer = SDL_AddTimer(
                250,
                [](Uint32, void*) -> Uint32 {
                    rig->pushKey(SDLK_ESCAPE, true);
                    rig->pushKey(SDLK_ESCAPE, false);
                    return 0;
                },
                nullptr);
    });
    e.window()->run(e);
    SDL_RemoveTimer(timer);
    ASSERT_EQ(gaps.size(), steps.size());
    EXPECT_EQ(closed, 1);
    EXPECT_LT(gaps[0], 0.2) << "Esc closed the panel and the game went on";
    EXPECT_GE(gaps[1], 0.2) << "with nothing to close, Esc paused";
    EXPECT_LT(gaps[2], 0.2) << "a resize the game did not ask about";
    EXPECT_GE(gaps[3], 0.2) << "a resize while asked: paused until Esc";
}

// The window reads the player's map: a remapped key moves the stick and the
// old one does not; a remapped back key closes the panel; while a panel
// captures, the next key goes to it alone and Esc cancels.
TEST_F(RenderWindow, RemappedKeysDriveTheStickAndACaptureTakesTheNextKey) {
    WindowRig w(*this);
    if (!w.e->window()) GTEST_SKIP() << "no dummy video driver";
    Engine& e = *w.e;
    e.inputMap.assign(Action::Left, 0, SDLK_j);
    e.inputMap.assign(Action::Back, 1, SDLK_BACKSPACE);
    int backs = 0;
    e.onBack = [&] { return ++backs, true; };
    std::vector<Captured> heard;
    auto listen = [&](const Captured& c) { return heard.push_back(c), true; };
    float oldKey = 9, newKey = 9, duringCapture = 9, heldBefore = 9, letGo = 9;
    int stage = 0;
    e.addFrameHook([&] {
        if (e.time().realtimeSinceStartup > 10) e.quit();
        switch (stage++) {
            case 0: w.pushKey(SDLK_a, true); break;
            case 2:
                oldKey = w.joy->horizontal();
                w.pushKey(SDLK_a, false);
                w.pushKey(SDLK_j, true);
                break;
            case 4:
                newKey = w.joy->horizontal();
                w.pushKey(SDLK_j, false);
                w.pushKey(SDLK_BACKSPACE, true);
                w.pushKey(SDLK_BACKSPACE, false);
                break;
            case 6:
                e.captureInput(listen);
                w.pushKey(SDLK_j, true);  // heard, and moves nothing
                break;
            case 8:
                duringCapture = w.joy->horizontal();
                w.pushKey(SDLK_j, false);
                e.captureInput(listen);
                w.pushKey(SDLK_ESCAPE, true);  // cancels, and is no back
                w.pushKey(SDLK_ESCAPE, false);
                break;
            case 10: w.pushKey(SDLK_j, true); break;
            case 12:
                heldBefore = w.joy->horizontal();
                e.captureInput(listen);  // a capture starts while J is held
                w.pushKey(SDLK_j, false);
                break;
            case 14:
                letGo = w.joy->horizontal();
                e.cancelCapture();
                break;
            case 16: e.quit(); break;
            default: break;
        }
    });
    e.window()->run(e);
    EXPECT_FLOAT_EQ(oldKey, 0);
    EXPECT_FLOAT_EQ(newKey, -1);
    EXPECT_FLOAT_EQ(duringCapture, 0);
    EXPECT_EQ(backs, 1);
    EXPECT_FLOAT_EQ(heldBefore, -1);
    EXPECT_FLOAT_EQ(letGo, 0);  // let go during the capture: the hero stops
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].kind, Captured::Key);
    EXPECT_EQ(heard[0].code, SDLK_j);
    EXPECT_EQ(heard[1].kind, Captured::Cancelled);
    EXPECT_EQ(heard[2].kind, Captured::Cancelled);
}
