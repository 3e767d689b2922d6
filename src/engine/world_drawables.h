// What is drawn in the world, under the camera: pictures (Sprite), texts
// (TextMesh) and the rectangles that clip them. State only; the renderer
// reads it.
// Uses core.h only.
#pragma once

#include <string>

#include "core.h"  // Component, Vec2, Color

namespace eng {

// World picture, size in scene units, centred at pivot. Depth: lower world z
// is drawn in front.
class Sprite : public Component {
public:
    std::string picture;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Color color;
    int orderInLayer = 0;  // tie-break at equal z: higher on top
};

// Keeps the drawing of an object and everything under it inside a world
// rectangle (the nearest one up the hierarchy counts).
class ClipRect : public Component {
public:
    Vec2 min, max;  // world units
};

// World text (hit numbers). fontSize in scene units.
class TextMesh : public Component {
public:
    std::string text;
    float fontSize = 0.5f;
    Color color{255, 255, 255, 255};
    bool outline = true;
    Color outlineColor{30, 20, 20, 255};
    int orderInLayer = 100;
};

}  // namespace eng
