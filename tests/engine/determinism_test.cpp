// The same seed gives the same world: a hash of every object after a run of
// seeded ticks with spawning, removal, physics and tweens.
#include <cstring>

#include "engine/physics.h"
#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

namespace {

// Its random values all come from the engine's generator, so the order and number of draws are
// part of the result; an added or moved draw changes the world for a given seed.
struct Spawner : Component {
    void fixedUpdate() override {
        Rng& r = E().rng();
        // At 80 objects the left side fails and no number is drawn, which keeps the draws tied to
        // the state of the world.
        if (gameObject().scene().objectCount() < 80 && r.range(0, 4) == 0) {
            GameObject* o = gameObject().scene().create("mote", go());
            // Braced initialisers are evaluated left to right, so x is drawn before y with any
            // compiler.
            o->setLocalPosition({r.rangeF(-3, 3), r.rangeF(-3, 3), 0});
            auto* b = o->add<Body>();
            b->linearDamping = 1;
            b->setVelocity({r.rangeF(-2, 2), r.rangeF(-2, 2)});
            auto* c = o->add<Collider>();
            c->isTrigger = false;
            c->radius = 0.2f;
            E().tweens().scale(o, {2, 2, 1}, r.rangeF(0.1f, 1));
        }
        for (GameObject* c : gameObject().children())
            if (c->alive() && r.range(0, 100) == 0) c->destroy();
    }
};

// Mixes byte by byte, so order counts as well as content. Positions and scales go in as raw float
// bytes: a difference in the last bit gives another hash.
uint64_t worldHash(Scene& s) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    for (GameObject* r : s.roots())
        r->walk(
            [&](GameObject& o) {
                mix(o.name.data(), o.name.size());
                Vec3 p = o.position();
                mix(&p, sizeof p);
                mix(&o.localScale(), sizeof o.localScale());
            },
            true);
    size_t n = s.objectCount();
    mix(&n, sizeof n);
    return h;
}

struct DeterminismTest : EngineTest {
    // Each call replaces the engine, so the scene is registered anew and only the hash outlives
    // the run. The 300 frames make 5 s, and the object count check keeps a nearly empty world from
    // passing as a match.
    uint64_t run(uint64_t seed) {
        makeEngine([&](EngineOptions& o) { o.seed = seed; });
        e().scenes().add("field", [](Scene& s) { s.create("field")->add<Spawner>(); });
        e().loadSceneNow("field");
        for (int i = 0; i < 300; ++i) e().frame(1.0 / 60);
        EXPECT_GT(scene().objectCount(), 10u);
        return worldHash(scene());
    }
};

}  // namespace

TEST_F(DeterminismTest, SameSeedSameWorld) {
    uint64_t a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c) << "the hash sees the world";
}
