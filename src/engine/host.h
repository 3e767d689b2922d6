// The host channel: calls from the game to the host application (ads and the
// like) and reports back. The engine makes its host once, from its options
// (EngineOptions::host, makeHost); the windowless hosts (none, script) live in
// host.cpp, a program brings its own (the game's desktop host is in src/app).
// Uses core.h for Vec2; a host draws only through OverlayCanvas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core.h"  // Vec2

namespace eng {

class OverlayCanvas;  // render_overlay.h

// Host channel: calls to the host application, reports back from it.
class Host {
public:
    virtual ~Host() = default;
    // Throws std::runtime_error (or returns false) when the call fails.
    virtual bool call(const std::string& method, const std::vector<int>& args) = 0;
    virtual const char* kind() const = 0;
    virtual void update(float /*unscaledDt*/) {}
    virtual bool blocksInput() const { return false; }  // a card is shown
    // Pointer press at reference-canvas coordinates; true if the host took it.
    virtual bool pointer(Vec2 /*canvasPos*/) { return false; }
    // The player's back button (B on a pad) while a card is shown: closes it
    // as its own close button would.
    virtual void dismiss() {}
    // What the host shows, drawn by the renderer over the game and its notice.
    virtual void drawOverlay(OverlayCanvas& /*canvas*/) const {}
    // True when the host itself shows a rewarded video and reports when it is
    // watched; otherwise the report comes from outside (driver, autoplay).
    virtual bool showsVideos() const { return false; }
    // Reports ("videoSuccess") go to the handler the game installs, once:
    // the host is never replaced while the engine runs.
    std::function<void(const std::string& report)> onReport;
    void report(const std::string& what) {
        if (onReport) onReport(what);
    }
    std::vector<std::string> calls;  // every call received, "method a b"
};
std::unique_ptr<Host> makeNoneHost();
std::unique_ptr<Host> makeScriptHost();  // records and prints; reports only via driver

}  // namespace eng
