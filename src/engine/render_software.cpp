// Drawing without a display: the painter into an SDL surface.
#include <SDL.h>

#include <algorithm>

#include "engine.h"
#include "picture_files.h"
#include "render.h"
#include "render_painter.h"

namespace eng {

namespace {

// Draws the engine's frame through a Painter into an ARGB surface in memory, which savePng then
// writes out. The surface, its SDL renderer and the painter are made on the first draw and remade
// together when the screen size changes, so a draw has to come before a save.
class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(Engine& e) { setFontAssetsDir(e.options().assetsDir); }
    ~SoftwareRenderer() override { release(); }

    void draw(Engine& e) override {
        // A screen of 0 x 720 gives a surface of 1 x 720, as a side is held to at least 1.
        int w = std::max(1, e.screenWidth()), h = std::max(1, e.screenHeight());
        if (!surf_ || surf_->w != w || surf_->h != h) {
            release();
            surf_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!surf_) {
                log(std::string("[render] cannot make a surface: ") + SDL_GetError());
                return;
            }
            r_ = SDL_CreateSoftwareRenderer(surf_);
            if (!r_) {
                log(std::string("[render] no software renderer: ") + SDL_GetError());
                return;
            }
            painter_ = std::make_unique<Painter>(r_);
            painter_->prescale = true;
        }
        // If the renderer could not be made, the surface stays, so later draws at that size end
        // here.
        if (!painter_) return;
        // The result can be ignored: skipUnchanged is left off.
        painter_->draw(e);
        SDL_RenderPresent(r_);
        drawn_ = true;
    }

    bool savePng(const std::string& file) override {
        if (!surf_ || !drawn_) return false;
        std::string err;
        if (!writePng(surf_, file, &err)) {
            log("[render] cannot write " + file + ": " + err);
            return false;
        }
        return true;
    }

private:
    void release() {
        // The painter goes first, as it draws through the renderer, which in turn draws into the
        // surface.
        painter_.reset();
        if (r_) SDL_DestroyRenderer(r_);
        if (surf_) SDL_FreeSurface(surf_);
        r_ = nullptr;
        surf_ = nullptr;
        drawn_ = false;
    }
    SDL_Surface* surf_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    std::unique_ptr<Painter> painter_;
    bool drawn_ = false;
};

}  // namespace

std::unique_ptr<Renderer> makeSoftwareRenderer(Engine& e) { return std::make_unique<SoftwareRenderer>(e); }

bool writeShot(Engine& e, const std::string& file) {
    // A renderer of the engine's own (a window's) draws to the screen; shots
    // always come from a software surface of the screen size.
    SoftwareRenderer r(e);
    // A failed draw shows up as false from savePng, since drawn_ is still unset.
    r.draw(e);
    return r.savePng(file);
}

}  // namespace eng
