// Where the packaged assets are (tables/, pictures/, sounds/, fonts/, rigs/):
// looked for here only. Needs JH_ASSETS_DIR, the build's own assets folder.
#pragma once

#include <string>
#include <vector>

namespace eng {

// $JH_ASSETS_DIR (made absolute, so a later change of folder keeps it), else
// <prefix>/share/games/NAME beside an installed program <prefix>/games/NAME,
// else the build's assets folder. EngineOptions::assetsDir left empty means
// this folder.
std::string findAssetsDir();

// Why the game cannot start from the assets in `dir` (kind None: it can).
// Without its pictures and tables a window opens grey and wordless, so
// these two are needed; a single file missing is told where it is used.
struct AssetsProblem {
    enum Kind { None, Missing, NotAFolder, Unreadable, Incomplete } kind = None;
    std::vector<std::string> missing;  // Incomplete: the folders not there
    std::string why;                   // Unreadable: the system's words
};
AssetsProblem checkAssetsDir(const std::string& dir);
inline constexpr const char* kNeededAssets[] = {"pictures", "tables"};

}  // namespace eng
