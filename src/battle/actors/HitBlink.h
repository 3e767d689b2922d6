// How a hit on the hero looks: its figure goes ink-red for a moment, then
// blinks for the rest of the half second it reels. Nothing else changes.
// With fewer flashes it only blinks, slowly.
#pragma once

#include "engine/core.h"
#include "engine/rigs.h"

class Role;

class HitBlink : public eng::Behaviour {
public:
    eng::Ref<Role> role;
    eng::Ref<eng::Skeleton> body;
    static constexpr float kRedFor = 0.12f;  // seconds of the ink-red flash
    static constexpr float kBlinkEvery = 0.08f;
    // With fewer flashes: no red, and a slow blink on a clock of its own that
    // hits in a row do not restart, under three blinks a second.
    static constexpr float kCalmBlinkEvery = 0.2f;

    void update() override;

private:
    float calm_ = 0;
};
