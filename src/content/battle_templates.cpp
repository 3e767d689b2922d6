// Battle templates: the sects' disciples and masters, and the masters'
// projectiles. Every disciple strikes in melee and every master casts, so each
// sect mixes both and every master can harm the hero.
#include <cmath>
#include <string>
#include <vector>

#include "battle/actors/BulletEnemy.h"
#include "battle/actors/Enemy.h"
#include "battle/actors/EnemyAtkWide.h"
#include "battle/actors/EnemyBody.h"
#include "battle/actors/EnemyHitRange.h"
#include "battle/actors/EnemySeeWide.h"
#include "battle/actors/StrikeWindow.h"
#include "content/battle_content.h"
#include "engine/engine.h"
#include "rules/sects.h"

using eng::GameObject;

namespace content {
namespace battle {

namespace {

// Sensor sizes in scene units (the root's scale is divided out below). Sight
// covers the whole courtyard (rules::courtyard::kEnemySight). Reach
// plus the hero's body radius lies just inside the distance where the chase
// stops (1.0 melee, 3.0 casters), so an enemy comes into reach as it arrives;
// a melee body sensor reaches a little further, so the strike lands.
struct Reach {
    float sight, reach, body, hurt;
};
constexpr Reach kMelee{rules::courtyard::kEnemySight, 0.5f, 0.62f, 0.5f};
constexpr Reach kCaster{rules::courtyard::kEnemySight, 2.7f, 0.6f, 0.62f};
// Where in the attack clip the strike lands (fractions of its length): the
// clip raises the weapon first, so the first half is the wind-up.
constexpr float kStrikeFrom = 0.5f, kStrikeTo = 0.75f;

GameObject* sensor(GameObject& root, const std::string& name, float radius, float s, eng::Vec2 offset = {0, 0},
                   Layer layer = kEnemySenseLayer, bool direct = false) {
    GameObject* o = root.scene().create(name, &root);
    auto* c = o->add<eng::Collider>();
    c->shape = eng::Collider::Shape::Circle;
    c->radius = radius / s;
    c->offset = {offset.x / s, offset.y / s};
    c->isTrigger = true;
    c->direct = direct;
    setLayer(c, layer);
    return o;
}

void buildEnemy(GameObject& root, const EnemyDef& def) {
    const float s = def.boss ? 0.4f : 0.35f;  // the scale Enemy gives its root
    const Reach r = Enemy::isCaster(def.kind) ? kCaster : kMelee;
    eng::Ref<GameObject> self(&root);
    root.tag = "enemy";
    auto* body = root.add<eng::Body>();
    body->kind = eng::BodyKind::Dynamic;
    body->mass = 1;
    body->linearDamping = 4;
    // A small solid core so enemies crowd instead of stacking.
    auto* core = root.add<eng::Collider>();
    core->radius = 0.26f / s;
    core->offset = {0, -0.3f / s};
    core->isTrigger = false;
    setLayer(core, kEnemyCoreLayer);

    // The sect rigs are drawn for the root's scale, centred on the root.
    GameObject* fig = root.scene().create("body", &root);
    auto* sk = fig->add<eng::Skeleton>();
    sk->rig = def.rig;

    // Sight, reach and body look for the hero's body alone: tested against it
    // directly, not against every box of a crowd in the broad phase.
    sensor(root, "see_wide", r.sight, s, {0, 0}, kEnemySenseLayer, true)->add<EnemySeeWide>()->sp_enemy = self;
    sensor(root, "atk_wide", r.reach, s, {0, 0}, kEnemySenseLayer, true)->add<EnemyAtkWide>()->sp_enemy = self;
    GameObject* bodySensor = sensor(root, "body_wide", r.body, s, {0, 0}, kEnemySenseLayer, true);
    bodySensor->add<EnemyBody>()->sp_enemy = self;
    // A melee strike lands only after the raise that tells it is coming.
    auto* strike = root.add<StrikeWindow>();
    strike->body = eng::Ref<eng::Skeleton>(sk);
    strike->sensor = eng::Ref<eng::Collider>(bodySensor->get<eng::Collider>());
    strike->from = kStrikeFrom;
    strike->to = kStrikeTo;
    GameObject* hit = sensor(root, "hit_range", r.hurt, s, {0, 0.1f}, kEnemyHurtLayer);
    hit->tag = "enemy_hit_range";
    hit->add<EnemyHitRange>()->father_obj = self;

    auto* e = root.add<Enemy>();
    e->sp_efx = eng::Ref<eng::Skeleton>(sk);
    e->rigid_body = eng::Ref<eng::Body>(body);
    e->enemy_index = def.kind;
    e->is_boss = def.boss;  // masters mark themselves, so they get the larger scale
}

// Each projectile keeps its picture's proportions (tools/art: battle/bullet_bK,
// in pixels) at the area of a 0.5 square: a barbed arrow or a fan of needles
// squeezed square would lose the shape that tells it from the hero's shots.
eng::Vec2 enemyShotSize(int kind) {
    struct Picture {
        int kind, w, h;
    };
    static constexpr Picture kPictures[] = {{3, 40, 96}, {8, 72, 72}, {9, 72, 72}, {10, 56, 104}, {12, 88, 72}};
    for (const Picture& p : kPictures)
        if (p.kind == kind) {
            const float r = std::sqrt(float(p.w) / float(p.h));
            return {0.5f * r, 0.5f / r};
        }
    return {0.5f, 0.5f};
}

void buildEnemyBullet(GameObject& root, int kind) {
    auto* body = root.add<eng::Body>();
    body->kind = eng::BodyKind::Dynamic;
    body->mass = 1.5f;  // push 300 for one step: 4 units a second
    body->linearDamping = 0;
    auto* c = root.add<eng::Collider>();
    c->radius = 0.18f;
    c->isTrigger = true;
    setLayer(c, kEnemyShotLayer);
    auto* sp = root.add<eng::Sprite>();
    sp->picture = "battle/bullet_b" + std::to_string(kind);
    sp->size = enemyShotSize(kind);
    sp->orderInLayer = 5;
    root.add<BulletEnemy>();
    clipToCourtyard(root);
}

}  // namespace

const EnemyDef* enemyDefs(int& count) {
    static const std::vector<EnemyDef> all = [] {
        std::vector<EnemyDef> v;
        for (const rules::Sect& s : rules::kSects)
            v.push_back({s.enemy, std::string("enemy_") + s.art, s.enemyKind, false});
        for (const rules::Sect& s : rules::kSects)
            v.push_back({s.boss, std::string("boss_") + s.art, s.bossKind, true});
        return v;
    }();
    count = int(all.size());
    return all.data();
}

}  // namespace battle

void registerBattleTemplates(eng::Engine& e) {
    int n = 0;
    const battle::EnemyDef* defs = battle::enemyDefs(n);
    for (int i = 0; i < n; ++i) {
        battle::EnemyDef def = defs[i];
        e.templates().add("Pre/enemy" + std::to_string(def.number),
                          [def](GameObject& root) { battle::buildEnemy(root, def); });
    }
    // A projectile for every caster a sect sends, and the spare one.
    std::vector<int> kinds{rules::kSpareCasterKind};
    for (int i = 0; i < n; ++i)
        if (rules::isCaster(defs[i].kind)) kinds.push_back(defs[i].kind);
    for (int kind : kinds)
        e.templates().add("Pre/bullet_b" + std::to_string(kind),
                          [kind](GameObject& root) { battle::buildEnemyBullet(root, kind); });
}

}  // namespace content
