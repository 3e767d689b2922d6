// A headless engine with its own save folder, for engine tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "common/test_dirs.h"
#include "engine/engine.h"

namespace enginetest {

inline std::string freshDir(const std::string& tag) { return testdirs::freshDir("jh_engine_", tag); }

struct EngineTest : ::testing::Test {
    std::string dir = freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<eng::Engine> engine;

    void SetUp() override {
        eng::setLogEcho(false);
        eng::logHistory().clear();
        makeEngine();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dir);
        eng::setLogEcho(true);
    }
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
