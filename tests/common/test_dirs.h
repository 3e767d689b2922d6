// Scratch folders and file reads shared by the test fixtures.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testdirs {

// An empty folder of its own under the system's temporary folder.
inline std::string freshDir(const std::string& prefix, const std::string& tag) {
    namespace fs = std::filesystem;
    static int n = 0;
    fs::path d =
        fs::temp_directory_path() / (prefix + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testdirs
