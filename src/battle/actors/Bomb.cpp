#include "battle/actors/Bomb.h"

#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyHitRange.h"
#include "battle/director/Game.h"

void Bomb::initEfx(int t_type, int t_atk) {
    bmob_type = t_type;
    bmob_atk = t_atk;
    if (!sp_efx) return;
    if (t_type == 0)
        sp_efx->play("bomb_efx", true);
    else if (t_type == 1)
        sp_efx->play("item_efx0", true);
    eng::Ref<Bomb> self(this);
    sp_efx->addCompleteListener(this, [self](const std::string& clip) {
        if (Bomb* b = self.get()) b->EventHandler("complete", clip);
    });
}

void Bomb::EventHandler(const std::string&, const std::string&) { gameObject().destroy(); }

void Bomb::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != "enemy_hit_range") return;
    auto* hr = other.gameObject().get<EnemyHitRange>();
    eng::GameObject* root = hr ? hr->father_obj.get() : nullptr;
    Enemy* e = root ? root->get<Enemy>() : nullptr;
    Game* g = Game::share();
    if (!e || !g || !g->sp_role) return;
    // Taken from the hero, so the blast knocks enemies away from the hero.
    float ang = Game::aimAngle(g->sp_role->localPosition.xy(), root->localPosition.xy());
    if (bmob_type == 0)
        e->beAttack(ang, bmob_atk);
    else if (bmob_type == 1)
        e->beAttack(ang, int(e->getItem_atk()));
}
