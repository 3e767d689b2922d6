#include "host_desktop.h"

#include <cmath>
#include <string>

namespace eng {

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
    if (method == "ShowInterstitialAD") {
        if (card_ != Card::Video) {  // never cut a rewarded video short
            card_ = Card::Interstitial;
            anim_ = 0;
        }
        return true;
    }
    return false;  // no such service on the desktop
}

void DesktopHost::update(float dt) {
    if (card_ == Card::None) return;
    anim_ += dt;
    if (card_ != Card::Video) return;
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
    if (d.length() <= closeRadius() * 1.3f) card_ = Card::None;  // closed: no report
    return true;
}

void DesktopHost::drawCards(OverlayCanvas& c) const {
    if (card_ == Card::None) return;
    const Color ink{34, 28, 24, 255}, paper{238, 229, 208, 255}, seal{190, 48, 36, 255};
    c.fillRect({0, 0}, {1080 * 3, 1920 * 3}, Color{0, 0, 0, 170});
    Vec2 cc = cardCentre(), cs = cardSize();
    // The card picture is a dark player; without it a paper card stands in.
    const bool player = c.picture("ui/video_card", cc, cs);
    if (!player) {
        c.fillRect(cc, cs, paper);
        c.frameRect(cc, cs, 10, ink);
    }
    const Color words = player ? paper : ink;
    // The "video": a screen inside the card where ink hills drift past a sun.
    Vec2 sc{cc.x, cc.y - 20};
    Vec2 ss{760, 400};
    c.fillRect(sc, ss, Color{214, 204, 180, 255});
    float t = anim_;
    c.disc({sc.x - 250 + std::fmod(t * 60.f, 500.f), sc.y + 110}, 45, Color{190, 48, 36, 220});
    // Hills as stacked strokes that drift past; they stand on the road and
    // never leave the screen.
    float ground = sc.y - ss.y / 2 + 40;
    for (int i = 0; i < 7; ++i) {
        float x = std::fmod(i * 140.f - t * 90.f + 2000.f, 980.f) - 490.f;
        float w = 120.f + 60.f * std::fabs(std::sin(i * 1.7f)), h = w * 0.8f;
        if (x - w / 2 < -ss.x / 2 || x + w / 2 > ss.x / 2) continue;
        for (int k = 0; k < 6; ++k)
            c.fillRect({sc.x + x, ground + h * (k + 0.5f) / 6}, {w * (1 - k / 6.f), h / 6 + 1}, Color{40, 34, 30, 120});
    }
    c.fillRect({sc.x, ground - 20}, {ss.x, 40}, Color{60, 52, 46, 255});
    c.frameRect(sc, ss, 6, ink);
    if (card_ == Card::Video) {
        c.text("影片播放中", {cc.x - 150, cc.y + 250}, 54, words);
        int secs = static_cast<int>(std::ceil(remaining_));
        // The progress runs along the player's own bar (860 wide, 261 below the
        // card's centre), which is covered first so only our progress shows.
        const Vec2 bar{cc.x, cc.y - 261};
        float f = 1 - remaining_ / kVideoSeconds;
        c.fillRect(bar, {866, 16}, Color{75, 68, 62, 255});
        c.fillRect({bar.x - 430 + 860 * f / 2, bar.y}, {860 * f, 12}, seal);
        c.text("剩餘 " + std::to_string(secs) + " 秒", {cc.x, cc.y - 296}, 40, words);
    } else {
        c.text("廣告", {cc.x - 150, cc.y + 250}, 54, words);
        c.text("點擊右上角關閉", {cc.x, cc.y - 296}, 40, words);
    }
    Vec2 x = closeCentre();
    float r = closeRadius();
    if (!c.picture("ui/btn_close", x, {2 * r, 2 * r})) {
        c.disc(x, r, ink);
        c.text("×", x, 80, paper);
    }
}

std::unique_ptr<Host> makeDesktopHost() { return std::make_unique<DesktopHost>(); }

}  // namespace eng
