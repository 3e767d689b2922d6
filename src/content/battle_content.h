// Shared pieces of the battle's content: its templates and the sizes the
// scene and the templates agree on.
#pragma once

#include <string>

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/world_drawables.h"
#include "rules/courtyard.h"

namespace eng {
class Engine;
}

namespace content {

// battle_templates.cpp: enemies, bosses and their projectiles.
void registerBattleTemplates(eng::Engine& e);

namespace battle {

// Shots, splashes, effects and hit numbers are drawn inside the courtyard's
// open floor only (rules::courtyard::kClip).
inline void clipToCourtyard(eng::GameObject& o) {
    constexpr rules::courtyard::Rect r = rules::courtyard::kClip;
    auto* c = o.add<eng::ClipRect>();
    c->min = {r.left, r.bottom};
    c->max = {r.right, r.top};
}
// The hero's body (pickups, enemy sensors) and hurt-box (enemy projectiles).
inline constexpr float kHeroBodyRadius = 0.42f;
inline constexpr float kHeroHurtRadius = 0.26f;

// Who may touch whom. Every contact is still judged by tags; the layers only
// keep the wide enemy sensors from meeting every shot on the floor.
struct Layer {
    uint16_t layer, mask;
};
inline constexpr uint16_t kHeroBody = 1 << 1, kHeroHurt = 1 << 2, kEnemySense = 1 << 3, kEnemyHurt = 1 << 4,
                          kEnemyCore = 1 << 5, kHeroShot = 1 << 6, kEnemyShot = 1 << 7, kPickup = 1 << 8;
inline constexpr Layer kHeroBodyLayer{kHeroBody, kEnemySense | kPickup};
inline constexpr Layer kHeroHurtLayer{kHeroHurt, kEnemyShot};
inline constexpr Layer kEnemySenseLayer{kEnemySense, kHeroBody};
inline constexpr Layer kEnemyHurtLayer{kEnemyHurt, kHeroShot};
inline constexpr Layer kEnemyCoreLayer{kEnemyCore, kEnemyCore};
inline constexpr Layer kHeroShotLayer{kHeroShot, kEnemyHurt};
inline constexpr Layer kEnemyShotLayer{kEnemyShot, kHeroHurt};
inline constexpr Layer kPickupLayer{kPickup, kHeroBody};
inline void setLayer(eng::Collider* c, Layer l) {
    c->layer = l.layer;
    c->mask = l.mask;
}

const char* sectName(int place);      // 8..11 -> kunlun, kongtong, wudang, shaolin
float orthoSizeFor(int devideIndex);  // camera size for screen classes 0 and 1 (2: the controller)

// One enemy template: sect rig, kind and whether it is a boss.
struct EnemyDef {
    int number;  // "Pre/enemy" + number
    std::string rig;
    int kind;  // enemy_index
    bool boss;
};
// Every enemy template the sects use (rules::kSects): the disciples, then the
// masters.
const EnemyDef* enemyDefs(int& count);

}  // namespace battle
}  // namespace content
