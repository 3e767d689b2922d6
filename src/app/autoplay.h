// The game playing itself through the real input path: taps on the visible
// buttons (what lies on top gets the press, as for a player) and the joystick.
#pragma once

#include <string>

namespace eng {
class Engine;
}

namespace app {

struct AutoplayStats {
    long sceneLoads = 0;
    int battlesWon = 0;
    int battlesLost = 0;
    int revivals = 0;
    int taps = 0;
    int videosWatched = 0;
};

void installAutoplay(eng::Engine& e);
const AutoplayStats& autoplayStats();
// One line: moves, battles won and lost, revivals, final attributes.
std::string autoplaySummary();

}  // namespace app
