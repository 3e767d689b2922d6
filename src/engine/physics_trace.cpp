/*
 * Plays recorded Box2D calls into a world, one switch case for each kind of op. The ids in the
 * trace index two tables of pointers, which the create ops fill and the destroy ops set back to
 * null, so ops have to run in recorded order from the first: an op on a body not yet made finds
 * null. The tables outlive a call to run(), so a caller can play a trace in consecutive ranges,
 * step by step.
 */
#include "engine/physics_trace.h"

#include <box2d/box2d.h>

namespace eng {

namespace {

// Grows the table with nulls until the id fits: id 5 on an empty table makes six places. The
// reference holds only until the same table grows again.
template <class T>
T*& slot(std::vector<T*>& v, int32_t id) {
    if (size_t(id) >= v.size()) v.resize(size_t(id) + 1, nullptr);
    return v[size_t(id)];
}

// Fills one of the caller's two shapes and points out at it, so both must live until
// CreateFixture, which makes its own copy.
void shapeOf(const PhysicsTrace::Entry& e, b2CircleShape& circle, b2PolygonShape& box, const b2Shape*& out) {
    if (e.flag == 0) {
        circle.m_p.Set(e.f[0], e.f[1]);
        circle.m_radius = e.f[2];
        out = &circle;
    } else {
        box.SetAsBox(e.f[0], e.f[1], b2Vec2(e.f[2], e.f[3]), e.f[4]);
        out = &box;
    }
}

}  // namespace

void TraceReplay::run(const PhysicsTrace& t, size_t from, size_t to) {
    using Op = PhysicsTrace::Op;
    for (size_t i = from; i < to && i < t.ops.size(); ++i) {
        const PhysicsTrace::Entry& e = t.ops[i];
        switch (e.op) {
            case Op::CreateBody: {
                b2BodyDef def;
                def.type = b2BodyType(e.flag);
                def.position.Set(e.f[0], e.f[1]);
                def.angle = e.f[2];
                def.fixedRotation = true;
                slot(bodies_, e.id) = w_.CreateBody(&def);
                break;
            }
            case Op::DestroyBody:
                if (b2Body*& b = slot(bodies_, e.id)) {
                    w_.DestroyBody(b);
                    b = nullptr;
                }
                break;
            case Op::CreateFixture: {
                b2FixtureDef fd;
                b2CircleShape circle;
                b2PolygonShape box;
                shapeOf(e, circle, box, fd.shape);
                fd.isSensor = e.on;
                // With no density a new fixture leaves the body's mass alone, so what SetMass gave
                // stays.
                fd.density = 0;
                fd.friction = 0;
                fd.filter.categoryBits = e.a;
                fd.filter.maskBits = e.b;
                slot(fixtures_, e.id) = slot(bodies_, e.body)->CreateFixture(&fd);
                break;
            }
            case Op::DestroyFixture:
                if (b2Fixture*& f = slot(fixtures_, e.id)) {
                    f->GetBody()->DestroyFixture(f);
                    f = nullptr;
                }
                break;
            case Op::Reshape: {
                // The fixture keeps its shape object: the casts below are unchecked, so flag must
                // match the kind it was created with.
                b2Shape* s = slot(fixtures_, e.id)->GetShape();
                if (e.flag == 0) {
                    auto* c = static_cast<b2CircleShape*>(s);
                    c->m_p.Set(e.f[0], e.f[1]);
                    c->m_radius = e.f[2];
                } else {
                    static_cast<b2PolygonShape*>(s)->SetAsBox(e.f[0], e.f[1], b2Vec2(e.f[2], e.f[3]), e.f[4]);
                }
                break;
            }
            case Op::SetTransform: slot(bodies_, e.id)->SetTransform(b2Vec2(e.f[0], e.f[1]), e.f[2]); break;
            case Op::SetEnabled: slot(bodies_, e.id)->SetEnabled(e.on); break;
            case Op::SetType: slot(bodies_, e.id)->SetType(b2BodyType(e.flag)); break;
            case Op::SetFixedRotation: slot(bodies_, e.id)->SetFixedRotation(e.on); break;
            case Op::SetDamping: slot(bodies_, e.id)->SetLinearDamping(e.f[0]); break;
            case Op::SetBullet: slot(bodies_, e.id)->SetBullet(e.on); break;
            case Op::SetMass: {
                b2MassData md;
                md.mass = e.f[0];
                md.center.SetZero();
                md.I = e.f[1];
                slot(bodies_, e.id)->SetMassData(&md);
                break;
            }
            case Op::SetVelocity: slot(bodies_, e.id)->SetLinearVelocity(b2Vec2(e.f[0], e.f[1])); break;
            case Op::ApplyForce: slot(bodies_, e.id)->ApplyForceToCenter(b2Vec2(e.f[0], e.f[1]), true); break;
            case Op::SetSensor: slot(fixtures_, e.id)->SetSensor(e.on); break;
            case Op::SetFilter: {
                b2Filter f;
                f.categoryBits = e.a;
                f.maskBits = e.b;
                slot(fixtures_, e.id)->SetFilterData(f);
                break;
            }
            // The trace holds only dt; the iteration counts are fixed here and must equal those of
            // the recorded world for the same work.
            case Op::Step: w_.Step(e.f[0], 8, 3); break;
        }
    }
}

size_t TraceReplay::liveBodies() const {
    size_t n = 0;
    for (b2Body* b : bodies_) n += b ? 1 : 0;
    return n;
}

}  // namespace eng
