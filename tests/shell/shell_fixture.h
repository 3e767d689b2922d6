// A headless engine with the title scene registered, a fresh save folder and
// the class-level state of the shell reset, for the shell's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "content/content.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "engine/engine.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/Logo2.h"
#include "shell/RemoveIfExist.h"

namespace shelltest {

inline std::string readFile(const std::string& path) { return testdirs::readFile(path); }

struct ShellTest : ::testing::Test {
    testrun::Run run{"jh_shell_", ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    const std::string& dir = run.dir;
    std::unique_ptr<eng::Engine> engine;
    eng::EngineOptions opts;

    void SetUp() override {
        opts.saveDir = dir;
        opts.seed = 7;
        opts.host = "script";
        opts.width = 1080;
        opts.height = 1920;
        opts.date = eng::Date{2026, 1, 31};
    }
    void TearDown() override { engine.reset(); }
    // A new run of the app on the same save folder.
    void launch() {
        engine.reset();
        testrun::resetClassState();
        engine = std::make_unique<eng::Engine>(opts);
        content::registerTitleScene(*engine);
        // The map registers the real one; the title only needs a target.
        if (!engine->scenes().has("MyPlay")) engine->scenes().add("MyPlay", [](eng::Scene&) {});
    }
    // Launch and show the title (its first frame runs the start sequence).
    void launchTitle() {
        launch();
        e().loadSceneNow("Logo");
        frames(1);
    }
    eng::Engine& e() { return *engine; }
    eng::Scene& scene() { return engine->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0 / 60);
    }
    std::string prefsFile() const { return dir + "/prefs.txt"; }

    Logo* logo() {
        eng::GameObject* o = scene().findObject("Logo");
        return o ? o->get<Logo>() : nullptr;
    }
    eng::GameObject* ui(const std::string& name) { return scene().findObject(name); }
    bool visible(const std::string& name) {
        eng::GameObject* o = ui(name);
        return o && o->activeInHierarchy();
    }
    // A press and release at the centre of the named object, through the real
    // input path: whatever lies on top there gets it.
    void tap(const std::string& name) {
        eng::GameObject* o = ui(name);
        ASSERT_NE(o, nullptr) << name;
        eng::Vec2 c, s;
        ASSERT_TRUE(e().canvasRect(*o, c, s)) << name;
        e().pointerDown(c);
        e().pointerUp(c);
        frames(1);
    }
    const std::vector<std::string>& hostCalls() { return e().host().calls; }
    int countCalls(const std::string& call) {
        int n = 0;
        for (auto& c : hostCalls()) n += c == call;
        return n;
    }
    int logIndex(const std::string& part) const {
        auto& h = eng::logHistory();
        for (size_t i = 0; i < h.size(); ++i)
            if (h[i].find(part) != std::string::npos) return int(i);
        return -1;
    }
    int logCount(const std::string& line) const {
        int n = 0;
        for (auto& l : eng::logHistory()) n += l == line;
        return n;
    }
};

}  // namespace shelltest
