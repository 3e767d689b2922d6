// libFuzzer target: any bytes as a preferences file. Parsing never crashes; a
// text that parses writes back to a text that parses to the same values.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int32_t> values;
    if (!eng::Prefs::parse(text, values, "jianghu")) {
        if (!values.empty()) __builtin_trap();  // a refused file yields nothing
        return 0;
    }
    std::string again = eng::Prefs::serialize(values, "jianghu");
    std::map<std::string, int32_t> back;
    if (!eng::Prefs::parse(again, back, "jianghu") || back != values) __builtin_trap();
    if (eng::Prefs::serialize(back, "jianghu") != again) __builtin_trap();
    return 0;
}
