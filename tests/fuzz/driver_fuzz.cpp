// libFuzzer target: the driver's script language. The first line of the input
// is a script line; the rest, if it is JSON, stands for a dump (else a small
// fixed dump is used). Parsing, path look-up and comparison never crash, and a
// line that parses is self-consistent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/driver.h"

namespace {

const nlohmann::json& sampleDump() {
    static const nlohmann::json j = nlohmann::json::parse(R"({
        "scene": "MyPlay", "time_scale": 1.0,
        "logo": {"cell_count": 12, "is_sound": 1, "player_value": [1, 2, 3]},
        "myplay": {"total_role_value": [0, 5, -3, 7, 2], "live": true},
        "ui": {"txt_info": {"text": "擋住了去路", "visible": true}},
        "prefs": {}, "nothing": null})");
    return j;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t nl = in.find('\n');
    std::string line = in.substr(0, nl);
    std::string rest = nl == std::string::npos ? std::string() : in.substr(nl + 1);

    eng::Command c;
    std::string error;
    bool ok = eng::parseCommand(line, c, error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
    if (ok && c.name == "expect" && c.args.size() != 3) __builtin_trap();
    if (ok && c.name == "drag" && (c.x < -1 || c.x > 1 || c.y < -1 || c.y > 1)) __builtin_trap();
    if (ok && c.name == "size" && (c.w < 16 || c.h < 16)) __builtin_trap();

    nlohmann::json parsed = nlohmann::json::parse(rest, nullptr, false);
    const nlohmann::json& dump = parsed.is_discarded() ? sampleDump() : parsed;
    // The path and value: from the parsed expect, else the raw line's words.
    std::string path = ok && c.name == "expect" ? c.args[0] : line;
    std::string op = ok && c.name == "expect" ? c.args[1] : std::string("==");
    std::string value = ok && c.name == "expect" ? c.args[2] : rest;
    if (const nlohmann::json* at = eng::lookupPath(dump, path)) {
        bool same = false;
        std::string why;
        eng::compareValues(*at, op, value, same, why);
        // A value always equals its own text form when it is a string.
        if (at->is_string()) {
            bool eq = false;
            if (!eng::compareValues(*at, "==", at->get<std::string>(), eq, why) || !eq) __builtin_trap();
        }
    }
    return 0;
}
