#include "content/content.h"

#include <fstream>
#include <sstream>

#include "battle/director/Game.h"
#include "content/battle_fx.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/keyboard_gamepad.h"
#include "engine/picture_files.h"
#include "engine/text_layout.h"
#include "map/MyPlay.h"
#include "shell/AdsManager.h"
#include "shell/Logo.h"
#include "shell/RemoveIfExist.h"

namespace content {

void identify(eng::EngineOptions& o) {
    o.appId = "jianghu";
    o.title = "江湖路";
    o.saveFormat = "jianghu";  // every save ever written starts "# jianghu prefs 1"
}

void loadWordList(const std::string& assetsDir) {
    const std::string path = assetsDir + "/text/words.txt";
    std::string all, why;
    if (!eng::readRegularFile(path, eng::kMaxDataFile, all, why)) {
        eng::log("text: cannot read " + path + " (" + why + "); lines break at any character");
        return;
    }
    eng::text::setWordList(eng::text::Lexicon::parse(all));
}

namespace {

// The engine's own overlays in the game's words and ink.
void registerLook(eng::Engine& e) {
    using namespace ui_kit;
    eng::PauseCardLook& p = e.look.pause;
    p.paused = "暫停";
    p.resumeHint = "按 Esc 或 P 繼續";
    p.clickToResume = "點一下繼續";
    p.card = {kPaper.r, kPaper.g, kPaper.b, 245};
    p.edge = kInk;
    p.ink = kInk;
    p.hintInk = {90, 74, 60, 255};
    p.y = 560;  // over the map's sky, clear of the road; the battle moves it off the hero
    eng::StickLook& s = e.look.stick;
    s.basePicture = "battle/joy_base";
    s.knobPicture = "battle/joy_knob";
    s.baseDisc = {kInk.r, kInk.g, kInk.b, 70};
    s.knobDisc = {kVermilion.r, kVermilion.g, kVermilion.b, 200};
    eng::NoticeLook& n = e.look.notice;
    n.band = {kInk.r, kInk.g, kInk.b, 225};
    n.ink = kPaper;
    // Across the top, below the status row; on the title, above the name
    // (whose strokes reach up to about 640), where it hides nothing.
    constexpr float kNoticeTop = 700, kNoticeOverTitle = 835;
    n.y = kNoticeTop;
    e.addFrameHook([&e] { e.look.notice.y = e.scene().name() == "Logo" ? kNoticeOverTitle : kNoticeTop; });
}

}  // namespace

bool closeTopPanel(eng::Engine& e) {
    // The close button of the panel on top is the one a press can reach:
    // a panel's dimmed back covers everything under it.
    static const char* const kCloses[] = {"btn_close",       "btn_ts_close",   "btn_game_ts_close", "btn_get_close",
                                          "btn_think_close", "btn_role_close", "btn_teach",         "btn_teach_close"};
    for (const eng::FocusTarget& t : eng::focusTargets(e)) {
        const std::string& name = t.button->gameObject().name;
        for (const char* c : kCloses)
            if (name == c) {
                t.button->press();
                return true;
            }
    }
    return false;
}

void registerAll(eng::Engine& e) {
    e.onBack = [&e] { return closeTopPanel(e); };
    Logo::watchStore(e);
    e.pictures().scan(e.options().assetsDir + "/pictures");
    // The title's pictures at the default window's size, where the art tools made them.
    eng::PictureDecoder::shared().useCopies(e.options().assetsDir + "/pictures",
                                            e.options().assetsDir + "/pictures_small");
    loadWordList(e.options().assetsDir);
    e.marginPicture = "ui/margin";
    registerLook(e);
    registerRigs(e);
    registerTitleScene(e);
    registerMapScene(e);
    registerBattleScene(e);
    registerBattleFx(e);
    // Decoded ahead of a first visit while the button that opens the scene
    // is held (later visits go by what the window drew).
    e.setOpeningPictures("MyPlay", {{"map/map_bg", {2048, 1920}}, {"ui/panel", {}}});
    e.setOpeningPictures("Game", {{"battle/arena", {}}});
}

void resetClassState() {
    shell::newProgress();
    AdsManager::video_index = 0;
    RemoveIfExist::dicts.clear();
    MyPlay::resetClassState();
    Game::resetClassState();
}

}  // namespace content
