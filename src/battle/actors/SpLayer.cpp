#include "battle/actors/SpLayer.h"

#include <string_view>

#include "battle/director/Game.h"

void SpLayer::fixedUpdate() {
    eng::GameObject* layer = father_layer.get();
    if (!layer) return;
    if (Game::in_dead_state) {
        if (Game::in_dead_index == 0) {
            Game::in_dead_index = 1;
            for (eng::GameObject* c : layer->children())
                if (c->alive() && c->tag == std::string_view("enemy")) c->destroy();
        }
        return;
    }
    int count = 0;
    // Only the depth changes (lower on the floor is nearer), so only the
    // local depth is written: the plane position stays as it is.
    const float layerZ = layer->position().z;
    // Read the size afresh each step: nothing here adds children, but the
    // loop must stay sound if a hook ever does.
    for (size_t i = 0; i < layer->children().size(); ++i) {
        eng::GameObject* c = layer->children()[i];
        if (!c->alive()) continue;  // removed: no longer present
        bool enemy = c->tag == std::string_view("enemy");
        if (enemy || c->tag == std::string_view("role")) {
            eng::Vec3 l = c->localPosition();
            l.z = (c->position().y - 5) - layerZ;
            c->setLocalPosition(l);
        }
        if (enemy) ++count;
    }
    Game::game_enemy_num = count;
}
