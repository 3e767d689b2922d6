#include "content/content.h"

#include "content/battle_fx.h"

namespace content {

void registerAll(eng::Engine& e) {
    e.pictures().scan(e.options().assetsDir + "/pictures");
    registerRigs(e);
    registerTitleScene(e);
    registerMapScene(e);
    registerBattleScene(e);
    registerBattleFx(e);
}

}  // namespace content
