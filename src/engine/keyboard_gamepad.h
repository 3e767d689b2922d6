// Keyboard and game controller feed the virtual joystick; the D-pad moves a
// focus between the buttons a press could reach. Pure enough to test without
// a window: state in, axis or button out.
// Uses core.h; focusTargets asks the engine what a press would hit.
#pragma once

#include <optional>
#include <vector>

#include "core.h"

namespace eng {

class Engine;
class Button;

// Joystick axes from held direction keys and a controller's left stick.
struct StickInput {
    bool left = false, right = false, up = false, down = false;  // WASD / arrows
    Vec2 pad;                                                    // left stick, -1..1, +y up
    float padDeadZone = 0.2f;
    // nullopt when nothing is held (the pointer or nobody drives the stick).
    std::optional<Vec2> axis() const;
};

// Raw controller axis (-32768..32767, +y down) to -1..1 with +y up.
Vec2 padAxis(int rawX, int rawY);

struct FocusTarget {
    Button* button;
    Vec2 centre, size;
};
// Visible, interactable buttons that a press at their centre would reach.
std::vector<FocusTarget> focusTargets(Engine& e);
// Next focus from `current` in direction `dir` (one of the four unit axes):
// the nearest target whose centre lies that way; the first target when there
// is no current one.
Button* moveFocus(const std::vector<FocusTarget>& targets, Button* current, Vec2 dir);

}  // namespace eng
