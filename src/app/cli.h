// The program's command line and start-up, shared by the game and by test
// programs that bring their own content.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform.h"  // Date

namespace eng {
class Engine;
struct EngineOptions;
}  // namespace eng

namespace app {

struct CliOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<std::string> script;  // "-" reads standard input
    std::string saveDir;
    std::optional<uint64_t> seed;
    std::optional<eng::Date> date;
    int width = 540, height = 960;
    std::string host;  // empty: script headless, desktop windowed
    bool autoplay = false;
    std::optional<double> seconds;
    bool exitAfterFirstFrame = false;  // start-up benchmarks: quit once the first frame is shown
    bool checkTables = false;
    std::string tablesDir;  // empty: the assets' tables folder
};

// Parse argv[1..]; false with a message naming the bad option.
bool parseCli(const std::vector<std::string>& args, CliOptions& out, std::string& error);
std::string usage();

struct Content {
    std::function<void(eng::Engine&)> registerAll;
    std::string firstScene;
    // The word list lines break with, for texts drawn before registerAll (the
    // second copy's message card).
    std::function<void(const std::string& assetsDir)> loadWords;
    // The program's name, window title and save format; unset, the engine's.
    std::function<void(eng::EngineOptions&)> identify;
};

// Build the engine, register content, load the first scene, then drive it by
// script, run it headless for --seconds, or open the window. Returns the exit
// code.
int run(const CliOptions& opts, const Content& content);

// parseCli + run, with usage errors reported (exit 2).
int main(int argc, char** argv, const Content& content);

}  // namespace app
