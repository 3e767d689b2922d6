// Tweens: easing, and the tween list advanced each frame.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/tweens.h"

namespace eng {

// The clamp pins time to the ends, but the result may still leave 0..1: OutBack at t = 0.5 gives 1
// - 0.338 + 0.425 = 1.088, about 9% past the target before it settles back to 1.
float applyEase(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// ---------------------------------------------------------------------------
// Tweens

int Tweens::start(GameObject* o, Kind kind, Vec3 to, float duration, std::function<void()> done, Ease e) {
    // Only queues the tween: nothing is applied until advance() reaches it. A move or scale given
    // a null object is dropped there without its completion.
    Tw t{};
    t.id = next_++;
    if (next_ <= 0) next_ = 1;
    t.obj = Ref<GameObject>(o);
    t.kind = kind;
    t.to = to;
    t.duration = duration;
    t.ease = e;
    t.done = std::move(done);
    list_.push_back(std::move(t));
    return list_.back().id;
}

int Tweens::moveX(GameObject* o, float to, float duration, std::function<void()> done, Ease e) {
    return start(o, Kind::MoveX, {to, 0, 0}, duration, std::move(done), e);
}

int Tweens::moveY(GameObject* o, float to, float duration, std::function<void()> done, Ease e) {
    return start(o, Kind::MoveY, {0, to, 0}, duration, std::move(done), e);
}

int Tweens::scale(GameObject* o, Vec3 to, float duration, std::function<void()> done, Ease e) {
    return start(o, Kind::Scale, to, duration, std::move(done), e);
}

int Tweens::delay(GameObject* o, float d, std::function<void()> done) {
    // With no object the kind must be UntiedDelay, because advance() ends any other kind whose
    // object is null.
    return start(o, o ? Kind::Delay : Kind::UntiedDelay, {}, d, std::move(done), Ease::Linear);
}

void Tweens::pauseAll(GameObject* o) {
    for (auto& t : list_)
        if (t.id && t.obj.get() == o && o) t.paused = true;
}

void Tweens::resumeAll(GameObject* o) {
    for (auto& t : list_)
        if (t.id && t.obj.get() == o && o) t.paused = false;
}

void Tweens::killAll(GameObject* o) {
    for (auto& t : list_)
        if (t.id && t.obj.get() == o && o) {
            // Marked rather than erased, so a completion may call this while advance() is walking
            // the list by index. Clearing `done` releases its captures at once.
            t.id = 0;
            t.done = nullptr;
        }
}

size_t Tweens::activeCount() const {
    size_t n = 0;
    // Paused tweens count too; those whose object is gone do not, even before advance() sweeps
    // them.
    for (auto& t : list_)
        if (t.id && (t.kind == Kind::UntiedDelay || t.obj)) ++n;
    return n;
}

void Tweens::advance(float dt) {
    // Tweens made by completions wait for the next advance.
    const size_t n = list_.size();
    for (size_t i = 0; i < n && i < list_.size(); ++i) {  // a completion may clear()
        Tw& t = list_[i];
        if (!t.id) continue;
        GameObject* o = t.obj.get();
        if (!o && t.kind != Kind::UntiedDelay) {  // its object is gone: no completion
            t.id = 0;
            t.done = nullptr;
            continue;
        }
        if (t.paused) continue;
        // The start value is read on the first unpaused advance, not at creation, so changes made
        // to the object in between are respected.
        if (!t.fromSet && o) {
            t.from = t.kind == Kind::Scale ? o->localScale() : o->localPosition();
            t.fromSet = true;
        }
        t.t += dt;
        // A zero or negative duration finishes on its first advance. Moving x from 10 to 20 over
        // 0.5 s with OutQuad, 0.1 s in: k = 0.2, e = 0.36, x = 13.6.
        float k = t.duration > 0 ? std::min(1.0f, t.t / t.duration) : 1.0f;
        float e = applyEase(t.ease, k);
        if (k >= 1) e = 1;  // land exactly on the target
        switch (t.kind) {
            case Kind::MoveX: {
                // The current position is read again and only x replaced, so a MoveY on the same
                // object can run alongside.
                Vec3 p = o->localPosition();
                p.x = t.from.x + (t.to.x - t.from.x) * e;
                o->setLocalPosition(p);
                break;
            }
            case Kind::MoveY: {
                Vec3 p = o->localPosition();
                p.y = t.from.y + (t.to.y - t.from.y) * e;
                o->setLocalPosition(p);
                break;
            }
            case Kind::Scale: o->setLocalScale(t.from + (t.to - t.from) * e); break;
            case Kind::Delay:
            case Kind::UntiedDelay: break;
        }
        if (k >= 1) {
            // Moved out of the list first, since `done` may grow or clear the list that holds it.
            std::function<void()> done = std::move(t.done);
            t.done = nullptr;
            t.id = 0;
            bool tiedAlive = t.kind == Kind::UntiedDelay || t.obj;
            // `t` may move once done() adds tweens; nothing below touches it.
            if (done && tiedAlive) done();
        }
    }
    // Survivors keep their order, so of two tweens on one property the later started still writes
    // last.
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Tw& t) { return t.id == 0; }), list_.end());
}

// Drops every tween without running completions.
void Tweens::clear() { list_.clear(); }

}  // namespace eng
