// The desktop host: what a window build talks to in place of a phone's ad
// service. A desktop game shows no advertisements: an interstitial shows
// nothing, and a rewarded video is a short rest scene in the game's own
// style (an ink painting forms while a line counts down); watched to the end
// it reports "videoSuccess", closed early it reports nothing. Every call
// prints "[host] method args". The scene sits over the game and takes every
// press. It draws through OverlayCanvas only, so any front end can show it.
// It knows the game's calls and pictures, so it is the program's, not the
// engine's: the engine gets it through EngineOptions::makeHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/render_overlay.h"

namespace app {

class DesktopHost : public eng::Host {
public:
    enum class Card { None, Video };
    static constexpr float kVideoSeconds = 5.f;
    static constexpr int kPaintingLayers = 4;  // pictures "ui/rest0" .. "ui/rest3"

    bool call(const std::string& method, const std::vector<int>& args) override;
    const char* kind() const override { return "desktop"; }
    void update(float unscaledDt) override;
    bool blocksInput() const override { return card_ != Card::None; }
    bool pointer(eng::Vec2 canvasPos) override;
    void dismiss() override { card_ = Card::None; }  // eyes opened early: no report
    void drawOverlay(eng::OverlayCanvas& c) const override;
    bool showsVideos() const override { return true; }

    Card card() const { return card_; }
    float remaining() const { return remaining_; }
    // How far painting layer i has formed (0..1) after t seconds of the scene.
    static float layerShown(int i, float t);
    // Layout, in canvas coordinates (tests press these).
    static eng::Vec2 cardCentre() { return {0, 150}; }
    static eng::Vec2 cardSize() { return {900, 1110}; }
    static eng::Vec2 closeCentre() { return {400, 800}; }
    static float closeRadius() { return 60; }

private:
    Card card_ = Card::None;
    float remaining_ = 0;
    float anim_ = 0;
};

}  // namespace app
