// The floor of the memory benchmark: a bare SDL2 program with a window of the
// given size on the same GL renderer, one full-screen opaque picture drawn
// every frame for a few seconds, then its own resident size, split the way
// /proc counts it (heap and other anonymous pages, mapped files, shared).
//   bare_window_memory [WxH] [SECONDS] [PICTURES] [yuv]
// PICTURES extra full-screen pictures are uploaded and drawn too: what each
// costs the process on this GL; with "yuv" they are held as planar YUV 4:2:0.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

long statusKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0) return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

SDL_Texture* noisePicture(SDL_Renderer* r, int w, int h, unsigned seed, bool yuv) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const Uint32 g = 200 + (seed >> 27);
            row[x] = 0xFF000000u | g << 16 | g << 8 | (g - 20);
        }
    }
    SDL_Texture* t = nullptr;
    if (yuv) {
        std::vector<Uint8> planes(size_t(w) * h + 2 * size_t((w + 1) / 2) * ((h + 1) / 2));
        t = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t && (SDL_ConvertPixels(w, h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_IYUV, planes.data(),
                                    w) != 0 ||
                  SDL_UpdateTexture(t, nullptr, planes.data(), w) != 0)) {
            std::fprintf(stderr, "bare_window_memory: yuv: %s\n", SDL_GetError());
            SDL_DestroyTexture(t);
            t = nullptr;
        }
    } else {
        t = SDL_CreateTextureFromSurface(r, s);
    }
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);  // opaque, as the game draws them
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 1080, h = 1920;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "bare_window_memory: size as WxH, not %s\n", argv[1]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    const int extra = argc > 3 ? std::atoi(argv[3]) : 0;
    const bool yuv = argc > 4 && std::strcmp(argv[4], "yuv") == 0;
    // As the game: large blocks in their own mappings, handed back when freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window_memory: %s\n", SDL_GetError());
        return 1;
    }
    // As the game's window: no depth or stencil buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!ren) {
        std::fprintf(stderr, "bare_window_memory: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<SDL_Texture*> pics;
    for (int i = 0; i <= extra; ++i) pics.push_back(noisePicture(ren, w, h, 7u + i, yuv && i > 0));
    const Uint64 end = SDL_GetTicks64() + Uint64(seconds * 1000);
    long frames = 0;
    while (SDL_GetTicks64() < end) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        for (SDL_Texture* t : pics) SDL_RenderCopy(ren, t, nullptr, nullptr);
        SDL_RenderPresent(ren);
        ++frames;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(ren, &info);
    std::printf(
        "%dx%d %s, %d picture(s)%s, %ld frames: VmRSS %.1f MiB (anon %.1f, file %.1f, shmem %.1f), "
        "VmHWM %.1f MiB\n",
        w, h, info.name ? info.name : "?", extra + 1, yuv && extra ? " (extra ones yuv)" : "", frames,
        statusKb("VmRSS") / 1024.0, statusKb("RssAnon") / 1024.0, statusKb("RssFile") / 1024.0,
        statusKb("RssShmem") / 1024.0, statusKb("VmHWM") / 1024.0);
    for (SDL_Texture* t : pics) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
