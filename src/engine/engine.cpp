// The engine: services, scene flow and the frame loop. Pointer input is in
// pointer_input.cpp, the state dump in state_dump.cpp.
#include "engine/engine.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <pwd.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/assets_dir.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/text_render.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
bool g_inFrame = false;  // inside Engine::frame (the one engine runs on the main thread)

#ifndef __EMSCRIPTEN__
// The user's data folder by the XDG rules: XDG_DATA_HOME when it is an
// absolute path (empty or relative counts as unset), else HOME/.local/share,
// HOME from the password database when it is not set. Empty when none.
std::string userDataDir() {
    const char* x = std::getenv("XDG_DATA_HOME");
    if (x && x[0] == '/') return x;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') home = h;
    if (home.empty()) {
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::vector<char> buf(16384);
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir && pw.pw_dir[0] == '/')
            home = pw.pw_dir;
    }
    return home.empty() ? std::string() : home + "/.local/share";
}
#endif

// The save folder: `wanted`, or the user's data folder / appId / appId.
// `problem` says why there is no folder to use for the default one.
std::string resolveSaveDir(const std::string& wanted, const std::string& appId, std::string& problem) {
    namespace fs = std::filesystem;
    std::string dir = wanted;
    if (dir.empty()) {
#ifdef __EMSCRIPTEN__
        if (char* p = SDL_GetPrefPath(appId.c_str(), appId.c_str())) {
            dir = p;
            SDL_free(p);
        }
#else
        std::string base = userDataDir();
        if (!base.empty()) dir = base + "/" + appId + "/" + appId;
#endif
        if (dir.empty()) {
            problem = "no user data folder (neither XDG_DATA_HOME nor HOME names one)";
            return {};
        }
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    std::string why;
    if (!makeFolder(dir, why)) {
        why = "cannot make the save folder " + dir + ": " + why;
        // The default folder must be one a later start finds again. A folder
        // given is played without (nothing written over a save that may be
        // there once it comes back); the program refuses one before this.
        if (wanted.empty()) {
            problem = why;
            return {};
        }
        log("prefs: " + why);
    }
    return dir;
}
// Remove every root (but the kept ones) with onDestroy at the flush. Two
// rounds: the first flush also lists objects made this frame, and onDestroy
// handlers may make more.
void removeAll(Scene& sc, bool spareKept) {
    for (int round = 0; round < 3; ++round) {
        std::vector<GameObject*> roots = sc.roots();
        for (GameObject* r : roots)
            if (!(spareKept && r->keepOnLoad)) r->destroy();
        sc.flush();
    }
}
}  // namespace

Engine::Engine(EngineOptions opts) : opts_(std::move(opts)) {
    if (g_engine) throw std::logic_error("only one Engine may exist at a time");
    g_engine = this;
#if defined(__GLIBC__)
    // A window's picture buffers are megabytes each and come and go with the
    // scenes: give each its own mapping, handed back to the system when freed,
    // instead of heap space the allocator keeps.
    if (!opts_.headless) mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    if (opts_.assetsDir.empty()) opts_.assetsDir = findAssetsDir();
    screenW_ = std::max(1, opts_.width);
    screenH_ = std::max(1, opts_.height);
    if (opts_.seed) rng_.seed(*opts_.seed);
    dateOverride_ = opts_.date;
    opts_.saveDir = resolveSaveDir(opts_.saveDir, opts_.appId, saveDirProblem_);
    if (saveDirProblem_.empty())
        prefs_.open(opts_.saveDir + "/prefs.txt", opts_.saveFormat);
    else
        log("prefs: " + saveDirProblem_ + "; nothing is saved");
    if (opts_.backgroundSaves) prefs_.writeInBackground(true);
    // The host, once: the program makes the kinds it has, the engine its
    // none and script hosts; none asked, the script host.
    const std::string kind = !opts_.host.empty() ? opts_.host : "script";
    if (opts_.makeHost) host_ = opts_.makeHost(kind);
    opts_.makeHost = nullptr;  // asked once; nothing it holds is kept
    if (!host_ && kind == "none") host_ = makeNoneHost();
    if (!host_) {
        if (!opts_.host.empty() && kind != "script")
            log("host: no '" + kind + "' host in this program, using the script host");
        host_ = makeScriptHost();
    }
    audio_ = makeAudio(!opts_.headless, opts_.assetsDir + "/sounds");
    scene_ = std::make_unique<Scene>("", &templates_);
    // A copy refused the save folder is about to stop: no window to flash
    // up and take the focus from the copy that runs.
    if (!opts_.headless && !opts_.windowLater && !prefs_.lockedByOther()) window_ = makeWindow(*this);
}

void Engine::openWindow() {
    if (!opts_.headless && !window_ && !prefs_.lockedByOther()) window_ = makeWindow(*this);
}

