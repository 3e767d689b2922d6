// The battle's short-lived pieces: the hero's shots, the pickup bursts, the
// blasts, the one-shot effects, the hit numbers and the pickups themselves.
#pragma once

#include "engine/core.h"

namespace eng {
class Engine;
}

namespace content {

// Registers every template below (after the rigs, which the blasts extend).
void registerBattleFx(eng::Engine& e);

namespace battle {

// One pickup of the courtyard: its kind (0..6) and where it lies.
struct PickupSpot {
    int kind;
    float x, y;
};
// The pickups a battle starts with, in placing order.
const PickupSpot* pickupSpots(int& count);
// Places a "Pre/item" of each spot under the battle layer.
void placeBattlePickups(eng::GameObject& layer);

}  // namespace battle
}  // namespace content
