// The engine: owns every service and the loaded scene, runs frames.
// One Engine exists at a time; eng::E() reaches it (tests make their own).
// Uses every engine service header; the renderer, audio and window are
// reached through render.h and only forward-declared here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core.h"
#include "files.h"
#include "game_time.h"
#include "host.h"
#include "joystick.h"
#include "keyboard_gamepad.h"  // InputMap, Captured
#include "overlay_look.h"
#include "physics.h"
#include "platform.h"  // Rng, Date
#include "prefs.h"
#include "rigs.h"
#include "tweens.h"
#include "ui.h"  // Button

namespace eng {

class Renderer;  // render.h
class Audio;     // render.h
class Window;    // render.h

struct EngineOptions {
    bool headless = true;
    // The program's name to the system (its user data folder, window class and
    // messages) and its window's title; the program sets both.
    std::string appId = "game";
    std::string title;
    // The save file's format name, its first line "# <saveFormat> prefs 1";
    // the program sets it, and keeps it as long as its saves must read.
    std::string saveFormat = "game";
    std::string assetsDir;  // packaged assets folder (tables/, pictures/, sounds/, fonts/)
    std::string saveDir;    // empty: the user's data folder
    std::optional<uint64_t> seed;
    std::optional<Date> date;
    int width = 540, height = 960;  // screen size in pixels
    std::string host;               // the host's kind; empty: script (the program picks its own default)
    // The program's own hosts: asked once, at start, for the kind above;
    // unset or nullptr back, the engine makes its none or script host.
    std::function<std::unique_ptr<Host>(const std::string& kind)> makeHost;
    bool fullscreen = false;
    // A window engine opens its window only when openWindow() is called, so
    // the first scene can be built, and its pictures decoded, meanwhile.
    bool windowLater = false;
    // The save is written on a thread of its own (the program; tests keep
    // it on the main thread, where a write has landed when setInt returns).
    bool backgroundSaves = false;
};

class Engine {
public:
    explicit Engine(EngineOptions opts);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    static Engine& get();
    static bool exists();

    const EngineOptions& options() const { return opts_; }
    // Why there is no save folder to use (the program refuses to play), or empty.
    const std::string& saveDirProblem() const { return saveDirProblem_; }
    Scene& scene() { return *scene_; }
    SceneRegistry& scenes() { return scenes_; }
    Templates& templates() { return templates_; }
    Pictures& pictures() { return pictures_; }
    Rigs& rigs() { return rigs_; }
    Time& time() { return time_; }
    Tweens& tweens() { return tweens_; }
    Prefs& prefs() { return prefs_; }
    FileReader& files() { return files_; }
    Host& host() { return *host_; }  // made once, at start, from the options
    Rng& rng() { return rng_; }
    Audio& audio() { return *audio_; }
    Renderer* renderer() { return renderer_.get(); }
    Window* window() { return window_.get(); }
    // Opens the window of a window engine made with windowLater (once).
    void openWindow();

    // Scene flow. loadScene replaces the whole scene at the end of the frame;
    // loadSceneNow does it at once (start-up and tests).
    void loadScene(const std::string& name);
    void loadSceneNow(const std::string& name);
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // The scene likely to come next (a button that loads it is held down):
    // the window starts decoding the pictures it opens with, so its first
    // frame does not decode them itself. Forgotten when a scene loads.
    void expectScene(const std::string& name) { expectedScene_ = name; }
    const std::string& expectedScene() const { return expectedScene_; }
    // The pictures a scene opens with, for its first visit (on later visits
    // the window knows what it drew). A stale name only loses the head start.
    struct OpeningPicture {
        std::string path;
        Vec2 canvasSize;  // drawn at on the 1080x1920 canvas (0: not known, decoded whole)
    };
    void setOpeningPictures(const std::string& scene, std::vector<OpeningPicture> pictures) {
        openingPictures_[scene] = std::move(pictures);
    }
    const std::vector<OpeningPicture>& openingPictures(const std::string& scene) const;

    // Platform odds and ends.
    Date localDate() const;
    void setDate(Date d) { dateOverride_ = d; }
    int screenWidth() const { return screenW_; }
    int screenHeight() const { return screenH_; }
    void setScreenSize(int w, int h);
    void quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    std::string assetsUrl() const;  // fileUrl(assetsDir) + "/"

