// Keeps the hero and the enemies inside the courtyard. The hero is held inside
// the floor; an enemy may stand on the entry line at the walls, where it
// spawns, but nothing carries it further out, and past the floor's edge it
// only loses its outward speed, so it walks in by itself.
#pragma once

#include "engine/core.h"
#include "rules/courtyard.h"

class ArenaBounds : public eng::Behaviour {
public:
    static eng::Vec2 low(rules::courtyard::Rect r) { return {r.left, r.bottom}; }
    static eng::Vec2 high(rules::courtyard::Rect r) { return {r.right, r.top}; }
    eng::Ref<eng::GameObject> layer;
    // From rules::courtyard: the hero's bounds, the enemies' floor (no
    // outward speed past it) and their entry line (never past it).
    eng::Vec2 heroMin = low(rules::courtyard::kHeroBounds), heroMax = high(rules::courtyard::kHeroBounds);
    eng::Vec2 floorMin = low(rules::courtyard::kEnemyFloor), floorMax = high(rules::courtyard::kEnemyFloor);
    eng::Vec2 outerMin = low(rules::courtyard::kEnemyOuter), outerMax = high(rules::courtyard::kEnemyOuter);

    void fixedUpdate() override;
    void clamp(eng::GameObject& o) const;
};
