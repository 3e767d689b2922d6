// Reading assets/rigs/rigs.json into the engine's rigs: text in, rigs out,
// nothing else touched, so the fuzzer builds it on its own.
#pragma once

#include <string>
#include <vector>

#include "engine/rigs.h"

namespace content {

// Every rig of the file, or none and `why` when the file does not read whole
// (a broken file registers nothing half-way). Numbers are read as they
// stand; whether a rig can be posed is the engine's check (eng::rigProblem).
bool parseRigs(const std::string& text, std::vector<eng::RigDef>& out, std::string& why);

}  // namespace content
