/*
 * Holds one table of host names and factory functions; name lookup, the option's help strings and
 * host creation all walk it in row order.
 */
#include "app/hosts.h"

#include "app/desktop_host.h"

namespace app {

namespace {

std::unique_ptr<eng::Host> makeDesktop() { return std::make_unique<DesktopHost>(); }

// Both must match a name in the table: run() passes the default on without findHostKind, and
// makeHost returns nullptr for an unknown name.
constexpr const char* kHeadlessDefault = "script";
constexpr const char* kWindowDefault = "desktop";

}  // namespace

const std::vector<HostKind>& hostKinds() {
    // Built on the first call and never changed, so the pointers findHostKind hands out stay
    // valid.
    static const std::vector<HostKind> kinds = {
        {"none", eng::makeNoneHost},      // refuses every call
        {"script", eng::makeScriptHost},  // records and prints; reports come from the driver
        {"desktop", makeDesktop},         // the window's own rest scene for a rewarded video
    };
    return kinds;
}

const HostKind* findHostKind(const std::string& name) {
    for (const HostKind& k : hostKinds())
        if (name == k.name) return &k;
    return nullptr;
}

const char* defaultHostKind(bool headless) { return headless ? kHeadlessDefault : kWindowDefault; }

std::string hostKindList(bool marks) {
    std::string s;
    const auto& kinds = hostKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        // With three rows, i = 1 adds ", " and i = 2, the last, adds " or ".
        if (i > 0) s += i + 1 == kinds.size() ? " or " : ", ";
        s += kinds[i].name;
        if (!marks) continue;
        // The std::string makes == compare the text, not two pointers.
        if (std::string(kinds[i].name) == kHeadlessDefault) s += " (headless default)";
        if (std::string(kinds[i].name) == kWindowDefault) s += " (window default)";
    }
    return s;
}

std::string hostKindNames() {
    std::string s;
    for (const HostKind& k : hostKinds()) s += (s.empty() ? "" : "|") + std::string(k.name);
    return s;
}

std::unique_ptr<eng::Host> makeHost(const std::string& kind) {
    const HostKind* k = findHostKind(kind);
    return k ? k->make() : nullptr;
}

}  // namespace app
