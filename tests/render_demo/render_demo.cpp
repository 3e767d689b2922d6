// Shows the drawing showcase scene in a window (or writes one shot headless),
// so the window path can be looked at and screenshotted under Xvfb.
//   render_demo [--size WxH] [--shot FILE] [--seconds S] [--fullscreen] [--scene NAME]
// Its go button asks the desktop host for a rewarded video. --scene shows one
// of the game's own scenes instead (after registering all content).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../engine/render_scene.h"
#include "app/hosts.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/render.h"

int main(int argc, char** argv) {
    eng::EngineOptions o;
    o.headless = false;
    std::string shot;
    double seconds = 0;
    std::string scene = "RenderShowcase";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2) {
                std::fprintf(stderr, "render_demo: --size wants WxH\n");
                return 2;
            }
        } else if (a == "--shot" && i + 1 < argc) {
            shot = argv[++i];
            o.headless = true;
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--scene" && i + 1 < argc) {
            scene = argv[++i];
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else {
            std::fprintf(stderr,
                         "usage: render_demo [--size WxH] [--shot FILE] [--seconds S] [--fullscreen] [--scene NAME]\n");
            return 2;
        }
    }
    o.host = app::defaultHostKind(o.headless);  // the desktop host in the window
    o.makeHost = app::makeHost;
    o.saveDir = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/jh_render_demo";
    eng::Engine e(o);
    if (!o.headless && !e.window()) return 1;
    render_test::addTestPictures(e, o.saveDir + "/pics");
    if (scene != "RenderShowcase") content::registerAll(e);
    render_test::registerShowcase(e);
    if (!e.scenes().has(scene)) {
        std::fprintf(stderr, "render_demo: no scene '%s'\n", scene.c_str());
        return 2;
    }
    e.loadSceneNow(scene);
    if (auto* go = e.scene().findObject("btn_go"))
        go->get<eng::Button>()->onClick = [&e] { e.host().call("showRewardVideoAD", {}); };
    if (!shot.empty()) {
        for (int i = 0; i < 60; ++i) e.frame(1 / 60.0);
        return eng::writeShot(e, shot) ? 0 : 1;
    }
    if (seconds > 0)
        e.addFrameHook([&e, seconds] {
            if (e.time().realtimeSinceStartup >= seconds) e.quit();
        });
    int rc = e.window()->run(e);
    std::printf("render_demo: %llu frames in %.2f s\n", (unsigned long long)e.time().frameCount,
                e.time().realtimeSinceStartup);
    return rc;
}
