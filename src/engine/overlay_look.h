// What the engine draws over the game in the program's words, pictures and
// colours: the pause card, the floating stick and the notice. The program
// sets them (Engine::look); the defaults are plain and wordless.
#pragma once

#include <string>

#include "core.h"  // Color

namespace eng {

struct PauseCardLook {
    std::string paused;         // the title while paused (the player's key, or the window hidden)
    std::string resumeHint;     // under the title when the player paused: how to go on
    std::string clickToResume;  // a window given back its focus waits for a click
    Color shade{0, 0, 0, 120};  // over the whole game
    Color card{255, 255, 255, 245};
    Color edge{0, 0, 0, 255};
    Color ink{0, 0, 0, 255};
    Color hintInk{96, 96, 96, 255};
    float y = 0;  // the card's centre, canvas y (reference pixels, up is positive): clear of what matters
};

struct StickLook {
    std::string basePicture, knobPicture;  // empty or missing: plain discs
    Color baseDisc{0, 0, 0, 70};
    Color knobDisc{255, 255, 255, 200};
};

struct NoticeLook {
    float y = 0;  // the band's centre, canvas y (reference pixels, up is positive)
    Color band{0, 0, 0, 225};
    Color ink{255, 255, 255, 255};
};

struct OverlayLook {
    PauseCardLook pause;
    StickLook stick;
    NoticeLook notice;
};

}  // namespace eng
