#include "content/content.h"

#include <fstream>
#include <sstream>

#include "battle/director/Game.h"
#include "content/battle_fx.h"
#include "engine/engine.h"
#include "engine/text_layout.h"
#include "map/MyPlay.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/RemoveIfExist.h"

namespace content {

void loadWordList(const std::string& assetsDir) {
    const std::string path = assetsDir + "/text/words.txt";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::log("text: cannot read " + path + "; lines break at any character");
        return;
    }
    std::ostringstream all;
    all << in.rdbuf();
    eng::text::setWordList(eng::text::Lexicon::parse(all.str()));
}

void registerAll(eng::Engine& e) {
    Logo::watchStore(e);
    e.pictures().scan(e.options().assetsDir + "/pictures");
    loadWordList(e.options().assetsDir);
    e.marginPicture = "ui/margin";
    registerRigs(e);
    registerTitleScene(e);
    registerMapScene(e);
    registerBattleScene(e);
    registerBattleFx(e);
}

void resetClassState() {
    shell::newProgress();
    AdsManager::video_index = 0;
    RemoveIfExist::dicts.clear();
    MyPlay::resetClassState();
    Game::resetClassState();
}

}  // namespace content
