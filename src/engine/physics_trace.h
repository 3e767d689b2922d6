// A record of every call a physics world makes into Box2D, in order, so that
// a benchmark can replay the very same inputs into a bare b2World and time
// Box2D alone beside the game (bench/battle_bench.cpp). A world records only
// while it has a trace (Physics::setTrace, Physics::recordNewWorlds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;

namespace eng {

struct PhysicsTrace {
    enum class Op : uint8_t {
        CreateBody,        // id; flag = b2BodyType; f = x, y, angle
        DestroyBody,       // id
        CreateFixture,     // id, body; flag = 0 circle / 1 box, sensor in `on`; a, b = filter; f = shape
        DestroyFixture,    // id, body
        Reshape,           // id; flag = circle / box; f = shape (the body's boxes refreshed by a SetTransform)
        SetTransform,      // id; f = x, y, angle
        SetEnabled,        // id; on
        SetType,           // id; flag = b2BodyType
        SetFixedRotation,  // id; on
        SetDamping,        // id; f0
        SetBullet,         // id; on
        SetMass,           // id; f = mass, I (centre at the origin)
        SetVelocity,       // id; f = vx, vy
        ApplyForce,        // id; f = fx, fy (to the centre, waking it)
        SetSensor,         // id; on
        SetFilter,         // id; a = category, b = mask
        Step,              // f0 = dt (8 velocity and 3 position iterations)
    };
    struct Entry {
        Op op;
        uint8_t flag = 0;
        bool on = false;
        uint16_t a = 0, b = 0;
        int32_t id = -1, body = -1;
        // Shapes: circle centre x, y and radius; box half x, y, centre x, y, angle.
        float f[5] = {0, 0, 0, 0, 0};
    };
    std::vector<Entry> ops;
    std::vector<size_t> stepEnds;  // the index just past each Step

    size_t steps() const { return stepEnds.size(); }
    // Ops from the end of step `k - 1` (0: the start) to the end of step k.
    size_t stepBegin(size_t k) const { return k == 0 ? 0 : stepEnds[k - 1]; }

    // Recording: trace ids for Box2D's objects (a freed address gets a new id).
    int32_t fresh(const void* p) { return ids_[p] = next_++; }
    int32_t idOf(const void* p) const {
        auto it = ids_.find(p);
        return it == ids_.end() ? -1 : it->second;
    }
    void forget(const void* p) { ids_.erase(p); }
    Entry& add(Op op, int32_t id) {
        ops.push_back(Entry{});
        ops.back().op = op;
        ops.back().id = id;
        return ops.back();
    }

private:
    std::unordered_map<const void*, int32_t> ids_;
    int32_t next_ = 0;
};

// Plays a trace's ops into a world of its own, making and removing bodies
// and fixtures by trace id: the bare side of a benchmark, doing the Box2D
// work the game asked for and nothing else.
class TraceReplay {
public:
    explicit TraceReplay(b2World& w) : w_(w) {}
    void run(const PhysicsTrace& t, size_t from, size_t to);
    size_t liveBodies() const;

private:
    b2World& w_;
    std::vector<b2Body*> bodies_;
    std::vector<b2Fixture*> fixtures_;
};

}  // namespace eng
