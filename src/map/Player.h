// The walker on the map road: it never moves, it only stands or walks in place
// while the scenery scrolls past.
#pragma once

#include "engine/core.h"
#include "engine/rigs.h"

class Player : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> sp_efx;  // the walker's figure ("dj" standing, "xz" walking)

    void start() override { spStay(); }
    void spMove();
    void spStay();
};
