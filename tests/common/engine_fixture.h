// The one engine fixture of every test program: a headless engine on a save
// folder of its own, in the run every fixture shares (fresh_run.h), and the
// helpers the tests drive it with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fresh_run.h"
#include "engine/engine.h"

namespace testfix {

struct EngineTest : ::testing::Test {
    EngineTest();
    testrun::Run run;
    const std::string& dir = run.dir;
    // The next engine's options: headless, the run's save folder, seed 7, the
    // script host. A game fixture adds the game's identity (content::identify).
    eng::EngineOptions opts;
    std::unique_ptr<eng::Engine> engine;

    // An engine from `opts` before each test; a fixture that makes its own
    // (after changing `opts`, or later) overrides this.
    void SetUp() override { makeEngine(); }
    void TearDown() override { engine.reset(); }
    // A new engine from `opts`, changed by `adjust` for this one only; the
    // old engine is gone first (one at a time).
    eng::Engine& makeEngine(const std::function<void(eng::EngineOptions&)>& adjust = {});
    eng::Engine& e() { return *engine; }
    eng::Scene& scene() { return engine->scene(); }

    // n frames of 1/60 s, as a display runs them.
    void frames(int n);
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    // n frames of one fixed step (0.02 s) each: a fixed tick on every frame.
    void steps(int n);

    // An object by name, or by "PARENT/NAME" where the name repeats.
    eng::GameObject* ui(const std::string& name);
    bool visible(const std::string& name);
    std::string text(const std::string& name);  // its Text, or "<none>"
    // A press and release at the centre of the named button through the real
    // input path, then a frame; fails the test if it is hidden or covered.
    void tap(const std::string& name);
    // The same where the named object is drawn, whatever lies on top there
    // (for a press that must not reach it).
    void tapOver(const std::string& name);
    // A press and release at a canvas point, no frame: whatever lies there gets it.
    void tapAt(eng::Vec2 canvasPoint);

    bool logged(const std::string& part) const;   // a log line holds it
    int logIndex(const std::string& part) const;  // the first line that holds it, or -1
    int logCount(const std::string& line) const;  // lines that are exactly it
    const std::vector<std::string>& hostCalls();
    // The host calls of `method`, with or without arguments.
    int countCalls(const std::string& method);
};

}  // namespace testfix
