// A place sprite on the map road (the place itself, a room, or a room's top
// piece). It slides in from the right edge to the centre and, on the next
// walk, from the centre out to the left.
#pragma once

#include "engine/core.h"

class SpPlace : public eng::Behaviour {
public:
    static constexpr float kEdgeX = 1123;  // centre to just off the right edge
    static constexpr float kMoveTime = 3.2f;

    // 0 waiting at the right edge, 1 moving in, 2 standing at the centre,
    // 3 moving out.
    int move_index = 0;

    void fixedUpdate() override;
    void moveOver(int index);  // 0 finished moving in, 1 finished moving out
};
