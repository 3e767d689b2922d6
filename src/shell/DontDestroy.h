// Keeps its scene object (a root) alive across scene loads.
#pragma once

#include "engine/core.h"

class DontDestroy : public eng::Behaviour {
public:
    void awake() override { gameObject().keepOnLoad = true; }
};
