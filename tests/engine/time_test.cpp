// Time, tweens and clips: the fixed step, time scale 0, tween completion and
// pause, clip completions with their listeners.
#include <string>
#include <vector>

#include "engine/physics.h"
#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

namespace {

// Counts the fixed steps that reach a component, so a test can compare the number of steps run
// with the time fed in.
struct Ticker : Component {
    int fixed = 0;
    void fixedUpdate() override { ++fixed; }
};

// Has no behaviour: it only gives a completion listener an owner whose object can be destroyed.
struct Listener : Component {};

// A rig with a 0.5 s clip of each repeat kind.
RigDef testRig() {
    RigDef r;
    r.name = "fig";
    RigPart torso, arm;
    torso.name = "torso";
    arm.name = "arm";
    // The arm hangs on the torso, so its pose is worked out in the torso's frame; depth 1 puts it
    // after the torso in the sorted pose.
    arm.parent = "torso";
    arm.pos = {1, 0};
    arm.depth = 1;
    r.parts = {torso, arm};
    // A key holds time, x, y and rotation, and its offset adds to the part's own position: at 0.5
    // s the arm stands at x 1 + 2 = 3, turned by 90. The number after the clip length is the
    // stored repeat count.
    RigClip once{"gj", 0.5f, 1, {{"arm", {{0, 0, 0, 0}, {0.5f, 2, 0, 90}}}}};
    RigClip loop{"dj", 0.5f, 0, {}};
    RigClip thrice{"xz", 0.5f, 3, {}};
    r.clips = {{"gj", once}, {"dj", loop}, {"xz", thrice}};
    return r;
}

struct TimeTest : EngineTest {
    Skeleton* skeleton() {
        // The rig is registered first because the skeleton refers to it only by name.
        e().rigs().add(testRig());
        GameObject* o = scene().create("fig");
        auto* s = o->add<Skeleton>();
        s->rig = "fig";
        return s;
    }
};

}  // namespace

TEST_F(TimeTest, FixedStepsFollowTheAccumulatorAndTheCap) {
    auto* t = scene().create("t")->add<Ticker>();
    // A frame of 16.7 ms is shorter than the 20 ms step, so ten of the 60 frames run no step and
    // carry their time over to the next.
    for (int i = 0; i < 60; ++i) e().frame(1.0 / 60);
    EXPECT_EQ(t->fixed, 50) << "one second of 1/60 s frames is 50 steps";
    EXPECT_NEAR(e().time().time, 1.0, 1e-9);
    EXPECT_EQ(e().time().frameCount, 60u);

    e().frame(1.0);  // a long stall: capped, the rest dropped
    EXPECT_EQ(t->fixed, 50 + Time::maxStepsPerFrame);
    // Less than one step is left over, so the stall is not caught up in later frames. The exact
    // count of two further down relies on this.
    EXPECT_LT(e().time().accumulator, Time::fixedDeltaTime);

    // Scale 2 turns 0.02 s of real time into 0.04 s of game time, which is two steps; the unscaled
    // delta keeps the real value.
    e().time().timeScale = 2;
    e().frame(0.02);
    EXPECT_EQ(t->fixed, 50 + Time::maxStepsPerFrame + 2);
    EXPECT_FLOAT_EQ(e().time().deltaTime, 0.04f);
    EXPECT_FLOAT_EQ(e().time().unscaledDeltaTime, 0.02f);
}

