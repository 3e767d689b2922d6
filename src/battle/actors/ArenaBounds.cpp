#include "battle/actors/ArenaBounds.h"

#include <algorithm>

void ArenaBounds::clamp(eng::GameObject& o) const {
    eng::Vec3 p = o.position();
    float x = std::clamp(p.x, boundsMin.x, boundsMax.x);
    float y = std::clamp(p.y, boundsMin.y, boundsMax.y);
    if (x == p.x && y == p.y) return;
    o.setPosition({x, y, p.z});
    if (auto* b = o.get<eng::Body>()) {
        eng::Vec2 v = b->velocity();
        if (x != p.x) v.x = 0;
        if (y != p.y) v.y = 0;
        b->setVelocity(v);
    }
}

void ArenaBounds::fixedUpdate() {
    eng::GameObject* l = layer.get();
    if (!l) return;
    for (eng::GameObject* c : l->children())
        if (c->alive() && (c->tag == "role" || c->tag == "enemy")) clamp(*c);
}
