// The virtual joystick: an axis fed by pointer_input.cpp (drag),
// keyboard_gamepad.cpp (keys, pad) and the driver, read by the game.
// Uses core.h; speedX/speedY read the frame delta from the engine.
#pragma once

#include "core.h"  // Component, Scene, Vec2

namespace eng {

// The virtual joystick. Axis values -1..1; speed value = axis value x axis
// speed x frame delta (scaled). A fixed step that moves by the stick uses the
// per-second value times its own step instead, or the distance covered would
// follow the frame rate.
class Joystick : public Component {
public:
    bool on = false;
    float axisSpeedX = 1, axisSpeedY = 1;
    float deadZone = 0.12f;
    float radius = 160;  // reference pixels of full deflection (touch drag)
    bool dragged() const { return dragged_; }
    float horizontal() const { return axis_.x; }
    float vertical() const { return axis_.y; }
    float speedX() const;
    float speedY() const;
    float velocityX() const { return axis_.x * axisSpeedX; }  // per second
    float velocityY() const { return axis_.y * axisSpeedY; }
    // Fed by input (pointer drag, keys, pad) or by the driver.
    void setInput(bool dragged, Vec2 axis);
    Vec2 dragOrigin;  // where the floating stick is drawn (canvas coords)
    Vec2 dragPoint;
    // Enlisted with its scene, where input looks for the active stick.
    void onEnterScene(Scene& s) override { s.enlist(this); }
    void onLeaveScene(Scene& s) override { s.delist(this); }

private:
    bool dragged_ = false;
    Vec2 axis_;
};

}  // namespace eng
