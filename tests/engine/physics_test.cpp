// Physics through Box2D: contacts routed to behaviours, one-step forces,
// transforms kept in step, and removal in the middle of everything.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core.h"
#include "engine/physics.h"

using namespace eng;

namespace {

constexpr float kDt = 0.02f;

// Logs every contact callback as "who:event:otherTag".
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string who;
    void note(const char* ev, Collider& other) {
        if (log) log->push_back(who + ":" + ev + ":" + other.tag());
    }
    void onTriggerEnter(Collider& o) override { note("enter", o); }
    void onTriggerStay(Collider& o) override { note("stay", o); }
    void onTriggerExit(Collider& o) override { note("exit", o); }
    void onCollisionEnter(Collider& o) override { note("collide", o); }
};

struct PhysicsTest : ::testing::Test {
    Scene scene{"physics_test"};
    std::vector<std::string> log;

    GameObject* object(const std::string& name, const std::string& tag, Vec2 pos, GameObject* parent = nullptr) {
        GameObject* o = scene.create(name, parent);
        o->tag = tag;
        o->setLocalPosition({pos.x, pos.y, 0});
        return o;
    }
    Collider* circle(GameObject* o, float r, bool trigger) {
        auto* c = o->add<Collider>();
        c->radius = r;
        c->isTrigger = trigger;
        return c;
    }
    Body* body(GameObject* o, float mass = 1) {
        auto* b = o->add<Body>();
        b->mass = mass;
        return b;
    }
    Recorder* recorder(GameObject* o, const std::string& who) {
        auto* r = o->add<Recorder>();
        r->log = &log;
        r->who = who;
        return r;
    }
    void build(const std::function<void()>& fn) {
        scene.beginBuild();
        fn();
        scene.endBuild();
        scene.flush();
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            scene.physics().step(kDt);
            scene.flush();
            scene.startPending();
        }
    }
    int count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
};

