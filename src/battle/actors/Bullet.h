// The hero's shot: flies for delay_bullet seconds (type 11 never expires) and
// hits enemy hurt-boxes by type: 0 ordinary, 10 to 12 pickup weapon.
#pragma once

#include "engine/core.h"
#include "engine/physics.h"

class Bullet : public eng::Behaviour {
public:
    float counter = 0;
    float delay_bullet = 1.0f;
    int bullet_type = 0;
    float bullet_angle = 0;

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
};
