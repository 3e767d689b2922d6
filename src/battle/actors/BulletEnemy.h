// A caster's projectile: flies for delay_bullet seconds and hurts the hero
// when it reaches the hurt-box ("role_hit").
#pragma once

#include "engine/core.h"
#include "engine/physics.h"

class BulletEnemy : public eng::Behaviour {
public:
    float counter = 0;
    float delay_bullet = 2.0f;
    eng::Ref<eng::GameObject> sp_enemy;
    int bullet_index = 0;  // 100: live
    float b_angle = 0;
    int bullet_atk = 1;

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
};
