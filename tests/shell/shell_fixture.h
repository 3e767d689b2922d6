// The title scene on the game's engine, launched again on the same save folder
// as a new start of the program would, for the shell's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "content/content.h"
#include "common/engine_fixture.h"
#include "common/fresh_run.h"
#include "common/test_dirs.h"
#include "engine/engine.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/Logo2.h"
#include "shell/RemoveIfExist.h"

namespace shelltest {

inline std::string readFile(const std::string& path) { return testdirs::readFile(path); }

struct ShellTest : testfix::EngineTest {
    void SetUp() override {
        content::identify(opts);
        opts.width = 1080;
        opts.height = 1920;
        opts.date = eng::Date{2026, 1, 31};
    }
    // A new run of the app on the same save folder.
    void launch() {
        engine.reset();
        testrun::resetClassState();
        makeEngine();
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
    std::string prefsFile() const { return dir + "/prefs.txt"; }

    Logo* logo() {
        eng::GameObject* o = scene().findObject("Logo");
        return o ? o->get<Logo>() : nullptr;
    }
};

}  // namespace shelltest
