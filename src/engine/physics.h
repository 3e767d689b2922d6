// 2D physics over Box2D 2.4: one world per scene, no gravity. The contact
// listener only records; contacts reach behaviours after the step, when they
// may create and remove what they like. Box2D user data holds typed handles
// (indices into our own table), never a pointer that can dangle.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core.h"

class b2World;
class b2Body;
class b2Fixture;

namespace eng {

enum class BodyKind { Dynamic, Kinematic, Static };

class Physics;
struct PhysicsTrace;

// What the physics world of its scene keeps track of (a Body, a Collider). It
// joins the world once awake (its template has set its fields), leaves it when
// destroyed, and is carried from world to world by a load that keeps its
// object.
class PhysicsPart : public Component {
public:
    void awake() override;
    void onDestroy() override;
    // At its first scene the part is not awake yet: awake() registers it.
    void onEnterScene(Scene& s) override;
    void onLeaveScene(Scene& s) override;

private:
    virtual void joinWorld(Physics& p) = 0;
    virtual void leaveWorld(Physics& p) = 0;
};

// On an object: its colliders (on it and on descendants without a body of
// their own) move with it. Carried to another world by a load, it starts
// there at rest (a velocity does not carry).
class Body final : public PhysicsPart {
public:
    BodyKind kind = BodyKind::Dynamic;
    float mass = 1;
    float linearDamping = 0;
    bool fixedRotation = true;
    bool bullet = false;  // continuous collision for fast shots

    void addForce(Vec2 f);  // applied for the next physics step only
    Vec2 velocity() const;
    void setVelocity(Vec2 v);

private:
    friend class Physics;
    void joinWorld(Physics& p) override;
    void leaveWorld(Physics& p) override;
    Vec2 pendingForce_;
    Vec2 pendingVelocity_;
    bool hasPendingVelocity_ = false;
    int id_ = -1;
};

// A collider; tag = its object's tag. Triggers overlap without pushing. Its
// shape is made at the step after it joins a world.
class Collider : public PhysicsPart {
public:
    enum class Shape { Circle, Box };
    Shape shape = Shape::Circle;
    float radius = 0.5f;  // circle, scene units (scaled by lossy scale |x|)
    Vec2 size{1, 1};      // box, full width/height
    Vec2 offset;          // from the object's origin
    bool isTrigger = true;
    // Contact filtering: two colliders meet only when each one's layer is in
    // the other's mask (so wide sensors need not touch every shot).
    uint16_t layer = 0x0001;
    uint16_t mask = 0xFFFF;
    // A trigger that looks for the few colliders its mask admits among many
    // (an enemy's sight of the hero): kept out of Box2D's broad phase, where
    // it would meet every proxy around it (all of them, for a sight range),
    // and tested against those colliders directly each step. Enter, stay and
    // exit come at the same steps as for an ordinary trigger.
    bool direct = false;

    const std::string& tag() const;
    // The Body on its object or its nearest ancestor with one (none: the
    // collider stands on a static body of its own).
    Body* attachedBody() const;

private:
    friend class Physics;
    void joinWorld(Physics& p) override;
    void leaveWorld(Physics& p) override;
    int id_ = -1;
};

class Physics {
public:
    Physics();
    ~Physics();
    // One fixed step: push object transforms into bodies, apply pending forces,
    // step the world, pull body positions back into objects, then dispatch
    // trigger enter / stay / exit and collision enter to the behaviours of each
    // collider's object (and of its body's object when that is another one).
    // The liveness every such call may count on is stated at the callbacks
    // (Component, core.h); the dispatch checks it before each call, since any
    // call may remove anything.
    void step(float dt);
    size_t bodyCount() const;
    size_t overlapCount() const;
    // Box2D's contacts now touching (sensor overlaps included).
    size_t touchingContacts() const;

    // For benchmarks. Timing: each step's time and Box2D's part of it, by the
    // steady clock, summed while on (Box2D's own profile timers are compiled
    // out). A trace records every call into Box2D from now on; every world
    // made while recordNewWorlds is given a list gets a trace of its own there.
    struct Times {
        double stepSeconds = 0, worldSeconds = 0;
        long steps = 0;
    };
    void setTiming(bool on);
    const Times& times() const;
    void setTrace(std::shared_ptr<PhysicsTrace> t);
    static void recordNewWorlds(std::vector<std::shared_ptr<PhysicsTrace>>* into);
    // Registration (called by Body / Collider).
    void addBody(Body* b);
    // Its colliders lose their fixtures and their contacts (silently: no
    // exits) and look for a body again at the next step.
    void removeBody(Body* b);
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    // Velocity of a registered body (its pending one before it is).
    Vec2 bodyVelocity(const Body& b) const;
    void setBodyVelocity(Body& b, Vec2 v);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
