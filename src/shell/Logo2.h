// The agreement dialog of the title: agree once, or leave the game.
#pragma once

#include "engine/core.h"

class Logo2 : public eng::Behaviour {
public:
    // 1 agree, 0 refuse; any other index does nothing.
    void btnPress(int index);
};
