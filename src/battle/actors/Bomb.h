// A blast: plays its animation once, hits every hurt-box that enters it
// meanwhile, and removes itself when the animation completes.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/rigs.h"

class Bomb : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> sp_efx;
    int bmob_atk = 0;
    int bmob_type = 0;  // 0 bomb (bmob_atk), 1 pickup blast

    void initEfx(int t_type, int t_atk);
    void EventHandler(const std::string& type, const std::string& clip);
    void onTriggerEnter(eng::Collider& other) override;
};
