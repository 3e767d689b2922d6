// Where the packaged assets are (tables/, pictures/, sounds/, fonts/, rigs/):
// looked for here only. Needs JH_ASSETS_DIR, the build's own assets folder.
#pragma once

#include <string>

namespace eng {

// $JH_ASSETS_DIR (made absolute, so a later change of folder keeps it), else
// <prefix>/share/games/NAME beside an installed program <prefix>/games/NAME,
// else the build's assets folder. EngineOptions::assetsDir left empty means
// this folder.
std::string findAssetsDir();

}  // namespace eng
