// The desktop host: what a window build talks to in place of a phone's ad
// service. A desktop game shows no advertisements: an interstitial shows
// nothing, and a rewarded video is a short rest scene in the game's own
// style (an ink painting forms while a line counts down); watched to the end
// it reports "videoSuccess", closed early it reports nothing. Every call
// prints "[host] method args". The scene sits over the game and takes every
// press. It draws through OverlayCanvas only, so any front end can show it.
#pragma once

#include <memory>

#include "render_overlay.h"
#include "host.h"

namespace eng {

class DesktopHost : public Host {
public:
    enum class Card { None, Video };
    static constexpr float kVideoSeconds = 5.f;
    static constexpr int kPaintingLayers = 4;  // pictures "ui/rest0" .. "ui/rest3"

    bool call(const std::string& method, const std::vector<int>& args) override;
    const char* kind() const override { return "desktop"; }
    void update(float unscaledDt) override;
    bool blocksInput() const override { return card_ != Card::None; }
    bool pointer(Vec2 canvasPos) override;

    void drawCards(OverlayCanvas& c) const;
    Card card() const { return card_; }
    float remaining() const { return remaining_; }
    // How far painting layer i has formed (0..1) after t seconds of the scene.
    static float layerShown(int i, float t);
    // Layout, in canvas coordinates (tests press these).
    static Vec2 cardCentre() { return {0, 150}; }
    static Vec2 cardSize() { return {900, 1110}; }
    static Vec2 closeCentre() { return {400, 800}; }
    static float closeRadius() { return 60; }

private:
    Card card_ = Card::None;
    float remaining_ = 0;
    float anim_ = 0;
};

std::unique_ptr<Host> makeDesktopHost();

}  // namespace eng
