// Scene tree and lifecycle: order of callbacks, deferred insertion and
// removal, references to removed things, transforms, templates, scene loads.
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/rigs.h"
#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

namespace {

// Each Rec appends here, so one list shows how callbacks of different objects interleave. It is
// global because it must outlive the components that write to it, and it carries over between
// tests in one process until something clears it.
std::vector<std::string> g_calls;

// Logs every callback as "name:event".
struct Rec : Component {
    // Read anew at each callback, so the name that counts is the one set when the callback runs.
    // Setting it after add() works only because awake() is held back.
    std::string id;
    std::function<void(Rec&)> onStart;  // extra work done inside start()
    // Ticks counted per instance, for tests that care how often a behaviour ran and not in what
    // order.
    int fixed = 0, frames = 0;
    void note(const char* ev) { g_calls.push_back(id + ":" + ev); }
    void awake() override { note("awake"); }
    void start() override {
        note("start");
        if (onStart) onStart(*this);
    }
    void fixedUpdate() override {
        ++fixed;
        note("fixed");
    }
    void update() override {
        ++frames;
        note("update");
    }
    void onDestroy() override { note("destroy"); }
};

// The id is set after add() returns, so this relies on awake() not running inside add(). The
// pointer comes back so that a caller can chain onStart or enabled onto it.
Rec* addRec(GameObject* o, const std::string& id) {
    auto* r = o->add<Rec>();
    r->id = id;
    return r;
}

struct SceneTest : EngineTest {
    void SetUp() override {
        // The base goes first so that its engine exists. The clear comes last, so a test starts
        // with an empty log whatever ran before it.
        EngineTest::SetUp();
        g_calls.clear();
    }
};

}  // namespace

