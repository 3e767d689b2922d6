// Helpers for drawing tests: headless engines of chosen sizes with a scene
// built in place, and reading pixels back from a shot.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/engine_fixture.h"
#include "engine/engine.h"
#include "engine/render.h"

namespace render_test {

inline std::string tempDir(const std::string& name) {
    auto d = std::filesystem::temp_directory_path() / ("jh_render_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
}

// Drawing tests make engines of several screen sizes, one after another.
struct RenderTest : testfix::EngineTest {
    void SetUp() override {}
    // A headless engine of w x h pixels in place of the last one.
    eng::Engine* headlessEngine(int w, int h) {
        return &makeEngine([&](eng::EngineOptions& o) {
            o.width = w;
            o.height = h;
        });
    }
};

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
