// A quiet courtyard for the hero's fire and the battle's short-lived pieces:
// nothing spawns by itself, the automatic fire waits unless a test lets it,
// and enemies placed by a test stand still until something hits them.
#pragma once

#include <string>
#include <vector>

#include "battle/actors/Bullet.h"
#include "battle/actors/UpTxt.h"
#include "battle_fixture.h"
#include "engine/world_drawables.h"

namespace battletest {

struct FireTest : BattleTest {
    Game* g = nullptr;

    Game& open(Params p = emptyCourtyard()) {
        g = &load(p);
        Game::level_shoot_speed = 1e9f;  // tests fire by hand unless they say so
        return *g;
    }
    // Makes new objects part of the tree now (as the frame's flush would).
    void settle() { engine->scene().flush(); }

    // The hero at layer position (x, y) with the depth the layer gives it.
    void heroAt(float x, float y) { role().gameObject().setLocalPosition({x, y, y - 5}); }

    // An enemy of template `number` at layer (x, y), depth as the layer gives
    // it, its sight, reach and body sensors off so it stands still.
    Enemy* still(int number, float x, float y, bool boss = false) {
        eng::GameObject* o = boss ? nullptr : g->addEnemy(number, {x, y, -1});
        if (boss) {
            o = engine->scene().instantiate("Pre/enemy" + std::to_string(number), g->sp_layer.get(), {x, y, -1});
            o->get<Enemy>()->is_boss = true;
            o->get<Enemy>()->initEnemy();
        }
        for (const char* n : {"see_wide", "atk_wide", "body_wide"})
            if (eng::GameObject* c = o->child(n)) c->setActive(false);
        o->setLocalPosition({o->localPosition().x, o->localPosition().y, y - 5});
        settle();
        return o->get<Enemy>();
    }

    // Live objects called `name` (a template's last segment) under `parent`,
    // in child order.
    std::vector<eng::GameObject*> named(const std::string& name, eng::GameObject* parent = nullptr) {
        settle();
        std::vector<eng::GameObject*> out;
        eng::GameObject* p = parent ? parent : g->sp_layer.get();
        for (eng::GameObject* c : p->children())
            if (c->alive() && c->name == name) out.push_back(c);
        return out;
    }
    std::string textOf(eng::GameObject* o) {
        auto* t = o ? o->get<eng::TextMesh>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Every hit number under the layer, whatever its kind.
    std::vector<eng::GameObject*> numbers() {
        settle();
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* c : g->sp_layer->children())
            if (c->alive() && c->get<UpTxt>()) out.push_back(c);
        return out;
    }
    void clearShots() {
        for (eng::GameObject* c : g->sp_layer->children())
            if (c->alive() && c->get<Bullet>()) c->destroy();
        settle();
    }
};

}  // namespace battletest