TEST_F(SceneTest, LifecycleOrderIncludingObjectsMadeInStart) {
    e().templates().add("Pre/c", [](GameObject& root) { addRec(&root, "c"); });
    // Between beginBuild() and endBuild() awake() is held back, which leaves room to set the id
    // and the onStart hook before a's callbacks run.
    scene().beginBuild();
    GameObject* a = scene().create("a");
    addRec(a, "a")->onStart = [](Rec& self) {
        // Made during another object's start(): awake at once (its template
        // is whole), start in the same pass, tick in the same fixed step.
        self.gameObject().scene().instantiate("Pre/c", nullptr, {0, 0, 0});
    };
    GameObject* b = scene().create("b");
    addRec(b, "b");
    EXPECT_TRUE(g_calls.empty()) << "awake waits for the builder to finish";
    scene().endBuild();
    e().frame(0.02);
    // How c fits in: a:start instantiates it, so c:awake lands before b:start. Its own start goes
    // to the end of the running pass, after b:start, and from then on it ticks last in both the
    // fixed step and the update.
    std::vector<std::string> want = {"a:awake", "b:awake", "a:start", "c:awake",  "b:start",  "c:start",
                                     "a:fixed", "b:fixed", "c:fixed", "a:update", "b:update", "c:update"};
    EXPECT_EQ(g_calls, want);

    g_calls.clear();
    b->destroy();
    EXPECT_FALSE(b->alive());
    EXPECT_TRUE(g_calls.empty()) << "onDestroy waits for the flush";
    // The flush falls between the fixed step and the update of a frame, which is why b:destroy is
    // expected after c:fixed and before a:update.
    e().frame(0.02);
    // b is dead from the call on: it ticks no more, its onDestroy comes at the flush.
    want = {"a:fixed", "c:fixed", "b:destroy", "a:update", "c:update"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(SceneTest, DisabledAndInactiveSkipTicksAndStartLater) {
    GameObject* p = scene().create("p");
    GameObject* ch = scene().create("ch", p);
    Rec* r = addRec(ch, "ch");
    Rec* off = addRec(p, "off");
    // Two ways to be skipped are set up here: `off` is disabled itself, while `ch` is enabled but
    // sits under a parent that is switched off.
    off->enabled = false;
    p->setActive(false);
    steps(3);
    EXPECT_FALSE(r->started()) << "inactive parent: no start yet";
    EXPECT_EQ(r->fixed, 0);
    EXPECT_FALSE(ch->activeInHierarchy());
    EXPECT_TRUE(ch->activeSelf());
    p->setActive(true);
    // Exactly two ticks are expected from these two steps. The three steps spent inactive are not
    // made up for, and start() runs early enough in the first step for that step to count.
    steps(2);
    EXPECT_TRUE(r->started());
    EXPECT_EQ(r->fixed, 2);
    EXPECT_EQ(r->frames, 2);
    // Its object has been active for two steps by now, so only the behaviour's own enabled flag
    // keeps these counts at zero.
    EXPECT_EQ(off->fixed, 0);
    EXPECT_EQ(off->frames, 0);
}

TEST_F(SceneTest, RefsToRemovedObjectsAndBehavioursCountAsNone) {
    GameObject* parent = scene().create("parent");
    GameObject* kid = scene().create("kid", parent);
    Rec* beh = addRec(kid, "kid");
    Ref<GameObject> rp(parent), rk(kid);
    Ref<Rec> rb(beh);
    Ref<GameObject> none;
    int ran = 0;
    // Ties the callback to beh's life: calling the wrapper after beh is removed must do nothing,
    // even though the wrapper itself is still held here.
    auto guardedCall = guarded(beh, [&](Rec&) { ++ran; });
    steps(1);
    ASSERT_TRUE(rb);
    // Only the parent is destroyed by name. The checks on rk and rb show that the removal reaches
    // the child and the child's behaviour in the same call.
    parent->destroy();
    // At once: the whole subtree and its behaviours count as none.
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rk);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(rk == none);
    EXPECT_TRUE(rb == nullptr);
    // Still listed until the flush, but dead.
    EXPECT_EQ(scene().roots().size(), 1u);
    // The step runs the flush that really deletes the objects. Up to here they were dead but still
    // in memory.
    steps(1);
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_EQ(scene().objectCount(), 0u);
    // After deletion: reading through the refs never touches freed memory (ASan).
    EXPECT_EQ(rk.get(), nullptr);
    EXPECT_EQ(rb.get(), nullptr);
    EXPECT_FALSE(rb);
    guardedCall();
    EXPECT_EQ(ran, 0);

    // Their blocks and liveness slots serve new objects and behaviours, even
    // at the very same address: the old refs still read none, the new ones
    // the new things.
    std::vector<Ref<GameObject>> fresh;
    std::vector<Ref<Rec>> freshRecs;
    // Eight new objects with a Rec each are more than the two objects and one behaviour just
    // freed, so the freed places have a good chance of being used again.
    for (int i = 0; i < 8; ++i) {
        GameObject* o = scene().create("again");
        freshRecs.emplace_back(addRec(o, "again"));
        fresh.emplace_back(o);
    }
    steps(1);
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_TRUE(fresh[i]);
        EXPECT_TRUE(freshRecs[i]);
        // One ref is live and the other reads none, so they must differ even if the new object
        // happens to occupy the kid's old address.
        EXPECT_FALSE(fresh[i] == rk);
    }
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rk);
    EXPECT_FALSE(rb);
    // Asked again now that a new Rec may sit where beh was: the wrapper must not mistake it for
    // its owner.
    guardedCall();
    EXPECT_EQ(ran, 0);
}

