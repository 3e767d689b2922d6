// Battle templates of the short-lived pieces: shots, pickup bursts, blasts,
// one-shot effects, hit numbers and pickups.
//
// Every shot gets a single push of one physics step from its factory (800 for
// the hero's darts, 1500 sideways, 400 for the pickup bursts), so its speed is
// push x step / mass; the masses below are chosen from the speed each shot
// should fly at, with no damping so it flies straight at that speed.
#include "content/battle_content.h"
#include "content/battle_fx.h"

#include <string>

#include "battle/actors/Bomb.h"
#include "battle/actors/Bullet.h"
#include "battle/actors/Chapter.h"
#include "battle/actors/Efx.h"
#include "battle/actors/Item.h"
#include "battle/actors/UpTxt.h"
#include "content/ui_kit.h"
#include "engine/engine.h"

using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace content {

namespace battle {

namespace {

// Hit sparks draw this far in front of the point they are given, so a spark on
// an enemy lower on the screen than the hero is not hidden by it; hit numbers
// (depth -30) stay in front of them. Death splashes and blasts keep the depth
// of where they happen, so they never cover the hero standing before them.
constexpr float kSparkLift = -20.0f;

float massFor(float push, float speed) { return push * eng::Time::fixedDeltaTime / speed; }

struct ShotSpec {
    const char* path;
    const char* picture;
    Vec2 size;     // drawn size, scene units (the picture points up, or left for bullet0)
    float radius;  // trigger circle
    float push;    // the factory's push
    float speed;   // units per second it should fly at
};

// Darts reach about 10 units in their one second; the ring spreads over the
// whole courtyard in its two; sideways crescents are quick and short.
const ShotSpec kShots[] = {
    {"Pre/player_bullet", "battle/player_bullet", {0.34f, 0.68f}, 0.16f, 800, 10},
    {"Pre/bullet0", "battle/bullet0", {0.6f, 0.3f}, 0.2f, 1500, 12},
    {"Pre/bullet2", "battle/bullet2", {0.4f, 0.4f}, 0.2f, 800, 9},
    {"Pre/bullet_item0", "battle/bullet_item0", {0.32f, 0.64f}, 0.2f, 400, 6},
    {"Pre/bullet_item1", "battle/bullet_item1", {0.36f, 0.72f}, 0.22f, 400, 6},
};

void buildShot(GameObject& root, const ShotSpec& s) {
    auto* body = root.add<eng::Body>();
    body->kind = eng::BodyKind::Dynamic;
    body->mass = massFor(s.push, s.speed);
    body->linearDamping = 0;
    body->bullet = true;
    auto* c = root.add<eng::Collider>();
    c->shape = eng::Collider::Shape::Circle;
    c->radius = s.radius;
    c->isTrigger = true;
    setLayer(c, kHeroShotLayer);
    auto* sp = root.add<eng::Sprite>();
    sp->picture = s.picture;
    sp->size = s.size;
    sp->orderInLayer = 6;
    root.add<Bullet>();
    clipToCourtyard(root);
}

// The visible part of an effect or blast: a rig on a child, `lift` in front.
eng::Skeleton* fxRig(GameObject& root, const std::string& rig, float lift = 0) {
    GameObject* o = root.scene().create("efx", &root);
    o->setLocalPosition({0, 0, lift});
    auto* sk = o->add<eng::Skeleton>();
    sk->rig = rig;
    return sk;
}

void buildEfx(GameObject& root, const std::string& rig, float lift) {
    clipToCourtyard(root);
    auto* e = root.add<Efx>();
    e->sp_efx = eng::Ref<eng::Skeleton>(fxRig(root, rig, lift));
}

// A blast: its reach is its trigger circle; the rig's ring is drawn about as
// wide (3 units across at its widest).
void buildBlast(GameObject& root, const std::string& rig, float reach) {
    auto* body = root.add<eng::Body>();
    body->kind = eng::BodyKind::Kinematic;
    auto* c = root.add<eng::Collider>();
    c->shape = eng::Collider::Shape::Circle;
    c->radius = reach;
    c->isTrigger = true;
    setLayer(c, kHeroShotLayer);
    auto* b = root.add<Bomb>();
    b->sp_efx = eng::Ref<eng::Skeleton>(fxRig(root, rig));
    clipToCourtyard(root);
}

struct NumberSpec {
    const char* path;
    float size;  // scene units
    Color color;
    Color outline;
};

// Ink outlines keep every number legible over the pale floor and the dark
// walls alike; a critical is larger and gold, a burn orange, the kill word
// in the seal's vermilion on paper.
const NumberSpec kNumbers[] = {
    {"Pre/up_txt", 0.58f, {255, 255, 255, 255}, ui_kit::kInk},
    {"Pre/up_txt_b", 0.74f, {255, 206, 48, 255}, {70, 30, 10, 255}},
    {"Pre/up_txt_sk", 0.66f, ui_kit::kVermilion, ui_kit::kPaper},
    {"Pre/up_txt_burn", 0.52f, {255, 146, 40, 255}, {60, 24, 8, 255}},
    {"Pre/up_txt_miss", 0.52f, {214, 222, 232, 255}, ui_kit::kInk},
};

void buildNumber(GameObject& root, const NumberSpec& n) {
    auto* t = root.add<eng::TextMesh>();
    t->fontSize = n.size;
    t->color = n.color;
    t->outline = true;
    t->outlineColor = n.outline;
    t->orderInLayer = 100;
    root.add<UpTxt>()->txt = eng::Ref<eng::TextMesh>(t);
    clipToCourtyard(root);
}

void buildItem(GameObject& root) {
    auto* sp = root.add<eng::Sprite>();
    sp->picture = "item0";
    sp->size = {0.75f, 0.75f};
    sp->orderInLayer = 2;
    auto* c = root.add<eng::Collider>();
    c->shape = eng::Collider::Shape::Circle;
    c->radius = 0.36f;
    c->isTrigger = true;
    setLayer(c, kPickupLayer);
    root.add<Item>();
}

// "efx_bmob2" can play either blast: one rig with both clips, each clip
// keeping the other blast's parts unseen.
void addBothBlastsRig(eng::Engine& e) {
    const eng::RigDef* a = e.rigs().find("bomb_efx");
    const eng::RigDef* b = e.rigs().find("item_efx0");
    if (!a || !b) return;
    eng::RigDef d;
    d.name = "efx_bmob2";
    d.unit = a->unit;
    auto take = [&](const eng::RigDef& src, const std::string& prefix) {
        for (eng::RigPart p : src.parts) {
            p.name = prefix + p.name;
            if (!p.parent.empty()) p.parent = prefix + p.parent;
            d.parts.push_back(p);
        }
        for (auto& [name, clip] : src.clips) {
            eng::RigClip c = clip;
            for (auto& t : c.tracks) t.part = prefix + t.part;
            d.clips[name] = c;
        }
    };
    take(*a, "a_");
    take(*b, "b_");
    for (auto& [name, clip] : d.clips) {
        const std::string own = a->clips.count(name) ? "a_" : "b_";
        for (const eng::RigPart& p : d.parts) {
            if (p.name.rfind(own, 0) == 0) continue;
            eng::RigTrack hide;
            hide.part = p.name;
            eng::RigKey k;
            k.alpha = 0;
            hide.keys.push_back(k);
            clip.tracks.push_back(hide);
        }
    }
    e.rigs().add(d);
}

const PickupSpot kPickups[] = {
    {3, -2.3f, 0.9f},   // ring talisman, up by the gate on the left
    {0, 2.4f, 1.3f},    // bomb gourd, up on the right
    {6, -2.5f, -4.6f},  // healing peach, down on the left
    {4, 2.3f, -4.9f},   // blade, down on the right
    {2, 1.0f, -6.0f},   // rage, by the steps
};

}  // namespace

const PickupSpot* pickupSpots(int& count) {
    count = int(sizeof(kPickups) / sizeof(kPickups[0]));
    return kPickups;
}

void placeBattlePickups(GameObject& layer) {
    int n = 0;
    const PickupSpot* spots = pickupSpots(n);
    for (int i = 0; i < n; ++i) {
        // Lying on the floor: just behind a figure standing at the same height.
        eng::Vec3 at{spots[i].x, spots[i].y, spots[i].y - 5 + 0.3f};
        GameObject* o = layer.scene().instantiate("Pre/item", &layer, at);
        if (!o) continue;
        if (auto* it = o->get<Item>()) it->initItem(spots[i].kind);
    }
}

}  // namespace battle

void registerBattleFx(eng::Engine& e) {
    auto& t = e.templates();
    for (const battle::ShotSpec& s : battle::kShots)
        t.add(s.path, [s](GameObject& root) { battle::buildShot(root, s); });

    e.rigs().whenLoaded([&e] { battle::addBothBlastsRig(e); });
    t.add("Pre/bomb_efx", [](GameObject& root) { battle::buildBlast(root, "bomb_efx", 1.3f); });
    t.add("Pre/item_efx0", [](GameObject& root) { battle::buildBlast(root, "item_efx0", 1.4f); });
    t.add("Pre/efx_bmob2", [](GameObject& root) { battle::buildBlast(root, "efx_bmob2", 1.3f); });

    t.add("Pre/hit_efx", [](GameObject& root) { battle::buildEfx(root, "hit_efx", battle::kSparkLift); });
    t.add("Pre/dead_efx", [](GameObject& root) { battle::buildEfx(root, "dead_efx", 0); });

    // A bomb marker on the floor; it clears itself after the 2 s of a Chapter.
    t.add("Pre/sp_zha", [](GameObject& root) {
        auto* sp = root.add<eng::Sprite>();
        sp->picture = "battle/sp_zha";
        sp->size = {0.9f, 0.9f};
        sp->orderInLayer = 1;
        root.add<Chapter>();
        battle::clipToCourtyard(root);
    });

    for (const battle::NumberSpec& n : battle::kNumbers)
        t.add(n.path, [n](GameObject& root) { battle::buildNumber(root, n); });

    t.add("Pre/item", [](GameObject& root) { battle::buildItem(root); });
    // The first battle's word on what a pickup does, over the pickup.
    t.add("Pre/pickup_line", [](GameObject& root) {
        auto* tm = root.add<eng::TextMesh>();
        tm->fontSize = 0.36f;
        tm->color = ui_kit::kPaper;
        tm->outline = true;
        tm->outlineColor = ui_kit::kInk;
        tm->orderInLayer = 90;  // under the hit numbers that float past it
    });
}

}  // namespace content
