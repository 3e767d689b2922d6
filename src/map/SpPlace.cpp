/*
 * Slides a place in and later out by tweens that start from fixedUpdate while the player walks.
 */
#include "map/SpPlace.h"

#include "engine/engine.h"
#include "map/MyPlay.h"

void SpPlace::fixedUpdate() {
    MyPlay* play = MyPlay::share();
    if (!play || !play->is_walk_ing) return;
    auto& tw = eng::E().tweens();
    // States 1 and 3 mark a running slide, so later updates do not start a second tween. At
    // walk_pace 2 a slide gets 3.2 / 2 = 1.6.
    if (move_index == 0) {
        move_index = 1;
        tw.moveX(go(), 0, kMoveTime / float(play->walk_pace), eng::guarded(this, [](SpPlace& p) { p.moveOver(0); }));
    }
    if (move_index == 2) {
        move_index = 3;
        tw.moveX(go(), -kEdgeX, kMoveTime / float(play->walk_pace),
                 eng::guarded(this, [](SpPlace& p) { p.moveOver(1); }));
    }
}

void SpPlace::moveOver(int index) {
    if (index == 0) {
        if (MyPlay* play = MyPlay::share()) play->roleStopMove();
        move_index = 2;
    } else if (index == 1) {
        if (MyPlay* play = MyPlay::share()) play->roleStopMove();
        gameObject().destroy();
    }
}
