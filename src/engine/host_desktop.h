// The desktop host: what a window build talks to in place of a phone's ad
// service. A rewarded video shows a simulated video card with a countdown and
// a close button (watched to the end -> "videoSuccess"; closed early ->
// nothing); an interstitial shows a closable card. Every call prints
// "[host] method args". Cards sit over the game and take every press.
#pragma once

#include <memory>

#include "render_overlay.h"
#include "systems.h"

namespace eng {

class DesktopHost : public Host {
public:
    enum class Card { None, Video, Interstitial };
    static constexpr float kVideoSeconds = 5.f;

    bool call(const std::string& method, const std::vector<int>& args) override;
    const char* kind() const override { return "desktop"; }
    void update(float unscaledDt) override;
    bool blocksInput() const override { return card_ != Card::None; }
    bool pointer(Vec2 canvasPos) override;

    void drawCards(OverlayCanvas& c) const;
    Card card() const { return card_; }
    float remaining() const { return remaining_; }
    // Layout, in canvas coordinates (tests press these).
    static Vec2 cardCentre() { return {0, 80}; }
    static Vec2 cardSize() { return {900, 640}; }
    static Vec2 closeCentre() { return {cardCentre().x + 390, cardCentre().y + 260}; }
    static float closeRadius() { return 60; }

private:
    Card card_ = Card::None;
    float remaining_ = 0;
    float anim_ = 0;
};

std::unique_ptr<Host> makeDesktopHost();

}  // namespace eng