TEST_F(SceneTest, NewObjectsJoinChildListsAtTheFlush) {
    GameObject* root = scene().create("root");
    steps(1);
    ASSERT_EQ(scene().roots().size(), 1u);
    GameObject* a = scene().create("a", root);
    GameObject* b = scene().create("b", a);  // under a still-pending parent
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(scene().findObject("b"), b) << "findable before the flush";
    // Flushes directly instead of through a frame, so nothing but the joining of lists happens
    // between the checks before and after. One flush lists both levels, though b's parent was
    // itself pending.
    scene().flush();
    ASSERT_EQ(root->children().size(), 1u);
    EXPECT_EQ(root->find("a/b"), b);

    // A pending child of a removed parent goes with it.
    GameObject* c = scene().create("c", root);
    // c is still pending when its parent goes, so root's child list does not hold it. The removal
    // has to find it some other way, or the ref would stay live and c would be left without a
    // parent.
    Ref<GameObject> rc(c);
    root->destroy();
    EXPECT_FALSE(rc);
    scene().flush();
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(SceneTest, TagLookupSeesObjectsNotYetFlushed) {
    e().templates().add("Pre/fig", [](GameObject& root) {
        root.tag = "npc";
        root.scene().create("badge", &root)->tag = "npc";  // listed at once: built with its root
    });
    scene().beginBuild();
    GameObject* layer = scene().create("layer");
    GameObject* old = scene().create("old", layer);
    old->tag = "npc";
    GameObject* hidden = scene().create("hidden", layer);
    // Switched off so that whatever is made below it later is tagged and alive but not active in
    // the hierarchy.
    hidden->setActive(false);
    scene().endBuild();
    steps(1);
    // Made outside a build: none of these is in a child list until the flush.
    GameObject* under = scene().create("under", hidden);
    under->tag = "npc";
    GameObject* fig = scene().instantiate("Pre/fig", layer, {0, 0, 0});
    ASSERT_NE(fig, nullptr);
    GameObject* badge = fig->child("badge");
    GameObject* elsewhere = scene().create("elsewhere");
    elsewhere->tag = "npc";
    // Made and removed before any flush. It carries the tag and was a child of layer, so it would
    // turn up in the lists below if lookups did not skip dead objects.
    scene().create("gone", layer)->tag = "npc";
    scene().findObject("gone")->destroy();
    // Still just old and hidden: neither fig nor the removed object has been listed, so the
    // lookups below must find pending objects by another route than the child lists.
    ASSERT_EQ(layer->children().size(), 2u);
    EXPECT_EQ(scene().findObject("badge"), badge);

    using V = std::vector<GameObject*>;
    // The flush at the end of the body makes the two passes differ: the first looks while objects
    // are pending, the second once they are listed. Results and their order must be the same in
    // both.
    for (const char* when : {"before the flush", "after the flush"}) {
        EXPECT_EQ(scene().findObjectsWithTag("npc", layer), (V{old, fig, badge})) << when;
        // With inactive objects included, under comes before fig because its parent, hidden,
        // stands before fig among layer's children. The order follows the tree, parents before
        // their children.
        EXPECT_EQ(scene().findObjectsWithTag("npc", layer, true), (V{old, under, fig, badge})) << when;
        EXPECT_EQ(scene().findObjectsWithTag("npc"), (V{old, fig, badge, elsewhere})) << when;
        EXPECT_EQ(scene().findObjectsWithTag("npc", hidden), V{}) << when << ": below an inactive one";
        scene().flush();
    }
}

TEST_F(SceneTest, FindWalkAndActiveInHierarchy) {
    scene().beginBuild();
    GameObject* ui = scene().create("ui");
    GameObject* layer = scene().create("get_layer", ui);
    GameObject* txt = scene().create("txt_info", layer);
    GameObject* hidden = scene().create("hidden", ui);
    GameObject* deep = scene().create("deep", hidden);
    scene().endBuild();
    hidden->setActive(false);

    EXPECT_EQ(ui->find("get_layer/txt_info"), txt);
    EXPECT_EQ(ui->find("get_layer/nope"), nullptr);
    // An empty part of a path matches no child and is not skipped over, so a doubled slash makes
    // the lookup fail.
    EXPECT_EQ(ui->find("get_layer//txt_info"), nullptr);
    EXPECT_EQ(ui->find(""), nullptr);
    EXPECT_EQ(ui->findDeep("deep"), deep) << "findDeep sees inactive objects";
    EXPECT_FALSE(deep->activeInHierarchy());

    std::vector<std::string> seen;
    ui->walk([&](GameObject& o) { seen.push_back(o.name); });
    // The walk goes depth first, each parent before its children, and leaves out an inactive
    // object together with everything below it. The second argument, true, brings those back in.
    EXPECT_EQ(seen, (std::vector<std::string>{"ui", "get_layer", "txt_info"}));
    seen.clear();
    ui->walk([&](GameObject& o) { seen.push_back(o.name); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"ui", "get_layer", "txt_info", "hidden", "deep"}));

    txt->destroy();
    EXPECT_EQ(ui->find("get_layer/txt_info"), nullptr) << "dead objects are not found";
    EXPECT_FALSE(txt->activeInHierarchy());
}

