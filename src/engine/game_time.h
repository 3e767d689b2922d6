// The engine's clock: frame and fixed-step time, the time scale, the frame
// count. Plain data; the frame loop in engine.cpp fills it.
#pragma once

#include <cstdint>

namespace eng {

struct Time {
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr int maxStepsPerFrame = 8;
    float timeScale = 1;  // 0 stops fixed ticks, physics, tweens, clips
    float deltaTime = 0;  // scaled frame delta
    float unscaledDeltaTime = 0;
    double time = 0;  // scaled time since start
    double realtimeSinceStartup = 0;
    int targetFrameRate = -1;  // -1: platform default
    uint64_t frameCount = 0;
    double accumulator = 0;  // scaled time not yet consumed by fixed steps
};

}  // namespace eng
