// A pickup (kinds 0 to 6), consumed when the hero's body walks over it.
#pragma once

#include "engine/core.h"
#include "engine/physics.h"

class Item : public eng::Behaviour {
public:
    int item_index = 0;

    void initItem(int index);
    void onTriggerEnter(eng::Collider& other) override;
};