TEST_F(SceneTest, WorldTransformFollowsTheParentChain) {
    scene().beginBuild();
    GameObject* p = scene().create("p");
    GameObject* c = scene().create("c", p);
    scene().endBuild();
    p->setLocalPosition({10, 0, 2});
    p->setLocalRotation(90);
    p->setLocalScale({2, 2, 1});
    c->setLocalPosition({1, 0, 3});
    // Worked through: c's local (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2), then
    // moved by p's (10, 0) to (10, 2). Depth is 2 + 3 = 5.
    Vec3 w = c->position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);  // (1,0) scaled by 2, turned 90 degrees
    EXPECT_NEAR(w.z, 5, 1e-4);  // depth adds, unscaled
    EXPECT_NEAR(c->rotation(), 90, 1e-4);
    EXPECT_NEAR(c->lossyScale().x, 2, 1e-6);

    Vec2 back = c->worldToLocal(c->localToWorld({0.5f, -3}));
    EXPECT_NEAR(back.x, 0.5f, 1e-4);
    EXPECT_NEAR(back.y, -3, 1e-4);

    // Sets a world position under a parent that is moved, turned and scaled, so the engine has to
    // work back through the chain to a local position. Reading the same numbers again proves that
    // both directions agree.
    c->setPosition({4, 6, 1});
    EXPECT_NEAR(c->position().x, 4, 1e-4);
    EXPECT_NEAR(c->position().y, 6, 1e-4);
    EXPECT_NEAR(c->position().z, 1, 1e-4);

    // Mirroring parent: a child's x flips.
    p->setLocalRotation(0);
    p->setLocalScale({-1, 1, 1});
    c->setLocalPosition({3, 1, 0});
    // p stands at x = 10 and mirrors with scale -1, so the child's local 3 lands at 10 - 3 = 7.
    EXPECT_NEAR(c->position().x, 7, 1e-4);

    // Reparent keeping the local transform (placement under a parent), or the world one.
    GameObject* q = scene().create("q");
    q->setLocalPosition({100, 0, 0});
    // The local x of 3 is kept, so under q the object jumps to 100 + 3 = 103.
    c->setParent(q);
    EXPECT_NEAR(c->position().x, 103, 1e-4);
    // With true the world place stays and the local one is worked out anew: under the mirroring p
    // at x = 10, local x has to become -93, as 10 + 93 = 103.
    c->setParent(p, true);
    EXPECT_NEAR(c->position().x, 103, 1e-4);
    EXPECT_NEAR(c->position().y, 1, 1e-4);
    // A cycle is refused.
    p->setParent(c);
    EXPECT_EQ(p->parent(), nullptr);
}

