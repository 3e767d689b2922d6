// The game window: events, frames, drawing, pacing, the focus pause.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>

#include "engine.h"
#include "frame_pacer.h"
#include "picture_files.h"
#include "platform_seam.h"
#include "render.h"
#include "keyboard_gamepad.h"
#include "render_painter.h"
#include "window_fit.h"

#if defined(__linux__) && __has_include(<X11/Xutil.h>)
#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#define JH_X11_TITLE 1
#endif

namespace eng {

namespace {

// SDL writes the title as UTF-8 into _NET_WM_NAME but as Latin-1 text into
// WM_NAME, so a window manager that reads only WM_NAME shows mojibake. Set
// WM_NAME and WM_ICON_NAME in the ICCCM form (compound text) as well. libX11
// is opened at run time, so nothing more is linked and a build without it
// simply keeps SDL's title.
void setUtf8Title(SDL_Window* w, const char* title) {
#ifdef JH_X11_TITLE
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    static void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    using ToProp = int (*)(Display*, char**, int, XICCEncodingStyle, XTextProperty*);
    using SetProp = void (*)(Display*, ::Window, XTextProperty*, Atom);
    using Intern = Atom (*)(Display*, const char*, int);
    using Free = int (*)(void*);
    using Flush = int (*)(Display*);
    auto toProp = reinterpret_cast<ToProp>(dlsym(lib, "Xutf8TextListToTextProperty"));
    auto setProp = reinterpret_cast<SetProp>(dlsym(lib, "XSetTextProperty"));
    auto intern = reinterpret_cast<Intern>(dlsym(lib, "XInternAtom"));
    auto xfree = reinterpret_cast<Free>(dlsym(lib, "XFree"));
    auto flush = reinterpret_cast<Flush>(dlsym(lib, "XFlush"));
    if (!toProp || !setProp || !intern || !xfree || !flush) return;
    Display* d = info.info.x11.display;
    char* list[] = {const_cast<char*>(title)};
    XTextProperty p{};
    // Compound text needs a locale Xlib knows; in the C locale fall back to
    // UTF8_STRING, which current window managers read in WM_NAME too.
    const bool compound = toProp(d, list, 1, XStdICCTextStyle, &p) == Success;
    if (!compound) {
        p.value = reinterpret_cast<unsigned char*>(const_cast<char*>(title));
        p.encoding = intern(d, "UTF8_STRING", False);
        p.format = 8;
        p.nitems = std::strlen(title);
    }
    setProp(d, info.info.x11.window, &p, XA_WM_NAME);
    setProp(d, info.info.x11.window, &p, XA_WM_ICON_NAME);
    if (compound) xfree(p.value);
    flush(d);
#else
    (void)w;
    (void)title;
#endif
}

bool takesPlanes(const SDL_RendererInfo& info) {
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_IYUV) return true;
    return false;
}

class SdlWindow : public Window {
public:
    SdlWindow(SDL_Window* w, SDL_Renderer* r) : win_(w), ren_(r), painter_(std::make_unique<Painter>(r)) {
        SDL_RendererInfo info{};
        const bool known = SDL_GetRendererInfo(r, &info) == 0;
        if (known && (info.flags & SDL_RENDERER_SOFTWARE)) painter_->prescale = true;
        painter_->streamPictures = true;
        // Backgrounds as YUV planes where the GL holds them so.
        if (known && !painter_->prescale && takesPlanes(info)) painter_->compactOpaque = true;
        painter_->skipUnchanged = true;  // an unchanged screen is not drawn again
        if (!kHostPacesFrames && known && info.name && std::strncmp(info.name, "opengl", 6) == 0)
            glFinish_ = reinterpret_cast<GlFinish>(SDL_GL_GetProcAddress("glFinish"));
    }
    ~SdlWindow() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        painter_.reset();  // its textures belong to the renderer
        SDL_DestroyRenderer(ren_);
        SDL_DestroyWindow(win_);
    }

