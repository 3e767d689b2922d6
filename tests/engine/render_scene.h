// A small scene that shows what the drawing code can do (Chinese text, a rig,
// UI pieces, a world text with an outline), and flat test pictures for pixel
// checks. Used by the render tests and the render demo program.
#pragma once

#include <string>

#include "engine/engine.h"

namespace render_test {

// Writes flat pictures into `dir` and registers them:
//   "t/white"  8x8 white; "t/halves" 8x8, left half red, right half blue.
void addTestPictures(eng::Engine& e, const std::string& dir);

// A rig of flat blocks ("t_figure": body, head, arm, blade) with "dj", "xz"
// and "gj", for when the game's own rigs are not there.
void addTestRig(eng::Engine& e);

// Registers the scene "RenderShowcase". Uses the game's pictures and its
// "hero" rig when they exist, flat stand-ins otherwise.
void registerShowcase(eng::Engine& e);

inline const char* kShowcaseParagraph =
    "少俠初入江湖，路遇一位白髮老者。老者說：「此去崑崙，山高路遠，務必小心！」"
    "贈銀子100兩、傷藥3帖。";

}  // namespace render_test
