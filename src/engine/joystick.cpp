// Joystick values: the axis as set by input, per frame and per second.
#include "engine/joystick.h"

#include "engine/engine.h"  // E().time(): the frame's scaled delta

namespace eng {

float Joystick::speedX() const {
    float dt = Engine::exists() ? E().time().deltaTime : 0;
    return axis_.x * axisSpeedX * dt;
}

float Joystick::speedY() const {
    float dt = Engine::exists() ? E().time().deltaTime : 0;
    return axis_.y * axisSpeedY * dt;
}

void Joystick::setInput(bool dragged, Vec2 axis) {
    dragged_ = dragged;
    axis_ = dragged ? axis : Vec2{0, 0};
}

}  // namespace eng
