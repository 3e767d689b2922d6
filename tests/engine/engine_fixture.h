// A headless engine with its own save folder, for engine tests, in the run
// every fixture shares (common/fresh_run.h).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/fresh_run.h"
#include "engine/engine.h"

namespace enginetest {

struct EngineTest : ::testing::Test {
    testrun::Run run{"jh_engine_", ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    const std::string& dir = run.dir;
    std::unique_ptr<eng::Engine> engine;

    void SetUp() override { makeEngine(); }
    void TearDown() override { engine.reset(); }
    // `adjust` changes the options before the engine is made (its host, say).
    void makeEngine(const std::function<void(eng::EngineOptions&)>& adjust = {}) {
        engine.reset();
        eng::EngineOptions o;
        o.saveDir = dir;
        o.seed = 7;
        o.host = "script";
        if (adjust) adjust(o);
        engine = std::make_unique<eng::Engine>(o);
    }
    eng::Engine& e() { return *engine; }
    eng::Scene& scene() { return engine->scene(); }
    // n frames of 1/50 s: one fixed step each.
    void frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
    bool logged(const std::string& part) const {
        for (auto& l : eng::logHistory())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace enginetest