    int run(Engine& e) override;

private:
    bool frameOnce(Engine& e);  // one turn of the loop; false once the game quits
    void syncScreenSize(Engine& e);
    Vec2 toPixels(int x, int y) const;
    void handle(Engine& e, const SDL_Event& ev);
    void suspend(Engine& e);
    void resume(Engine& e);
    void togglePause(Engine& e);
    void toggleFullscreen();
    void openControllers();
    void feedStick(Engine& e);
    void padButton(Engine& e, int button);
    void pressFocus(Engine& e);  // the focused button, pressed as a pointer would
    void drawOverlay(Engine& e, OverlayCanvas& c);
    void finishDrawing();

    SDL_Window* win_;
    SDL_Renderer* ren_;
    std::unique_ptr<Painter> painter_;
    bool suspended_ = false;     // focus lost or minimised: nothing ticks
    bool waitClick_ = false;     // back again: the card waits for a press
    bool playerPaused_ = false;  // Esc, P or Start: the same stop, asked for
    bool pointerHeld_ = false;
    bool stickDriven_ = false;  // our override is set on the engine
    StickInput stick_;
    HeldKeys held_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    bool controllersOpen_ = false;
    Ref<Button> focus_;
    bool focusShown_ = false;
    Uint64 graceUntil_ = 0;
    Uint64 freq_ = 1, last_ = 0;
    bool first_ = true;
    FramePacer pacer_;
    FrameLog frameLog_;
    using GlFinish = void (*)();
    GlFinish glFinish_ = nullptr;  // a GL renderer's: the frame rasterised before the wait
};

Vec2 SdlWindow::toPixels(int x, int y) const {
    int ww = 1, wh = 1, pw = 1, ph = 1;
    SDL_GetWindowSize(win_, &ww, &wh);
    SDL_GetRendererOutputSize(ren_, &pw, &ph);
    return {x * float(pw) / std::max(1, ww), y * float(ph) / std::max(1, wh)};
}

void SdlWindow::syncScreenSize(Engine& e) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(ren_, &pw, &ph);
    if (pw > 0 && ph > 0 && (pw != e.screenWidth() || ph != e.screenHeight())) e.setScreenSize(pw, ph);
}

void SdlWindow::suspend(Engine& e) {
    // A window being mapped may flicker hidden/shown before its first frames;
    // that is no pause.
    if (suspended_ || SDL_GetTicks64() < graceUntil_) return;
    suspended_ = true;
    waitClick_ = false;
    e.audio().setMuted(true);
    if (pointerHeld_) {
        pointerHeld_ = false;
        e.pointerUp({1e6f, 1e6f});  // let go of any drag, far from every button
    }
    stick_ = StickInput{};
    held_ = HeldKeys{};
    feedStick(e);
}

void SdlWindow::resume(Engine& e) {
    waitClick_ = false;
    suspended_ = false;
    playerPaused_ = false;
    e.audio().setMuted(false);
}

void SdlWindow::togglePause(Engine& e) {
    if (suspended_ || waitClick_) {
        resume(e);
        return;
    }
    graceUntil_ = 0;  // asked for: no start-up grace
    suspend(e);
    playerPaused_ = true;
}

void SdlWindow::toggleFullscreen() {
    bool fs = SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win_, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::openControllers() {
    controllersOpen_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log(std::string("[input] no game controller support: ") + SDL_GetError());
        return;
    }
    // Devices present now arrive as SDL_CONTROLLERDEVICEADDED events as well.
}

void SdlWindow::feedStick(Engine& e) {
    auto a = stick_.axis();
    if (a) {
        e.setJoystickOverride(*a);
        stickDriven_ = true;
    } else if (stickDriven_) {
        e.setJoystickOverride(std::nullopt);
        stickDriven_ = false;
    }
}

void SdlWindow::pressFocus(Engine& e) {
    for (auto& t : focusTargets(e))
        if (t.button == focus_.get()) {
            // Through the real input path, so what lies on top is what gets pressed.
            e.pointerDown(t.centre);
            e.pointerUp(t.centre);
            return;
        }
}

