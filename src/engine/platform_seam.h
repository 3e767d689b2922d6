// Where the browser build differs from the desktop, in one place: who runs
// the frame loop, whether the engine may start threads, and how saves reach
// lasting storage. The game above the engine never sees the difference.
#pragma once

#include <functional>

namespace eng {

#if defined(__EMSCRIPTEN__) || defined(JH_NO_THREADS)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// The browser calls our frames at its own pace (its animation frame); the
// desktop loop sleeps to the target frame rate itself.
#ifdef __EMSCRIPTEN__
inline constexpr bool kHostPacesFrames = true;
#else
inline constexpr bool kHostPacesFrames = false;
#endif

// The window is a page's canvas: no title bar, no desktop to fit into.
#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowserPage = true;
#else
inline constexpr bool kBrowserPage = false;
#endif

// Run `frame` until it returns false. The desktop loops here and returns 0;
// the browser calls it once per animation frame and this never returns.
int runMainLoop(std::function<bool()> frame);

// Called after every write of a save file: the browser copies its in-memory
// files to lasting storage; the desktop has nothing to do.
#ifdef __EMSCRIPTEN__
void persistSaves();
#else
inline void persistSaves() {}
#endif

}  // namespace eng
