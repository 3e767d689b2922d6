// The yardstick for the game's start-up: a bare SDL2 program that opens a
// window of the game's default size, loads the same Kai font, draws one line
// of text and presents once, then quits.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    const char* font = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/arphic/ukai.ttc";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, 0);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    TTF_Font* f = TTF_OpenFont(font, 48);
    if (!win || !ren || !f) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Color ink{34, 28, 24, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "江湖路", ink);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(ren, s) : nullptr;
    SDL_SetRenderDrawColor(ren, 238, 229, 208, 255);
    SDL_RenderClear(ren);
    if (t) {
        SDL_Rect r{100, 400, s->w, s->h};
        SDL_RenderCopy(ren, t, nullptr, &r);
    }
    SDL_RenderPresent(ren);
    if (std::getenv("JH_PRESENT_STAMP")) {
        // The same clock bench/startup.sh spawns by.
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("first-present-ns %lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
        std::fflush(stdout);
    }
    if (t) SDL_DestroyTexture(t);
    if (s) SDL_FreeSurface(s);
    TTF_CloseFont(f);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
