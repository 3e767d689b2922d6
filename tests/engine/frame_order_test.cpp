// One frame runs in the order the head of engine/core.h tells: the press
// first (input runs before Engine::frame), then reads, the notice timer, the
// host, the frame hooks, the stick's feed, start, the fixed steps, update,
// tweens, the flush and a requested load, whose scene starts before the draw.
#include <fstream>

#include "common/engine_fixture.h"

using namespace eng;
using testfix::EngineTest;

namespace {

std::vector<std::string>* g_order = nullptr;  // the test's own record, set for its length
void note(const std::string& s) {
    if (g_order) g_order->push_back(s);
}

struct Watcher : Behaviour {
    void start() override {
        Joystick* j = gameObject().scene().findObject("cv")->get<Joystick>();
        note(j->horizontal() == 1 ? "start, stick fed" : "start, stick not fed");
    }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void onDestroy() override { note("onDestroy"); }
};

// The loaded scene's controller: started before the frame that loaded it ends,
// so the window's draw after it shows the scene started.
struct NextStarter : Behaviour {
    void start() override {
        note("next scene started");
        Engine::get().loadScene("Third");  // asked in start(): waits for the next frame's end
    }
};

struct StepHost : Host {
    bool call(const std::string&, const std::vector<int>&) override { return true; }
    const char* kind() const override { return "step"; }
    void update(float) override { note("host update"); }
};

struct FrameOrder : EngineTest {
    std::vector<std::string> order;
    void SetUp() override {
        g_order = &order;
        makeEngine(
            [](EngineOptions& o) { o.makeHost = [](const std::string&) { return std::make_unique<StepHost>(); }; });
    }
    void TearDown() override {
        EngineTest::TearDown();
        g_order = nullptr;
    }
};

}  // namespace

TEST_F(FrameOrder, OneFrameRunsInTheOrderTheCoreHeaderTells) {
    e().scenes().add("S", [](Scene& s) {
        GameObject* cv = s.create("cv");
        cv->add<Canvas>();
        Joystick* j = cv->add<Joystick>();
        j->on = true;
        GameObject* b = s.create("btn", cv);
        b->add<Button>()->size = {200, 200};
        b->get<Button>()->onClick = [] { note("button"); };
        s.create("watcher")->add<Watcher>();
    });
    e().scenes().add("Next", [](Scene& s) {
        note("next scene built");
        s.create("ctl")->add<NextStarter>();
    });
    e().scenes().add("Third", [](Scene&) { note("third scene built"); });
    e().loadSceneNow("S");
    const std::string file = dir + "/read.txt";
    std::ofstream(file) << "x";
    e().files().read(fileUrl(file), [](bool, std::string) { note("read delivered"); });
    e().showNotice("n", 0.01);
    e().addFrameHook([this] { note(e().notice().empty() ? "hook, notice gone" : "hook, notice shown"); });
    e().setJoystickOverride(Vec2{1, 0});
    GameObject* w = scene().findObject("watcher");
    e().tweens().delay(w, 0.001f, [this, w] {
        note("tween done");
        w->destroy();
        e().loadScene("Next");
    });
    // As the window and the driver do: the press and its callback, then the frame.
    e().pointerDown({0, 0});
    e().pointerUp({0, 0});
    e().frame(0.02);
    const std::vector<std::string> want = {
        "button", "read delivered", "host update", "hook, notice gone", "start, stick fed",   "fixedUpdate",
        "update", "tween done",     "onDestroy",   "next scene built",  "next scene started",
    };
    EXPECT_EQ(order, want);
    EXPECT_EQ(scene().name(), "Next");
    order.clear();
    e().frame(0.02);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "third scene built");
}
