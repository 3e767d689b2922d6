// A player at the battle's stick, deciding from what the screen shows: the
// hero, the enemies, their projectiles and the pickups. The autoplay plays the
// sensible one; the battle balance tool plays all three.
//   still     never touches the stick: stands and fires
//   sensible  a new player: walks away from the nearest enemy when it comes
//             close, stops to fire when none is, takes a pickup on the way
//   careful   keeps every enemy at a distance, steps out of the way of the
//             masters' shots, and fetches pickups when the way is clear
#pragma once

#include <optional>
#include <string>

#include "engine/core.h"

namespace eng {
class Engine;
}

namespace app {

enum class Policy { Still, Sensible, Careful };

bool parsePolicy(const std::string& s, Policy& out);
const char* policyName(Policy p);

class BattlePilot {
public:
    explicit BattlePilot(Policy p) : policy_(p) {}
    // The stick for this frame (nullopt: let go). dt: real seconds since the
    // last call. Nothing when there is no live battle.
    std::optional<eng::Vec2> steer(eng::Engine& e, double dt);
    void reset();

private:
    Policy policy_;
    double clock_ = 0;
    double decideAt_ = 0;  // the next moment the player looks again
    std::optional<eng::Vec2> held_;
};

}  // namespace app
