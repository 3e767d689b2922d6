// Pointer input: screen <-> canvas coordinates, what a press hits (the
// topmost enabled button or input-blocking image), pressing buttons on
// release, and the joystick dragged by a press on the play area or set from
// outside (driver, keys, pad).
#include <algorithm>
#include <cmath>

#include "engine/assert.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "engine/ui.h"

namespace eng {

namespace {
// The pointer's frame, and the overlay's: a canvas of the default reference
// size (Canvas::referenceSize), fitted to the screen, origin at its centre.
constexpr float kRefW = 1080, kRefH = 1920;

bool contains(Vec2 c, Vec2 s, Vec2 p) {
    return std::fabs(p.x - c.x) <= s.x * 0.5f && std::fabs(p.y - c.y) <= s.y * 0.5f;
}

// Pointer units per reference pixel of a canvas on this screen. The painter
// fits each canvas's own reference size to the screen, centred, so another
// size is the same picture scaled about the centre.
float canvasScale(const GameObject& cv, int screenW, int screenH) {
    const Canvas* c = cv.get<Canvas>();
    if (!c || (c->referenceSize.x == kRefW && c->referenceSize.y == kRefH)) return 1;
    const float base = std::min(screenW / kRefW, screenH / kRefH);
    const float own = std::min(screenW / c->referenceSize.x, screenH / c->referenceSize.y);
    return base > 0 && own > 0 ? own / base : 1;
}

// Centre and size, in the pointer's frame, of a rectangle `local` reference
// pixels big centred on o on its canvas cv: o's scale counts, the canvas's
// own scale does not.
void rectOnCanvas(const GameObject& o, const GameObject& cv, Vec2 local, int screenW, int screenH, Vec2& centre,
                  Vec2& size) {
    const float k = canvasScale(cv, screenW, screenH);
    centre = cv.worldToLocal(o.position().xy()) * k;
    Vec3 s = o.lossyScale(), cs = cv.lossyScale();
    float sx = cs.x != 0 ? s.x / cs.x : 0, sy = cs.y != 0 ? s.y / cs.y : 0;
    size = {std::fabs(local.x * sx) * k, std::fabs(local.y * sy) * k};
}
}  // namespace

Vec2 Engine::screenToCanvas(Vec2 px) const {
    float s = std::min(screenW_ / kRefW, screenH_ / kRefH);
    return {(px.x - screenW_ * 0.5f) / s, (screenH_ * 0.5f - px.y) / s};
}

Vec2 Engine::canvasToScreen(Vec2 c) const {
    float s = std::min(screenW_ / kRefW, screenH_ / kRefH);
    return {screenW_ * 0.5f + c.x * s, screenH_ * 0.5f - c.y * s};
}

bool Engine::canvasRect(const GameObject& o, Vec2& centre, Vec2& size) const {
    GameObject* cv = canvasOf(o);
    if (!cv) return false;
    Vec2 sz;
    if (auto* b = o.get<Button>())
        sz = b->size;
    else if (auto* im = o.get<Image>())
        sz = im->size;
    else if (auto* tx = o.get<Text>())
        sz = tx->size;
    else
        return false;
    rectOnCanvas(o, *cv, sz, screenW_, screenH_, centre, size);
    return true;
}

namespace {
struct Hit {
    bool hit = false;          // something that takes presses is under the point
    Button* button = nullptr;  // nullptr with hit: a blocking image
};

Hit hitAt(Engine& e, Vec2 p) {
    // Later in draw order is on top, so the last hit wins.
    Hit top;
    for (GameObject* root : canvasesInOrder(e.scene(), false)) {
        root->walk([&](GameObject& o) {
            Button* b = o.get<Button>();
            if (b && b->enabled) {
                Vec2 c, s;
                if (e.canvasRect(o, c, s) && contains(c, s, p)) {
                    top = {true, b};
                    return;
                }
            }
            Image* im = o.get<Image>();
            if (im && im->enabled && im->blocksInput) {
                // The image's own size, even where a button on the same
                // object gives canvasRect another.
                GameObject* cv = canvasOf(o);
                JH_ASSERT(cv, "a walk from a canvas root meets only objects on that canvas");
                if (!cv) return;
                Vec2 c, s;
                rectOnCanvas(o, *cv, im->size, e.screenWidth(), e.screenHeight(), c, s);
                if (contains(c, s, p)) top = {true, nullptr};
            }
        });
    }
    return top;
}
}  // namespace

Button* Engine::buttonAt(Vec2 p) { return hitAt(*this, p).button; }

void Engine::pointerDown(Vec2 p) {
    if (host_->pointer(p) || host_->blocksInput()) return;
    pressed_.reset();
    Hit h = hitAt(*this, p);
    if (h.button) pressed_ = Ref<Button>(h.button);
    if (h.button && h.button->interactable && !h.button->leadsTo.empty()) expectScene(h.button->leadsTo);
    if (h.hit) return;  // a button, or a panel back that swallows the press
    if (Joystick* j = activeJoystick()) {
        pointerDragging_ = true;
        j->dragOrigin = p;
        j->dragPoint = p;
        if (!joyOverride_) j->setInput(true, {0, 0});
    }
}

void Engine::pointerMove(Vec2 p) {
    if (!pointerDragging_) return;
    Joystick* j = activeJoystick();
    if (!j) {
        pointerDragging_ = false;
        return;
    }
    j->dragPoint = p;
    if (joyOverride_) return;
    Vec2 d = p - j->dragOrigin;
    float r = j->radius > 0 ? j->radius : 1;
    Vec2 a = d * (1.0f / r);
    float len = a.length();
    if (len > 1) a = a * (1.0f / len);
    if (len < j->deadZone) a = {0, 0};
    j->setInput(true, a);
}

void Engine::pointerUp(Vec2 p) {
    if (pointerDragging_) {
        pointerDragging_ = false;
        if (Joystick* j = activeJoystick())
            if (!joyOverride_) j->setInput(false, {0, 0});
    }
    Button* pressed = pressed_.get();
    pressed_.reset();
    if (!pressed) return;
    if (host_->blocksInput()) return;  // a card opened meanwhile
    if (buttonAt(p) == pressed) pressed->press();
}

void Engine::setJoystickOverride(std::optional<Vec2> axis) {
    if (axis) {
        axis->x = std::clamp(axis->x, -1.0f, 1.0f);
        axis->y = std::clamp(axis->y, -1.0f, 1.0f);
    }
    joyOverride_ = axis;
    if (Joystick* j = activeJoystick()) {
        if (axis)
            j->setInput(true, *axis);
        else if (!pointerDragging_)
            j->setInput(false, {0, 0});
    }
}

Joystick* Engine::activeJoystick() {
    for (Joystick* j : scene_->enlisted<Joystick>())
        if (j->alive() && j->on && j->enabled && j->go()->activeInHierarchy()) return j;
    return nullptr;
}

}  // namespace eng
