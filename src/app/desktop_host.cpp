#include "app/desktop_host.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform.h"  // log

namespace app {

using eng::Color;
using eng::log;
using eng::Vec2;

bool DesktopHost::call(const std::string& method, const std::vector<int>& args) {
    std::string line = method;
    for (int a : args) line += ' ' + std::to_string(a);
    calls.push_back(line);
    log("[host] " + line);
    if (method == "initGameSDK") return true;
    if (method == "showRewardVideoAD") {
        card_ = Card::Video;
        remaining_ = kVideoSeconds;
        anim_ = 0;
        return true;
    }
    if (method == "ShowInterstitialAD") return true;  // recorded, nothing shown
    return false;                                     // no such service on the desktop
}

void DesktopHost::update(float dt) {
    if (card_ == Card::None) return;
    anim_ += dt;
    remaining_ -= dt;
    if (remaining_ <= 0) {
        remaining_ = 0;
        card_ = Card::None;
        report("videoSuccess");
    }
}

bool DesktopHost::pointer(Vec2 p) {
    if (card_ == Card::None) return false;
    Vec2 d = p - closeCentre();
    if (d.length() <= closeRadius() * 1.3f) dismiss();
    return true;
}

float DesktopHost::layerShown(int i, float t) {
    // Far hills first, the sitting figure last; the figure has formed more
    // than a second before the count reaches 0, so it is there to be seen.
    const float start = 0.2f + i * 0.8f, span = 1.1f;
    float f = std::clamp((t - start) / span, 0.f, 1.f);
    return f * f * (3 - 2 * f);
}

void DesktopHost::drawOverlay(eng::OverlayCanvas& c) const {
    if (card_ == Card::None) return;
    const Color ink{34, 28, 24, 255}, paper{238, 229, 208, 255};
    const float t = anim_;
    const float in = std::clamp(t / 0.25f, 0.f, 1.f);
    auto alpha = [](float a) { return static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255)); };
    // A dim veil over the whole window (bars included), then a paper sheet.
    c.fillRect({0, 0}, {1080 * 3, 1920 * 3}, Color{20, 16, 14, alpha(0.55f * in)});
    if (!c.picture("ui/paper_bg", {0, 0}, {1080, 1920}, Color{255, 255, 255, alpha(in)}))
        c.fillRect({0, 0}, {1080, 1920}, Color{paper.r, paper.g, paper.b, alpha(in)});
    // The painting forms layer by layer.
    const Vec2 pc = cardCentre(), ps = cardSize();
    for (int i = 0; i < kPaintingLayers; ++i) {
        float f = layerShown(i, t) * in;
        if (f <= 0) continue;
        c.picture("ui/rest" + std::to_string(i), pc, ps, Color{255, 255, 255, alpha(f)});
    }
    // The line, its count, and a brushed line that shortens with the time left.
    const float left = std::max(0.f, remaining_);
    const int secs = static_cast<int>(std::ceil(left - 1e-4f));
    c.text("閉目調息……　" + std::to_string(secs), {0, -560}, 72, Color{ink.r, ink.g, ink.b, alpha(in)});
    float f = left / kVideoSeconds;
    c.fillRect({0, -650}, {640 * f, 8}, Color{ink.r, ink.g, ink.b, alpha(0.7f * in)});
    c.text("點右上角 × 提早睜眼，便無所得", {0, -740}, 40, Color{90, 80, 70, alpha(in)}, false, 900);
    Vec2 x = closeCentre();
    float r = closeRadius();
    if (!c.picture("ui/btn_close", x, {2 * r, 2 * r}, Color{255, 255, 255, alpha(in)})) {
        c.disc(x, r, ink);
        c.text("×", x, 80, paper);
    }
}

}  // namespace app