    // One frame of `realDt` seconds (scaled by the time scale for game time).
    void frame(double realDt);

    // A short line shown over the game for `seconds` of real time; it takes
    // no input (a failed save, say). Drawn by the renderer, listed in the dump.
    void showNotice(const std::string& text, double seconds);
    const std::string& notice() const { return notice_; }

    // Input: pointer in screen pixels (window) or canvas coordinates.
    Vec2 screenToCanvas(Vec2 px) const;
    Vec2 canvasToScreen(Vec2 c) const;
    // Press/release at canvas coordinates through the real input path: the
    // topmost visible button (or blocking image, or host card) gets it.
    void pointerDown(Vec2 canvas);
    void pointerMove(Vec2 canvas);
    void pointerUp(Vec2 canvas);
    // What a press at this point would hit (nullptr: nothing / play area).
    Button* buttonAt(Vec2 canvas);
    // Joystick injection (driver, keys, pad); nullopt releases.
    void setJoystickOverride(std::optional<Vec2> axis);
    Joystick* activeJoystick();

    // Rectangle of a UI object (centre and size) in the pointer's frame: its
    // canvas's reference pixels, scaled as the painter fits a canvas of
    // another reference size than 1080 x 1920.
    bool canvasRect(const GameObject& o, Vec2& centre, Vec2& size) const;

    // State dump for the driver: named sections filled by the game.
    void addDumpSection(const std::string& key, std::function<nlohmann::json()> fn);
    nlohmann::json dump();

    // Picture drawn in the letterbox bars of a window wider or taller than
    // the canvas; empty: plain dark bars.
    std::string marginPicture;
    // The pause card, the floating stick and the notice, as the program
    // wants them drawn (overlay_look.h).
    OverlayLook look;
    // The player's reading size: every UI text (and the notice) is drawn at
    // this many times its size (text_flow.h makes the room it needs).
    float textScale = 1;

    // The player's back key (Esc) in a window: the game closes its topmost
    // panel and returns true, or returns false and the key pauses the game.
    std::function<bool()> onBack;
    // The keys and controller buttons of each action, read by the window and
    // the driver at every press; the game puts the player's here.
    InputMap inputMap = InputMap::defaults();
    // The next key or controller button pressed goes to `fn` instead of the
    // game (a panel asking for a new key); Esc and a scene load cancel it.
    // `fn` returns true when it took the press, false to keep listening. A
    // new capture replaces the one under way, which hears Cancelled.
    void captureInput(std::function<bool(const Captured&)> fn);
    void cancelCapture();
    bool capturing() const { return bool(capture_); }
    // The window and the driver hand a press to the capture; false: none.
    bool deliverCapture(const Captured& c);

    // While true, a resize of the window or a switch to or from full screen
    // pauses the game with the card (the game sets it where a moment's
    // blindness costs, the battle).
    bool pauseOnResize = false;

    // Hooks run every frame after input and the host's update, before the
    // scene's start pass (core.h: one frame); game-level helpers such as autoplay.
    void addFrameHook(std::function<void()> fn) { frameHooks_.push_back(std::move(fn)); }

private:
    void performLoad(const std::string& name);
    EngineOptions opts_;
    std::unique_ptr<Scene> scene_;
    SceneRegistry scenes_;
    Templates templates_;
    Pictures pictures_;
    Rigs rigs_;
    Time time_;
    Tweens tweens_;
    Prefs prefs_;
    std::string saveDirProblem_;
    FileReader files_;
    std::unique_ptr<Host> host_;
    Rng rng_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Window> window_;
    std::string pendingScene_;
    std::string expectedScene_;
    std::map<std::string, std::vector<OpeningPicture>> openingPictures_;
    std::vector<Ref<Skeleton>> skels_;  // the frame's clips to advance (kept for its capacity)
    std::optional<Date> dateOverride_;
    int screenW_ = 540, screenH_ = 960;
    bool quit_ = false;
    Ref<Button> pressed_;
    bool pointerDragging_ = false;
    std::optional<Vec2> joyOverride_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> dumpSections_;
    std::vector<std::function<void()>> frameHooks_;
    std::function<bool(const Captured&)> capture_;
    std::string notice_;
    double noticeLeft_ = 0;
};

inline Engine& E() { return Engine::get(); }

}  // namespace eng
