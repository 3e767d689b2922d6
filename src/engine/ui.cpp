// Joystick values and audio sources (which forward to the engine's audio).
#include "engine/engine.h"
#include "engine/render.h"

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

void AudioSource::play() {
    ++playCount_;
    playing_ = true;
    if (Engine::exists()) E().audio().play(*this);
}

void AudioSource::stop() {
    playing_ = false;
    if (Engine::exists()) E().audio().stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!Engine::exists()) return false;
    return E().audio().isPlaying(*this);
}

void AudioSource::onDestroy() {
    if (Engine::exists()) E().audio().stop(*this);
    playing_ = false;
}

}  // namespace eng