// Whoever caches something worked out from transforms (the physics' shapes)
// asks the stamps instead of comparing every field up the chain.
TEST_F(SceneTest, TransformStampsSayWhatChangedSinceAClockReading) {
    scene().beginBuild();
    GameObject* root = scene().create("root");
    GameObject* body = scene().create("body", root);
    GameObject* part = scene().create("part", body);
    GameObject* other = scene().create("other");
    scene().endBuild();
    struct Case {
        const char* what;
        std::function<void()> change;
        GameObject* moved;  // whose stamps move (none: nothing does)
        // The two stamps split the work: a move touches only the position stamp, while turning,
        // scaling, hiding and reparenting touch the pose stamp. A reparent that keeps the world
        // place touches both, since it also rewrites the local position.
        bool position, pose;
        // Whether part changed as seen from body. Moving body or root does not count, because part
        // is carried along, but turning or scaling either one does.
        bool partShape;  // part's chain below `body` says so
    };
    // The cases run in this order on the same four objects, and later ones need the state left by
    // earlier ones: "the same value again" changes nothing only because the case before it set
    // that value.
    const Case cases[] = {
        {"part moved",
         [&] {
             part->setLocalPosition({1, 0, 0});
         },
         part, true, false, true},
        {"the same value again",
         [&] {
             part->setLocalPosition({1, 0, 0});
         },
         nullptr, false, false, false},
        {"the body moved",
         [&] {
             body->setLocalPosition({0, 3, 0});
         },
         body, true, false, false},
        {"the root moved",
         [&] {
             root->setLocalPosition({5, 0, 0});
         },
         root, true, false, false},
        {"the root turned", [&] { root->setLocalRotation(30); }, root, false, true, true},
        {"the body scaled",
         [&] {
             body->setLocalScale({-1, 1, 1});
         },
         body, false, true, true},
        {"part hidden", [&] { part->setActive(false); }, part, false, true, true},
        {"already hidden", [&] { part->setActive(false); }, nullptr, false, false, false},
        {"part reparented", [&] { part->setParent(other); }, part, false, true, true},
        {"put back keeping its world place", [&] { part->setParent(body, true); }, part, true, true, true},
        {"a world move",
         [&] {
             part->setPosition({-2, 4, 0});
         },
         part, true, false, true},
        {"another object", [&] { other->setLocalRotation(45); }, other, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stamps are compared with this reading: one that is greater was set by the change that
        // follows, one that is not was set earlier.
        const uint64_t before = scene().transformClock();
        std::vector<std::pair<uint64_t, uint64_t>> was;
        for (GameObject* o : {root, body, part, other}) was.push_back({o->positionStamp(), o->poseStamp()});
        const Vec3 at = part->position();  // worked out once, kept until something changes
        c.change();
        const Vec3 now = part->position();
        EXPECT_EQ(now.xy(), part->localToWorld({0, 0}));  // the uncached path
        // When neither part's own chain nor body or root changed, the kept position must come back
        // exactly equal, not merely close.
        if (!c.partShape && c.moved != body && c.moved != root) EXPECT_EQ(now, at);
        size_t i = 0;
        for (GameObject* o : {root, body, part, other}) {
            const bool moves = o == c.moved;
            EXPECT_EQ(o->positionStamp() > before, moves && c.position) << o->name;
            EXPECT_EQ(o->poseStamp() > before, moves && c.pose) << o->name;
            // Objects the case did not touch must keep their exact stamps. A change does not
            // spread stamps to parents or children; chainStamp() is what gathers them along the
            // chain.
            if (!moves) {
                EXPECT_EQ(o->positionStamp(), was[i].first) << o->name;
                EXPECT_EQ(o->poseStamp(), was[i].second) << o->name;
            }
            ++i;
        }
        EXPECT_EQ(part->chainStamp(body) > before, c.partShape);
        // Without an argument the chain runs up to the top, so here moves of body and root count
        // too. Only the cases that change nothing, or change `other`, leave it alone.
        EXPECT_EQ(part->chainStamp() > before, c.moved && c.moved != other);
    }
    // Removal stamps the whole subtree: what hung on it must be let go.
    const uint64_t before = scene().transformClock();
    Ref<GameObject> partRef(part);
    root->destroy();
    EXPECT_FALSE(partRef);
    // Reading part and body directly is still allowed here: destroy() only marks them, and they
    // stay in memory until a flush, which this test does not run.
    EXPECT_GT(part->poseStamp(), before);
    EXPECT_GT(body->poseStamp(), before);
}

TEST_F(SceneTest, InstantiateBuildsTemplatesAndRejectsUnknownPaths) {
    e().templates().add("Pre/enemy7", [](GameObject& root) {
        root.setLocalScale({0.5f, 0.5f, 1});
        // Of what the builder sets on the root, the position is overridden by instantiate() while
        // the scale survives, as the checks on localPosition() and localScale() show.
        root.setLocalPosition({99, 99, 0});  // the caller's position wins
        GameObject* hp = root.scene().create("hp", &root);
        addRec(hp, "hp");
        addRec(&root, "enemy");
        EXPECT_TRUE(g_calls.empty());
    });
    GameObject* layer = scene().create("sp_layer");
    steps(1);
    GameObject* en = scene().instantiate("Pre/enemy7", layer, {1, 2, 0}, 30);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->name, "enemy7");
    EXPECT_EQ(en->localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(en->localRotation(), 30);
    EXPECT_EQ(en->localScale().x, 0.5f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hp:awake", "enemy:awake"}))
        << "awake after the builder, in creation order";
    EXPECT_NE(en->child("hp"), nullptr) << "the template's own subtree is listed at once";
    EXPECT_TRUE(layer->children().empty()) << "the copy joins its parent at the flush";
    steps(1);
    EXPECT_EQ(layer->children().size(), 1u);

    e().templates().add("Pre/broken", [](GameObject& root) {
        // Leaves a half-built child with a behaviour behind before the throw, so there is
        // something to clean up and an awake() that must not happen.
        addRec(root.scene().create("half", &root), "half");
        throw std::runtime_error("bad table cell");
    });
    // The builder's exception does not reach the caller: instantiate() logs its message and
    // returns null, so callers have to check the result.
    EXPECT_EQ(scene().instantiate("Pre/broken", layer, {0, 0, 0}), nullptr);
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "half:awake"), g_calls.end());
    steps(1);
    EXPECT_EQ(layer->children().size(), 1u) << "nothing of the broken copy is left";
    EXPECT_TRUE(logged("bad table cell"));

    // Emptied so that the next check can demand exactly one line for an unknown template. The
    // missing picture is asked for only after that count, because it logs as well.
    logHistory().clear();
    EXPECT_EQ(scene().instantiate("Pre/enemy999", layer, {0, 0, 0}), nullptr);
    EXPECT_EQ(logHistory().size(), 1u);
    EXPECT_TRUE(logged("Pre/enemy999"));
    EXPECT_EQ(e().pictures().file("app/none"), nullptr);
    EXPECT_TRUE(logged("app/none"));
}