Engine::~Engine() {
    // The scene goes first, while every service its onDestroy handlers may
    // reach (the scene itself included) is still here.
    if (scene_) removeAll(*scene_, false);
    scene_.reset();
    tweens_.clear();
    window_.reset();
    renderer_.reset();
    closeFonts();  // FreeType's faces and caches (megabytes a size) go with the engine
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::get() {
    if (!g_engine) throw std::logic_error("no Engine exists");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

const std::vector<Engine::OpeningPicture>& Engine::openingPictures(const std::string& scene) const {
    static const std::vector<OpeningPicture> none;
    auto it = openingPictures_.find(scene);
    return it == openingPictures_.end() ? none : it->second;
}

void Engine::loadSceneNow(const std::string& name) {
    // Inside a frame the caller is a behaviour of the scene being replaced:
    // wait for the end of the frame rather than delete it under its feet.
    if (g_inFrame) {
        pendingScene_ = name;
        return;
    }
    pendingScene_.clear();
    performLoad(name);
}

void Engine::captureInput(std::function<bool(const Captured&)> fn) {
    cancelCapture();
    capture_ = std::move(fn);
}

void Engine::cancelCapture() { deliverCapture({Captured::Cancelled}); }

bool Engine::deliverCapture(const Captured& c) {
    if (!capture_) return false;
    // Moved out first: the callback may start the next capture, or end its panel.
    auto fn = std::move(capture_);
    capture_ = nullptr;
    if (!fn(c) && c.kind != Captured::Cancelled && !capture_) capture_ = std::move(fn);
    return true;
}

void Engine::performLoad(const std::string& name) {
    const SceneBuilder* found = scenes_.find(name);
    if (!found) {
        log("loadScene: no scene named '" + name + "'");
        return;
    }
    cancelCapture();  // the panel that asked is going
    expectedScene_.clear();
    SceneBuilder build = *found;
    removeAll(*scene_, true);
    auto next = std::make_unique<Scene>(name, &templates_);
    scene_->transferKept(*next);
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(next);
    old.reset();
    pressed_.reset();
    pointerDragging_ = false;
    tweens_.advance(0);  // sweeps the tweens of removed objects
    scene_->beginBuild();
    try {
        build(*scene_);
    } catch (const std::exception& ex) {
        log("loadScene: building '" + name + "' failed: " + ex.what());
    }
    scene_->endBuild();
}

Date Engine::localDate() const {
    if (dateOverride_) return *dateOverride_;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

void Engine::setScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

std::string Engine::assetsUrl() const { return fileUrl(opts_.assetsDir) + "/"; }

void Engine::showNotice(const std::string& text, double seconds) {
    notice_ = text;
    noticeLeft_ = seconds;
}

// ---------------------------------------------------------------------------
// Frame

void Engine::frame(double realDt) {
    if (!(realDt >= 0)) realDt = 0;  // NaN or negative
    g_inFrame = true;
    struct Leave {
        ~Leave() { g_inFrame = false; }
    } leave;
    // Headless frames take no real time, so a read issued in one frame is
    // finished before the next one starts, as local reads are within a frame
    // on a device: runs stay the same from one machine to another.
    // A chain of reads (the map's fourteen tables) is followed to its end in
    // the same frame: headless for as long as it takes, in a window for a few
    // milliseconds of the frame at most (local reads take a fraction of one).
    if (opts_.headless) files_.waitAll();
    files_.deliver(opts_.headless ? std::chrono::microseconds(-1) : std::chrono::microseconds(4000));
    prefs_.tick(realDt);
    if (noticeLeft_ > 0 && (noticeLeft_ -= realDt) <= 0) notice_.clear();
    host_->update(float(realDt));
    for (size_t i = 0; i < frameHooks_.size(); ++i) {
        auto hook = frameHooks_[i];  // a hook may add hooks
        hook();
    }
    if (Joystick* j = activeJoystick()) {
        if (joyOverride_)
            j->setInput(true, *joyOverride_);
        else if (!pointerDragging_)
            j->setInput(false, {0, 0});
    }
    scene_->startPending();

    Time& t = time_;
    float scale = std::max(0.0f, t.timeScale);
    t.unscaledDeltaTime = float(realDt);
    t.deltaTime = float(realDt * scale);
    t.time += realDt * scale;
    t.realtimeSinceStartup += realDt;
    ++t.frameCount;
    t.accumulator += realDt * scale;

    // The step is 0.02 s exactly in the accumulator, so 50 frames of 0.02 s or
    // 60 of 1/60 s give 50 steps a second; a small tolerance absorbs rounding.
    const double step = 0.02;
    const double eps = 1e-9;
    int steps = 0;
    while (t.accumulator + eps >= step) {
        // Past the cap, or stopped by a tick: drop what we cannot catch up.
        if (steps == Time::maxStepsPerFrame || time_.timeScale <= 0) {
            t.accumulator = 0;
            break;
        }
        t.accumulator -= step;
        if (t.accumulator < 0) t.accumulator = 0;
        ++steps;
        scene_->startPending();
        // What start() made is listed before the tick, as if a tick of the
        // step before had made it (removals still wait for the flush).
        scene_->insertPending();
        scene_->fixedTick();
        scene_->physics().step(Time::fixedDeltaTime);
        scene_->flush();
        scene_->startPending();
    }

    scene_->frameTick();
    tweens_.advance(t.deltaTime);
    if (t.deltaTime > 0) {
        // Those enabled now; one a completion removes meanwhile is skipped.
        skels_.clear();
        for (Skeleton* s : scene_->enlisted<Skeleton>())
            if (s->alive() && s->enabled) skels_.emplace_back(s);
        for (auto& s : skels_)
            if (Skeleton* p = s.get()) p->advance(t.deltaTime);
    }
    scene_->flush();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        g_inFrame = false;  // the old scene's code has finished running
        performLoad(name);
        // The new scene starts before the window draws it, so its first
        // frame shows what start() set up and its texts are laid out once.
        // Inside the frame again: a load start() asks for waits a frame.
        g_inFrame = true;
        scene_->startPending();
        scene_->flush();
    }
    if (audio_) audio_->update();
}

}  // namespace eng
