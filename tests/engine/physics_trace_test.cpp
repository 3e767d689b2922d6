// The benchmarks' yardstick: a trace of the calls a world makes into Box2D,
// replayed into a bare b2World, must meet the same contacts step by step as
// the world it was recorded from, through moves by hand, shape and filter
// changes, removals and bodies made mid-run.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core.h"
#include "engine/physics.h"
#include "engine/physics_trace.h"

using namespace eng;

namespace {

constexpr float kDt = 0.02f;

long touching(const b2World& w) {
    long n = 0;
    for (const b2Contact* c = w.GetContactList(); c; c = c->GetNext()) n += c->IsTouching() ? 1 : 0;
    return n;
}

TEST(PhysicsTrace, ReplayMeetsTheSameContactsEveryStep) {
    std::vector<std::shared_ptr<PhysicsTrace>> traces;
    Physics::recordNewWorlds(&traces);
    auto scene = std::make_unique<Scene>("trace_test");
    Physics::recordNewWorlds(nullptr);
    ASSERT_EQ(traces.size(), 1u);
    const std::shared_ptr<PhysicsTrace> trace = traces[0];

    auto make = [&](Vec2 at, bool dynamic, bool trigger, float r) {
        GameObject* o = scene->create("o");
        o->setLocalPosition({at.x, at.y, 0});
        if (dynamic) o->add<Body>()->linearDamping = 0.5f;
        auto* c = o->add<Collider>();
        c->radius = r;
        c->isTrigger = trigger;
        return o;
    };
    std::vector<Ref<GameObject>> movers, gates;
    scene->beginBuild();
    for (int i = 0; i < 6; ++i)
        movers.emplace_back(make({-4.0f + 0.3f * float(i), 0.2f * float(i % 2)}, true, i % 2 == 0, 0.3f));
    for (int i = 0; i < 4; ++i) gates.emplace_back(make({-1.0f + 1.5f * float(i), 0}, false, true, 0.5f));
    scene->endBuild();
    scene->flush();

    std::vector<size_t> ends{trace->ops.size()};
    std::vector<long> contacts;
    for (int k = 0; k < 120; ++k) {
        for (auto& m : movers)
            if (m) m->get<Body>()->addForce({3, 0});
        if (k == 20) gates[1]->setLocalScale({2, 2, 1});  // reshaped
        if (k == 30) gates[2]->setActive(false);          // filtered out
        if (k == 45) gates[2]->setActive(true);
        if (k == 50) movers[1]->destroy();                                      // removed mid-run
        if (k == 60) movers[0]->setLocalPosition({-3, 0, 0});                   // moved by hand
        if (k == 70) movers.emplace_back(make({-3, 0.1f}, true, false, 0.3f));  // made mid-run
        scene->physics().step(kDt);
        scene->flush();
        scene->startPending();
        contacts.push_back(long(scene->physics().touchingContacts()));
        ends.push_back(trace->ops.size());
    }
    long total = 0;
    for (long c : contacts) total += c;
    ASSERT_GT(total, 100) << "the scene should keep contacts going";

    b2World bare(b2Vec2(0, 0));
    bare.SetAllowSleeping(false);
    TraceReplay replay(bare);
    replay.run(*trace, 0, ends[0]);
    for (size_t k = 1; k < ends.size(); ++k) {
        replay.run(*trace, ends[k - 1], ends[k]);
        ASSERT_EQ(touching(bare), contacts[k - 1]) << "step " << k;
    }
    EXPECT_EQ(size_t(bare.GetBodyCount()), scene->physics().bodyCount());
#if !defined(JH_SYSTEM_BOX2D) && !defined(__EMSCRIPTEN__)
    // The build's own Box2D, as the browser's: no profile timers, whose
    // clock reads cost a sixth of a battle's frame.
    EXPECT_EQ(bare.GetProfile().step, 0.0f);
    EXPECT_EQ(bare.GetProfile().solve, 0.0f);
#endif
}

}  // namespace
