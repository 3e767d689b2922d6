// Reach sensor of an enemy: while the hero's body is inside, it attacks.
#pragma once

#include "battle/actors/EnemyLink.h"
#include "engine/core.h"
#include "engine/physics.h"

class EnemyAtkWide : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> sp_enemy;
    void onTriggerStay(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    EnemyLink enemy_;
};
