#include "keyboard_gamepad.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine.h"

namespace eng {

std::optional<Vec2> StickInput::axis() const {
    Vec2 k{float(right) - float(left), float(up) - float(down)};
    if (k.x != 0 || k.y != 0) {
        float l = k.length();
        Vec2 a = k * (1 / l);
        return a;
    }
    float l = pad.length();
    if (l <= padDeadZone) return std::nullopt;
    // Rescale past the dead zone so a small push still moves slowly, full push is 1.
    float m = std::min(1.f, (l - padDeadZone) / (1 - padDeadZone));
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
    if (!cur) return targets.front().button;
    const FocusTarget* best = nullptr;
    float bestScore = 1e30f;
    for (auto& t : targets) {
        if (&t == cur) continue;
        Vec2 d = t.centre - cur->centre;
        float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1) continue;
        float across = std::fabs(d.x * dir.y - d.y * dir.x);
        float score = along + 2 * across;  // prefer what lies straight that way
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    return best ? best->button : current;
}

}  // namespace eng