void SdlWindow::padButton(Engine& e, int b) {
    if (e.capturing()) {
        e.deliverCapture({Captured::Button, b});
        return;
    }
    const std::optional<Action> act = e.inputMap.forButton(b);
    if (act == Action::Pause && !e.host().blocksInput()) {
        togglePause(e);
        return;
    }
    if (waitClick_ || playerPaused_) {
        if (act == Action::Confirm) resume(e);
        return;
    }
    if (suspended_ || !act) return;
    if (e.host().blocksInput()) {
        // Back on a host card is its close button; confirm does nothing
        // there, so a player mashing A never throws a rewarded video away.
        if (act == Action::Back) e.host().dismiss();
        return;
    }
    Vec2 dir;
    switch (*act) {
        case Action::Up: dir = {0, 1}; break;
        case Action::Down: dir = {0, -1}; break;
        case Action::Left: dir = {-1, 0}; break;
        case Action::Right: dir = {1, 0}; break;
        case Action::Confirm: pressFocus(e); return;
        case Action::Back:
            if (e.onBack) e.onBack();  // the topmost panel closes; with none, nothing
            return;
        default: return;
    }
    auto targets = focusTargets(e);
    Button* next = focusShown_ ? moveFocus(targets, focus_.get(), dir) : moveFocus(targets, nullptr, dir);
    if (!focusShown_ && focus_) {
        bool stillThere = false;
        for (auto& t : targets) stillThere |= t.button == focus_.get();
        if (stillThere) next = focus_.get();
    }
    focus_ = next;
    focusShown_ = next != nullptr;
}

