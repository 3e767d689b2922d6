// The driver's script language: parsing a line, looking up a path in a dump
// and comparing values. Pure text work, apart from the engine, so the fuzzer
// builds it on its own.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/driver.h"
#include "engine/platform.h"  // Date, parseDate

namespace eng {

namespace {

constexpr double kMaxWaitSeconds = 86400;  // a day of game time: a typo guard
// Ten million frames of 1/60 s are about 46 hours of game time. parseIndex lets nine digits
// through, so this is the limit that holds for `frames`.
constexpr double kMaxFrames = 10'000'000;

// Quotes mean nothing here: a quoted value with spaces falls into several words, which is why
// `expect` goes back to the line for its value.
std::vector<std::string> splitWords(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream is(s);
    std::string w;
    while (is >> w) out.push_back(w);
    return out;
}

// The `\r` matters for scripts with CRLF line ends, since the driver's reader stops at `\n` and
// keeps what stands before it.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The whole text is a finite number.
bool parseNumber(const std::string& s, double& out) {
    // strtod reads nothing from an empty text, so its end would equal the text's end and pass as
    // 0.
    if (s.empty()) return false;
    // strtod sets errno but does not clear it; a stale ERANGE would refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The end test refuses `1.5x`, ERANGE refuses `1e999`, and isfinite is for `inf` and `nan`,
    // which strtod accepts.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Digits only, so a sign, a point or an exponent is refused. Nine digits at most (999999999) fit
// any unsigned long, so stoul cannot throw. `out` is left alone on failure.
bool parseIndex(const std::string& s, size_t& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = size_t(std::stoul(s));
    return true;
}

// `#` starts a comment at the start of a line or after white space, outside
// double quotes; so `b#2` or `"# 3"` stay whole as expect values.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Inside quotes a backslash takes the next character with it, so the `\"` in `"a \" # b"`
        // does not end the value. A quote never closed keeps the rest of the line, `#` included.
        if (quoted && c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Compact, so it stays on one line; bytes that are not UTF-8 are replaced, where a plain dump()
// would throw.
std::string jsonText(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Both parseCommand and compareValues check against this list, because applyOp takes whatever it
// does not know for `>=`. A new operator has to be added in both places.
const char* const kOps[] = {"==", "!=", "<", "<=", ">", ">="};

// Built from `==` and `<` alone, so the tolerance in Num reaches all six operators.
template <class T>
bool applyOp(const std::string& op, const T& a, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return !(a == b);
    if (op == "<") return a < b;
    if (op == "<=") return a < b || a == b;
    if (op == ">") return b < a;
    return b < a || a == b;  // >=
}

// Numbers from the dump are often floats: equal within a millionth.
struct Num {
    double v;
    bool operator==(const Num& o) const {
        // Absolute below 1, relative above: 1000 and 1000.0005 are equal, as the allowance there
        // is about 0.001.
        return std::fabs(v - o.v) <= 1e-6 * std::max({1.0, std::fabs(v), std::fabs(o.v)});
    }
    // Near-equal values are not less, so exactly one of `<`, `==` and `>` holds: 0.9999999 < 1 is
    // false, while <= is true.
    bool operator<(const Num& o) const { return v < o.v && !(*this == o); }
};

}  // namespace

// Arguments are checked here so that runDriver can index `args` and use the numbers without
// testing them again. `out` is reset first, so nothing stays from an earlier line; after a failure
// it may be partly filled.
bool parseCommand(const std::string& rawLine, Command& out, std::string& error) {
    out = Command{};
    std::string line = trim(stripComment(rawLine));
    if (line.empty()) return true;
    std::vector<std::string> w = splitWords(line);
    // Only white space the trim above leaves (a vertical tab, a form feed):
    // a blank line too.
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    out.name = cmd;
    out.args.assign(w.begin() + 1, w.end());
    // Exact count, with the error set on a mismatch; commands that need no other check return its
    // result directly.
    auto argc = [&](size_t n) {
        if (out.args.size() == n) return true;
        error = cmd + " takes " +
                (n == 0 ? std::string("no arguments") : std::to_string(n) + (n == 1 ? " argument" : " arguments"));
        return false;
    };

    if (cmd == "wait") {
        if (!argc(1)) return false;
        // Zero and fractions are fine: the driver rounds up to whole frames, so 0.5 gives 30 and
        // 0.01 gives 1.
        if (!parseNumber(out.args[0], out.number) || out.number < 0 || out.number > kMaxWaitSeconds) {
            error = "wait needs seconds from 0 to 86400, got '" + out.args[0] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "frames") {
        if (!argc(1)) return false;
        size_t n = 0;
        if (!parseIndex(out.args[0], n) || double(n) > kMaxFrames) {
            error = "frames needs a whole number from 0 to 10000000, got '" + out.args[0] + "'";
            return false;
        }
        out.number = double(n);
        return true;
    }
    // Words split at white space, so a name with a space counts as two arguments and is refused.
    if (cmd == "tap") return argc(1);
    if (cmd == "drag") {
        if (!argc(2)) return false;
        double x, y;
        // The tests run left to right, so x and y are compared only once both have been parsed.
        if (!parseNumber(out.args[0], x) || !parseNumber(out.args[1], y) || x < -1 || x > 1 || y < -1 || y > 1) {
            error = "drag needs X and Y each from -1 to 1, got '" + out.args[0] + " " + out.args[1] + "'";
            return false;
        }
        out.x = float(x);
        out.y = float(y);
        return true;
    }
    if (cmd == "key") {
        // key NAME down|up; the name is looked up when it runs.
        if (!argc(2)) return false;
        // The driver takes anything but `down` as a release, so a misspelt word has to be stopped
        // here.
        if (out.args[1] != "down" && out.args[1] != "up") {
            error = "key needs NAME down or NAME up, got '" + out.args[1] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "release" || cmd == "dump" || cmd == "quit") return argc(0);
    if (cmd == "report") {
        // The name of a host report, as a host would send it: a short word.
        if (!argc(1)) return false;
        const std::string& a = out.args[0];
        bool word = !a.empty() && a.size() <= 64;
        // The cast is needed: isalnum is undefined for negative char values, which bytes above 127
        // can be.
        for (char ch : a) word = word && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
        if (!word) {
            error = "report needs a name of letters, digits and _ (64 at most), got '" + a + "'";
            return false;
        }
        return true;
    }
    if (cmd == "date") {
        if (!argc(1)) return false;
        Date d;
        // The date itself is dropped; runDriver parses the text again and ignores the result,
        // relying on this check.
        if (!parseDate(out.args[0], d)) {
            error = "date needs YYYY-MM-DD, got '" + out.args[0] + "'";
            return false;
        }
        return true;
    }
    if (cmd == "size") {
        if (!argc(1)) return false;
        const std::string& a = out.args[0];
        size_t x = a.find('x');
        size_t w = 0, h = 0;
        // `1280x720` splits at the first x into 1280 and 720; in `100x200x3` the second part is
        // `200x3`, which parseIndex refuses. The npos test must come first, as both substr calls
        // use x.
        if (x == std::string::npos || !parseIndex(a.substr(0, x), w) || !parseIndex(a.substr(x + 1), h) || w < 16 ||
            h < 16 || w > 16384 || h > 16384) {
            error = "size needs WxH in pixels (16 to 16384 each), got '" + a + "'";
            return false;
        }
        out.w = int(w);
        out.h = int(h);
        return true;
    }
    if (cmd == "shot") return argc(1);
    if (cmd == "expect") {
        // expect KEY OP VALUE, VALUE being the rest of the line; a value in
        // double quotes is a JSON string (spaces, escapes).
        if (out.args.size() < 3) {
            error = "expect needs KEY OP VALUE";
            return false;
        }
        out.op = out.args[1];
        bool known = false;
        for (const char* op : kOps) known = known || out.op == op;
        if (!known) {
            error = "expect: unknown comparison '" + out.op + "' (use == != < <= > >=)";
            return false;
        }
        // The value is cut from the line itself to keep its inner spacing, which the words have
        // lost. Each search starts past the word before: in `expect a<b < 3` the `<` inside the
        // key would otherwise be taken for the operator.
        size_t p = line.find(out.args[0], cmd.size()) + out.args[0].size();
        p = line.find(out.op, p) + out.op.size();
        std::string value = trim(line.substr(p));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            // Parsing without exceptions gives a discarded value on bad JSON, which is not a
            // string either. So `"a" "b"`, with a quote at both ends, is refused too.
            auto j = nlohmann::json::parse(value, nullptr, false);
            if (!j.is_string()) {
                error = "expect: bad quoted value " + value;
                return false;
            }
            value = j.get<std::string>();
        }
        // Back to exactly three, however many words the value had; the driver reads it as args[2].
        out.args = {out.args[0], out.op, value};
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

// The result points into `root`, so it is valid only while that dump lives unchanged. Null means
// the path leads nowhere: a missing key, a bad or too large index, or parts left over after a
// plain value.
const nlohmann::json* lookupPath(const nlohmann::json& root, const std::string& path) {
    const nlohmann::json* cur = &root;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The container decides how a part is read: `0` is a key in an object and an index in an
        // array.
        if (cur->is_object()) {
            auto it = cur->find(part);
            if (it == cur->end()) return nullptr;
            cur = &*it;
        } else if (cur->is_array()) {
            size_t i = 0;
            if (!parseIndex(part, i) || i >= cur->size()) return nullptr;
            cur = &(*cur)[i];
        } else {
            return nullptr;
        }
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}

// The return value says whether the comparison makes sense, `ok` how it came out. `ok` is false
// whenever the return is, so an expect that cannot be compared fails, with `error` as the reason.
bool compareValues(const nlohmann::json& actual, const std::string& op, const std::string& expected, bool& ok,
                   std::string& error) {
    ok = false;
    bool known = false;
    for (const char* o : kOps) known = known || op == o;
    if (!known) {
        error = "unknown comparison '" + op + "'";
        return false;
    }
    if (actual.is_number()) {
        double want;
        if (!parseNumber(expected, want)) {
            error = "a number cannot be compared with '" + expected + "'";
            return false;
        }
        ok = applyOp(op, Num{actual.get<double>()}, Num{want});
        return true;
    }
    if (actual.is_boolean()) {
        if (expected != "true" && expected != "false") {
            error = "a boolean compares with true or false, not '" + expected + "'";
            return false;
        }
        if (op != "==" && op != "!=") {
            error = "a boolean has no order ('" + op + "')";
            return false;
        }
        ok = applyOp(op, actual.get<bool>(), expected == "true");
        return true;
    }
    if (actual.is_string()) {
        // Strings are ordered byte by byte even when they look like numbers: "10" < "9" is true.
        ok = applyOp(op, actual.get<std::string>(), expected);
        return true;
    }
    // null, arrays and objects: as their JSON text, equality only.
    if (op != "==" && op != "!=") {
        error = "only == and != apply to " + std::string(actual.type_name());
        return false;
    }
    std::string have = jsonText(actual);
    // Parsed first, so spacing does not matter: `[1, 2]` equals a dumped `[1,2]`. Numbers inside
    // are compared without Num's tolerance. Text that is not JSON is compared with the dumped text
    // instead.
    auto parsed = nlohmann::json::parse(expected, nullptr, false);
    ok = parsed.is_discarded() ? applyOp(op, have, expected) : applyOp(op, actual, parsed);
    return true;
}

}  // namespace eng
