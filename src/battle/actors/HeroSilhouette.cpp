#include "battle/actors/HeroSilhouette.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"

bool HeroSilhouette::covered() const {
    eng::GameObject* l = layer.get();
    if (!l) return false;
    const eng::Vec3 me = gameObject().position();
    for (eng::GameObject* c : l->children()) {
        if (!c->alive() || !c->activeSelf() || c == &gameObject()) continue;
        if (c->tag != std::string_view("enemy")) continue;
        const eng::Vec3 p = c->position();
        if (std::fabs(p.x - me.x) < kNearX && std::fabs(p.y - me.y) < kNearY) return true;
    }
    return false;
}

void HeroSilhouette::update() {
    eng::Skeleton* g = ghost.get();
    if (!g) return;
    // Real time, so it still shows the hero while the fight is paused.
    const float dt = std::min(0.1f, eng::E().time().unscaledDeltaTime);
    const float want = covered() ? kShownAlpha : 0;
    alpha = want > alpha ? std::min(want, alpha + kFadePerSecond * dt) : std::max(want, alpha - kFadePerSecond * dt);
    // Kept running while unseen, so it stays in step with the body.
    g->tint = {150, 235, 225, static_cast<uint8_t>(alpha)};
}