void SdlWindow::handle(Engine& e, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: e.quit(); break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: painter_->forceRedraw(); break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: painter_->forceRedraw(); break;
                default: break;
            }
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: suspend(e); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (suspended_) waitClick_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    syncScreenSize(e);
                    // The layout jumps under the player's eyes: stop where a
                    // moment's blindness costs, past the start-up's own sizing.
                    if (e.pauseOnResize && !suspended_ && !waitClick_ && SDL_GetTicks64() >= graceUntil_)
                        togglePause(e);
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) break;
            if (waitClick_ || playerPaused_) {
                resume(e);  // this press only wakes the game
                break;
            }
            if (suspended_) break;
            focusShown_ = false;
            pointerHeld_ = true;
            e.pointerDown(e.screenToCanvas(toPixels(ev.button.x, ev.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (pointerHeld_) e.pointerMove(e.screenToCanvas(toPixels(ev.motion.x, ev.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button != SDL_BUTTON_LEFT || !pointerHeld_) break;
            pointerHeld_ = false;
            e.pointerUp(e.screenToCanvas(toPixels(ev.button.x, ev.button.y)));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            SDL_Keycode k = ev.key.keysym.sym;
            if (down && !ev.key.repeat &&
                (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)))) {
                toggleFullscreen();
                break;  // the Enter of Alt+Enter goes nowhere else
            }
            if (e.capturing() && down) {
                // The panel asking for a new key hears it, and nothing else
                // does; a key let go still lets go of what it held.
                if (!ev.key.repeat)
                    e.deliverCapture(k == SDLK_ESCAPE ? Captured{Captured::Cancelled} : Captured{Captured::Key, k});
                break;
            }
            const std::optional<Action> act = held_.key(e.inputMap, k, down);
            if (down && (waitClick_ || playerPaused_) && (act == Action::Confirm || act == Action::Pause)) {
                resume(e);
                break;
            }
            if (down && !ev.key.repeat && act == Action::Back && !suspended_ && !waitClick_) {
                // Back first: the host's card or the game's topmost panel
                // closes; with nothing open, back pauses.
                if (e.host().blocksInput()) {
                    e.host().dismiss();
                    break;
                }
                if (e.onBack && e.onBack()) break;
            }
            if (down && !ev.key.repeat && (act == Action::Back || act == Action::Pause) && !e.host().blocksInput()) {
                togglePause(e);
                break;
            }
            if (down && !ev.key.repeat && act == Action::Confirm && focusShown_ && !suspended_ &&
                !e.host().blocksInput()) {
                pressFocus(e);
                break;
            }
            held_.directions(e.inputMap, stick_);
            if (!suspended_) feedStick(e);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p));
                if (pads_.count(id)) {
                    SDL_GameControllerClose(p);
                } else {
                    pads_[id] = p;
                    log(std::string("[input] controller: ") +
                        (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                stick_.pad = {};
                if (!suspended_) feedStick(e);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                if (auto it = pads_.find(ev.caxis.which); it != pads_.end()) {
                    SDL_GameController* p = it->second;
                    stick_.pad = padAxis(SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX),
                                         SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTY));
                    if (!suspended_) feedStick(e);
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN: padButton(e, ev.cbutton.button); break;
        default: break;
    }
}

void SdlWindow::drawOverlay(Engine& e, OverlayCanvas& c) {
    if (focusShown_ && !e.host().blocksInput()) {
        bool found = false;
        for (auto& t : focusTargets(e))
            if (t.button == focus_.get()) {
                c.frameRect(t.centre, t.size + Vec2{24, 24}, 8, Color{190, 48, 36, 230});
                found = true;
            }
        if (!found) focusShown_ = false;
    }
    if (suspended_ || waitClick_) {
        const PauseCardLook& p = e.look.pause;
        const Vec2 at{0, p.y};
        c.fillRect({0, 0}, {1080 * 3, 1920 * 3}, p.shade);
        c.fillRect(at, {560, 200}, p.card);
        c.frameRect(at, {560, 200}, 8, p.edge);
        if (playerPaused_ && !waitClick_ && !p.resumeHint.empty()) {
            c.text(p.paused, at + Vec2{0, 30}, 72, p.ink);
            c.text(p.resumeHint, at + Vec2{0, -55}, 36, p.hintInk);
        } else {
            c.text(waitClick_ ? p.clickToResume : p.paused, at, 72, p.ink);
        }
    }
}

void SdlWindow::finishDrawing() {
    // A software GL rasterises the frame when it is presented; done here, the
    // present after the pacer's wait only shows it.
    if (!glFinish_) return;
    SDL_RenderFlush(ren_);
    glFinish_();
}

int SdlWindow::run(Engine& e) {
    syncScreenSize(e);
    graceUntil_ = SDL_GetTicks64() + 500;
    freq_ = SDL_GetPerformanceFrequency();
    last_ = SDL_GetPerformanceCounter();
    return runMainLoop([this, &e] { return frameOnce(e); });
}

bool SdlWindow::frameOnce(Engine& e) {
    if (e.quitRequested()) return false;
    SDL_Event ev;
    bool idle = suspended_ || waitClick_;
    // The browser must get its frame back at once; the desktop may doze.
    if (idle && !kHostPacesFrames && SDL_WaitEventTimeout(&ev, 100)) handle(e, ev);
    while (SDL_PollEvent(&ev)) handle(e, ev);
    const auto workStart = FramePacer::Clock::now();
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - last_) / freq_;
    last_ = now;
    if (!suspended_ && !waitClick_) {
        e.frame(std::min(dt, 0.1));  // a long stall is not game time
    }
    bool minimised = SDL_GetWindowFlags(win_) & SDL_WINDOW_MINIMIZED;
    bool drawn = false;
    if (!minimised) {
        painter_->drawStick = pointerHeld_;
        drawn = painter_->draw(e, [&](OverlayCanvas& c) { drawOverlay(e, c); });
        if (drawn) finishDrawing();
    }
    // The wait comes between the drawing and the present: frames are shown on
    // the beat, however long each took to draw (waiting before the work let
    // every change in the work's length shift the present).
    FramePacer::Clock::duration waited{};
    if (!kHostPacesFrames && !first_) {
        const int fps = e.time().targetFrameRate > 0 ? e.time().targetFrameRate : 60;
        if (idle) pacer_.restart(fps);  // the wait for an event was the pause
        waited = pacer_.wait(fps);
    }
    if (drawn) SDL_RenderPresent(ren_);
    if (first_) {
        first_ = false;
        log("[window] first frame on screen " + std::to_string(SDL_GetTicks64()) + " ms after the window opened");
        if (std::getenv("JH_PRESENT_STAMP"))  // bench/startup.sh times the spawn to it
            log("first-present-ns " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                         std::chrono::steady_clock::now().time_since_epoch())
                                                         .count()));
        openControllers();  // after the first frame is on screen
    }
    frameLog_.presented(e.scene().name(), workStart, waited);
    return !e.quitRequested();
}

}  // namespace

