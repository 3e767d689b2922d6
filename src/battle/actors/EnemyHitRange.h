// Hurt-box of an enemy (tag "enemy_hit_range"): the hero's shots and blasts
// look for it and reach the enemy through father_obj.
#pragma once

#include "engine/engine.h"

class EnemyHitRange : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> father_obj;
};
