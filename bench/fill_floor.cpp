// The fill-rate floor of the window: a bare SDL2 program that presents
// frames of N full-screen layers (a clear, then N-1 copies of a full-screen
// picture, blended or not) at W x H, and prints the median time a frame takes.
//   build/bench/fill_floor W H LAYERS [blend|opaque] [FRAMES]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    int w = argc > 1 ? std::atoi(argv[1]) : 1080;
    int h = argc > 2 ? std::atoi(argv[2]) : 1920;
    int layers = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    bool blend = !(argc > 4 && std::strcmp(argv[4], "opaque") == 0);
    int frames = argc > 5 ? std::max(10, std::atoi(argv[5])) : 200;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "fill_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* win = SDL_CreateWindow("fill", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        std::fprintf(stderr, "fill_floor: %s\n", SDL_GetError());
        return 1;
    }
    // A picture of the screen's size with some texture to it (paper-like noise).
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    uint32_t seed = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint8_t v = uint8_t(200 + (seed >> 27));
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = 0xFF000000u | (v << 16) | (v << 8) | (v - 20);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(ren, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    std::vector<double> ms;
    for (int f = 0; f < frames + 10; ++f) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        auto t0 = std::chrono::steady_clock::now();
        SDL_SetRenderDrawColor(ren, 236, 228, 210, 255);
        SDL_RenderClear(ren);
        for (int i = 1; i < layers; ++i) SDL_RenderCopy(ren, t, nullptr, nullptr);
        SDL_RenderPresent(ren);
        auto t1 = std::chrono::steady_clock::now();
        if (f >= 10) ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("fill_floor %dx%d layers=%d %s median_ms=%.2f p90_ms=%.2f\n", w, h, layers, blend ? "blend" : "opaque",
                ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
