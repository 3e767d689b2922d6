// Physics over Box2D 2.4. Scene units are Box2D metres, degrees become radians.
//
// Bodies and colliders live in tables owned by Physics; Box2D fixtures carry an
// index into the collider table (plus one, so zero means "not ours"). The
// contact listener appends begin/end records and nothing else; after the step
// the records are turned into callbacks, with every party re-checked through
// its Ref before each call, because callbacks may destroy anything.
#include "engine/physics.h"

#include "engine/physics_trace.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

namespace eng {

namespace {

// How many entries ahead a pass asks for the memory its entries point at.
constexpr int kAhead = 8;
void prefetchBlock(const void* p, int lines) {
    if (!p) return;
    for (int k = 0; k < lines; ++k) __builtin_prefetch(static_cast<const char*>(p) + 64 * k);
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kEps = 1e-5f;
constexpr float kMinExtent = 1e-3f;  // Box2D dislikes shapes of no size

Vec2 rotate(Vec2 v, float rad) {
    float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool near(float a, float b) { return std::fabs(a - b) <= kEps * std::max(1.0f, std::fabs(a)); }
bool near(Vec2 a, Vec2 b) { return near(a.x, b.x) && near(a.y, b.y); }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType toB2(BodyKind k) {
    switch (k) {
        case BodyKind::Dynamic: return b2_dynamicBody;
        case BodyKind::Kinematic: return b2_kinematicBody;
        case BodyKind::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

uint64_t pairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
}
int keyFirst(uint64_t k) { return int(uint32_t(k >> 32)); }
int keySecond(uint64_t k) { return int(uint32_t(k & 0xffffffffu)); }

// Shape of a collider in the frame of the b2Body it hangs on.
struct Geometry {
    Collider::Shape shape = Collider::Shape::Circle;
    Vec2 centre;
    float radius = 0;
    Vec2 half;
    float angle = 0;  // radians, box only
    bool operator==(const Geometry& o) const {
        return shape == o.shape && near(centre, o.centre) && near(radius, o.radius) && near(half, o.half) &&
               near(angle, o.angle);
    }
};

// A collider's own inputs to its shape, as last worked out. The rest (which
// objects sit above it, their poses, the positions below its body's object)
// is covered by the objects' stamps.
struct OwnShape {
    Collider::Shape shape = Collider::Shape::Circle;
    float radius = 0;
    Vec2 size, offset;
    explicit OwnShape(const Collider& c) : shape(c.shape), radius(c.radius), size(c.size), offset(c.offset) {}
    OwnShape() = default;
    bool operator==(const OwnShape&) const = default;
};

}  // namespace

struct Physics::Impl : public b2ContactListener {
    // The fields every step reads come first, so that a pass over the table
    // touches as few lines as it can; what a change needs comes after.
    struct BodyEntry {
        bool used = false;
        bool enabled = true;
        bool massDirty = true;
        bool fixedRotation = true, bullet = false;
        BodyKind kind = BodyKind::Dynamic;
        int ownerCollider = -1;  // own static body of this collider
        // The component, read only while `used`: it leaves the table (at its
        // removal or its object's) before it is deleted, and reads dead from
        // its destroy() on. None for a collider's own static body.
        Body* raw = nullptr;
        GameObject* object = nullptr;  // raw's, read only in the step that found raw alive
        b2Body* b = nullptr;
        uint64_t liveAt = 0;     // the step whose sync found it alive and enabled
        uint64_t massDueAt = 0;  // the step that listed it in massDue
        uint64_t seenAt = 0;     // its object's transform clock when last synced or written back
        Vec2 seenLocal;          // and its local plane position then
        Vec2 lastPos;
        float lastRot = 0;    // degrees, what we last wrote or read
        b2Vec2 before{0, 0};  // where Box2D had it as the step began
        float angleBefore = 0;
        // What was last pushed into Box2D, to notice field changes.
        float mass = -1, damping = -1;
        Ref<GameObject> obj;
        std::vector<int> cols;  // the colliders hanging on it
    };
    struct ColliderEntry {
        bool used = false;
        bool filterOn = true;
        bool sensor = true;
        bool direct = false;  // no fixture: tested by hand
        bool active = false;
        bool attachKnown = false;             // its attachment holds while its objects stay the same
        uint16_t category = 0, maskBits = 0;  // the filter as last set
        int body = -1;                        // index into bodies, -1: not yet attached
        // The component, read only while `used` (as BodyEntry::raw).
        Collider* raw = nullptr;
        // When its shape, attachment and activeness were last worked out (on
        // its scene's transform clock), against which body's object, from
        // which sizes; and whether it was active then.
        uint64_t seenAt = 0;
        const GameObject* seenBody = nullptr;
        OwnShape seenShape;
        b2Fixture* fix = nullptr;
        Geometry geo;
        uint64_t filterOnAt = 0;       // the step its filter was switched back on
        uint32_t gen = 0;              // which registration holds the slot
        std::vector<int> partners;     // direct: what it overlapped at the last test
        std::vector<int> overlapping;  // the other side of each of its overlaps
        // Calls that no component of a target of its contacts (its object,
        // its body's object) heard when last delivered. An object's
        // components are only ever added to, and a component that stops
        // hearing a call never hears it again, so the calls stay unheard
        // while the object holds the same number of components.
        struct Deaf {
            const GameObject* obj = nullptr;
            size_t components = 0;
            uint8_t calls = 0;
        };
        Deaf deaf[2];
    };
    // Begin or end of a pair, naming each side's slot and registration (a
    // slot freed by a callback may be taken again before the record is read).
    struct Record {
        bool begin;
        int a, b;
        uint32_t ga = 0, gb = 0;
    };

    b2World world{b2Vec2(0, 0)};
    std::vector<BodyEntry> bodies;
    std::vector<ColliderEntry> colliders;
    std::vector<int> freeBodies, freeColliders;
    std::vector<Record> records;
    uint32_t nextGen = 0;
    Record record(bool begin, int a, int b) const {
        if (a > b) std::swap(a, b);
        return {begin, a, b, colliders[size_t(a)].gen, colliders[size_t(b)].gen};
    }
    std::vector<int> directs;  // attached direct colliders, this step
    uint16_t directMask = 0;   // what any of them looks for
    uint16_t everLookedFor = 0;
    // Box2D looks for new pairs as a step starts only after a fixture was
    // made, a body moved by hand or switched on; a filter switched back on
    // alone waits for the pair search at the end of the step.
    bool newContacts = false;
    uint64_t stepNo = 0;
    // Pairs now overlapping, in the order they began (removed ones leave a
    // hole until the next compaction), and where each sits.
    struct Overlap {
        uint64_t key;
        uint64_t beganAt;  // dispatch number
        bool live;
    };
    std::vector<Overlap> overlaps;
    std::unordered_map<uint64_t, size_t> overlapIndex;
    size_t overlapHoles = 0;
    uint64_t dispatchNo = 0;
    bool suppress = false;  // removal in progress: contacts vanish silently
    bool timing = false;
    Physics::Times times;

    Impl() {
        world.SetContactListener(this);
        // Objects are moved by hand between steps; a sleeping body would miss
        // the contacts that follow.
        world.SetAllowSleeping(false);
    }
    ~Impl() override { world.SetContactListener(nullptr); }

    static int handleOf(b2Fixture* f) { return int(f->GetUserData().pointer) - 1; }

    // Every call that changes the Box2D world goes through these, so that a
    // trace (physics_trace.h) sees each one, in order.
    std::shared_ptr<PhysicsTrace> traceHeld;
    PhysicsTrace* trace = nullptr;
    using Op = PhysicsTrace::Op;
    PhysicsTrace::Entry* note(Op op, const void* p) { return trace ? &trace->add(op, trace->idOf(p)) : nullptr; }
    b2Body* createBody(const b2BodyDef& def) {
        b2Body* b = world.CreateBody(&def);
        if (trace) {
            auto& e = trace->add(Op::CreateBody, trace->fresh(b));
            e.flag = uint8_t(def.type);
            e.f[0] = def.position.x;
            e.f[1] = def.position.y;
            e.f[2] = def.angle;
        }
        return b;
    }
    void destroyBody(b2Body* b) {
        note(Op::DestroyBody, b);
        world.DestroyBody(b);
    }
    b2Fixture* createFixture(b2Body* b, const b2FixtureDef& fd, const Geometry& g) {
        b2Fixture* f = b->CreateFixture(&fd);
        if (trace) {
            auto& e = trace->add(Op::CreateFixture, trace->fresh(f));
            e.body = trace->idOf(b);
            e.on = fd.isSensor;
            e.a = fd.filter.categoryBits;
            e.b = fd.filter.maskBits;
            noteGeometry(e, g);
        }
        return f;
    }
    static void noteGeometry(PhysicsTrace::Entry& e, const Geometry& g) {
        if (g.shape == Collider::Shape::Circle) {
            e.flag = 0;
            e.f[0] = g.centre.x;
            e.f[1] = g.centre.y;
            e.f[2] = g.radius;
        } else {
            e.flag = 1;
            e.f[0] = g.half.x;
            e.f[1] = g.half.y;
            e.f[2] = g.centre.x;
            e.f[3] = g.centre.y;
            e.f[4] = g.angle;
        }
    }
    void destroyFixture(b2Body* b, b2Fixture* f) {
        if (auto* e = note(Op::DestroyFixture, f)) e->body = trace->idOf(b);
        b->DestroyFixture(f);
    }
    void setTransform(b2Body* b, b2Vec2 p, float a) {
        b->SetTransform(p, a);
        if (auto* e = note(Op::SetTransform, b)) {
            e->f[0] = p.x;
            e->f[1] = p.y;
            e->f[2] = a;
        }
    }
    void setEnabled(b2Body* b, bool on) {
        if (auto* e = note(Op::SetEnabled, b)) e->on = on;
        b->SetEnabled(on);
    }
    void setType(b2Body* b, b2BodyType t) {
        if (auto* e = note(Op::SetType, b)) e->flag = uint8_t(t);
        b->SetType(t);
    }
    void setFixedRotation(b2Body* b, bool on) {
        if (auto* e = note(Op::SetFixedRotation, b)) e->on = on;
        b->SetFixedRotation(on);
    }
    void setDamping(b2Body* b, float d) {
        if (auto* e = note(Op::SetDamping, b)) e->f[0] = d;
        b->SetLinearDamping(d);
    }
    void setBullet(b2Body* b, bool on) {
        if (auto* e = note(Op::SetBullet, b)) e->on = on;
        b->SetBullet(on);
    }
    void setMass(b2Body* b, const b2MassData& md) {
        if (auto* e = note(Op::SetMass, b)) {
            e->f[0] = md.mass;
            e->f[1] = md.I;
        }
        b->SetMassData(&md);
    }
    void setVelocity(b2Body* b, b2Vec2 v) {
        if (auto* e = note(Op::SetVelocity, b)) {
            e->f[0] = v.x;
            e->f[1] = v.y;
        }
        b->SetLinearVelocity(v);
    }
    void applyForce(b2Body* b, b2Vec2 f) {
        if (auto* e = note(Op::ApplyForce, b)) {
            e->f[0] = f.x;
            e->f[1] = f.y;
        }
        b->ApplyForceToCenter(f, true);
    }
    void setSensor(b2Fixture* f, bool on) {
        if (auto* e = note(Op::SetSensor, f)) e->on = on;
        f->SetSensor(on);
    }
    void setFilter(b2Fixture* fx, const b2Filter& f) {
        if (auto* e = note(Op::SetFilter, fx)) {
            e->a = f.categoryBits;
            e->b = f.maskBits;
        }
        fx->SetFilterData(f);
    }
    void stepWorld(float dt) {
        if (trace) {
            trace->add(Op::Step, -1).f[0] = dt;
            trace->stepEnds.push_back(trace->ops.size());
        }
        world.Step(dt, 8, 3);
    }

    // The component of a slot in use, while it is alive.
    static Body* bodyOf(const BodyEntry& be) { return be.raw && be.raw->alive() ? be.raw : nullptr; }
    static Collider* colliderOf(const ColliderEntry& ce) { return ce.raw && ce.raw->alive() ? ce.raw : nullptr; }
    // Its object, while alive: a body's is its component's (they live and
    // die together), so only a collider's own static body reads its Ref.
    static GameObject* objOf(const BodyEntry& be) {
        if (!be.raw) return be.obj.get();
        return be.raw->alive() ? be.raw->go() : nullptr;
    }

    // The slot of a registered body or collider, or -1. A component keeps the
    // number of its slot, but a freed slot goes to the next one registered, so
    // the number alone proves nothing: the slot must be in use and still name
    // this component. Every look-up by component goes through here.
    int slotOf(const Body* b) const {
        int i = b ? b->id_ : -1;
        return bodyInUse(i) && bodies[size_t(i)].raw == b ? i : -1;
    }
    int slotOf(const Collider* c) const {
        int h = c ? c->id_ : -1;
        return colliderInUse(h) && colliders[size_t(h)].raw == c ? h : -1;
    }
    // A slot number read back from a contact record or another table.
    bool bodyInUse(int i) const { return i >= 0 && i < int(bodies.size()) && bodies[size_t(i)].used; }
    bool colliderInUse(int h) const { return h >= 0 && h < int(colliders.size()) && colliders[size_t(h)].used; }

    void BeginContact(b2Contact* c) override { recordContact(c, true); }
    void EndContact(b2Contact* c) override { recordContact(c, false); }
    void recordContact(b2Contact* c, bool begin) {
        if (suppress) return;
        int a = handleOf(c->GetFixtureA()), b = handleOf(c->GetFixtureB());
        if (a < 0 || b < 0) return;
        records.push_back(record(begin, a, b));
    }

    // A fresh slot: a freed one first, so the tables stay as small as the
    // most ever registered at once.
    template <class Entry>
    static int allocIn(std::vector<Entry>& table, std::vector<int>& freed) {
        if (!freed.empty()) {
            int i = freed.back();
            freed.pop_back();
            table[size_t(i)] = Entry{};
            return i;
        }
        table.emplace_back();
        return int(table.size()) - 1;
    }
    int allocBody() { return allocIn(bodies, freeBodies); }
    int allocCollider() {
        int h = allocIn(colliders, freeColliders);
        colliders[size_t(h)].gen = ++nextGen;
        return h;
    }

    b2Body* makeB2Body(GameObject& o, b2BodyType type) {
        b2BodyDef def;
        def.type = type;
        Vec3 p = o.position();
        float r = o.rotation();
        if (finite(p.xy())) def.position.Set(p.x, p.y);
        if (std::isfinite(r)) def.angle = r * kDegToRad;
        def.fixedRotation = true;
        return createBody(def);
    }

    // Drop every overlap and pending record that involves collider h.
    void forgetCollider(int h) {
        while (!colliders[size_t(h)].overlapping.empty())
            dropOverlap(pairKey(h, colliders[size_t(h)].overlapping.back()));
        if (!records.empty())
            records.erase(
                std::remove_if(records.begin(), records.end(), [h](const Record& r) { return r.a == h || r.b == h; }),
                records.end());
    }

    // Remove the fixture of collider h (and its own static body), silently.
    void detachCollider(int h) {
        ColliderEntry& ce = colliders[h];
        if (bodyInUse(ce.body)) {
            BodyEntry& be = bodies[ce.body];
            std::erase(be.cols, h);
            suppress = true;
            if (be.ownerCollider == h) {
                destroyBody(be.b);
                be = BodyEntry{};
                freeBodies.push_back(ce.body);
            } else if (ce.fix) {
                destroyFixture(be.b, ce.fix);
                dueMass(ce.body);
            }
            suppress = false;
        }
        ce.fix = nullptr;
        ce.body = -1;
        ce.partners.clear();
        forgetCollider(h);
    }

    // Is collider h still on the right b2Body? A collider of its own static
    // body looks for a Body above it (one added later, or a move under a
    // moving object); one on a Body must still sit at or under its object.
    bool attachmentHolds(int h, Collider& c) {
        const BodyEntry& be = bodies[colliders[h].body];
        if (be.ownerCollider == h) {
            return slotOf(c.attachedBody()) < 0;
        }
        GameObject* bo = objOf(be);
        for (GameObject* o = c.go(); o; o = o->parent())
            if (o == bo) return true;
        return false;
    }

    // Attach collider h to its body (or a static body of its own).
    void attach(int h, Collider& c) {
        GameObject& o = c.gameObject();
        int bi = slotOf(c.attachedBody());
        if (bi < 0) {
            bi = allocBody();
            BodyEntry& be = bodies[bi];
            be.used = true;
            be.obj = Ref<GameObject>(&o);
            be.ownerCollider = h;
            be.b = makeB2Body(o, b2_staticBody);
            be.kind = BodyKind::Static;
            be.lastPos = o.position().xy();
            be.lastRot = o.rotation();
        }
        ColliderEntry& ce = colliders[h];
        ce.body = bi;
        ce.deaf[0] = ce.deaf[1] = {};  // its body's object may be another now
        bodies[bi].cols.push_back(h);
        ce.geo = geometry(c, *objOf(bodies[bi]));
        ce.sensor = c.isTrigger;
        ce.direct = c.direct && c.isTrigger;
        ce.category = c.layer;
        ce.maskBits = c.mask;
        ce.filterOn = true;
        if (ce.direct) return;
        b2FixtureDef fd;
        b2CircleShape circle;
        b2PolygonShape box;
        shapeOf(ce.geo, circle, box, fd.shape);
        fd.isSensor = c.isTrigger;
        fd.density = 0;  // mass comes from Body::mass
        fd.friction = 0;
        fd.userData.pointer = uintptr_t(h + 1);
        fd.filter.categoryBits = c.layer;
        fd.filter.maskBits = c.mask;
        ce.filterOn = true;
        ce.fix = createFixture(bodies[bi].b, fd, ce.geo);
        newContacts = true;
        dueMass(bi);
    }

    static Geometry geometry(const Collider& c, GameObject& bodyObj) {
        GameObject& o = c.gameObject();
        Geometry g;
        g.shape = c.shape;
        Vec2 bodyPos = bodyObj.position().xy();
        float bodyRot = bodyObj.rotation() * kDegToRad;
        Vec2 world = o.localToWorld(c.offset);
        g.centre = rotate(world - bodyPos, -bodyRot);
        Vec3 s = o.lossyScale();
        if (c.shape == Collider::Shape::Circle) {
            g.radius = std::max(kMinExtent, c.radius * std::fabs(s.x));
        } else {
            g.half = {std::max(kMinExtent, 0.5f * c.size.x * std::fabs(s.x)),
                      std::max(kMinExtent, 0.5f * c.size.y * std::fabs(s.y))};
            g.angle = o.rotation() * kDegToRad - bodyRot;
        }
        return g;
    }

    // Bring a fixture's shape up to date in place (keeps its contacts).
    bool reshape(ColliderEntry& ce, const Geometry& g) {
        if (ce.geo == g) return false;
        if (!finite(g.centre) || !finite(g.half) || !std::isfinite(g.radius) || !std::isfinite(g.angle))
            return false;  // keep the last good shape
        if (ce.direct) {
            ce.geo = g;  // no fixture to refresh
            return false;
        }
        if (g.shape != ce.geo.shape) return true;  // caller recreates
        b2Shape* s = ce.fix->GetShape();
        if (g.shape == Collider::Shape::Circle) {
            auto* cs = static_cast<b2CircleShape*>(s);
            cs->m_p.Set(g.centre.x, g.centre.y);
            cs->m_radius = g.radius;
        } else {
            static_cast<b2PolygonShape*>(s)->SetAsBox(g.half.x, g.half.y, b2Vec2(g.centre.x, g.centre.y), g.angle);
        }
        ce.geo = g;
        if (auto* e = note(Op::Reshape, ce.fix)) noteGeometry(*e, g);
        // Refresh the broad-phase boxes from the new shape.
        b2Body* b = ce.fix->GetBody();
        setTransform(b, b->GetPosition(), b->GetAngle());
        newContacts = true;
        return false;
    }

    void applyMass(BodyEntry& be, const Body& body) {
        if (be.b->GetType() != b2_dynamicBody) {
            // Box2D gives it no mass; a turn to dynamic (setType) asks again.
            be.mass = body.mass;
            be.massDirty = false;
            return;
        }
        b2MassData md;
        md.mass = std::max(body.mass, 1e-4f);
        md.center.SetZero();
        // A rough disc of radius 0.5 when rotation is simulated; ignored otherwise.
        md.I = body.fixedRotation ? 0.0f : md.mass * 0.125f;
        setMass(be.b, md);
        be.mass = body.mass;
        be.massDirty = false;
    }

    // Stamps of the objects above a body's object, asked of the same few
    // parents (the battle's layer) for every body and collider: each pass
    // works a parent's out once. Nothing in a sync pass stamps anything.
    struct AboveMemo {
        const GameObject* of = nullptr;
        uint64_t stamp = 0;
    };
    AboveMemo poseAbove, chainAbove;
    // Pose stamps of o and its ancestors.
    uint64_t poseChain(const GameObject* o) {
        if (o == poseAbove.of) return poseAbove.stamp;
        uint64_t s = 0;
        for (const GameObject* a = o; a; a = a->parent()) s = std::max(s, a->poseStamp());
        poseAbove = {o, s};
        return s;
    }
    // o->chainStamp() (every position counted).
    uint64_t wholeChain(const GameObject* o) {
        if (o == chainAbove.of) return chainAbove.stamp;
        const uint64_t s = o->chainStamp();
        chainAbove = {o, s};
        return s;
    }
    // go->chainStamp(bo), the parents' share from the memo.
    uint64_t colliderStamp(const GameObject* go, const GameObject* bo) {
        uint64_t s = 0;
        const GameObject* o = go;
        for (; o && o != bo; o = o->parent()) s = std::max(s, std::max(o->poseStamp(), o->positionStamp()));
        if (!o) return s;  // the body is not above it: every position counted
        s = std::max(s, o->poseStamp());
        const GameObject* up = o->parent();
        return up ? std::max(s, poseChain(up)) : s;
    }

    // bo stands at or above go, and nothing that can move or reshape a
    // collider of go hanging on bo (as colliderStamp) stamped after `at`.
    bool unchangedBelow(const GameObject* go, const GameObject* bo, uint64_t at) {
        const GameObject* o = go;
        for (; o && o != bo; o = o->parent())
            if (o->poseStamp() > at || o->positionStamp() > at) return false;
        if (!o || o->poseStamp() > at) return false;
        const GameObject* up = o->parent();
        return !up || poseChain(up) <= at;
    }

    // Bodies whose mass is to be pushed once the colliders are synced (a
    // fixture made or removed changes it too).
    std::vector<int> massDue;
    void dueMass(int i) {
        BodyEntry& be = bodies[size_t(i)];
        be.massDirty = true;
        if (be.ownerCollider < 0 && be.massDueAt != stepNo) {
            be.massDueAt = stepNo;
            massDue.push_back(i);
        }
    }

    // Each body's activeness, fields and hand moves, then what waits for the
    // step (its velocity, its force, where it stands as the step begins): one
    // pass, so each body's memory is read once before the step.
    void syncBodies() {
        chainAbove = {};
        massDue.clear();
        const int n = int(bodies.size());
        for (int i = 0; i < n; ++i) {
            if (i + kAhead < n) {
                const BodyEntry& next = bodies[size_t(i + kAhead)];
                prefetchBlock(next.raw, 2);
                prefetchBlock(next.object, 1);
                prefetchBlock(next.b, 2);
            }
            BodyEntry& be = bodies[size_t(i)];
            if (!be.used) continue;
            GameObject* o = objOf(be);
            if (!o) continue;  // removed; its entry goes at the flush
            Body* body = be.ownerCollider < 0 ? bodyOf(be) : nullptr;
            if (be.ownerCollider < 0 && !body) continue;
            syncBody(i, be, *o, body);
            if (body) takePending(i, be, *body);
        }
    }
    void syncBody(int i, BodyEntry& be, GameObject& obj, Body* body) {
        GameObject* o = &obj;
        // Nothing above it stamped since it was last seen, nor its own
        // pose, and its plane position as it was: it stands where it
        // stood, as active as it was. (Its depth may change every step,
        // the battle's layer sorts by it; Box2D never sees it.)
        const GameObject* up = o->parent();
        const Vec2 local = o->localPosition().xy();
        const bool moved = be.seenAt == 0 || o->poseStamp() > be.seenAt || (up && wholeChain(up) > be.seenAt) ||
                           !(local.x == be.seenLocal.x && local.y == be.seenLocal.y);
        be.seenAt = transformClock();
        be.seenLocal = local;
        float r = be.lastRot;  // the world rotation (as rotation()), on the same walk
        bool on = be.enabled;
        if (moved) {
            r = 0;
            on = true;
            for (const GameObject* a = o; a; a = a->parent()) {
                if (!a->alive() || !a->activeSelf()) on = false;
                r += a->localRotation();
            }
        }
        if (on != be.enabled) {
            setEnabled(be.b, on);  // ends its contacts (recorded as ends)
            if (on) newContacts = true;
            be.enabled = on;
        }
        if (!on) return;
        if (body) {
            be.liveAt = stepNo;
            if (body->kind != be.kind) {
                setType(be.b, toB2(body->kind));
                be.kind = body->kind;
                dueMass(i);
            }
            if (body->fixedRotation != be.fixedRotation) {
                setFixedRotation(be.b, body->fixedRotation);
                be.fixedRotation = body->fixedRotation;
                dueMass(i);
            }
            if (body->linearDamping != be.damping) {
                setDamping(be.b, body->linearDamping);
                be.damping = body->linearDamping;
            }
            if (body->bullet != be.bullet) {
                setBullet(be.b, body->bullet);
                be.bullet = body->bullet;
            }
            if (body->mass != be.mass) dueMass(i);
        }
        if (!moved) return;
        Vec2 p = o->position().xy();
        if (!finite(p) || !std::isfinite(r)) return;  // Box2D must never see NaN
        if (!near(p, be.lastPos) || !near(r, be.lastRot)) {
            setTransform(be.b, b2Vec2(p.x, p.y), r * kDegToRad);
            newContacts = true;
            be.lastPos = p;
            be.lastRot = r;
        }
    }
    // Nothing before the step moves a body after its sync (a reshape puts
    // it where it stands), and a velocity or force commutes with the mass,
    // whose centre stays at the body's origin.
    void takePending(int i, BodyEntry& be, Body& body) {
        be.before = be.b->GetPosition();
        be.angleBefore = be.b->GetAngle();
        if (be.massDirty) dueMass(i);
        if (body.hasPendingVelocity_) {
            if (finite(body.pendingVelocity_))
                setVelocity(be.b, b2Vec2(body.pendingVelocity_.x, body.pendingVelocity_.y));
            body.hasPendingVelocity_ = false;
        }
        if (body.pendingForce_.x != 0 || body.pendingForce_.y != 0) {
            if (be.enabled && finite(body.pendingForce_))
                applyForce(be.b, b2Vec2(body.pendingForce_.x, body.pendingForce_.y));
            body.pendingForce_ = {};
        }
    }

    // Each collider's attachment, shape, sensor flag and filter. A collider
    // whose sizes are as they were and whose objects stamped nothing since
    // (but its body's object moving), and that no new body may have claimed,
    // is known to hang on the same body in the same shape, as active as it
    // was, and only its flags are looked at.
    void syncColliders() {
        poseAbove = {};
        directs.clear();
        directMask = 0;
        // What the direct colliders may test against, gathered on this pass:
        // those of the layers any of them ever looked for (a new layer looked
        // for sends it round the table once more).
        directTargets.clear();
        const uint16_t lookedFor = everLookedFor;
        const int n = int(colliders.size());
        for (int h = 0; h < n; ++h) {
            // The components and objects lie all over memory: ask for those a
            // few entries on while this one is worked (the table itself is
            // read in order, which the hardware sees to).
            if (h + kAhead < n) prefetchBlock(colliders[size_t(h + kAhead)].raw, 2);
            if (h + kAhead / 2 < n)
                if (const Collider* c = colliders[size_t(h + kAhead / 2)].raw) prefetchBlock(c->go(), 1);
            if (!colliders[size_t(h)].used) continue;  // a freed slot
            syncCollider(h);
            const ColliderEntry& ce = colliders[size_t(h)];
            if (ce.used && ce.body >= 0 && (ce.category & lookedFor)) directTargets.push_back(h);
        }
        everLookedFor |= directMask;
        if (directMask & ~lookedFor) {
            directTargets.clear();
            for (int h = 0; h < int(colliders.size()); ++h) {
                const ColliderEntry& ce = colliders[size_t(h)];
                if (ce.used && ce.body >= 0 && (ce.category & directMask)) directTargets.push_back(h);
            }
        }
    }
    // The common case first, kept small: a collider nothing has changed.
    void syncCollider(int h) {
        ColliderEntry& ce = colliders[size_t(h)];
        if (!ce.used) return;
        Collider* c = colliderOf(ce);
        if (!c) return;  // (a component lives exactly as long as its object)
        GameObject* go = c->go();
        const bool wantDirect = c->direct && c->isTrigger;
        const OwnShape& was = ce.seenShape;
        // The body's object as last worked out stands on go's chain with no
        // stamp on the way since: it is the body's object still, alive (go
        // is), and its entry need not be read.
        const bool same = ce.body >= 0 && ce.attachKnown && ce.direct == wantDirect && c->shape == was.shape &&
                          c->radius == was.radius && c->size == was.size && c->offset == was.offset &&
                          unchangedBelow(go, ce.seenBody, ce.seenAt);
        if (!same) {
            const GameObject* bo = bodyInUse(ce.body) ? objOf(bodies[size_t(ce.body)]) : nullptr;
            if (!rework(h, *c, bo, wantDirect)) return;
        }
        syncFlags(h, *c);
    }

    // Its attachment and shape worked out again; false when it hangs on
    // nothing live.
    [[gnu::noinline]] bool rework(int h, Collider& c, const GameObject* bo, bool wantDirect) {
        ColliderEntry& ce = colliders[size_t(h)];
        GameObject* go = c.go();
        const uint64_t now = transformClock();
        bool changed = !bo || bo != ce.seenBody || colliderStamp(go, bo) > ce.seenAt || !(OwnShape(c) == ce.seenShape);
        if (changed) {
            ce.active = go->activeInHierarchy();
            ce.seenAt = now;
            ce.seenShape = OwnShape(c);
        }
        if (!bo || changed || !ce.attachKnown || ce.direct != wantDirect) {
            if (ce.body >= 0 && (!attachmentHolds(h, c) || ce.direct != wantDirect)) detachCollider(h);
            if (colliders[h].body < 0) attach(h, c);
            colliders[h].attachKnown = true;
            GameObject* nbo = objOf(bodies[colliders[h].body]);
            if (!nbo) {
                colliders[h].seenBody = nullptr;  // found on no chain: worked out again next step
                return false;
            }
            if (nbo != bo) changed = true;
            colliders[h].seenBody = nbo;
            if (changed) {
                Geometry g = geometry(c, *nbo);
                if (reshape(colliders[h], g)) {  // shape kind changed: make it anew
                    detachCollider(h);
                    attach(h, c);
                }
            }
        }
        return true;
    }

    // Its sensor flag and filter, and whether it is direct.
    void syncFlags(int h, const Collider& c) {
        ColliderEntry& ce2 = colliders[size_t(h)];
        if (c.isTrigger != ce2.sensor && ce2.fix) {
            setSensor(ce2.fix, c.isTrigger);
            ce2.sensor = c.isTrigger;
        }
        bool on = c.enabled && ce2.active;
        if (on != ce2.filterOn) {
            b2Filter f;
            f.categoryBits = c.layer;
            f.maskBits = on ? c.mask : 0;
            if (ce2.fix) setFilter(ce2.fix, f);
            ce2.category = f.categoryBits;
            ce2.maskBits = f.maskBits;
            ce2.filterOn = on;
            ce2.filterOnAt = on ? stepNo : 0;
        }
        if (ce2.direct) {
            directs.push_back(h);
            directMask |= ce2.maskBits;
        }
    }

    // Would Box2D let these two touch now, and do they? The same rules as its
    // own pairs: other b2Bodies, both enabled, one of them dynamic, each
    // filter admitting the other, and the shapes overlapping.
    static void shapeOf(const Geometry& g, b2CircleShape& circle, b2PolygonShape& box, const b2Shape*& out) {
        if (g.shape == Collider::Shape::Circle) {
            circle.m_p.Set(g.centre.x, g.centre.y);
            circle.m_radius = g.radius;
            out = &circle;
        } else {
            box.SetAsBox(g.half.x, g.half.y, b2Vec2(g.centre.x, g.centre.y), g.angle);
            out = &box;
        }
    }
    b2Vec2 worldCentre(const ColliderEntry& e) const {
        return b2Mul(bodies[size_t(e.body)].b->GetTransform(), b2Vec2(e.geo.centre.x, e.geo.centre.y));
    }
    // bCentre: b's shape centre in the world, when worked out already.
    bool touching(const ColliderEntry& a, const ColliderEntry& b, const b2Vec2* bCentre = nullptr) {
        if (a.body == b.body || !(a.maskBits & b.category) || !(a.category & b.maskBits)) return false;
        const b2Body* ba = bodies[a.body].b;
        const b2Body* bb = bodies[b.body].b;
        if (ba == bb || !ba->IsEnabled() || !bb->IsEnabled()) return false;
        if (ba->GetType() != b2_dynamicBody && bb->GetType() != b2_dynamicBody) return false;
        // Two circles plainly apart, or plainly overlapping, need no
        // distance search (most of a crowd seen from the hero is the one, an
        // enemy's sight of the hero the other); only those within a hair of
        // touching do.
        if (a.geo.shape == Collider::Shape::Circle && b.geo.shape == Collider::Shape::Circle) {
            const b2Vec2 ca(a.geo.centre.x, a.geo.centre.y);
            const b2Vec2 wb = bCentre ? *bCentre : worldCentre(b);
            const float d2 = (b2Mul(ba->GetTransform(), ca) - wb).LengthSquared();
            const float far = a.geo.radius + b.geo.radius + 1e-3f, deep = a.geo.radius + b.geo.radius - 1e-3f;
            if (d2 > far * far) return false;
            if (deep > 0 && d2 < deep * deep) return true;
        }
        b2CircleShape ca, cb;
        b2PolygonShape pa, pb;
        const b2Shape* sa = a.fix ? a.fix->GetShape() : nullptr;
        const b2Shape* sb = b.fix ? b.fix->GetShape() : nullptr;
        if (!sa) shapeOf(a.geo, ca, pa, sa);
        if (!sb) shapeOf(b.geo, cb, pb, sb);
        return b2TestOverlap(sa, 0, sb, 0, ba->GetTransform(), bb->GetTransform());
    }

    // Direct colliders against what their masks admit, where Box2D would judge
    // its own pairs (transforms as the step starts); begins and ends join the
    // same records as Box2D's, so they reach behaviours the same way.
    std::vector<int> directTargets, nowTouching;
    std::vector<b2Vec2> targetCentres;
    void senseDirect() {
        if (directs.empty()) return;
        // The few targets' centres once, not once for every collider looking.
        targetCentres.resize(directTargets.size());
        for (size_t i = 0; i < directTargets.size(); ++i)
            targetCentres[i] = worldCentre(colliders[size_t(directTargets[i])]);
        for (int w : directs) {
            ColliderEntry& we = colliders[w];
            nowTouching.clear();
            for (size_t i = 0; i < directTargets.size(); ++i) {
                const int t = directTargets[i];
                if (!(colliders[t].category & directMask)) continue;     // looked for once, not now
                if (t == w || (colliders[t].direct && t < w)) continue;  // a direct pair once
                if (!touching(we, colliders[t], &targetCentres[i])) continue;
                const bool paired = overlapsNow(w, t);
                if (!newContacts && (we.filterOnAt == stepNo || colliders[t].filterOnAt == stepNo) && !paired)
                    continue;  // as Box2D would: not yet paired
                nowTouching.push_back(t);
                if (!paired) records.push_back(record(true, w, t));
            }
            for (int p : we.partners)
                if (std::find(nowTouching.begin(), nowTouching.end(), p) == nowTouching.end() && overlapsNow(w, p))
                    records.push_back(record(false, w, p));
            we.partners.swap(nowTouching);
        }
    }

    void applyPending() {
        for (int i : massDue) {
            BodyEntry& be = bodies[size_t(i)];
            if (!be.used || be.ownerCollider >= 0) continue;
            if (Body* body = bodyOf(be))
                if (be.massDirty) applyMass(be, *body);
        }
        massDue.clear();
    }

    // A root at the origin, unturned and unscaled (the battle's layer): its
    // local plane is the world's.
    static bool plain(const GameObject& o) {
        const Vec3& p = o.localPosition();
        const Vec3& sc = o.localScale();
        return !o.parent() && p.x == 0 && p.y == 0 && o.localRotation() == 0 && sc.x == 1 && sc.y == 1;
    }

    // Whether the parent last asked about is plain (the same for every body
    // of the layer), and whether a body stands on its chain.
    struct {
        const GameObject* of = nullptr;
        bool plain = false;
        bool bodyAbove = false;
    } plainKnown;
    static bool bodyAt(const GameObject* o) {
        for (; o; o = o->parent())
            for (const auto& comp : o->components())
                if (comp->alive() && typeid(*comp) == typeid(Body)) return true;
        return false;
    }

    // Bodies below another body, written once every body above them is: a
    // local position worked out against a parent that moves later in the
    // same write-back would be off by the parent's move.
    struct Nested {
        int depth;
        size_t entry;
    };
    std::vector<Nested> nested;

    void writeBack() {
        plainKnown = {};
        nested.clear();
        const size_t n = bodies.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) prefetchBlock(bodies[i + kAhead].b, 1);
            BodyEntry& be = bodies[i];
            // Alive and enabled at this step's sync, with no game code run
            // since: the entry's copies of its fields hold.
            if (!be.used || be.ownerCollider >= 0 || !be.enabled || be.liveAt != stepNo) continue;
            if (be.kind == BodyKind::Static) continue;
            const b2Vec2 p = be.b->GetPosition();
            // Not moved by the step: the object still stands where it was.
            if (p == be.before && (be.fixedRotation || be.b->GetAngle() == be.angleBefore)) continue;
            GameObject* parent = be.object->parent();
            if (parent != plainKnown.of) plainKnown = {parent, parent && plain(*parent), bodyAt(parent)};
            if (plainKnown.bodyAbove) {
                int depth = 0;
                for (const GameObject* a = parent; a; a = a->parent()) ++depth;
                nested.push_back({depth, i});
                continue;
            }
            writeOne(be, p, plainKnown.plain);
        }
        if (nested.empty()) return;
        std::stable_sort(nested.begin(), nested.end(),
                         [](const Nested& a, const Nested& b) { return a.depth < b.depth; });
        for (const Nested& w : nested) {
            BodyEntry& be = bodies[w.entry];
            writeOne(be, be.b->GetPosition(), false);
        }
    }
    // Only x and y: the depth stays as it was. What Box2D holds is what the
    // object now stands at (up to rounding, which the next sync's
    // comparison allows for), so no walk reads it back.
    void writeOne(BodyEntry& be, b2Vec2 p, bool plainParent) {
        GameObject* o = be.object;
        GameObject* parent = o->parent();
        Vec2 local{p.x, p.y};
        if (parent && !plainParent) local = parent->worldToLocal(local);
        o->setLocalPosition({local.x, local.y, o->localPosition().z});
        be.seenLocal = local;
        be.lastPos = {p.x, p.y};
        if (!be.fixedRotation) {
            float world = be.b->GetAngle() / kDegToRad;
            o->setLocalRotation(world - (parent ? parent->rotation() : 0.0f));
            be.lastRot = world;
        }
        // Our own write: the next sync need not read it back.
        be.seenAt = transformClock();
    }

    // A collider fit to take part in a call right now.
    Collider* live(int h) {
        if (!colliderInUse(h)) return nullptr;
        Collider* c = colliderOf(colliders[h]);
        if (!c || !c->enabled) return nullptr;
        GameObject* o = c->go();
        if (!o || !o->activeInHierarchy()) return nullptr;
        return c;
    }

    // Do a and b overlap now? Their own lists are short but for the odd
    // collider many overlap (the hero's body, seen by every enemy).
    bool overlapsNow(int a, int b) const {
        const auto& la = colliders[size_t(a)].overlapping;
        const auto& lb = colliders[size_t(b)].overlapping;
        if (la.size() <= lb.size()) return std::find(la.begin(), la.end(), b) != la.end();
        return std::find(lb.begin(), lb.end(), a) != lb.end();
    }
    void addOverlap(uint64_t key) {
        overlapIndex[key] = overlaps.size();
        overlaps.push_back({key, dispatchNo, true});
        const int a = keyFirst(key), b = keySecond(key);
        colliders[size_t(a)].overlapping.push_back(b);
        colliders[size_t(b)].overlapping.push_back(a);
    }
    bool dropOverlap(uint64_t key) {
        auto it = overlapIndex.find(key);
        if (it == overlapIndex.end()) return false;
        overlaps[it->second].live = false;
        overlapIndex.erase(it);
        ++overlapHoles;
        const int a = keyFirst(key), b = keySecond(key);
        auto drop = [](std::vector<int>& v, int x) {
            auto at = std::find(v.begin(), v.end(), x);
            if (at != v.end()) {
                *at = v.back();
                v.pop_back();
            }
        };
        drop(colliders[size_t(a)].overlapping, b);
        drop(colliders[size_t(b)].overlapping, a);
        return true;
    }
    void compactOverlaps() {
        if (overlapHoles < 64 || overlapHoles * 2 < overlaps.size()) return;
        size_t w = 0;
        for (size_t r = 0; r < overlaps.size(); ++r)
            if (overlaps[r].live) {
                overlaps[w] = overlaps[r];
                overlapIndex[overlaps[w].key] = w;
                ++w;
            }
        overlaps.resize(w);
        overlapHoles = 0;
    }

    enum class Call { Enter, Stay, Exit, Collide };

    // Not removed (it may be hidden: an exit still names it).
    Collider* existing(int h) {
        if (!colliderInUse(h)) return nullptr;
        Collider* c = colliderOf(colliders[h]);
        return c && c->go() && c->go()->alive() ? c : nullptr;
    }

    // Deliver one call to every behaviour of `self`'s object and of its body's
    // object, each receiving `otherH`'s collider. An exit reaches the side
    // still there even when the other side was just hidden or switched off.
    // Objects and components are deleted only at the flush, never during a
    // dispatch, so the raw pointers here stay valid; what a callback removes
    // shows as !alive() and is skipped from the next call on.
    void deliver(int selfH, int otherH, Call what) {
        Collider* self = live(selfH);
        Collider* other = what == Call::Exit ? existing(otherH) : live(otherH);
        if (self && other) deliverTo(selfH, self, other, what);
    }
    // Both ways, each side live. The second side's check is the first's
    // when no call came between (the usual stay: one side hears nothing).
    void deliverBoth(int a, int b, Call what) {
        Collider* ca = live(a);
        Collider* cb = ca ? live(b) : nullptr;
        if (!ca || !cb) return;
        if (deliverTo(a, ca, cb, what)) {
            ca = live(a);
            cb = live(b);
            if (!ca || !cb) return;
        }
        deliverTo(b, cb, ca, what);
    }
    // Says whether any behaviour was called.
    bool deliverTo(int selfH, Collider* self, Collider* other, Call what) {
        bool called = false;
        GameObject* targets[2] = {self->go(), nullptr};
        int bi = colliders[selfH].body;
        if (bodyInUse(bi))
            if (GameObject* bo = objOf(bodies[bi]))
                if (bo != targets[0]) targets[1] = bo;
        const uint8_t bit = what == Call::Enter  ? Component::kHearsEnter
                            : what == Call::Stay ? Component::kHearsStay
                            : what == Call::Exit ? Component::kHearsExit
                                                 : Component::kHearsCollide;
        // Only a call can remove anything: the parties are checked before
        // each object and after each call.
        for (int t = 0; t < 2; ++t) {
            GameObject* o = targets[t];
            if (!o) continue;
            // Before any call, the caller's check still holds. (A component
            // lives exactly as long as its object: self's object is alive
            // while self is.)
            if ((called || t > 0) && (!self->alive() || !other->alive() || (t > 0 && !o->alive()))) return called;
            const size_t n = o->components().size();  // not those added meanwhile
            {
                const ColliderEntry::Deaf& d = colliders[size_t(selfH)].deaf[t];
                if (d.obj == o && d.components == n && (d.calls & bit)) continue;
            }
            bool heard = false;
            for (size_t k = 0; k < n; ++k) {
                Component* comp = o->components()[k].get();
                if (!comp->hears(bit)) continue;
                if (!comp->alive() || !comp->enabled) {
                    heard = true;  // may hear it once enabled
                    continue;
                }
                called = true;
                switch (what) {
                    case Call::Enter: comp->onTriggerEnter(*other); break;
                    case Call::Stay: comp->onTriggerStay(*other); break;
                    case Call::Exit: comp->onTriggerExit(*other); break;
                    case Call::Collide: comp->onCollisionEnter(*other); break;
                }
                if (!self->alive() || !other->alive() || (t > 0 && !o->alive())) return called;
                heard |= comp->hears(bit);
            }
            if (!heard) {
                // Read again: a call may have grown the table.
                ColliderEntry::Deaf& d = colliders[size_t(selfH)].deaf[t];
                if (d.obj != o || d.components != n) d = {o, n, 0};
                d.calls |= bit;
            }
        }
        return called;
    }

    bool isTriggerPair(int a, int b) {
        auto sensor = [&](int h) {
            Collider* c = colliderOf(colliders[h]);
            return c ? c->isTrigger : colliders[h].sensor;
        };
        return sensor(a) || sensor(b);
    }

    void dispatch() {
        ++dispatchNo;
        compactOverlaps();
        std::vector<Record> recs;
        recs.swap(records);
        for (const Record& r : recs) {
            uint64_t key = pairKey(r.a, r.b);
            if (!colliderInUse(r.a) || !colliderInUse(r.b)) continue;
            if (colliders[size_t(r.a)].gen != r.ga || colliders[size_t(r.b)].gen != r.gb) continue;  // slot taken again
            if (r.begin) {
                if (overlapIndex.count(key)) continue;
                addOverlap(key);
                Call what = isTriggerPair(r.a, r.b) ? Call::Enter : Call::Collide;
                deliverBoth(r.a, r.b, what);
            } else {
                if (!dropOverlap(key)) continue;
                if (isTriggerPair(r.a, r.b)) {
                    deliver(r.a, r.b, Call::Exit);
                    deliver(r.b, r.a, Call::Exit);
                }
            }
        }
        // Stays for the pairs that began before this step, in begin order.
        const size_t n = overlaps.size();
        for (size_t i = 0; i < n; ++i) {
            const Overlap o = overlaps[i];
            if (!o.live || o.beganAt == dispatchNo) continue;
            int a = keyFirst(o.key), b = keySecond(o.key);
            if (!isTriggerPair(a, b)) continue;
            deliverBoth(a, b, Call::Stay);
        }
    }
};

// ---------------------------------------------------------------------------
namespace {
std::vector<std::shared_ptr<PhysicsTrace>>* g_newWorldTraces = nullptr;
}

Physics::Physics() : impl_(std::make_unique<Impl>()) {
    if (g_newWorldTraces) {
        g_newWorldTraces->push_back(std::make_shared<PhysicsTrace>());
        setTrace(g_newWorldTraces->back());
    }
}
Physics::~Physics() = default;

void Physics::step(float dt) {
    Impl& m = *impl_;
    using Clock = std::chrono::steady_clock;
    Clock::time_point t0, t1, t2;
    if (m.timing) t0 = Clock::now();
    ++m.stepNo;
    m.newContacts = false;
    m.syncBodies();
    m.syncColliders();
    m.applyPending();
    m.senseDirect();
    if (m.timing) t1 = Clock::now();
    m.stepWorld(dt);
    if (m.timing) t2 = Clock::now();
    m.writeBack();
    m.dispatch();
    if (m.timing) {
        m.times.worldSeconds += std::chrono::duration<double>(t2 - t1).count();
        m.times.stepSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++m.times.steps;
    }
}

size_t Physics::bodyCount() const { return size_t(impl_->world.GetBodyCount()); }
void Physics::setTiming(bool on) { impl_->timing = on; }
const Physics::Times& Physics::times() const { return impl_->times; }
size_t Physics::touchingContacts() const {
    size_t n = 0;
    for (const b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
    return n;
}
void Physics::setTrace(std::shared_ptr<PhysicsTrace> t) {
    impl_->traceHeld = std::move(t);
    impl_->trace = impl_->traceHeld.get();
}
void Physics::recordNewWorlds(std::vector<std::shared_ptr<PhysicsTrace>>* into) { g_newWorldTraces = into; }
size_t Physics::overlapCount() const { return impl_->overlapIndex.size(); }

void Physics::addBody(Body* b) {
    Impl& m = *impl_;
    if (m.slotOf(b) >= 0) return;  // already registered
    // A collider standing on a static body of its own may have this body
    // above it now. (One on a body stays there, as long as it sits below it;
    // one whose body goes is detached by removeBody.)
    for (const Impl::BodyEntry& e : m.bodies)
        if (e.used && e.ownerCollider >= 0) m.colliders[size_t(e.ownerCollider)].attachKnown = false;
    int i = m.allocBody();
    Impl::BodyEntry& be = m.bodies[i];
    be.used = true;
    be.raw = b;
    be.object = b->go();
    be.obj = Ref<GameObject>(b->go());
    be.b = m.makeB2Body(b->gameObject(), toB2(b->kind));
    m.setFixedRotation(be.b, b->fixedRotation);
    m.setDamping(be.b, b->linearDamping);
    m.setBullet(be.b, b->bullet);
    be.kind = b->kind;
    be.fixedRotation = b->fixedRotation;
    be.damping = b->linearDamping;
    be.bullet = b->bullet;
    be.lastPos = b->gameObject().position().xy();
    be.lastRot = b->gameObject().rotation();
    b->id_ = i;
    m.applyMass(be, *b);
    if (b->hasPendingVelocity_ && finite(b->pendingVelocity_)) {
        m.setVelocity(be.b, b2Vec2(b->pendingVelocity_.x, b->pendingVelocity_.y));
        b->hasPendingVelocity_ = false;
    }
}

void Physics::removeBody(Body* b) {
    Impl& m = *impl_;
    int i = m.slotOf(b);
    if (i < 0) return;
    // Its fixtures go with it; their colliders look for a body again next step.
    std::vector<int> cols;
    cols.swap(m.bodies[i].cols);
    for (int h : cols) {
        auto& ce = m.colliders[h];
        if (ce.used && ce.body == i) {
            ce.fix = nullptr;
            ce.body = -1;
            ce.partners.clear();
            m.forgetCollider(h);
        }
    }
    m.suppress = true;
    m.destroyBody(m.bodies[i].b);
    m.suppress = false;
    m.bodies[i] = Impl::BodyEntry{};
    m.freeBodies.push_back(i);
    b->id_ = -1;
}

void Physics::addCollider(Collider* c) {
    Impl& m = *impl_;
    if (m.slotOf(c) >= 0) return;  // already registered
    int h = m.allocCollider();
    auto& ce = m.colliders[h];
    ce.used = true;
    ce.raw = c;
    c->id_ = h;
    // The fixture is made at the next step, when the object's whole template
    // (its body, its scale) has been set up.
}

void Physics::removeCollider(Collider* c) {
    Impl& m = *impl_;
    int h = m.slotOf(c);
    if (h < 0) return;
    m.detachCollider(h);
    m.colliders[h] = Impl::ColliderEntry{};
    m.freeColliders.push_back(h);
    c->id_ = -1;
}

// ---------------------------------------------------------------------------
Vec2 Physics::bodyVelocity(const Body& b) const {
    const Impl& m = *impl_;
    int i = m.slotOf(&b);
    if (i >= 0 && !b.hasPendingVelocity_) {
        b2Vec2 v = m.bodies[size_t(i)].b->GetLinearVelocity();
        return {v.x, v.y};
    }
    return b.hasPendingVelocity_ ? b.pendingVelocity_ : Vec2{};
}

void Physics::setBodyVelocity(Body& b, Vec2 v) {
    if (!finite(v)) return;
    Impl& m = *impl_;
    if (int i = m.slotOf(&b); i >= 0) {
        m.setVelocity(m.bodies[size_t(i)].b, b2Vec2(v.x, v.y));
        b.hasPendingVelocity_ = false;
        return;
    }
    b.pendingVelocity_ = v;
    b.hasPendingVelocity_ = true;
}

void Body::addForce(Vec2 f) { pendingForce_ = pendingForce_ + f; }
Vec2 Body::velocity() const {
    if (!go()) return hasPendingVelocity_ ? pendingVelocity_ : Vec2{};
    return gameObject().scene().physics().bodyVelocity(*this);
}
void Body::setVelocity(Vec2 v) {
    if (!go()) {
        pendingVelocity_ = v;
        hasPendingVelocity_ = true;
        return;
    }
    gameObject().scene().physics().setBodyVelocity(*this, v);
}

void PhysicsPart::awake() { joinWorld(gameObject().scene().physics()); }
void PhysicsPart::onDestroy() {
    if (go()) leaveWorld(gameObject().scene().physics());
}
void PhysicsPart::onEnterScene(Scene& s) {
    if (awoken()) joinWorld(s.physics());
}
void PhysicsPart::onLeaveScene(Scene& s) { leaveWorld(s.physics()); }

void Body::joinWorld(Physics& p) { p.addBody(this); }
void Body::leaveWorld(Physics& p) { p.removeBody(this); }
void Collider::joinWorld(Physics& p) { p.addCollider(this); }
void Collider::leaveWorld(Physics& p) { p.removeCollider(this); }

const std::string& Collider::tag() const { return gameObject().tag; }

Body* Collider::attachedBody() const {
    for (GameObject* o = go(); o; o = o->parent()) {
        if (!o->alive()) continue;
        // Body is final, so its type alone tells one (a cast searches the
        // class tree of every component on the way).
        for (const auto& comp : o->components())
            if (comp->alive() && typeid(*comp) == typeid(Body)) return static_cast<Body*>(comp.get());
    }
    return nullptr;
}

}  // namespace eng
