#include "battle/actors/HitBlink.h"

#include "battle/actors/Role.h"

void HitBlink::update() {
    Role* r = role.get();
    eng::Skeleton* sk = body.get();
    if (!r || !sk) return;
    const eng::Color plain{255, 255, 255, 255};
    if (!r->be_hiting || r->in_dead) {
        sk->tint = plain;
        return;
    }
    const float t = r->hiting_time;
    if (t < kRedFor)
        sk->tint = {214, 64, 52, 255};
    else
        sk->tint = int(t / kBlinkEvery) % 2 == 0 ? eng::Color{255, 255, 255, 70} : plain;
}
