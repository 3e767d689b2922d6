// A small program for the driver's own tests: the real command line and
// driver over one scene with a button, texts, a clip, a joystick-driven body
// and a trigger, plus a dump section that shows what happened.
#include <string>

#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "engine/engine.h"

using namespace eng;

namespace {

// Shared by the button callbacks, the components, the host report and the dump section, so the
// callbacks registered without captures can still reach it. buildScene resets it as a whole; a new
// field with a default is reset along with the rest.
struct State {
    // A sum with a different weight per button, so the total tells which ones fired: btn_add gives
    // 1, the visible btn_pair 10, btn_hidden 100 and the inactive btn_pair 1000. Two taps on
    // btn_add and one on the pair make 12.
    int count = 0;     // presses of btn_add
    int under = 0;     // presses of btn_under (covered: should stay 0)
    int rewarded = 0;  // videoSuccess reports
    int clipDone = 0;  // completions of "wave"
    // Grows by one for each stay callback from the "role" collider, so it tells a body resting in
    // the zone from one that merely entered.
    int stays = 0;
    std::string zone = "out";
} g;

// Moves with the joystick; the zone hears it through the physics.
struct Mover : Component {
    Ref<Body> body;
    // Sets the velocity anew at each fixed step, so letting go of the stick, or having no active
    // one, stops the body with a zero vector. A horizontal axis of 0.5 gives 2.5 along x.
    void fixedUpdate() override {
        Joystick* j = E().activeJoystick();
        if (Body* b = body.get())
            b->setVelocity(j && j->dragged() ? Vec2{j->horizontal() * 5, j->vertical() * 5} : Vec2{});
    }
};

struct Zone : Component {
    Ref<Text> label;
    void onTriggerEnter(Collider& other) override { set(other, "in"); }
    void onTriggerStay(Collider& other) override {
        if (other.tag() == "role") ++g.stays;
    }
    void onTriggerExit(Collider& other) override { set(other, "out"); }
    // Enter and exit both end here, so g.zone and the label change together. Colliders without the
    // "role" tag are ignored, and a missing label still leaves g.zone up to date for the dump.
    void set(Collider& other, const char* what) {
        if (other.tag() != "role") return;
        g.zone = what;
        if (Text* t = label.get()) t->text = what;
    }
};

struct Dancer : Component {
    Ref<Skeleton> skel;
    Ref<Text> label;
    // Needs skel to be set by now, which buildScene does right after adding the component. The
    // listener goes in before play, so the first completion cannot be missed.
    void start() override {
        Skeleton* s = skel.get();
        s->addCompleteListener(this, [this](const std::string& clip) {
            if (clip != "wave") return;
            ++g.clipDone;
            if (Text* t = label.get()) t->text = std::to_string(g.clipDone);
        });
        s->play("wave", true);
    }
};

GameObject* uiObject(Scene& s, GameObject* parent, const std::string& name, Vec2 pos) {
    GameObject* o = s.create(name, parent);
    o->setLocalPosition({pos.x, pos.y, 0});
    return o;
}

Text* text(Scene& s, GameObject* parent, const std::string& name, Vec2 pos, std::string t) {
    Text* x = uiObject(s, parent, name, pos)->add<Text>();
    x->text = std::move(t);
    x->size = {600, 80};
    return x;
}

// Image and button get the same size, so what is drawn and what can be pressed agree. The button
// is returned so that a caller can go on to its object, as the hidden ones do to deactivate it.
Button* button(Scene& s, GameObject* parent, const std::string& name, Vec2 pos, std::function<void()> fn) {
    GameObject* o = uiObject(s, parent, name, pos);
    o->add<Image>()->size = {300, 120};
    Button* b = o->add<Button>();
    b->size = {300, 120};
    b->onClick = std::move(fn);
    return b;
}

void buildScene(Scene& s) {
    // Comes first so that a scene built again does not carry over counts from the one before.
    g = State{};
    GameObject* canvas = s.create("canvas");
    canvas->add<Canvas>();

    Text* count = text(s, canvas, "txt_count", {0, 700}, "0");
    // The label is captured as a plain pointer, which holds because text and button live under the
    // same canvas. The "taps" preference is written here alone: after a press of btn_pair, count
    // has moved on while "taps" still has the total of the last btn_add press.
    button(s, canvas, "btn_add", {0, 500}, [count] {
        ++g.count;
        count->text = std::to_string(g.count);
        E().prefs().setInt("taps", g.count);
    });
    // tap takes the first active button of a name: the hidden one never.
    button(s, canvas, "btn_pair", {300, 300}, [] { g.count += 1000; })->go()->setActive(false);
    // The visible twin is made second on purpose: a lookup by name that ignored the active state
    // would reach the other one and add 1000 instead of 10.
    button(s, canvas, "btn_pair", {-300, 300}, [count] {
        g.count += 10;
        count->text = std::to_string(g.count);
    });
    button(s, canvas, "btn_hidden", {300, 300}, [] { g.count += 100; })->go()->setActive(false);
    button(s, canvas, "btn_under", {0, 100}, [] { ++g.under; });
    // Made after btn_under because a later sibling lies on top. Centred on the same point, its 400
    // by 200 area spans x from -200 to 200 and y from 0 to 200, which takes in the whole 300 by
    // 120 button.
    GameObject* cover = uiObject(s, canvas, "cover", {0, 100});
    Image* back = cover->add<Image>();
    back->size = {400, 200};
    back->blocksInput = true;
    // Only asks the host for the video. The rewarded counter waits for the "videoSuccess" report
    // handled in registerAll, so a press alone leaves it at 0.
    button(s, canvas, "btn_video", {0, -100}, [] { E().host().call("showRewardVideoAD", {}); });
    button(s, canvas, "btn_slow", {0, -300}, [] { E().time().timeScale = 0; });
    button(s, canvas, "btn_quit", {0, -500}, [] { E().quit(); });
    Text* zone = text(s, canvas, "txt_zone", {0, -700}, "out");
    Text* clip = text(s, canvas, "txt_clip", {0, -800}, "0");
    Image* bar = uiObject(s, canvas, "img_bar", {0, -900})->add<Image>();
    bar->hasFill = true;
    bar->fill = 0.25f;

    GameObject* stick = s.create("joystick", canvas);
    // The stick must be on for activeJoystick to return it; otherwise Mover would keep the body at
    // rest.
    stick->add<Joystick>()->on = true;

    GameObject* mover = s.create("mover");
    // Must match the tag Zone checks for, or the zone would stay "out" whatever the body does.
    mover->tag = "role";
    Body* body = mover->add<Body>();
    mover->add<Collider>()->radius = 0.5f;
    mover->add<Mover>()->body = Ref<Body>(body);

    GameObject* area = s.create("zone");
    area->tag = "zone";
    // With radius 1 here and 0.5 on the mover, the two touch when their centres are closer than
    // 1.5. A mover going right from the origin enters near x = 1.5 and leaves near x = 4.5; at
    // full stick, speed 5, it takes about 0.3 s to get there.
    area->setLocalPosition({3, 0, 0});
    area->add<Collider>()->radius = 1;
    area->add<Zone>()->label = Ref<Text>(zone);

    GameObject* dancer = s.create("dancer");
    Skeleton* skel = dancer->add<Skeleton>();
    skel->rig = "test_rig";
    Dancer* d = dancer->add<Dancer>();
    d->skel = Ref<Skeleton>(skel);
    d->label = Ref<Text>(clip);
}

void registerAll(Engine& e) {
    RigDef rig;
    rig.name = "test_rig";
    RigPart part;
    part.name = "body";
    rig.parts.push_back(part);
    RigClip wave;
    wave.name = "wave";
    wave.duration = 0.5f;
    wave.repeat = 1;
    // The track finds its part by name, so "body" has to be the name of the part pushed above.
    wave.tracks.push_back({"body", {{0, 0, 0, 0}, {0.5f, 0, 0, 30}}});
    rig.clips["wave"] = wave;
    e.rigs().add(rig);
    e.scenes().add("DriverTest", buildScene);
    e.host().onReport = [](const std::string& what) {
        if (what == "videoSuccess") ++g.rewarded;
    };
    // The values are gathered when a dump is asked for, so they show the state at that moment. If
    // the mover cannot be found, mover_x is 0, the same as for a mover at the origin.
    e.addDumpSection("test", [] {
        Engine& en = E();
        GameObject* mover = en.scene().findObject("mover");
        Date d = en.localDate();
        char date[16];
        // Zero padding keeps the text in one form for scripts to compare: year 2026, month 2, day
        // 28 gives "2026-02-28", which takes 11 of the 16 bytes with its terminator.
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        return nlohmann::json{{"count", g.count},
                              {"under", g.under},
                              {"rewarded", g.rewarded},
                              {"clip_done", g.clipDone},
                              {"zone", g.zone},
                              {"stays", g.stays},
                              {"mover_x", mover ? mover->position().x : 0},
                              {"date", date},
                              {"width", en.screenWidth()},
                              {"height", en.screenHeight()},
                              {"host_calls", en.host().calls},
                              {"frame", en.time().frameCount},
                              {"seeded", en.rng().seeded()}};
    });
}

}  // namespace

// The scene name must be the one registerAll adds to the scenes.
int main(int argc, char** argv) { return app::main(argc, argv, {registerAll, "DriverTest", {}, {}}); }
