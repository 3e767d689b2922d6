/*
 * Starts the blast's clip and ties the object's life to that clip's end; until then each hurt-box
 * entered passes damage to the enemy behind it.
 */
#include "battle/actors/Bomb.h"

#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyHitRange.h"
#include "engine/assert.h"

void Bomb::initEfx(int t_type, int t_atk) {
    bmob_type = t_type;
    bmob_atk = t_atk;
    JH_ASSERT(sp_efx, "a blast's template wires its skeleton");
    if (!sp_efx) return;
    if (t_type == 0)
        sp_efx->play("bomb_efx", true);
    else if (t_type == 1)
        sp_efx->play("item_efx0", true);
    eng::Ref<Bomb> self(this);
    // The callback goes through a Ref because the clip may complete after the blast is gone.
    sp_efx->addCompleteListener(this, [self](const std::string& clip) {
        if (Bomb* b = self.get()) b->EventHandler("complete", clip);
    });
}

void Bomb::EventHandler(const std::string&, const std::string&) { gameObject().destroy(); }

void Bomb::onTriggerEnter(eng::Collider& other) {
    auto hit = EnemyHitRange::struckThrough(other);
    if (!hit) return;
    if (bmob_type == 0)
        hit->enemy->beAttack(hit->angle, bmob_atk);
    else if (bmob_type == 1)
        hit->enemy->beAttack(hit->angle, int(hit->enemy->getItem_atk()));
}
