/*
 * Shows the picture for its kind and, when the hero touches it, starts a blast, a timed state, a
 * weapon or a heal through Game and Role, then destroys itself.
 */
#include "battle/actors/Item.h"

#include <string_view>

#include "battle/actors/Role.h"
#include "battle/director/Game.h"
#include "engine/world_drawables.h"

void Item::initItem(int index) {
    item_index = index;
    if (auto* s = gameObject().get<eng::Sprite>()) s->picture = "item" + std::to_string(index);
}

void Item::onTriggerEnter(eng::Collider& other) {
    if (other.tag() != std::string_view("role")) return;
    Game* g = Game::share();
    if (!g) return;
    eng::Vec3 pos = gameObject().localPosition();
    switch (item_index) {
        case 0:
            // The attack of 0 is harmless: a type 1 blast takes its damage from each enemy's
            // getItem_atk.
            g->addBmob("item_efx0", pos, 1, 0);
            if (Role* r = g->role()) r->addRoleHp();
            break;
        case 1:
            g->role_wudi_state = true;
            // Zeroing the timer makes a second pickup restart the state's time, not add to it.
            g->role_wudi_time = 0;
            break;
        case 2:
            g->role_baonu_state = true;
            g->role_baonu_time = 0;
            break;
        case 3: g->addBullet_item(10, pos); break;
        case 4:
            g->role_dao_state = true;
            g->role_dao_time = 0;
            break;
        case 5: g->addBullet_item(12, pos); break;
        case 6:
            if (Role* r = g->role()) r->addRoleHp();
            break;
        default: break;
    }
    // Reached for unknown kinds too, so these vanish without effect.
    gameObject().destroy();
}
