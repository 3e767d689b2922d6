// Canvas look-ups, joystick values and audio sources (which forward to the
// engine's audio).
#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/render.h"

namespace eng {

GameObject* canvasOf(const GameObject& o) {
    for (GameObject* p = const_cast<GameObject*>(&o); p; p = p->parent())
        if (p->get<Canvas>()) return p;
    return nullptr;
}

std::vector<GameObject*> canvasesInOrder(Scene& sc, bool includeInactive) {
    std::vector<std::pair<int, GameObject*>> found;
    for (GameObject* r : sc.roots())
        r->walk([&](GameObject& o) {
            auto* c = o.get<Canvas>();
            if (!c || (!includeInactive && !c->enabled)) return;
            if (o.parent() && canvasOf(*o.parent())) return;
            found.push_back({c->order, &o});
        }, includeInactive);
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

float Joystick::speedX() const {
    float dt = Engine::exists() ? E().time().deltaTime : 0;
    return axis_.x * axisSpeedX * dt;
}

float Joystick::speedY() const {
    float dt = Engine::exists() ? E().time().deltaTime : 0;
    return axis_.y * axisSpeedY * dt;
}

void Joystick::setInput(bool dragged, Vec2 axis) {
    dragged_ = dragged;
    axis_ = dragged ? axis : Vec2{0, 0};
}

void AudioSource::play() {
    ++playCount_;
    playing_ = true;
    if (Engine::exists()) E().audio().play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    if (Engine::exists()) E().audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!Engine::exists()) return false;
    return E().audio().isPlaying(*this);
}

void AudioSource::onDestroy() {
    if (Engine::exists()) E().audio().stop(*this);
    playing_ = false;
}

}  // namespace eng
