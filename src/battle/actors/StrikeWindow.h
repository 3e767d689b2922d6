// The moment a melee strike lands: the enemy's body sensor is switched on only
// for a stretch of its attack clip, so the raise before it is a wind-up the
// hero can see and step out of.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/rigs.h"

class StrikeWindow : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> body;    // the enemy's figure
    eng::Ref<eng::Collider> sensor;  // the body sensor it switches
    std::string clip = "gj";
    float from = 0.5f, to = 0.8f;  // fractions of the clip's length

    void start() override;
    void fixedUpdate() override;
    bool open() const;
};
