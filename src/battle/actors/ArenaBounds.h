// Keeps the hero and the enemies inside the courtyard: after every step the
// positions of the layer's children tagged "role" or "enemy" are clamped to
// the floor, and a body pressing against an edge loses that part of its speed.
#pragma once

#include "engine/engine.h"

class ArenaBounds : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> layer;
    eng::Vec2 boundsMin{-3.8f, -6.3f};
    eng::Vec2 boundsMax{3.8f, 2.4f};

    void fixedUpdate() override;
    // Clamp one object now (also used right after a move).
    void clamp(eng::GameObject& o) const;
};
