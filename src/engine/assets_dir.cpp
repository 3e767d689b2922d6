#include "engine/assets_dir.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

AssetsProblem checkAssetsDir(const std::string& dir) {
    namespace fs = std::filesystem;
    AssetsProblem p;
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (!fs::exists(st)) {
        p.kind = AssetsProblem::Missing;
        return p;
    }
    if (!fs::is_directory(st)) {
        p.kind = AssetsProblem::NotAFolder;
        return p;
    }
    // Listing it is what reading a picture needs first (search and read permission).
    DIR* d = opendir(dir.c_str());
    if (!d) {
        p.kind = AssetsProblem::Unreadable;
        p.why = std::strerror(errno);
        return p;
    }
    closedir(d);
    for (const char* part : kNeededAssets)
        if (!fs::is_directory(fs::path(dir) / part, ec)) p.missing.push_back(part);
    if (!p.missing.empty()) p.kind = AssetsProblem::Incomplete;
    return p;
}

}  // namespace eng
