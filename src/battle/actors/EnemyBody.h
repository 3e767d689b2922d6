// Body sensor of an enemy: a melee attack lands when it touches the hero.
#pragma once

#include "battle/actors/EnemyLink.h"
#include "engine/core.h"
#include "engine/physics.h"

class EnemyBody : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> sp_enemy;
    void onTriggerStay(eng::Collider& other) override;

private:
    EnemyLink enemy_;
};
