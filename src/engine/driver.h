// The headless driver: runs the game from a script of commands.
//   wait S | frames N | tap NAME | drag X Y | release | key NAME down|up | report NAME |
//   date YYYY-MM-DD | size WxH | shot FILE | dump | expect KEY OP VALUE | quit
// Exit codes: 0 done, 1 an expect failed, 2 a bad line (unknown command, bad
// argument, a tap that finds no active button).
// Uses the engine (engine.h) and nlohmann/json for the dump; the script
// language itself (driver_script.cpp) is pure and fuzzed on its own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class Engine;
class GameObject;
class Scene;

struct Command {
    std::string name;
    std::vector<std::string> args;
    double number = 0;   // wait S, frames N
    float x = 0, y = 0;  // drag
    int w = 0, h = 0;    // size
    std::string op;      // expect
};

// Parse one script line. Returns false with `error` set on a bad line; a blank
// or comment line parses to a Command with an empty name.
bool parseCommand(const std::string& line, Command& out, std::string& error);

// Look up a dot-separated path ("ui.txt_info.text", "prefs.cell_count",
// "myplay.total_role_value.0") in a dump.
const nlohmann::json* lookupPath(const nlohmann::json& root, const std::string& path);
// Compare a dumped value with a script value (numbers numerically, else text).
bool compareValues(const nlohmann::json& actual, const std::string& op, const std::string& expected, bool& ok,
                   std::string& error);

// First active object named `name` with an enabled button, in hierarchy order
// (what `tap NAME` presses).
GameObject* findTapTarget(Scene& s, const std::string& name);

// Run commands from `in` (a file, or stdin read line by line with output
// flushed after each command). Returns the exit code.
int runDriver(Engine& e, std::istream& in, std::ostream& out);

}  // namespace eng
