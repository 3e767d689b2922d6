/*
 * Ages the projectile by fixed steps and, on touching the hero's hurt-box, reports the hit to Role
 * and destroys itself.
 */
#include "battle/actors/BulletEnemy.h"

#include <string_view>

#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/game_time.h"

void BulletEnemy::start() { counter = 0; }

void BulletEnemy::fixedUpdate() {
    counter += eng::Time::fixedDeltaTime;
    if (counter >= delay_bullet) {
        counter = 0;
        gameObject().destroy();
    }
}

void BulletEnemy::onTriggerEnter(eng::Collider& other) {
    // Until bullet_index is set to 100, contacts are ignored.
    if (bullet_index != 100 || other.tag() != std::string_view("role_hit")) return;
    Game* g = Game::share();
    if (Role* r = g ? g->role() : nullptr) r->roleBeAttack();
    gameObject().destroy();
}
