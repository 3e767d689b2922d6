/*
 * Gives a test its own save folder and one live engine, then drives that engine frame by frame and
 * by pointer events. The constructor fills the options, makeEngine builds the engine from a copy
 * of them, and the scene, input and host helpers need that engine to exist. Lookups by name go
 * through ui(), while the log queries read the shared history instead of the engine.
 */
#include "common/engine_fixture.h"

namespace testfix {

namespace {
std::string testName() {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    return t ? std::string(t->test_suite_name()) + "_" + t->name() : "none";
}
}  // namespace

EngineTest::EngineTest() : run("jh_test_", testName()) {
    opts.saveDir = run.dir;
    opts.seed = 7;
    opts.host = "script";
}

eng::Engine& EngineTest::makeEngine(const std::function<void(eng::EngineOptions&)>& adjust) {
    // Assigning over the old engine would destroy it only after the new one was built, so it is
    // dropped first.
    engine.reset();
    eng::EngineOptions o = opts;
    if (adjust) adjust(o);
    engine = std::make_unique<eng::Engine>(o);
    return *engine;
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
}

void EngineTest::steps(int n) {
    for (int i = 0; i < n; ++i) engine->frame(0.02);
}

eng::GameObject* EngineTest::ui(const std::string& name) {
    // Only the first slash splits: "A/B/C" asks A for a child named "B/C".
    size_t slash = name.find('/');
    if (slash == std::string::npos) return scene().findObject(name);
    eng::GameObject* parent = scene().findObject(name.substr(0, slash));
    return parent ? parent->child(name.substr(slash + 1)) : nullptr;
}

bool EngineTest::visible(const std::string& name) {
    eng::GameObject* o = ui(name);
    return o && o->activeInHierarchy();
}

std::string EngineTest::text(const std::string& name) {
    eng::GameObject* o = ui(name);
    auto* t = o ? o->get<eng::Text>() : nullptr;
    return t ? t->text : "<none>";
}

void EngineTest::tap(const std::string& name) {
    eng::GameObject* o = ui(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name << " is hidden";
    eng::Vec2 c, s;
    ASSERT_TRUE(e().canvasRect(*o, c, s)) << name;
    // A failed ASSERT leaves only tap(), so the calling test runs on unless it checks for fatal
    // failures.
    ASSERT_EQ(e().buttonAt(c), o->get<eng::Button>()) << name << " is covered";
    tapAt(c);
    frames(1);
}

void EngineTest::tapOver(const std::string& name) {
    eng::GameObject* o = ui(name);
    ASSERT_NE(o, nullptr) << name;
    eng::Vec2 c, s;
    ASSERT_TRUE(e().canvasRect(*o, c, s)) << name;
    tapAt(c);
    frames(1);
}

void EngineTest::tapAt(eng::Vec2 p) {
    e().pointerDown(p);
    e().pointerUp(p);
}

bool EngineTest::logged(const std::string& part) const { return logIndex(part) >= 0; }

int EngineTest::logIndex(const std::string& part) const {
    auto& h = eng::logHistory();
    for (size_t i = 0; i < h.size(); ++i)
        if (h[i].find(part) != std::string::npos) return int(i);
    return -1;
}

int EngineTest::logCount(const std::string& line) const {
    int n = 0;
    for (auto& l : eng::logHistory()) n += l == line;
    return n;
}

const std::vector<std::string>& EngineTest::hostCalls() { return e().host().calls; }

int EngineTest::countCalls(const std::string& method) {
    int n = 0;
    // The added space keeps longer names out: "play" counts "play" and "play x" but not "playAll".
    for (auto& c : hostCalls()) n += c == method || c.rfind(method + " ", 0) == 0;
    return n;
}

}  // namespace testfix
