// The engine: services, scene flow, the frame loop, pointer input and the dump.
#include "engine/engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/host_desktop.h"
#include "engine/render.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
bool g_inFrame = false;  // inside Engine::frame (the one engine runs on the main thread)
constexpr float kRefW = 1080, kRefH = 1920;

std::string resolveSaveDir(const std::string& wanted) {
    namespace fs = std::filesystem;
    std::string dir = wanted;
    if (dir.empty()) {
        if (char* p = SDL_GetPrefPath("jianghu", "jianghu")) {
            dir = p;
            SDL_free(p);
        } else {
            log(std::string("prefs: no user data folder (") + SDL_GetError() + "); saving in the current folder");
            dir = ".";
        }
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) log("prefs: cannot create " + dir + ": " + ec.message());
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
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
    if (opts_.assetsDir.empty())
        if (const char* env = std::getenv("JH_ASSETS_DIR")) opts_.assetsDir = env;
    screenW_ = std::max(1, opts_.width);
    screenH_ = std::max(1, opts_.height);
    if (opts_.seed) rng_.seed(*opts_.seed);
    dateOverride_ = opts_.date;
    opts_.saveDir = resolveSaveDir(opts_.saveDir);
    prefs_.open(opts_.saveDir + "/prefs.txt");
    // Default: the script host headless, the desktop host in a window.
    const std::string& h = opts_.host;
    if (h == "none")
        host_ = makeNoneHost();
    else if (h == "desktop" || (h.empty() && !opts_.headless))
        host_ = makeDesktopHost();
    else {
        if (!h.empty() && h != "script") log("host: unknown kind '" + h + "', using the script host");
        host_ = makeScriptHost();
    }
    audio_ = makeAudio(!opts_.headless, opts_.assetsDir.empty() ? "" : opts_.assetsDir + "/sounds");
    scene_ = std::make_unique<Scene>("");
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
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::get() {
    if (!g_engine) throw std::logic_error("no Engine exists");
    return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::setHost(std::unique_ptr<Host> h) {
    if (!h) return;
    if (host_) h->onReport = std::move(host_->onReport);
    host_ = std::move(h);
}

void Engine::loadScene(const std::string& name) { pendingScene_ = name; }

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

void Engine::performLoad(const std::string& name) {
    const SceneBuilder* found = scenes_.find(name);
    if (!found) {
        log("loadScene: no scene named '" + name + "'");
        return;
    }
    SceneBuilder build = *found;
    removeAll(*scene_, true);
    auto next = std::make_unique<Scene>(name);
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
        for (Skeleton* s : scene_->skeletons())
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
    }
    if (audio_) audio_->update();
}

// ---------------------------------------------------------------------------
// Input

Vec2 Engine::screenToCanvas(Vec2 px) const {
    float s = std::min(screenW_ / kRefW, screenH_ / kRefH);
    return {(px.x - screenW_ * 0.5f) / s, (screenH_ * 0.5f - px.y) / s};
}

Vec2 Engine::canvasToScreen(Vec2 c) const {
    float s = std::min(screenW_ / kRefW, screenH_ / kRefH);
    return {screenW_ * 0.5f + c.x * s, screenH_ * 0.5f - c.y * s};
}

namespace {

GameObject* canvasOf(const GameObject& o) {
    for (GameObject* p = const_cast<GameObject*>(&o); p; p = p->parent())
        if (p->get<Canvas>()) return p;
    return nullptr;
}

// Canvases in draw order: ascending order, then hierarchy order. A canvas
// inside another canvas draws as part of it.
std::vector<GameObject*> canvasesInOrder(Scene& sc, bool includeInactive) {
    std::vector<std::pair<int, GameObject*>> found;
    for (GameObject* r : sc.roots())
        r->walk([&](GameObject& o) {
            auto* c = o.get<Canvas>();
            if (!c || (!includeInactive && !c->enabled)) return;
            if (o.parent() && canvasOf(*o.parent())) return;
            found.push_back({c->order, &o});
        }, includeInactive);
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

bool contains(Vec2 c, Vec2 s, Vec2 p) {
    return std::fabs(p.x - c.x) <= s.x * 0.5f && std::fabs(p.y - c.y) <= s.y * 0.5f;
}

}  // namespace

bool Engine::canvasRect(const GameObject& o, Vec2& centre, Vec2& size) const {
    GameObject* cv = canvasOf(o);
    if (!cv) return false;
    Vec2 sz;
    if (auto* b = o.get<Button>())
        sz = b->size;
    else if (auto* im = o.get<Image>())
        sz = im->size;
    else if (auto* tx = o.get<Text>())
        sz = tx->size;
    else
        return false;
    centre = cv->worldToLocal(o.position().xy());
    Vec3 s = o.lossyScale(), cs = cv->lossyScale();
    float sx = cs.x != 0 ? s.x / cs.x : 0, sy = cs.y != 0 ? s.y / cs.y : 0;
    size = {std::fabs(sz.x * sx), std::fabs(sz.y * sy)};
    return true;
}

namespace {
struct Hit {
    bool hit = false;        // something that takes presses is under the point
    Button* button = nullptr;  // nullptr with hit: a blocking image
};

Hit hitAt(Engine& e, Vec2 p) {
    // Later in draw order is on top, so the last hit wins.
    Hit top;
    for (GameObject* root : canvasesInOrder(e.scene(), false)) {
        root->walk([&](GameObject& o) {
            Button* b = o.get<Button>();
            if (b && b->enabled) {
                Vec2 c, s;
                if (e.canvasRect(o, c, s) && contains(c, s, p)) {
                    top = {true, b};
                    return;
                }
            }
            Image* im = o.get<Image>();
            if (im && im->enabled && im->blocksInput) {
                GameObject* cv = canvasOf(o);
                Vec2 c = cv->worldToLocal(o.position().xy());
                Vec3 ls = o.lossyScale(), cs = cv->lossyScale();
                Vec2 s{std::fabs(im->size.x * (cs.x != 0 ? ls.x / cs.x : 0)),
                       std::fabs(im->size.y * (cs.y != 0 ? ls.y / cs.y : 0))};
                if (contains(c, s, p)) top = {true, nullptr};
            }
        });
    }
    return top;
}
}  // namespace

Button* Engine::buttonAt(Vec2 p) { return hitAt(*this, p).button; }

void Engine::pointerDown(Vec2 p) {
    if (host_->pointer(p) || host_->blocksInput()) return;
    pressed_.reset();
    Hit h = hitAt(*this, p);
    if (h.button) pressed_ = Ref<Button>(h.button);
    if (h.hit) return;  // a button, or a panel back that swallows the press
    if (Joystick* j = activeJoystick()) {
        pointerDragging_ = true;
        j->dragOrigin = p;
        j->dragPoint = p;
        if (!joyOverride_) j->setInput(true, {0, 0});
    }
}

void Engine::pointerMove(Vec2 p) {
    if (!pointerDragging_) return;
    Joystick* j = activeJoystick();
    if (!j) {
        pointerDragging_ = false;
        return;
    }
    j->dragPoint = p;
    if (joyOverride_) return;
    Vec2 d = p - j->dragOrigin;
    float r = j->radius > 0 ? j->radius : 1;
    Vec2 a = d * (1.0f / r);
    float len = a.length();
    if (len > 1) a = a * (1.0f / len);
    if (len < j->deadZone) a = {0, 0};
    j->setInput(true, a);
}

void Engine::pointerUp(Vec2 p) {
    if (pointerDragging_) {
        pointerDragging_ = false;
        if (Joystick* j = activeJoystick())
            if (!joyOverride_) j->setInput(false, {0, 0});
    }
    Button* pressed = pressed_.get();
    pressed_.reset();
    if (!pressed) return;
    if (host_->blocksInput()) return;  // a card opened meanwhile
    if (buttonAt(p) == pressed) pressed->press();
}

void Engine::setJoystickOverride(std::optional<Vec2> axis) {
    if (axis) {
        axis->x = std::clamp(axis->x, -1.0f, 1.0f);
        axis->y = std::clamp(axis->y, -1.0f, 1.0f);
    }
    joyOverride_ = axis;
    if (Joystick* j = activeJoystick()) {
        if (axis)
            j->setInput(true, *axis);
        else if (!pointerDragging_)
            j->setInput(false, {0, 0});
    }
}

Joystick* Engine::activeJoystick() {
    for (Joystick* j : scene_->joysticks())
        if (j->alive() && j->on && j->enabled && j->go()->activeInHierarchy()) return j;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Dump

void Engine::addDumpSection(const std::string& key, std::function<nlohmann::json()> fn) {
    for (auto& s : dumpSections_)
        if (s.first == key) {
            s.second = std::move(fn);
            return;
        }
    dumpSections_.emplace_back(key, std::move(fn));
}

nlohmann::json Engine::dump() {
    nlohmann::json j;
    j["scene"] = scene_->name();
    j["time_scale"] = time_.timeScale;
    for (auto& [key, fn] : dumpSections_) j[key] = fn ? fn() : nlohmann::json();

    // Every named object under the canvases, hidden ones too.
    std::vector<GameObject*> named;
    for (GameObject* root : canvasesInOrder(*scene_, true))
        root->walk([&](GameObject& o) {
            if (!o.name.empty()) named.push_back(&o);
        }, true);
    std::map<std::string, int> count;
    for (GameObject* o : named) ++count[o->name];
    nlohmann::json ui = nlohmann::json::object();
    for (GameObject* o : named) {
        std::string key = o->name;
        if (count[key] > 1 && o->parent()) key = o->parent()->name + "/" + o->name;
        if (ui.contains(key)) continue;  // first in hierarchy order wins
        nlohmann::json e;
        e["visible"] = o->activeInHierarchy();
        if (auto* t = o->get<Text>()) e["text"] = t->text;
        if (auto* im = o->get<Image>())
            if (im->hasFill) e["fill"] = im->fill;
        ui[key] = e;
    }
    j["ui"] = ui;
    nlohmann::json prefs = nlohmann::json::object();
    for (auto& [k, v] : prefs_.all()) prefs[k] = v;
    j["prefs"] = prefs;
    if (!notice_.empty()) j["notice"] = notice_;
    return j;
}

}  // namespace eng
