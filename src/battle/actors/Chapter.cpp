/*
 * Sums fixed steps and destroys its own object at two seconds.
 */
#include "battle/actors/Chapter.h"

#include "engine/game_time.h"

void Chapter::start() { counter = 0; }

void Chapter::fixedUpdate() {
    counter += eng::Time::fixedDeltaTime;
    if (counter >= 2.0f) {
        counter = 0;
        gameObject().destroy();
    }
}