std::unique_ptr<Window> makeWindow(Engine& e) {
    const auto& o = e.options();
    // App id / window class: the desktop entry and the installed icon match it.
    const char* appId = o.appId.c_str();
    setenv("SDL_VIDEO_X11_WMCLASS", appId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", appId, 0);
    SDL_SetHint("SDL_VIDEO_X11_WMCLASS", appId);
    SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", appId);
    SDL_SetHint(SDL_HINT_APP_NAME, appId);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << o.appId << ": cannot open a window: " << SDL_GetError()
                  << "\nThis needs a display. To run without one, use --headless (see --help).\n";
        return nullptr;
    }
    // Drawing is flat, in order: no depth or stencil buffer (at 1080x1920 a
    // software GL's depth buffer alone is 8 MiB).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int ww = std::max(1, o.width), wh = std::max(1, o.height);
    // A portrait window taller than the desktop would open cut off: shrink it,
    // keeping its shape, until it fits with its title bar.
    SDL_Rect usable;
    const bool haveUsable =
        !kBrowserPage && !o.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    if (haveUsable) {
        WindowSize s = fitWindow(ww, wh, usable.w, usable.h);
        ww = s.w;
        wh = s.h;
    }
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, flags);
    if (!w) {
        std::cerr << o.appId << ": cannot open a window: " << SDL_GetError()
                  << "\nThis needs a display. To run without one, use --headless.\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (haveUsable) {
        // The real frame, once the window manager tells it, and the screen the
        // window actually opened on.
        WindowFrame f;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && top > 0) f = {top, left, bottom, right};
        int display = std::max(0, SDL_GetWindowDisplayIndex(w));
        SDL_Rect u2;
        if (SDL_GetDisplayUsableBounds(display, &u2) == 0 && u2.w > 0 && u2.h > 0) usable = u2;
        WindowSize s = fitWindow(ww, wh, usable.w, usable.h, f);
        if (s.shrunk) {
            ww = s.w;
            wh = s.h;
            SDL_SetWindowSize(w, ww, wh);
            SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
    }
    if (ww != o.width || wh != o.height)
        log("[window] " + std::to_string(o.width) + "x" + std::to_string(o.height) +
            " does not fit the screen with its title bar; opening " + std::to_string(ww) + "x" + std::to_string(wh));
    SDL_SetWindowMinimumSize(w, 180, 320);
    if (SDL_Surface* icon = decodePng(o.assetsDir + "/pictures/app/icon.png")) {
        SDL_SetWindowIcon(w, icon);
        SDL_FreeSurface(icon);
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(w, -1, 0);
    if (!r) {
        std::cerr << o.appId << ": cannot draw into the window: " << SDL_GetError() << "\n";
        SDL_DestroyWindow(w);
        return nullptr;
    }
    setUtf8Title(w, o.title.c_str());  // after the renderer, which may have made the window anew
    setFontAssetsDir(o.assetsDir);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) log(std::string("[window] drawing with ") + info.name);
    return std::make_unique<SdlWindow>(w, r);
}

}  // namespace eng
