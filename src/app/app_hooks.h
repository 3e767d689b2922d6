// Entry points that game modules provide to the command line. Each is null
// until its module sets it in app_hooks.cpp (one line there), so the program
// builds before every module exists and says clearly what is missing.
#pragma once

#include <string>

namespace eng {
class Engine;
}

namespace app {

// --check-tables [DIR]: validate the shipped tables in DIR; returns the exit
// code (0 all good). Runs before any engine exists.
extern int (*checkTablesHook)(const std::string& dir);

// --autoplay: install whatever makes the game play itself (frame hooks and
// the like) on a ready engine, after the content is registered.
extern void (*autoplayHook)(eng::Engine& e);
// The one-line summary printed when an autoplay run ends.
extern std::string (*autoplaySummaryHook)();

}  // namespace app
