// The one reset between runs for every test fixture, benchmark and tool that
// starts the game more than once in one process, and the run those share:
// a save folder of its own, a quiet log, and the class-level state of every
// layer (the title's store, the map's silver, attributes and tables, the
// battle's class-level state, the title bridge and the keep-first registry)
// back to its first-use value, as at a new start of the program.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "common/test_dirs.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/text_layout.h"

namespace testrun {

// Call with no engine alive, or before the next one is made.
inline void resetClassState() {
    content::resetClassState();
    eng::text::setWordList({});  // registerAll loads the game's again
}

// One run for the lifetime of its holder: fresh state and an empty log when
// it begins, fresh state again when it ends, then the folder removed and the
// log's echo back. Declare it before the engine it serves, so that the engine
// is gone before the run ends.
class Run {
public:
    Run(const std::string& prefix, const std::string& tag) : dir(testdirs::freshDir(prefix, tag)) {
        eng::setLogEcho(false);
        eng::logHistory().clear();
        resetClassState();
    }
    ~Run() {
        resetClassState();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        eng::setLogEcho(true);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const std::string dir;  // the run's save folder, empty at the start
};

}  // namespace testrun
