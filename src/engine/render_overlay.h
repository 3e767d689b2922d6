// Drawing primitives in reference canvas coordinates (1080 x 1920, origin at
// the centre, +y up) for what the engine itself puts over the game: host
// cards, the pause card, the controller focus ring, the floating stick.
#pragma once

#include <string>

#include "core.h"

namespace eng {

class OverlayCanvas {
public:
    virtual ~OverlayCanvas() = default;
    virtual void fillRect(Vec2 centre, Vec2 size, Color c) = 0;
    virtual void frameRect(Vec2 centre, Vec2 size, float thickness, Color c) = 0;
    virtual void disc(Vec2 centre, float radius, Color c) = 0;
    // False when the picture is missing (nothing drawn).
    virtual bool picture(const std::string& path, Vec2 centre, Vec2 size, Color tint = {}, float rotationDeg = 0) = 0;
    virtual void text(const std::string& s, Vec2 centre, float fontSize, Color c, bool outline = false,
                      float wrapWidth = 0) = 0;
};

}  // namespace eng
