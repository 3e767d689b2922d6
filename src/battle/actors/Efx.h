// A one-shot effect that removes itself when "hit_efx" or "dead_efx" completes.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/rigs.h"

class Efx : public eng::Behaviour {
public:
    eng::Ref<eng::Skeleton> sp_efx;
    int efx_index = 0;

    void awake() override;
    void initEfx(const std::string& t_str, int index);
    void EventHandler(const std::string& type, const std::string& clip);
};