// A dynamic body pushed once through a static trigger: enter, stays, exit, in
// that order, heard by both sides and by the body's own object for a child
// collider, each side seeing the other's tag.
TEST_F(PhysicsTest, TriggerEnterStayExitThroughBox2D) {
    GameObject *mover = nullptr, *hitbox = nullptr, *pickup = nullptr;
    Body* b = nullptr;
    build([&] {
        mover = object("mover", "role", {0, 0});
        b = body(mover);
        recorder(mover, "mover");
        hitbox = object("hitbox", "role_hit", {0, 0}, mover);
        circle(hitbox, 0.5f, true);
        recorder(hitbox, "hitbox");
        pickup = object("pickup", "item", {3.05f, 0});
        circle(pickup, 0.5f, true);
        recorder(pickup, "pickup");
    });
    b->addForce({250, 0});  // v = F dt / m = 5 units/s, 0.1 per step
    int enterStep = -1, exitStep = -1;
    for (int i = 1; i <= 60; ++i) {
        size_t before = log.size();
        step();
        for (size_t k = before; k < log.size(); ++k) {
            if (log[k] == "pickup:enter:role_hit" && enterStep < 0) enterStep = i;
            if (log[k] == "pickup:exit:role_hit" && exitStep < 0) exitStep = i;
        }
    }
    // The circles touch while 2.05 < x < 4.05, x = 0.1 * step; a step judges
    // contacts where the previous one left the bodies.
    EXPECT_EQ(enterStep, 22);
    EXPECT_EQ(exitStep, 42);
    EXPECT_NEAR(mover->position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(hitbox->position().x, 6.0f, 1e-3f);

    for (const char* side : {"pickup:%s:role_hit", "hitbox:%s:item", "mover:%s:item"}) {
        char enter[64], exit[64], stay[64];
        snprintf(enter, sizeof enter, side, "enter");
        snprintf(exit, sizeof exit, side, "exit");
        snprintf(stay, sizeof stay, side, "stay");
        EXPECT_EQ(count(enter), 1) << enter;
        EXPECT_EQ(count(exit), 1) << exit;
        // A stay for every step strictly between the enter and the exit.
        EXPECT_EQ(count(stay), exitStep - enterStep - 1) << stay;
        auto first = std::find(log.begin(), log.end(), std::string(enter));
        auto last = std::find(log.begin(), log.end(), std::string(exit));
        auto firstStay = std::find(log.begin(), log.end(), std::string(stay));
        EXPECT_LT(first, firstStay);
        EXPECT_LT(firstStay, last);
    }
    EXPECT_EQ(scene.physics().overlapCount(), 0u);
}

// A force acts for exactly one step: v = F dt / m (less linear damping), and
// the velocity then holds without it.
TEST_F(PhysicsTest, ForceForOneStep) {
    struct Case {
        float mass, force, damping;
    } cases[] = {{1, 100, 0}, {2, 300, 0}, {0.5f, -50, 0}, {1, 100, 5}};
    for (const Case& c : cases) {
        Scene s("force");
        s.beginBuild();
        GameObject* o = s.create("shot");
        Body* b = o->add<Body>();
        b->mass = c.mass;
        b->linearDamping = c.damping;
        o->add<Collider>()->radius = 0.1f;
        s.endBuild();
        s.flush();
        b->addForce({c.force, 0});
        s.physics().step(kDt);
        float v = c.force * kDt / c.mass / (1 + kDt * c.damping);
        EXPECT_NEAR(b->velocity().x, v, 1e-4f) << "mass " << c.mass << " damping " << c.damping;
        EXPECT_NEAR(o->position().x, v * kDt, 1e-5f);
        s.physics().step(kDt);
        float v2 = c.damping == 0 ? v : v / (1 + kDt * c.damping);
        EXPECT_NEAR(b->velocity().x, v2, 1e-4f) << "force must not repeat";
    }
}

// Moving an object by hand moves its body; a set velocity carries it.
TEST_F(PhysicsTest, TransformsKeptInStepBothWays) {
    GameObject *layer = nullptr, *o = nullptr;
    Body* b = nullptr;
    build([&] {
        layer = object("layer", "", {0, 0});
        o = object("hero", "role", {1, 1}, layer);
        b = body(o);
        circle(o, 0.5f, true);
    });
    layer->setLocalPosition({10, 0, 0});  // the parent moves: the body follows
    o->setLocalPosition({o->localPosition().x, o->localPosition().y, -2});
    b->setVelocity({0, 5});
    EXPECT_NEAR(b->velocity().y, 5, 1e-6f);
    step();
    EXPECT_NEAR(o->position().x, 11, 1e-4f);
    EXPECT_NEAR(o->position().y, 1 + 5 * kDt, 1e-4f);
    EXPECT_NEAR(o->localPosition().x, 1, 1e-4f);  // written back relative to the parent
    EXPECT_FLOAT_EQ(o->localPosition().z, -2);    // depth kept
}

// A body below a moving body lands where Box2D has it, relative to where its
// parent now is, whether its entry comes before or after its parent's.
TEST_F(PhysicsTest, BodyBelowAMovingBodyLandsWhereBox2DHasIt) {
    GameObject *parent = nullptr, *first = nullptr, *last = nullptr;
    Body *bp = nullptr, *b1 = nullptr, *b2 = nullptr;
    build([&] {
        parent = object("parent", "", {0, 0});
        first = object("first", "", {0, 1}, parent);
        last = object("last", "", {0, -1}, parent);
        b1 = body(first);  // registered before its parent
        for (GameObject* o : {parent, first, last}) circle(o, 0.1f, true);
    });
    bp = body(parent);
    scene.startPending();
    b2 = body(last);  // and after it
    scene.startPending();
    bp->setVelocity({10, 0});
    b1->setVelocity({0, 1});
    b2->setVelocity({0, 1});
    step();
    EXPECT_NEAR(parent->position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(last->position().x, 0, 1e-4f);
    EXPECT_NEAR(last->position().y, -1 + kDt, 1e-4f);
    EXPECT_NEAR(last->localPosition().x, -0.2f, 1e-4f);
    // Registered before its parent, so met first in the write-back.
    EXPECT_NEAR(first->position().x, 0, 1e-4f);
    EXPECT_NEAR(first->position().y, 1 + kDt, 1e-4f);
    EXPECT_NEAR(first->localPosition().x, -0.2f, 1e-4f);
}

// Removing an object while it overlaps: no callback reaches it or its pair's
// other side (no exit), before or after the flush; its body goes away.
TEST_F(PhysicsTest, RemovedObjectHearsNothingAndLeavesNoPair) {
    GameObject *mover = nullptr, *zone = nullptr;
    build([&] {
        mover = object("mover", "enemy", {0, 0});
        body(mover);
        circle(mover, 0.5f, true);
        recorder(mover, "mover");
        zone = object("zone", "zone", {0.5f, 0});
        circle(zone, 0.5f, true);
        recorder(zone, "zone");
    });
    step(3);
    ASSERT_EQ(count("zone:enter:enemy"), 1);
    ASSERT_EQ(scene.physics().overlapCount(), 1u);
    size_t bodies = scene.physics().bodyCount();

    mover->destroy();
    log.clear();
    scene.physics().step(kDt);  // destroyed but not yet flushed
    EXPECT_TRUE(log.empty());
    scene.flush();
    EXPECT_EQ(scene.physics().overlapCount(), 0u);
    EXPECT_EQ(scene.physics().bodyCount(), bodies - 1);
    step(5);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Callbacks may remove the other side, themselves, or make new colliders; the
// rest of the step's calls skip whatever died.
struct Eater : Component {
    int eaten = 0;
    void onTriggerEnter(Collider& other) override {
        ++eaten;
        other.gameObject().destroy();
    }
};
struct SelfRemover : Component {
    int heard = 0;
    void onTriggerEnter(Collider&) override {
        ++heard;
        gameObject().destroy();
    }
};
struct Spawner : Component {
    GameObject* made = nullptr;
    void onTriggerEnter(Collider&) override {
        if (made) return;
        made = gameObject().scene().create("blast");
        made->tag = "blast";
        made->setLocalPosition(gameObject().position());
        made->add<Collider>()->radius = 1;
    }
};

TEST_F(PhysicsTest, BehaviourDestroysOtherInsideTriggerCallback) {
    Eater* eater = nullptr;
    GameObject *a = nullptr, *b = nullptr;
    build([&] {
        GameObject* e = object("eater", "eater", {0, 0});
        circle(e, 1, true);
        eater = e->add<Eater>();
        a = object("a", "shot", {0.5f, 0});
        body(a);
        circle(a, 0.2f, true);
        recorder(a, "a");
        b = object("b", "shot", {-0.5f, 0});
        body(b);
        circle(b, 0.2f, true);
        recorder(b, "b");
    });
    step();
    EXPECT_EQ(eater->eaten, 2);
    EXPECT_TRUE(log.empty()) << "a removed shot heard " << log.front();
    EXPECT_EQ(scene.findObject("a"), nullptr);
    EXPECT_EQ(scene.physics().overlapCount(), 0u);
    step(3);
    EXPECT_EQ(eater->eaten, 2);
}

TEST_F(PhysicsTest, BehaviourRemovesItselfOrSpawnsInsideTriggerCallback) {
    SelfRemover* item = nullptr;
    Spawner* spawner = nullptr;
    build([&] {
        GameObject* i = object("item", "item", {0, 0});
        circle(i, 1, true);
        item = i->add<SelfRemover>();
        for (const char* n : {"s1", "s2"}) {  // both reach the item in one step
            GameObject* s = object(n, "role", {0, 0});
            body(s);
            circle(s, 0.3f, true);
            recorder(s, n);
        }
        GameObject* sp = object("spawner", "bomb", {20, 0});
        body(sp);
        circle(sp, 0.3f, true);
        spawner = sp->add<Spawner>();
        GameObject* target = object("target", "enemy_hit_range", {20.5f, 0});
        body(target);
        circle(target, 0.3f, true);
        recorder(target, "target");
    });
    Ref<SelfRemover> itemRef(item);
    step();
    EXPECT_FALSE(itemRef);
    EXPECT_EQ(count("s1:enter:item") + count("s2:enter:item"), 0);
    ASSERT_NE(spawner->made, nullptr);
    step();  // the blast made inside a callback takes part from the next step
    EXPECT_EQ(count("target:enter:blast"), 1);
}

// Inactive objects make no contacts; hiding one ends its pairs for the other
// side, showing it again begins them anew.
TEST_F(PhysicsTest, InactiveCollidersMakeNoContacts) {
    GameObject *mover = nullptr, *zone = nullptr;
    build([&] {
        mover = object("mover", "role", {0, 0});
        body(mover);
        circle(mover, 0.5f, true);
        recorder(mover, "mover");
        zone = object("zone", "zone", {0.5f, 0});
        circle(zone, 0.5f, true);
        recorder(zone, "zone");
    });
    zone->setActive(false);
    step(3);
    EXPECT_TRUE(log.empty());
    zone->setActive(true);
    step();
    EXPECT_EQ(count("mover:enter:zone"), 1);
    EXPECT_EQ(count("zone:enter:role"), 1);
    log.clear();
    mover->setActive(false);  // the body's object: its whole body stops
    step();
    EXPECT_EQ(count("zone:exit:role"), 1);
    EXPECT_EQ(count("mover:exit:zone"), 0);
    step(2);
    EXPECT_EQ(log.size(), 1u);
    mover->setActive(true);
    step();
    EXPECT_EQ(count("zone:enter:role"), 1);
}

// Solid colliders collide (enter once, no trigger calls) and push each other.
TEST_F(PhysicsTest, SolidCollidersCollide) {
    GameObject *a = nullptr, *b = nullptr;
    Body *ba = nullptr, *bb = nullptr;
    build([&] {
        a = object("a", "ball", {0, 0});
        ba = body(a);
        circle(a, 0.5f, false);
        recorder(a, "a");
        b = object("b", "ball", {2, 0});
        bb = body(b);
        circle(b, 0.5f, false);
        recorder(b, "b");
    });
    ba->setVelocity({5, 0});
    step(40);
    EXPECT_EQ(count("a:collide:ball"), 1);
    EXPECT_EQ(count("b:collide:ball"), 1);
    EXPECT_EQ(count("a:enter:ball") + count("a:stay:ball"), 0);
    EXPECT_GT(bb->velocity().x, 1.0f);
    EXPECT_GT(b->position().x, 2.5f);
}

// Collider size follows the object's scale, also when it changes after the
// collider was made (a template scaled on creation), and child offsets follow
// a mirrored parent.
TEST_F(PhysicsTest, ColliderFollowsScaleAndMirroring) {
    GameObject *enemy = nullptr, *sight = nullptr;
    build([&] {
        enemy = object("enemy", "enemy", {0, 0});
        body(enemy);
        sight = object("see", "see", {1, 0}, enemy);
        circle(sight, 1, true);
        recorder(sight, "see");
        GameObject* hero = object("hero", "role", {1.6f, 0});
        circle(hero, 0.1f, true);
    });
    enemy->setLocalScale({0.35f, 0.35f, 1});  // sight now at x 0.35, radius 0.35
    step();
    EXPECT_EQ(count("see:enter:role"), 0);
    enemy->setLocalScale({1, 1, 1});
    step();
    EXPECT_EQ(count("see:enter:role"), 1);
    enemy->setLocalScale({-1, 1, 1});  // mirrored: the sight moves to x = -1
    step();
    EXPECT_EQ(count("see:exit:role"), 1);
}

// A collider below a moving body follows its own object moved by hand and
// its own sizes changed in place, while the body's moves alone leave its
// shape as it was.
TEST_F(PhysicsTest, ChildColliderFollowsHandMovesAndNewSizes) {
    GameObject *enemy = nullptr, *sight = nullptr;
    Collider* c = nullptr;
    Body* b = nullptr;
    build([&] {
        enemy = object("enemy", "enemy", {0, 0});
        b = body(enemy);
        sight = object("see", "see", {0, 0}, enemy);
        c = circle(sight, 0.2f, true);
        recorder(sight, "see");
        GameObject* hero = object("hero", "role", {1.5f, 1});
        circle(hero, 0.1f, true);
    });
    b->setVelocity({0, 5});  // up to the hero's height in 0.2 s
    step(10);
    EXPECT_TRUE(log.empty());
    sight->setLocalPosition({1.3f, 0, 0});
    step();
    EXPECT_EQ(count("see:enter:role"), 1);
    c->radius = 0.01f;  // 0.2 apart, 0.11 reach
    step();
    EXPECT_EQ(count("see:exit:role"), 1);
}

// Non-finite numbers from game code never reach Box2D: the step goes on and
// the other bodies move as before.
TEST_F(PhysicsTest, NonFiniteInputIsIgnored) {
    const float nan = std::nanf("");
    GameObject *bad = nullptr, *good = nullptr;
    Body *bb = nullptr, *gb = nullptr;
    build([&] {
        bad = object("bad", "x", {0, 0});
        bb = body(bad);
        circle(bad, 0.5f, true);
        good = object("good", "y", {10, 0});
        gb = body(good);
        circle(good, 0.5f, true);
    });
    bb->addForce({nan, 1});
    bb->setVelocity({std::numeric_limits<float>::infinity(), 0});
    bad->setLocalScale({nan, 1, 1});
    step();
    bad->setLocalPosition({nan, 0, 0});
    gb->setVelocity({5, 0});
    step(5);
    EXPECT_NEAR(good->position().x, 10.5f, 1e-3f);
    EXPECT_TRUE(std::isfinite(bb->velocity().x));
}

// A collider moved under another object's body becomes part of that body: it
// travels with it and no longer touches the body's own colliders.
TEST_F(PhysicsTest, ColliderReparentedUnderABodyJoinsIt) {
    GameObject *hero = nullptr, *ring = nullptr;
    Body* b = nullptr;
    build([&] {
        hero = object("hero", "role", {0, 0});
        b = body(hero);
        circle(hero, 0.5f, true);
        recorder(hero, "hero");
        ring = object("ring", "ring", {5, 0});
        circle(ring, 0.5f, true);
        recorder(ring, "ring");
    });
    step();
    ring->setParent(hero);
    ring->setLocalPosition({0.2f, 0, 0});
    b->setVelocity({5, 0});
    step(10);
    EXPECT_EQ(count("hero:enter:ring") + count("ring:enter:role"), 0);
    EXPECT_NEAR(ring->position().x, hero->position().x + 0.2f, 1e-4f);
    EXPECT_NEAR(hero->position().x, 1.0f, 1e-3f);
}

}  // namespace

// A direct trigger is tested outside Box2D's broad phase, yet behaves as an
// ordinary one: the same play, run once with each, logs the same calls at the
// same steps, through motion, teleports, hiding, switching off, filtering,
// mirroring and removal on either side.
TEST_F(PhysicsTest, DirectTriggerHearsWhatAnOrdinaryOneHears) {
    struct Rig : PhysicsTest {
        void TestBody() override {}
    };
    auto play = [](bool direct) {
        Rig t;
        std::vector<std::string> out;
        GameObject *hero = nullptr, *crate = nullptr, *enemy = nullptr, *see = nullptr, *gate = nullptr;
        Body* hb = nullptr;
        Collider *seeC = nullptr, *gateC = nullptr;
        auto layered = [](Collider* c, uint16_t layer, uint16_t mask) {
            c->layer = layer;
            c->mask = mask;
            return c;
        };
        t.build([&] {
            hero = t.object("hero", "role", {-6, 0});
            hb = t.body(hero);
            layered(t.circle(hero, 0.4f, false), 2, 8);
            t.recorder(hero, "hero");
            crate = t.object("crate", "crate", {6, 3});
            t.body(crate);
            auto* box = crate->add<Collider>();
            box->shape = Collider::Shape::Box;
            box->size = {1, 0.5f};
            layered(box, 2, 8);
            enemy = t.object("enemy", "enemy", {3, 0});
            t.body(enemy);
            t.recorder(enemy, "enemy");
            see = t.object("see", "see", {0, 0}, enemy);
            see->setLocalPosition({0.5f, 0, 0});
            seeC = layered(t.circle(see, 2, true), 8, 2);
            t.recorder(see, "see");
            GameObject* shot = t.object("shot", "shot", {3, 1});
            t.body(shot)->setVelocity({0, -1});
            layered(t.circle(shot, 0.2f, true), 64, 16);  // never meets a sight
            gate = t.object("gate", "gate", {-3, 0});     // no body: a static one of its own
            gateC = gate->add<Collider>();
            gateC->shape = Collider::Shape::Box;
            gateC->size = {2, 1};
            layered(gateC, 8, 2);
            t.recorder(gate, "gate");
        });
        seeC->direct = gateC->direct = direct;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                t.log.clear();
                t.step();
                // Pairs that change in one step may be told in any order.
                std::sort(t.log.begin(), t.log.end());
                std::string line = std::to_string(out.size()) + ":";
                for (auto& e : t.log) line += " " + e;
                out.push_back(line);
            }
        };
        hb->setVelocity({10, 0});  // through the gate, into the sight
        step(40);
        hb->setVelocity({0, 0});
        see->setActive(false);
        step(2);
        see->setActive(true);
        step(2);
        seeC->enabled = false;
        step(2);
        seeC->enabled = true;
        step(2);
        hero->setActive(false);
        step(2);
        hero->setActive(true);
        step(1);
        hero->setLocalPosition({5.2f, 0, 0});
        step(1);
        enemy->setLocalScale({-1, 1, 1});  // the sight swings to the other side
        step(2);
        enemy->setLocalScale({1, 1, 1});
        hero->setLocalPosition({-3, 0.4f, 0});  // a jump into the gate, and out
        step(2);
        hero->setLocalPosition({3, 0, 0});
        crate->setLocalPosition({3.5f, 1, 0});
        step(3);
        crate->destroy();
        step(2);
        enemy->destroy();  // its sight goes with it, silently
        step(2);
        hero->setLocalPosition({-3, 0, 0});
        step(2);
        gate->destroy();
        step(2);
        return out;
    };
    std::vector<std::string> ordinary = play(false), direct = play(true);
    for (size_t i = 0; i < std::max(ordinary.size(), direct.size()); ++i)
        if (i >= ordinary.size() || i >= direct.size() || ordinary[i] != direct[i]) {
            ADD_FAILURE() << "first difference at entry " << i << ": ordinary '"
                          << (i < ordinary.size() ? ordinary[i] : "") << "', direct '"
                          << (i < direct.size() ? direct[i] : "") << "'";
            break;
        }
    auto heard = [&](const std::string& what) {
        return std::count_if(direct.begin(), direct.end(),
                             [&](const std::string& s) { return s.find(what) != std::string::npos; });
    };
    EXPECT_GE(heard("see:enter:role"), 4);
    EXPECT_GE(heard("see:exit:role"), 2);
    EXPECT_GE(heard("gate:enter:role"), 2);
    EXPECT_GE(heard("see:enter:crate"), 1);
    EXPECT_GE(heard("enemy:stay:role"), 1);  // the body's object hears its child's sight
    EXPECT_EQ(heard("shot"), 0);
}
