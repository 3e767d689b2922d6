/*
 * Re-derives the sensor's enabled flag from the clip's progress on every fixed step, so no open or
 * closed state is stored.
 */
#include "battle/actors/StrikeWindow.h"

#include <algorithm>

#include "engine/engine.h"

using eng::E;

bool StrikeWindow::open() const {
    eng::Skeleton* sk = body.get();
    if (!sk || !sk->playing() || sk->current() != clip) return false;
    const eng::RigDef* rig = E().rigs().find(sk->rig);
    // With no rig or clip length to measure against, the window spans the whole clip.
    if (!rig) return true;
    auto it = rig->clips.find(clip);
    if (it == rig->clips.end()) return true;
    // The floor keeps a zero duration from dividing by zero.
    float t = sk->clipTime() / std::max(1e-6f, it->second.duration);
    return t >= from && t <= to;
}

void StrikeWindow::start() {
    if (sensor) sensor->enabled = false;
}

void StrikeWindow::fixedUpdate() {
    if (eng::Collider* c = sensor.get()) c->enabled = open();
}
