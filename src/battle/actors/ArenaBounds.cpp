/*
 * Each fixed step pulls the layer's living hero and enemies back into their rectangle, then takes
 * away the part of their velocity that still points outward.
 */
#include "battle/actors/ArenaBounds.h"

#include <algorithm>
#include <string_view>

#include "engine/physics.h"

void ArenaBounds::clamp(eng::GameObject& o) const {
    const bool hero = o.tag == std::string_view("role");
    const eng::Vec2 lo = hero ? heroMin : outerMin, hi = hero ? heroMax : outerMax;
    eng::Vec3 p = o.position();
    float x = std::clamp(p.x, lo.x, hi.x);
    float y = std::clamp(p.y, lo.y, hi.y);
    if (x != p.x || y != p.y) o.setPosition({x, y, p.z});
    const eng::Vec2 soft0 = hero ? heroMin : floorMin, soft1 = hero ? heroMax : floorMax;
    if (x > soft0.x && x < soft1.x && y > soft0.y && y < soft1.y) return;  // no edge to stop at
    auto* b = o.get<eng::Body>();
    if (!b) return;
    eng::Vec2 v = b->velocity();
    eng::Vec2 w = v;
    // Each axis is judged alone: an enemy at the left floor edge, well inside it vertically, with
    // velocity (-2, 3) is left with (0, 3) and slides along the wall instead of sticking.
    if ((x <= soft0.x && w.x < 0) || (x >= soft1.x && w.x > 0)) w.x = 0;
    if ((y <= soft0.y && w.y < 0) || (y >= soft1.y && w.y > 0)) w.y = 0;
    if (!(w == v)) b->setVelocity(w);
}

void ArenaBounds::fixedUpdate() {
    eng::GameObject* l = layer.get();
    if (!l) return;
    // Tags compared as views, lengths first: most of the layer is shots.
    for (eng::GameObject* c : l->children())
        if (c->alive() && (c->tag == std::string_view("role") || c->tag == std::string_view("enemy"))) clamp(*c);
}
