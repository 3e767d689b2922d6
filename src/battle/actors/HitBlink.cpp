/*
 * Recolours the hero's skeleton every frame from Role's hit state, returning it to plain once the
 * reeling ends or the hero goes down.
 */
#include "battle/actors/HitBlink.h"

#include <cmath>

#include "battle/actors/Role.h"
#include "engine/engine.h"
#include "shell/Progress.h"

void HitBlink::update() {
    Role* r = role.get();
    eng::Skeleton* sk = body.get();
    if (!r || !sk) return;
    const eng::Color plain{255, 255, 255, 255};
    if (!r->be_hiting || r->in_dead) {
        sk->tint = plain;
        calm_ = 0;
        return;
    }
    if (shell::progress().fewer_flashes == 1) {
        calm_ += eng::E().time().deltaTime;
        sk->tint = std::fmod(calm_, 2 * kCalmBlinkEvery) < kCalmBlinkEvery ? eng::Color{255, 255, 255, 110} : plain;
        return;
    }
    const float t = r->hiting_time;
    if (t < kRedFor)
        sk->tint = {214, 64, 52, 255};
    else
        sk->tint = int(t / kBlinkEvery) % 2 == 0 ? eng::Color{255, 255, 255, 70} : plain;
}
