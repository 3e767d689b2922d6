// Keyboard and game controller feed the virtual joystick; the D-pad moves a
// focus between the buttons a press could reach. The keys and buttons of each
// action come from an InputMap the player may change. Pure enough to test
// without a window: state in, axis or button out.
// Uses core.h; focusTargets asks the engine what a press would hit.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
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

// What a key or controller button may do. Movement drives the stick (keys)
// or the focus (buttons); back closes the topmost panel.
enum class Action { Up, Down, Left, Right, Pause, Confirm, Back };
constexpr int kActionCount = 7;
// Each action has two key slots and one controller button slot.
constexpr int kKeySlots = 2;
constexpr int kPadSlot = kKeySlots;
constexpr int kSlotCount = kKeySlots + 1;

// The keys (SDL keycodes, 0: none) and controller buttons (SDL game
// controller buttons, -1: none) of every action.
struct InputMap {
    std::array<std::array<int, kSlotCount>, kActionCount> slots{};

    // WASD and the arrows move; P pauses; Enter and Space confirm; Esc goes
    // back. The D-pad moves, Start pauses, A confirms, B goes back.
    static InputMap defaults();
    int& at(Action a, int slot) { return slots[size_t(a)][size_t(slot)]; }
    int at(Action a, int slot) const { return slots[size_t(a)][size_t(slot)]; }
    std::optional<Action> forKey(int key) const;
    std::optional<Action> forButton(int button) const;

    // What binding a code to a slot did. A code already bound elsewhere
    // swaps with the slot's old one; with nothing there to give back, or a
    // code no slot may take, it is refused and the map is unchanged.
    enum class Result { Set, Unchanged, Swapped, Refused };
    struct Assigned {
        Result result;
        Action other = Action::Up;  // Swapped / Refused by a binding: whose it was
        int otherSlot = -1;
    };
    Assigned assign(Action a, int slot, int code);

    // As kActionCount x kSlotCount integers for a store: key slots as the
    // keycode, the button slot as button + 1, so all zeros (nothing stored
    // yet) reads as the defaults.
    std::vector<int> toInts() const;
    // nullopt for a list that is no map: the wrong length, an unknown key or
    // button, one bound twice, an action with no key.
    static std::optional<InputMap> fromInts(const std::vector<int>& v);
    bool operator==(const InputMap& o) const { return slots == o.slots; }
};

// Keys no slot may take: the window keeps them (full screen, cancelling a capture).
bool reservedKey(int key);
// SDL's names ("W", "Left", "Return"; "a", "dpup", "start"), empty for none.
std::string keyName(int key);
std::string buttonName(int button);
int keyFromName(const std::string& name);  // 0 if unknown

// Keys held down, read through the map: the window and the driver share it.
// A direction is held while any key held is bound to it, so a map changed
// under a held key lets go of what no longer matches.
struct HeldKeys {
    std::set<int> down;
    // Records the press or release; returns the key's action, if any.
    std::optional<Action> key(const InputMap& m, int code, bool pressed);
    void directions(const InputMap& m, StickInput& into) const;
};

// What a capture (a settings panel asking for a new key) hears next.
struct Captured {
    enum Kind { Key, Button, Cancelled } kind;
    int code = 0;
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