TEST_F(TimeTest, TimeScaleZeroStopsTicksTweensAndClipsButButtonsWork) {
    auto* t = scene().create("t")->add<Ticker>();
    Skeleton* s = skeleton();
    GameObject* mover = scene().create("mover");
    int tweenDone = 0, clicks = 0;
    // Lasts five steps, so it is still under way when time is stopped after the first one.
    e().tweens().moveX(mover, 10, 0.1f, [&] { ++tweenDone; });
    s->play("gj", true);

    GameObject* canvas = scene().create("canvas");
    canvas->add<Canvas>();
    GameObject* btn = scene().create("btn", canvas);
    btn->add<Button>()->onClick = [&] { ++clicks; };

    GameObject* shot = scene().create("shot");
    shot->add<Body>()->setVelocity({5, 0});
    shot->add<Collider>();

    // One step takes the tween, the clip and the body off their starting values; otherwise
    // standing still would look the same as never having started.
    steps(1);
    float shotX = shot->position().x;
    EXPECT_GT(shotX, 0) << "the world moves while time runs";
    int fixedBefore = t->fixed;
    float xBefore = mover->localPosition().x;
    float clipBefore = s->clipTime();
    e().time().timeScale = 0;
    steps(20);
    EXPECT_EQ(t->fixed, fixedBefore);
    EXPECT_EQ(mover->localPosition().x, xBefore);
    EXPECT_EQ(tweenDone, 0);
    EXPECT_EQ(s->clipTime(), clipBefore);
    EXPECT_TRUE(s->playing());
    EXPECT_EQ(e().time().deltaTime, 0);
    EXPECT_EQ(shot->position().x, shotX) << "no physics step";

    e().pointerDown({0, 0});
    e().pointerUp({0, 0});
    EXPECT_EQ(clicks, 1) << "buttons work while time stands still";

    e().time().timeScale = 1;
    // 0.6 s is enough for what remains of both the 0.1 s tween and the 0.5 s clip.
    steps(30);
    EXPECT_EQ(tweenDone, 1);
    EXPECT_FLOAT_EQ(mover->localPosition().x, 10);
    EXPECT_FALSE(s->playing());
    EXPECT_GT(t->fixed, fixedBefore);
}

TEST_F(TimeTest, TweensEaseCompleteOncePauseAndDieWithTheirObject) {
    GameObject* o = scene().create("o");
    o->setLocalPosition({0, 0, 0});
    int done = 0;
    e().tweens().moveY(o, 1, 1.0f, [&] { ++done; });
    // Linear is passed to set it apart from the default: half-way it gives 1.5, while out-quad on
    // the move gives 1 - 0.5 * 0.5 = 0.75.
    e().tweens().scale(o, {2, 2, 1}, 1.0f, {}, Ease::Linear);
    steps(25);  // half-way
    EXPECT_NEAR(o->localPosition().y, applyEase(Ease::OutQuad, 0.5f), 1e-4) << "out-quad by default";
    EXPECT_NEAR(o->localPosition().y, 0.75f, 1e-4);
    EXPECT_NEAR(o->localScale().x, 1.5f, 1e-4);

    e().tweens().pauseAll(o);
    // Two seconds, twice the tween's whole length, so a pause that leaked time would show.
    steps(100);
    EXPECT_NEAR(o->localPosition().y, 0.75f, 1e-4) << "paused tweens stay put";
    EXPECT_EQ(done, 0);
    e().tweens().resumeAll(o);
    steps(30);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o->localPosition().y, 1);
    EXPECT_FLOAT_EQ(o->localScale().x, 2);
    steps(10);
    EXPECT_EQ(done, 1) << "completion runs once";
    EXPECT_EQ(e().tweens().activeCount(), 0u);

    // A tween whose object goes never completes; a killed one neither.
    GameObject* gone = scene().create("gone");
    int goneDone = 0, killedDone = 0, chained = 0;
    e().tweens().moveX(gone, 5, 0.1f, [&] { ++goneDone; });
    e().tweens().delay(o, 0.1f, [&] { ++killedDone; });
    // With no owner, this delay is untouched by killAll(o). It fires at 0.1 s and its follow-up at
    // 0.14 s, both within the 0.2 s run below.
    e().tweens().delay(nullptr, 0.1f, [&] {
        // A completion may start more tweens.
        e().tweens().delay(nullptr, 0.04f, [&] { ++chained; });
    });
    e().tweens().killAll(o);
    gone->destroy();
    steps(10);
    EXPECT_EQ(goneDone, 0);
    EXPECT_EQ(killedDone, 0);
    EXPECT_EQ(chained, 1);

    // A completion that clears every tween, others still queued behind it.
    int after = 0;
    // Both delays run out in the same step, so the clear happens while the second is due but has
    // not yet run; it must be dropped, not called.
    e().tweens().delay(o, 0.02f, [&] { e().tweens().clear(); });
    e().tweens().delay(o, 0.02f, [&] { ++after; });
    steps(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e().tweens().activeCount(), 0u);
}

