#include "engine/assets_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

std::string findAssetsDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A relative folder is taken from the current one, once, here.
    if (const char* env = std::getenv("JH_ASSETS_DIR"); env && *env) {
        fs::path abs = fs::absolute(env, ec);
        if (ec) return env;
        std::string dir = abs.string();
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }
    // Installed (/usr/games/jianghu finds /usr/share/games/jianghu) before the
    // build's folder, so a package unpacked anywhere uses its own assets.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = exe.parent_path().parent_path() / "share" / "games" / exe.filename();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return JH_ASSETS_DIR;
}

}  // namespace eng
