#include "engine/platform_seam.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "engine/engine.h"
#endif

namespace eng {

#ifndef __EMSCRIPTEN__

int runMainLoop(std::function<bool()> frame) {
    while (frame()) {
    }
    return 0;
}

#else

extern "C" void jh_web_link();  // packaging/web/library.js

namespace {
std::function<bool()> g_frame;
// How long each frame's own work took (ms), for the page's measurements.
std::vector<float> g_frameMs;
constexpr size_t kFrameMsCap = 36000;

void browserFrame() {
    double t0 = emscripten_get_now();
    bool more = g_frame && g_frame();
    if (g_frameMs.size() < kFrameMsCap) g_frameMs.push_back(float(emscripten_get_now() - t0));
    if (!more) {
        emscripten_cancel_main_loop();
        // A page cannot close itself: the page says the game has stopped.
        EM_ASM({
            if (Module.jhStopped) Module.jhStopped();
        });
    }
}
bool g_saveFailureShown = false;
}  // namespace

int runMainLoop(std::function<bool()> frame) {
    jh_web_link();
    g_frame = std::move(frame);
    // 0 fps: the browser's animation frame. Simulating the infinite loop keeps
    // the caller's stack (the engine lives there) for the frames to come.
    emscripten_set_main_loop(browserFrame, 0, 1);
    return 0;
}

void persistSaves() {
    // The page queues the copy so that only one runs at a time.
    EM_ASM({
        if (Module.jhPersist) Module.jhPersist();
    });
}

// For the page and its tests: the state dump, where a button lies on the
// canvas in backing-store pixels, and the frame times.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* jh_web_dump() {
    static std::string s;
    s = Engine::exists() ? Engine::get().dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "{}";
    return s.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* jh_web_button(const char* name) {
    static std::string s;
    s.clear();
    if (!Engine::exists() || !name) return s.c_str();
    Engine& e = Engine::get();
    GameObject* o = findTapTarget(e.scene(), name);
    Vec2 c, size;
    if (!o || !e.canvasRect(*o, c, size)) return s.c_str();
    Vec2 p = e.canvasToScreen(c);
    nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"w", e.screenWidth()}, {"h", e.screenHeight()}};
    s = j.dump();
    return s.c_str();
}

// The page could not copy the saves to lasting storage: the same notice as
// a failed write on the desktop, once a run (the page retries the copy).
EMSCRIPTEN_KEEPALIVE void jh_web_save_failed() {
    if (g_saveFailureShown || !Engine::exists()) return;
    g_saveFailureShown = true;
    if (auto& notify = Engine::get().prefs().onWriteFailure) notify();
}

// Frame work times since the last reset: count, median, p95, max (ms).
EMSCRIPTEN_KEEPALIVE const char* jh_web_frame_stats(int reset) {
    static std::string s;
    std::vector<float> v = g_frameMs;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v.empty() ? 0.0 : double(v[std::min(v.size() - 1, size_t(q * v.size()))]); };
    nlohmann::json j = {{"count", v.size()},
                        {"median", at(0.5)},
                        {"p95", at(0.95)},
                        {"p99", at(0.99)},
                        {"max", v.empty() ? 0.0 : double(v.back())}};
    s = j.dump();
    if (reset) g_frameMs.clear();
    return s.c_str();
}
}

#endif

}  // namespace eng