TEST_F(SceneTest, SceneLoadKeepsKeptObjectsAndRemovesTheRest) {
    std::vector<std::string> built;
    e().scenes().add("A", [&](Scene& s) {
        built.push_back("A");
        GameObject* keep = s.create("bridge");
        // Set on the top object only. The child `sub`, with its Rec, body and collider, is kept
        // because it hangs below.
        keep->keepOnLoad = true;
        addRec(keep, "bridge");
        GameObject* sub = s.create("sub", keep);
        addRec(sub, "sub");
        sub->add<Body>();
        sub->add<Collider>();
        s.create("wall")->add<Body>();
        GameObject* ctl = s.create("ctl");
        addRec(ctl, "ctl");
        EXPECT_EQ(s.findObject("sub"), sub) << "listed at once while the scene is built";
    });
    e().scenes().add("B", [&](Scene& s) {
        built.push_back("B");
        addRec(s.create("ctl2"), "ctl2");
    });
    e().loadSceneNow("A");
    steps(1);
    Ref<GameObject> bridge(scene().findObject("bridge"));
    Ref<GameObject> ctl(scene().findObject("ctl"));
    ASSERT_TRUE(bridge);
    Ref<Rec> bridgeRec(bridge->get<Rec>());
    int fixedBefore = bridgeRec->fixed;

    g_calls.clear();
    // Unlike the loadSceneNow() call above, this only notes the request. The frame that follows
    // still runs in A and swaps the scene at its end.
    e().loadScene("B");
    EXPECT_TRUE(e().sceneLoadPending());
    EXPECT_EQ(scene().name(), "A") << "the load waits for the end of the frame";
    e().frame(0.02);
    EXPECT_EQ(scene().name(), "B");
    EXPECT_FALSE(ctl);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(&bridge->scene(), &scene());
    EXPECT_NE(scene().findObject("sub"), nullptr);
    EXPECT_NE(scene().findObject("ctl2"), nullptr);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "ctl:destroy"), g_calls.end());
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "bridge:destroy"), g_calls.end());
    steps(2);
    EXPECT_GT(bridgeRec->fixed, fixedBefore + 1) << "kept behaviours keep ticking";
    EXPECT_EQ(built, (std::vector<std::string>{"A", "B"}));
    // A made two bodies, one on sub and one on wall. Only sub's parent is kept, so one body must
    // remain.
    EXPECT_EQ(scene().physics().bodyCount(), 1u) << "the kept body moved to the new world, the rest went";

    logHistory().clear();
    // An unknown name is logged and the current scene stays as it is, so a bad load does not leave
    // the engine without a scene.
    e().loadSceneNow("Nowhere");
    EXPECT_EQ(scene().name(), "B");
    EXPECT_TRUE(logged("Nowhere"));
}

