// The world camera: how much of the world is seen, whom it follows, the
// bounds it keeps inside. The renderer reads it.
#pragma once

#include "core.h"  // Component, Ref, Vec2, Color

namespace eng {

// Orthographic camera for world objects; follows `follow` when set.
class Camera : public Component {
public:
    float orthoSize = 5;  // half the visible height in scene units
    Ref<GameObject> follow;
    Vec2 followOffset;
    Color clear{236, 228, 210, 255};
    // Keep the view inside these world bounds when width > 0.
    Vec2 boundsMin, boundsMax;
};

}  // namespace eng
