/*
 * Counts down the shot's life and turns contact with a hurt-box into damage, which for type 0 also
 * ends the shot.
 */
#include "battle/actors/Bullet.h"

#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyHitRange.h"
#include "battle/director/Game.h"
#include "engine/game_time.h"

void Bullet::start() {
    counter = 0;
    bullet_angle = 0;
}

void Bullet::fixedUpdate() {
    if (bullet_type == 11) return;
    counter += eng::Time::fixedDeltaTime;
    if (counter >= delay_bullet) {
        counter = 0;
        gameObject().destroy();
    }
}

void Bullet::onTriggerEnter(eng::Collider& other) {
    auto hit = EnemyHitRange::struckThrough(other);
    if (!hit) return;
    if (bullet_type == 0) {
        Game* g = Game::share();                                // there is one: a hit comes only in a fight
        g->addEfx("hit_efx", gameObject().localPosition(), 0);  // a child of the layer
        // Attack power is read at the moment of impact, not when the shot was fired.
        hit->enemy->beAttack(hit->angle, g->game_role_atk);
        gameObject().destroy();
    } else if (bullet_type >= 10 && bullet_type <= 12) {
        // No destroy here, so a pickup weapon passes through and can strike further enemies.
        hit->enemy->beAttack(hit->angle, int(hit->enemy->getItem_atk()));
    }
}
