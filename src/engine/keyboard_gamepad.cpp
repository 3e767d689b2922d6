/*
 * Turns raw key, button and stick values into what the game understands. Codes are looked up in an
 * InputMap to give an Action; held keys go through the map into StickInput's direction flags, and
 * axis() merges those with the controller stick, keys winning. A separate path lists the buttons a
 * press could reach and picks the next one in a direction. assign and fromInts keep a code from
 * being bound twice among slots of one kind, which lets the look-ups stop at their first match.
 */
#include "keyboard_gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine.h"

namespace eng {

InputMap InputMap::defaults() {
    InputMap m;
    // A fresh map holds 0 in its button slots, and 0 is controller button A, not "none" (-1), so
    // every action gets its row here.
    auto set = [&](Action a, int k1, int k2, int pad) {
        m.at(a, 0) = k1;
        m.at(a, 1) = k2;
        m.at(a, kPadSlot) = pad;
    };
    set(Action::Up, SDLK_w, SDLK_UP, SDL_CONTROLLER_BUTTON_DPAD_UP);
    set(Action::Down, SDLK_s, SDLK_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    set(Action::Left, SDLK_a, SDLK_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    set(Action::Right, SDLK_d, SDLK_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    set(Action::Pause, SDLK_p, 0, SDL_CONTROLLER_BUTTON_START);
    set(Action::Confirm, SDLK_RETURN, SDLK_SPACE, SDL_CONTROLLER_BUTTON_A);
    set(Action::Back, SDLK_ESCAPE, 0, SDL_CONTROLLER_BUTTON_B);
    return m;
}

std::optional<Action> InputMap::forKey(int key) const {
    // Empty key slots hold 0, so looking 0 up in the defaults would find Pause, the first action
    // with a free slot.
    if (key == 0) return std::nullopt;
    for (int a = 0; a < kActionCount; ++a)
        for (int s = 0; s < kKeySlots; ++s)
            if (slots[a][s] == key) return Action(a);
    return std::nullopt;
}

std::optional<Action> InputMap::forButton(int button) const {
    if (button < 0) return std::nullopt;
    for (int a = 0; a < kActionCount; ++a)
        if (slots[a][kPadSlot] == button) return Action(a);
    return std::nullopt;
}

namespace {

// A key a keyboard sends: a printable character, one of the few control
// characters keys give, or a key named by its scancode.
bool knownKey(int key) {
    const bool byScancode = (key & SDLK_SCANCODE_MASK) && (key & ~SDLK_SCANCODE_MASK) > SDL_SCANCODE_UNKNOWN &&
                            (key & ~SDLK_SCANCODE_MASK) < SDL_NUM_SCANCODES;
    const bool character = (key >= 32 && key < 127) || key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN ||
                           key == SDLK_ESCAPE || key == SDLK_DELETE;
    return (byScancode || character) && SDL_GetKeyName(SDL_Keycode(key))[0] != 0;
}
bool knownButton(int b) { return b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX; }

}  // namespace

bool reservedKey(int key) { return key == SDLK_F11 || key == SDLK_ESCAPE; }

// Every check that can refuse comes before the first write, so a refusal leaves the map as it was.
// In the defaults, binding S to Up's W slot gives W to Down and reports Swapped, Down, slot 0.
InputMap::Assigned InputMap::assign(Action a, int slot, int code) {
    const bool pad = slot == kPadSlot;
    if (slot < 0 || slot >= kSlotCount || (pad ? !knownButton(code) : !knownKey(code) || reservedKey(code)))
        return {Result::Refused};
    int& mine = at(a, slot);
    if (mine == code) return {Result::Unchanged};
    if (!pad && reservedKey(mine)) return {Result::Refused};  // Esc stays back
    // Only slots of the same kind are searched, because the numbers overlap: 9 is Tab as a key and
    // a shoulder button on a controller.
    for (int o = 0; o < kActionCount; ++o)
        for (int s = pad ? kPadSlot : 0; s < (pad ? kSlotCount : kKeySlots); ++s) {
            int& theirs = slots[o][s];
            if (theirs != code) continue;
            // Nothing to give back: refused, so no action loses its key.
            if (mine == (pad ? -1 : 0)) return {Result::Refused, Action(o), s};
            theirs = mine;
            mine = code;
            return {Result::Swapped, Action(o), s};
        }
    mine = code;
    return {Result::Set};
}

std::vector<int> InputMap::toInts() const {
    std::vector<int> v;
    for (auto& row : slots)
        for (int s = 0; s < kSlotCount; ++s) v.push_back(s == kPadSlot ? row[s] + 1 : row[s]);
    return v;
}

std::optional<InputMap> InputMap::fromInts(const std::vector<int>& v) {
    if (v.size() != size_t(kActionCount * kSlotCount)) return std::nullopt;
    // This must come before the loop, which would refuse an all-zero list for having no key.
    if (std::all_of(v.begin(), v.end(), [](int x) { return x == 0; })) return defaults();
    InputMap m;
    std::set<int> keys, buttons;
    for (int a = 0; a < kActionCount; ++a) {
        bool anyKey = false;
        for (int s = 0; s < kSlotCount; ++s) {
            int x = v[size_t(a * kSlotCount + s)];
            if (s == kPadSlot) {
                x -= 1;
                if (x != -1 && (!knownButton(x) || !buttons.insert(x).second)) return std::nullopt;
            } else if (x != 0) {
                // Esc is kept for back; no stored map moves it elsewhere.
                const bool escBack = x == SDLK_ESCAPE && Action(a) == Action::Back;
                if (!knownKey(x) || (reservedKey(x) && !escBack) || !keys.insert(x).second) return std::nullopt;
                anyKey = true;
            }
            m.slots[size_t(a)][size_t(s)] = x;
        }
        if (!anyKey) return std::nullopt;
    }
    return m;
}

std::string keyName(int key) { return key == 0 ? std::string() : SDL_GetKeyName(SDL_Keycode(key)); }

std::string buttonName(int button) {
    if (!knownButton(button)) return {};
    const char* n = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    // SDL can return null here, and a std::string must not be built from null.
    return n ? n : "";
}

int keyFromName(const std::string& name) {
    SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    return k == SDLK_UNKNOWN ? 0 : int(k);
}

// Keys bound to nothing are recorded too, so one that gains a binding while held starts to count.
// The action is returned for a release as well as a press; the caller tells them apart by
// `pressed`.
std::optional<Action> HeldKeys::key(const InputMap& m, int code, bool pressed) {
    if (pressed)
        down.insert(code);
    else
        down.erase(code);
    return m.forKey(code);
}

void HeldKeys::directions(const InputMap& m, StickInput& into) const {
    into.left = into.right = into.up = into.down = false;
    for (int k : down) {
        auto a = m.forKey(k);
        if (!a) continue;
        switch (*a) {
            case Action::Left: into.left = true; break;
            case Action::Right: into.right = true; break;
            case Action::Up: into.up = true; break;
            case Action::Down: into.down = true; break;
            default: break;
        }
    }
}

std::optional<Vec2> StickInput::axis() const {
    // Opposite keys cancel, so left and right together leave the controller stick in charge. A
    // diagonal (1, 1) is scaled to about (0.71, 0.71), no faster than straight.
    Vec2 k{float(right) - float(left), float(up) - float(down)};
    if (k.x != 0 || k.y != 0) {
        float l = k.length();
        Vec2 a = k * (1 / l);
        return a;
    }
    float l = pad.length();
    // Returning here also keeps a centred stick's zero length out of the division below.
    if (l <= padDeadZone) return std::nullopt;
    // Rescale past the dead zone so a small push still moves slowly, full push is 1.
    float m = std::min(1.f, (l - padDeadZone) / (1 - padDeadZone));
    // With the default dead zone of 0.2, a push of 0.6 comes out as (0.6 - 0.2) / 0.8 = 0.5 in the
    // same direction.
    return pad * (m / l);
}

Vec2 padAxis(int rawX, int rawY) {
    auto n = [](int v) { return std::clamp(v / 32767.f, -1.f, 1.f); };
    return {n(rawX), -n(rawY)};
}

std::vector<FocusTarget> focusTargets(Engine& e) {
    std::vector<FocusTarget> out;
    std::function<void(GameObject&)> visit = [&](GameObject& o) {
        if (!o.alive() || !o.activeSelf()) return;
        if (auto* b = o.get<Button>(); b && b->enabled && b->interactable) {
            Vec2 c, s;
            if (e.canvasRect(o, c, s) && e.buttonAt(c) == b) out.push_back({b, c, s});
        }
        for (GameObject* ch : o.children()) visit(*ch);
    };
    for (GameObject* r : e.scene().roots()) visit(*r);
    return out;
}

Button* moveFocus(const std::vector<FocusTarget>& targets, Button* current, Vec2 dir) {
    if (targets.empty()) return nullptr;
    const FocusTarget* cur = nullptr;
    for (auto& t : targets)
        if (t.button == current) cur = &t;
    // A current button that has since been hidden or covered is not in the list and counts as
    // none.
    if (!cur) return targets.front().button;
    const FocusTarget* best = nullptr;
    float bestScore = 1e30f;
    for (auto& t : targets) {
        if (&t == cur) continue;
        Vec2 d = t.centre - cur->centre;
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Moving right, a button 100 along and 80 across scores 260 and loses to one 200 straight
        // ahead.
        float score = along + 2 * across;  // prefer what lies straight that way
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best ? best->button : current;
}

}  // namespace eng
