// Drawing cost of one frame in the software renderer (the slowest path we
// ship; the window's renderer is at least as fast): the title scene, warm
// caches, at two screen sizes; and a cold frame with every cache empty.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/render_painter.h"

namespace {

std::unique_ptr<eng::Engine> titleEngine(int w, int h) {
    eng::EngineOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.assetsDir = JH_ASSETS_DIR;
    o.saveDir = (std::filesystem::temp_directory_path() / "jh_render_bench").string();
    auto e = std::make_unique<eng::Engine>(o);
    eng::setLogEcho(false);
    content::registerAll(*e);
    e->loadSceneNow("Logo");
    for (int i = 0; i < 30; ++i) e->frame(1 / 60.0);
    return e;
}

void drawWarm(benchmark::State& st) {
    int w = int(st.range(0)), h = int(st.range(1));
    auto e = titleEngine(w, h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        eng::Painter p(r);
        p.prescale = st.range(2) != 0;
        p.draw(*e);
        for (auto _ : st) p.draw(*e);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}
// Third argument: pictures pre-scaled (what the software renderer does) or not.
BENCHMARK(drawWarm)->Args({540, 960, 1})->Args({540, 960, 0})->Args({1080, 1920, 1})->Unit(benchmark::kMillisecond);

// A frame that changed, as the window draws it (unchanged frames skipped):
// the painter's walk of the scene and the software fill. For the walk alone,
// count instructions in Painter::pass with callgrind's --toggle-collect.
void drawChanged(benchmark::State& st) {
    auto e = titleEngine(540, 960);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        eng::Painter p(r);
        p.prescale = true;
        p.skipUnchanged = true;
        p.draw(*e);
        for (auto _ : st) {
            p.forceRedraw();
            p.draw(*e);
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}
BENCHMARK(drawChanged)->Unit(benchmark::kMillisecond);

void drawCold(benchmark::State& st) {
    auto e = titleEngine(540, 960);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    for (auto _ : st) {
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        {
            eng::Painter p(r);  // every picture loaded and every text laid out again
            p.prescale = true;
            p.draw(*e);
        }
        SDL_DestroyRenderer(r);
    }
    SDL_FreeSurface(s);
}
BENCHMARK(drawCold)->Unit(benchmark::kMillisecond);

}  // namespace
