// The hosts this program can run with, in one table: the command line's
// check and usage text and the engine's factory (EngineOptions::makeHost)
// all follow from it. A new host is a Host subclass and one row in hosts.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"

namespace app {

struct HostKind {
    const char* name;                      // --host NAME
    std::unique_ptr<eng::Host> (*make)();  // a new host of this kind
};

const std::vector<HostKind>& hostKinds();
const HostKind* findHostKind(const std::string& name);
// The kind a run takes when --host names none.
const char* defaultHostKind(bool headless);
// "none, script (headless default) or desktop (window default)"; `marks`
// false leaves out the defaults.
std::string hostKindList(bool marks);
std::string hostKindNames();  // "none|script|desktop"
// For EngineOptions::makeHost: a host of the kind from the table, nullptr for
// a kind it does not hold.
std::unique_ptr<eng::Host> makeHost(const std::string& kind);

}  // namespace app