// A kept object's body, collider and skeleton leave the old scene's services
// and work in the next scene's.
TEST_F(SceneTest, KeptBodyColliderAndSkeletonWorkInTheNextScene) {
    struct Toucher : Component {
        std::vector<std::string> met;
        void onTriggerEnter(Collider& o) override { met.push_back(o.gameObject().name); }
    };
    RigDef rig;
    rig.name = "r";
    rig.clips["go"] = RigClip{"go", 0.5f, 1, {}};
    e().rigs().add(rig);
    e().scenes().add("A", [](Scene& s) {
        GameObject* hero = s.create("hero");
        hero->keepOnLoad = true;
        hero->add<Body>();
        hero->add<Collider>();
        hero->add<Toucher>();
        hero->add<Skeleton>()->rig = "r";
    });
    e().scenes().add("B", [](Scene& s) { s.create("gate")->add<Collider>()->radius = 0.4f; });
    e().loadSceneNow("A");
    steps(1);
    Ref<GameObject> hero(scene().findObject("hero"));
    hero->setPosition({-3, 0, 0});
    e().loadSceneNow("B");
    ASSERT_TRUE(hero);
    ASSERT_EQ(&hero->scene(), &scene());

    auto* sk = hero->get<Skeleton>();
    std::vector<std::string> done;
    sk->addCompleteListener(sk, [&](const std::string& clip) { done.push_back(clip); });
    sk->play("go", true);
    hero->get<Body>()->setVelocity({50, 0});  // one unit a step, through the gate
    steps(30);
    // From x = -3, thirty steps of 50 * 0.02 = 1 unit end near 27, so 20 leaves room while still
    // proving that the body was moved all along.
    EXPECT_GT(hero->position().x, 20.0f) << "the body moves in the new world";
    EXPECT_EQ(hero->get<Toucher>()->met, std::vector<std::string>{"gate"}) << "its collider meets the new scene's";
    EXPECT_EQ(done, std::vector<std::string>{"go"}) << "the frame loop advances the kept skeleton";
}

TEST_F(SceneTest, SceneChangeFromInsideATickWaitsForTheFrameEnd) {
    struct Changer : Component {
        void fixedUpdate() override {
            // Even the immediate form has to wait when called from a tick: replacing the scene
            // here would delete this component while its own method is still running.
            E().loadSceneNow("B");
            // Still here: the scene is replaced at the end of the frame.
            gameObject().name = "still-alive";
        }
    };
    e().scenes().add("A", [](Scene& s) { s.create("ctl")->add<Changer>(); });
    e().scenes().add("B", [](Scene& s) { s.create("b"); });
    e().loadSceneNow("A");
    e().frame(0.02);
    EXPECT_EQ(scene().name(), "B");
    EXPECT_NE(scene().findObject("b"), nullptr);
}

TEST_F(SceneTest, PlainAddsAwakeAndStartBeforeTheFirstTick) {
    // Outside a build: fields set after add() are whole when awake() runs.
    GameObject* o = scene().create("o");
    Rec* r = addRec(o, "plain");
    EXPECT_TRUE(g_calls.empty());
    // Changed after add() and before the frame. The log says "wired" throughout, which shows that
    // awake() ran in the frame and not at add().
    r->id = "wired";
    e().frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"wired:awake", "wired:start", "wired:fixed", "wired:update"}));
}

TEST_F(SceneTest, OnDestroyMayReachTheEngineWhenTheEngineGoes) {
    struct Looker : Component {
        // Points at a counter in the test body, since the component is gone by the time the result
        // is checked.
        int* seen;
        explicit Looker(int* s) : seen(s) {}
        void onDestroy() override {
            // The scene and the services are still there.
            if (E().scene().findObject("other") == nullptr) ++*seen;
            E().prefs().getInt("x", 0);
        }
    };
    int seen = 0;
    scene().create("a")->add<Looker>(&seen);
    scene().create("other");
    steps(1);
    // Ends the engine inside the test so the count can still be checked. `other` was made after
    // `a` yet already reads as none, so objects are marked dead before the onDestroy calls run.
    engine.reset();
    EXPECT_EQ(seen, 1) << "other is already dead (refs none) when a's onDestroy runs";
}