TEST_F(TimeTest, ClipCompletionsReachEachLiveListenerOnce) {
    Skeleton* s = skeleton();
    GameObject* a = scene().create("a");
    GameObject* b = scene().create("b");
    auto* la = a->add<Listener>();
    auto* lb = b->add<Listener>();
    std::vector<std::string> heard;
    auto hearA = [&](const std::string& clip) { heard.push_back("a:" + clip); };
    // Listeners are kept per owner and called in the order they were added, which the expected "a"
    // before "b" depends on.
    s->addCompleteListener(la, hearA);
    s->addCompleteListener(la, hearA);  // the same owner twice is kept once
    s->addCompleteListener(lb, [&](const std::string& clip) { heard.push_back("b:" + clip); });
    EXPECT_EQ(s->listenerCount(), 2u);

    s->play("gj", true);
    steps(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:gj", "b:gj"}));
    EXPECT_FALSE(s->playing());
    EXPECT_FLOAT_EQ(s->clipTime(), 0.5f) << "holds the last frame";

    // A removed owner hears nothing, and nothing touches it.
    heard.clear();
    b->destroy();
    steps(1);
    s->play("gj", true);
    steps(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:gj"}));

    // Stored repeat 0: a completion at every loop end, forever.
    heard.clear();
    s->play("dj", false);
    // The loop ends fall at 0.5, 1.0 and 1.5 s; the one step beyond keeps the last clear of
    // rounding.
    steps(76);  // 1.52 s: three loop ends
    EXPECT_EQ(heard, (std::vector<std::string>{"a:dj", "a:dj", "a:dj"}));
    EXPECT_TRUE(s->playing());

    // Stored repeat 3: plays three times, then one completion.
    heard.clear();
    s->play("xz", false);
    // 1.48 s, just short of the third end at 1.5 s; the two steps that follow cross it.
    steps(74);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(s->playing());
    steps(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a:xz"}));
    EXPECT_FALSE(s->playing());

    // A handler that replays another clip from inside the completion.
    heard.clear();
    // Owned by the skeleton itself. The name check keeps the ends of "dj" from starting it again.
    s->addCompleteListener(s, [s](const std::string& clip) {
        if (clip == "gj") s->play("dj", false);
    });
    s->play("gj", true);
    // "gj" ends at 0.5 s, inside these 0.52 s. The clip started by the handler must still be
    // current afterwards, not overwritten by the finish of the old one.
    steps(26);
    EXPECT_EQ(s->current(), "dj");
    EXPECT_TRUE(s->playing());

    // Emptied so that the name found below can only come from this call. An unknown clip also
    // stops the one that was playing.
    logHistory().clear();
    s->play("nope", true);
    EXPECT_FALSE(s->playing());
    EXPECT_TRUE(logged("nope"));
}

TEST_F(TimeTest, PoseInterpolatesKeysAndMirrorsWhenFlipped) {
    Skeleton* s = skeleton();
    s->play("gj", true);
    steps(13);  // 0.26 s: just past half of the arm's 0.5 s key span
    s->stop();
    auto pose = s->pose();
    ASSERT_EQ(pose.size(), 2u);
    ASSERT_EQ(pose[1].part->name, "arm") << "sorted by depth";
    // Taken from the clip's own time, not from the step count; at 0.26 s it is 0.52, which puts
    // the arm at x 2.04, turned by 46.8.
    float u = s->clipTime() / 0.5f;
    float rot = 90 * u;
    float rad = rot * 3.14159265f / 180;  // torso is the arm's parent, unturned
    EXPECT_NEAR(pose[1].pos.x, 1 + 2 * u, 1e-3);
    EXPECT_NEAR(pose[1].pos.y, 0, 1e-3);
    EXPECT_NEAR(pose[1].rot, rot, 1e-2);
    (void)rad;
    // Flipping negates both x and the rotation; the parts keep their order, so index 1 is still
    // the arm.
    s->flipX = true;
    auto flipped = s->pose();
    EXPECT_NEAR(flipped[1].pos.x, -(1 + 2 * u), 1e-3);
    EXPECT_NEAR(flipped[1].rot, -rot, 1e-2);
}
