// Helpers for drawing tests: a headless engine with a scene built in place,
// and reading pixels back from a shot.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render.h"

namespace render_test {

inline std::string tempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("jh_render_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

inline std::unique_ptr<eng::Engine> headlessEngine(int w, int h, const std::string& tag) {
    eng::EngineOptions o;
    o.headless = true;
    o.width = w;
    o.height = h;
    o.saveDir = tempDir(tag + "_save");
    return std::make_unique<eng::Engine>(o);
}

inline void buildScene(eng::Engine& e, const std::string& name, std::function<void(eng::Scene&)> fn) {
    e.scenes().add(name, std::move(fn));
    e.loadSceneNow(name);
}

// A PNG read back as RGBA.
class Picture {
public:
    explicit Picture(const std::string& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    bool ok() const { return s_ != nullptr; }
    int w() const { return s_ ? s_->w : 0; }
    int h() const { return s_ ? s_->h : 0; }
    eng::Color at(int x, int y) const {
        uint8_t r, g, b, a;
        uint32_t p = static_cast<uint32_t*>(s_->pixels)[y * (s_->pitch / 4) + x];
        SDL_GetRGBA(p, s_->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    eng::Color at(eng::Vec2 p) const { return at(int(p.x), int(p.y)); }

private:
    SDL_Surface* s_ = nullptr;
};

inline bool near(eng::Color a, eng::Color b, int tol = 24) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace render_test
