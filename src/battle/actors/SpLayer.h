// On the battle layer: depth from height for the hero and the enemies, the
// enemy count, and the once-only clearing.
#pragma once

#include "engine/core.h"

class SpLayer : public eng::Behaviour {
public:
    eng::Ref<eng::GameObject> father_layer;
    void fixedUpdate() override;
};
