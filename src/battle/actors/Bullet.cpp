#include "battle/actors/Bullet.h"

#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyHitRange.h"
#include "battle/director/Game.h"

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
    if (other.tag() != "enemy_hit_range") return;
    auto* hr = other.gameObject().get<EnemyHitRange>();
    eng::GameObject* root = hr ? hr->father_obj.get() : nullptr;
    Enemy* e = root ? root->get<Enemy>() : nullptr;
    Game* g = Game::share();
    if (!e || !g || !g->sp_role) return;
    float ang = Game::aimAngle(g->sp_role->localPosition.xy(), root->localPosition.xy());
    if (bullet_type == 0) {
        g->addEfx("hit_efx", gameObject().localPosition, 0);  // a child of the layer
        e->beAttack(ang, g->game_role_atk);
        gameObject().destroy();
    } else if (bullet_type >= 10 && bullet_type <= 12) {
        e->beAttack(ang, int(e->getItem_atk()));
    }
}
