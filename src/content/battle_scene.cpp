#include "content/content.h"

namespace content {

void registerBattleScene(eng::Engine& e) { (void)e; }

}  // namespace content
