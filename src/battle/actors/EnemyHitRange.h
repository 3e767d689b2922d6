// Hurt-box of an enemy (tag "enemy_hit_range"): the hero's shots and blasts
// look for it and reach the enemy through father_obj.
#pragma once

#include <optional>

#include "engine/core.h"
#include "engine/physics.h"

class Enemy;

class EnemyHitRange : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> father_obj;

    // What a shot or blast of the hero's strikes through `other`: the enemy
    // behind the hurt-box, and the angle from the hero to it, so the hit
    // knocks it away from the hero. None when `other` is no hurt-box, or
    // outside a fight.
    struct Struck {
        Enemy* enemy;
        float angle;
    };
    static std::optional<Struck> struckThrough(eng::Collider& other);
};
