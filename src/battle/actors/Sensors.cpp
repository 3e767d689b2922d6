// The four sensors of an enemy (sight, reach, body, hurt-box), and what the
// hurt-box yields to the hero's shots. Each reaches its enemy through a Ref
// to the enemy's root; they sit below it, so a removed enemy's sensors go
// with it and hear no more contacts (the guarantee at the contact calls in
// core.h).
#include <string_view>

#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyAtkWide.h"
#include "battle/actors/EnemyBody.h"
#include "battle/actors/EnemyHitRange.h"
#include "battle/actors/EnemySeeWide.h"
#include "battle/actors/Role.h"
#include "battle/director/Game.h"

Enemy* EnemyLink::of(const eng::Ref<eng::GameObject>& root) {
    eng::GameObject* r = root.get();
    if (!r) return nullptr;
    if (r != root_ || !enemy_) {
        root_ = r;
        enemy_ = eng::Ref<Enemy>(r->get<Enemy>());
    }
    return enemy_.get();
}

std::optional<EnemyHitRange::Struck> EnemyHitRange::struckThrough(eng::Collider& other) {
    if (other.tag() != std::string_view("enemy_hit_range")) return std::nullopt;
    auto* hr = other.gameObject().get<EnemyHitRange>();
    eng::GameObject* root = hr ? hr->father_obj.get() : nullptr;
    Enemy* e = root ? root->get<Enemy>() : nullptr;
    Game* g = Game::share();
    if (!e || !g || !g->sp_role) return std::nullopt;
    return Struck{e, Game::aimAngle(g->sp_role->localPosition().xy(), root->localPosition().xy())};
}

void EnemySeeWide::onTriggerStay(eng::Collider& other) {
    if (other.tag() != std::string_view("role")) return;
    if (Enemy* e = enemy_.of(sp_enemy))
        if (!e->atk_ing) e->in_watch_wide = true;
}

void EnemySeeWide::onTriggerExit(eng::Collider& other) {
    if (other.tag() != std::string_view("role")) return;
    if (Enemy* e = enemy_.of(sp_enemy)) e->in_watch_wide = false;
}

void EnemyAtkWide::onTriggerStay(eng::Collider& other) {
    if (other.tag() != std::string_view("role")) return;
    if (Enemy* e = enemy_.of(sp_enemy)) {
        e->can_atk = true;
        e->in_watch_wide = false;
        e->enemyAct(1);
    }
}

void EnemyAtkWide::onTriggerExit(eng::Collider&) {
    if (Enemy* e = enemy_.of(sp_enemy)) e->can_atk = false;
}

void EnemyBody::onTriggerStay(eng::Collider& other) {
    if (other.tag() != std::string_view("role")) return;
    Enemy* e = enemy_.of(sp_enemy);
    if (!e || e->is_boss || !e->atk_ing || e->is_atk_role) return;
    Game* g = Game::share();
    Role* r = g ? g->role() : nullptr;
    if (!r) return;
    e->is_atk_role = true;
    r->roleBeAttack();
}
