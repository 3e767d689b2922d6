// Keeps the hero and the enemies inside the courtyard. The hero is held inside
// the floor; an enemy may stand on the entry line at the walls, where it
// spawns, but nothing carries it further out, and past the floor's edge it
// only loses its outward speed, so it walks in by itself.
#pragma once

#include "engine/engine.h"

class ArenaBounds : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> layer;
    eng::Vec2 heroMin{-3.3f, -6.6f}, heroMax{3.3f, 2.3f};     // the floor, for the hero
    eng::Vec2 floorMin{-3.4f, -6.6f}, floorMax{3.4f, 2.3f};   // enemies: no outward speed past it
    eng::Vec2 outerMin{-3.8f, -6.8f}, outerMax{3.8f, 2.4f};   // enemies: never past the entry line

    void fixedUpdate() override;
    void clamp(eng::GameObject& o) const;
};
