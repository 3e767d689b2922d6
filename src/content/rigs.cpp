// Figure and effect rigs. Their parts, rest pose and clips are drawn and keyed
// by tools/art (see tools/art/figures.py and effects.py) into
// assets/rigs/rigs.json; this file turns that data into the engine's rigs.
#include <future>

#include "content/content.h"
#include "content/rigs_json.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/platform_seam.h"

namespace content {
namespace {

std::string rigsFile(const eng::Engine& e) { return e.options().assetsDir + "/rigs/rigs.json"; }

}  // namespace

void registerRigs(eng::Engine& e) {
    // Read on a worker thread: the title draws no rig, and the start of the
    // game does not wait for the parse.
    // Without threads (a browser) it is parsed when first needed.
    e.rigs().addLater(std::async(eng::kThreads ? std::launch::async : std::launch::deferred, [file = rigsFile(e)] {
        eng::Rigs::Later out;
        std::string text, why;
        if (!eng::readRegularFile(file, eng::kMaxDataFile, text, why)) {
            out.second = "rigs: cannot read " + file + " (" + why + ")";
            return out;
        }
        if (!parseRigs(text, out.first, why)) out.second = "rigs: " + file + " is not valid: " + why;
        return out;
    }));
}

}  // namespace content
