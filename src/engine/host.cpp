// The host channels without a window: none (every call fails) and script
// (calls recorded and printed).
#include <cstdio>
#include <stdexcept>

#include "engine/host.h"

namespace eng {

// ---------------------------------------------------------------------------
// Hosts

namespace {

std::string describe(const std::string& method, const std::vector<int>& args) {
    std::string s = method;
    for (int a : args) s += " " + std::to_string(a);
    return s;
}

// A build without a host side: every call fails, nothing is printed.
class NoneHost : public Host {
public:
    bool call(const std::string& method, const std::vector<int>& args) override {
        calls.push_back(describe(method, args));
        throw std::runtime_error("no host: " + method);
    }
    const char* kind() const override { return "none"; }
};

// Headless runs: calls are recorded and printed; reports come only from the
// driver (Host::report).
class ScriptHost : public Host {
public:
    bool call(const std::string& method, const std::vector<int>& args) override {
        std::string d = describe(method, args);
        calls.push_back(d);
        std::string line = "[host] " + d + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    const char* kind() const override { return "script"; }
};

}  // namespace

std::unique_ptr<Host> makeNoneHost() { return std::make_unique<NoneHost>(); }
std::unique_ptr<Host> makeScriptHost() { return std::make_unique<ScriptHost>(); }

}  // namespace eng
