// A display object of the battle that removes itself 2 s after its first frame.
#pragma once

#include "engine/core.h"

class Chapter : public eng::Behaviour {
public:
    float counter = 0;

    void start() override;
    void fixedUpdate() override;
};
