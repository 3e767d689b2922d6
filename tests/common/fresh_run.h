// The one reset between runs for every test fixture, benchmark and tool that
// starts the game more than once in one process: the class-level state of
// every layer (the title's store, the map's silver, attributes and tables,
// the battle's class-level state, the title bridge and the keep-first
// registry) goes back to its first-use value, as at a new start of the
// program. Call it before each run and after it, with no engine alive or
// before the next one is made, so that no case sees what another left.
#pragma once

#include "content/content.h"

namespace testrun {

inline void resetClassState() { content::resetClassState(); }

}  // namespace testrun
