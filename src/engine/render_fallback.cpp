// Link-time stand-ins until the drawing and window code lands: weak, so the
// real definitions win. DELETE THIS FILE when render/window code defines them.
#include <cstdio>

#include "engine/render.h"

namespace eng {

__attribute__((weak)) std::unique_ptr<Renderer> makeSoftwareRenderer(Engine&) { return nullptr; }

__attribute__((weak)) std::unique_ptr<Window> makeWindow(Engine&) {
    std::fprintf(stderr, "no window support in this build\n");
    return nullptr;
}

__attribute__((weak)) bool writeShot(Engine&, const std::string&) { return false; }

}  // namespace eng