// Random making, removing, reparenting and hiding, from outside and from
// inside ticks and onDestroy: after every frame the tree is consistent, every
// object is listed exactly once, and refs to removed objects are none (ASan
// watches every step).
TEST_F(SceneTest, RandomTreeChurnKeepsTheTreeConsistent) {
    struct Churn : Component {
        Rng* rng;
        explicit Churn(Rng* r) : rng(r) {}
        void fixedUpdate() override {
            int roll = rng->range(0, 10);
            // Rolls run from 0 to 9. One value removes an object and two add some, so the tree
            // would keep growing; above 150 objects only the removing roll still acts.
            if (gameObject().scene().objectCount() > 150 && roll > 0) return;  // keep the crowd small
            if (roll == 0) gameObject().destroy();
            if (roll == 1) gameObject().scene().create("spawn", go())->add<Churn>(rng);
            if (roll == 2) gameObject().scene().instantiate("Pre/pair", go(), {1, 0, 0});
        }
        void onDestroy() override {
            // Makes new objects in the middle of a removal, one time in four, to test that the
            // flush copes with a tree that changes under it.
            if (rng->range(0, 4) == 0) gameObject().scene().create("orphan")->add<Churn>(rng);
        }
    };
    Rng rng;
    // A fixed seed gives the same sequence of rolls on each run, so a failing step can be
    // reproduced.
    rng.seed(2024);
    e().templates().add("Pre/pair", [&](GameObject& root) {
        root.add<Churn>(&rng);
        root.scene().create("inner", &root)->add<Churn>(&rng);
    });
    // `all` holds refs to what this loop made, dead ones included; objects spawned by Churn are
    // not in it. `removed` holds those destroyed from here, which must read none for the rest of
    // the test.
    std::vector<Ref<GameObject>> all, removed;
    for (int i = 0; i < 10; ++i) all.emplace_back(scene().create("seed"));
    for (int step = 0; step < 400; ++step) {
        std::vector<GameObject*> live;
        for (auto& r : all)
            if (r) live.push_back(r.get());
        GameObject* pick = live.empty() ? nullptr : live[rng.range(0, int(live.size()))];
        switch (rng.range(0, 6)) {
            case 0: all.emplace_back(scene().create("o", pick)); break;
            case 1:
                if (pick) {
                    removed.emplace_back(pick);
                    pick->destroy();
                }
                break;
            case 2:
                // The new parent may be pick itself or something below it, so this also exercises
                // the refusal of cycles. The last argument comes out as 0 or 1, so both ways of
                // reparenting are used.
                if (pick && live.size() > 1) pick->setParent(live[rng.range(0, int(live.size()))], rng.range(0, 2));
                break;
            case 3:
                if (pick) pick->setActive(!pick->activeSelf());
                break;
            case 4:
                if (GameObject* c = scene().instantiate("Pre/pair", pick, {0, 0, 0})) all.emplace_back(c);
                break;
            default: e().frame(0.02); break;
        }
        // Frames come only now and then, so creations, removals and moves pile up unflushed and
        // meet each other while pending.
        if (step % 7 == 0) e().frame(0.02);
        for (auto& r : removed) ASSERT_FALSE(r);
        if (step % 7 != 0) continue;
        // Right after a frame nothing is pending: walk and count.
        size_t listed = 0;
        std::function<void(GameObject*, GameObject*)> check = [&](GameObject* o, GameObject* parent) {
            // A failed ASSERT leaves only this call of the lambda, not the test. The count then
            // comes out short, and the comparison after the walk stops the run.
            ASSERT_TRUE(o->alive());
            ASSERT_EQ(o->parent(), parent);
            ASSERT_EQ(&o->scene(), &scene());
            ++listed;
            for (GameObject* c : o->children()) check(c, o);
        };
        for (GameObject* r : scene().roots()) check(r, nullptr);
        // An object listed twice would push the walk above the scene's own count, and one lost
        // from the lists would leave it below.
        ASSERT_EQ(listed, scene().objectCount()) << "at step " << step;
    }
    // These two make sure the run was a real test: enough objects were removed, and enough are
    // left for the engine's teardown to work through.
    EXPECT_GT(removed.size(), 20u);
    EXPECT_GT(scene().objectCount(), 20u);
    engine.reset();  // its onDestroy handlers use the local rng
}
