// The size a window opens at: the asked size, shrunk (keeping its shape) until
// the window and its frame fit the usable part of the screen.
// Pure arithmetic; window_sdl.cpp asks SDL for the usable screen.
#pragma once

#include <algorithm>

namespace eng {

struct WindowFrame {
    int top = 38, left = 6, bottom = 6, right = 6;  // a typical title bar and border until the real ones are known
};

struct WindowSize {
    int w = 0, h = 0;
    bool shrunk = false;
};

inline WindowSize fitWindow(int w, int h, int usableW, int usableH, WindowFrame f = {}) {
    WindowSize s{std::max(1, w), std::max(1, h), false};
    int aw = usableW - f.left - f.right, ah = usableH - f.top - f.bottom;
    if (aw <= 0 || ah <= 0 || (s.w <= aw && s.h <= ah)) return s;
    float k = std::min(float(aw) / s.w, float(ah) / s.h);
    s.w = std::max(1, static_cast<int>(s.w * k));
    s.h = std::max(1, static_cast<int>(s.h * k));
    s.shrunk = true;
    return s;
}

}  // namespace eng
