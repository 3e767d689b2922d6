// Tweens: an object's local x, y or scale eased over scaled time, and delays.
// Each is tied to its object's life (a delay may have none): a destroyed
// object's tweens end without running their completion. Advanced by the
// frame loop after update().
// Uses core.h only.
#pragma once

#include <functional>
#include <vector>

#include "core.h"  // GameObject, Ref, Vec3

namespace eng {

enum class Ease { OutQuad, Linear, InQuad, InOutQuad, OutBack };

class Tweens {
public:
    // Tween the object's local x / local y / local scale. Completion runs once,
    // only if the object is still alive. Returns an id.
    int moveX(GameObject* o, float to, float duration, std::function<void()> done = {}, Ease e = Ease::OutQuad);
    int moveY(GameObject* o, float to, float duration, std::function<void()> done = {}, Ease e = Ease::OutQuad);
    int scale(GameObject* o, Vec3 to, float duration, std::function<void()> done = {}, Ease e = Ease::OutQuad);
    // Run `done` after `delay` seconds of scaled time, tied to the object's
    // life; with no object it is tied to nothing and always runs.
    int delay(GameObject* o, float delay, std::function<void()> done);
    void pauseAll(GameObject* o);  // halt: paused tweens never resume by themselves
    void resumeAll(GameObject* o);
    void killAll(GameObject* o);
    size_t activeCount() const;
    void advance(float dt);  // scaled dt; called by the frame loop
    void clear();

private:
    enum class Kind {
        MoveX,        // local x
        MoveY,        // local y
        Scale,        // local scale
        Delay,        // nothing moves; ends with its object
        UntiedDelay,  // nothing moves; tied to no object
    };
    struct Tw {
        int id;  // 0: finished or killed, swept at the end of advance()
        Ref<GameObject> obj;
        Kind kind;
        Vec3 from, to;
        bool fromSet = false;
        float duration, t = 0;
        Ease ease;
        bool paused = false;
        std::function<void()> done;
    };
    int start(GameObject* o, Kind kind, Vec3 to, float duration, std::function<void()> done, Ease e);
    std::vector<Tw> list_;
    int next_ = 1;
};

float applyEase(Ease e, float t);

}  // namespace eng
