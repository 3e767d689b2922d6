#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/battle_pilot.h"
#include "engine/engine.h"
#include "map/MyPlay.h"
#include "rules/attributes.h"
#include "rules/rewards.h"
#include "shell/Logo.h"

namespace app {

namespace {

using eng::Button;
using eng::GameObject;
using eng::Vec2;

AutoplayStats g_stats;

// JH_AUTOPLAY_RSS=N: every N scene loads, one line with the resident memory
// (soak runs watch it grow or not). JH_AUTOPLAY_TRACE=1: one line per scene
// change and battle outcome, for tuning the player. JH_AUTOPLAY_TITLE_SECONDS=S:
// stay S seconds on the title before starting (the memory run sees it drawn).
// JH_AUTOPLAY_PILOT=still|sensible|careful: who holds the stick (a still one
// loses soon, and the game goes back to the title more often).
long envNumber(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : 0;
}

Policy pilotPolicy() {
    Policy p = Policy::Sensible;
    if (const char* v = std::getenv("JH_AUTOPLAY_PILOT"); v && *v && !parsePolicy(v, p))
        std::cerr << "autoplay: JH_AUTOPLAY_PILOT is still, sensible or careful, not " << v << std::endl;
    return p;
}

struct Player {
    eng::Engine& e;
    std::string sceneName;
    double clock = 0;         // unscaled seconds in the current scene
    double nextAct = 0.6;     // the next moment a tap may happen
    bool thinkTried = false;  // meditation asked for on this map visit
    bool sawDefeat = false;   // the revive panel of the current defeat was counted
    int revivesThisBattle = 0;
    double reviveAskedAt = -1;  // when the revival video was asked for
    size_t hostCallsSeen = 0;
    double videoReportAt = -1;  // headless: when the simulated viewer finishes
    BattlePilot pilot{pilotPolicy()};

    double gameClock = 0;  // unscaled seconds since the start
    long rssEvery = envNumber("JH_AUTOPLAY_RSS");
    bool trace = envNumber("JH_AUTOPLAY_TRACE") > 0;
    double titleSeconds = double(envNumber("JH_AUTOPLAY_TITLE_SECONDS"));

    explicit Player(eng::Engine& en) : e(en) {}

    void say(const std::string& what) {
        if (trace) std::cout << "autoplay-trace t=" << gameClock << " " << what << std::endl;
    }

    // The first active object with a Button of this name, if a press at its
    // centre would reach it (nothing on top of it).
    Button* visibleButton(const std::string& name) {
        Button* found = nullptr;
        for (GameObject* r : e.scene().roots()) {
            if (found) break;
            r->walk([&](GameObject& o) {
                if (found || o.name != name) return;
                if (auto* b = o.get<Button>(); b && b->enabled && b->interactable) found = b;
            });
        }
        if (!found) return nullptr;
        Vec2 c, s;
        if (!e.canvasRect(found->gameObject(), c, s)) return nullptr;
        return e.buttonAt(c) == found ? found : nullptr;
    }

    bool tap(const std::string& name) {
        Button* b = visibleButton(name);
        if (!b) return false;
        Vec2 c, s;
        e.canvasRect(b->gameObject(), c, s);
        e.pointerDown(c);
        e.pointerUp(c);
        ++g_stats.taps;
        nextAct = clock + 0.35 + e.rng().rangeF(0, 0.4f);
        return true;
    }

    bool tapFirst(std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (tap(n)) return true;
        return false;
    }

    std::string textOf(const std::string& name) {
        GameObject* o = e.scene().findObject(name);
        if (!o || !o->activeInHierarchy()) return {};
        auto* t = o->get<eng::Text>();
        return t ? t->text : std::string();
    }

    // Headless hosts never show a video: play the patient viewer who watches
    // every rewarded video to the end, a little later.
    void watchVideos() {
        auto& calls = e.host().calls;
        for (; hostCallsSeen < calls.size(); ++hostCallsSeen)
            if (calls[hostCallsSeen].rfind("showRewardVideoAD", 0) == 0 && !e.host().showsVideos() && videoReportAt < 0)
                videoReportAt = clock + 1.5;
        if (videoReportAt >= 0 && clock >= videoReportAt) {
            videoReportAt = -1;
            ++g_stats.videosWatched;
            e.host().report("videoSuccess");
        }
    }

    // A host's card (the desktop's rest scene) plays to its end by itself.
    bool handleHostCards() { return e.host().blocksInput(); }

    void onSceneChange(const std::string& name) {
        ++g_stats.sceneLoads;
        say("scene " + name + " after " + std::to_string(clock) + " s in " + sceneName);
        if (rssEvery > 0 && g_stats.sceneLoads % rssEvery == 0)
            std::cout << "autoplay-rss scene_loads=" << g_stats.sceneLoads << " t=" << gameClock
                      << " vmrss_kb=" << eng::residentKb() << std::endl;
        sceneName = name;
        clock = 0;
        nextAct = name == "Logo" ? std::max(0.6, titleSeconds) : 0.6;
        thinkTried = false;
        sawDefeat = false;
        revivesThisBattle = 0;
        reviveAskedAt = -1;
        pilot.reset();
        e.setJoystickOverride(std::nullopt);
    }

    void title() { tapFirst({"btn_agree", "btn_start"}); }

    void map() {
        if (tapFirst({"btn_teach", "btn_get_close"})) return;
        // The meditation panel: free first, then by video, then close.
        if (visibleButton("btn_think_close")) {
            if (videoReportAt >= 0) return;  // watching the video
            if (!tapFirst({"btn_make", "btn_video"})) tap("btn_think_close");
            return;
        }
        if (Button* c0 = visibleButton("btn_choose0")) {
            (void)c0;
            tap(e.rng().range(0, 2) == 0 ? "btn_choose0" : "btn_choose1");
            return;
        }
        if (visibleButton("btn_select0")) {
            std::string info = textOf("txt_info");
            bool gate = info.find("擋住了去路") != std::string::npos;
            // Fight at every gate; with characters mostly take the tested choice.
            bool first = gate || e.rng().range(0, 10) < 7;
            tap(first ? "btn_select0" : "btn_select1");
            return;
        }
        if (tap("btn_screen")) return;
        if (!thinkTried && visibleButton("btn_think")) {
            thinkTried = true;
            tap("btn_think");
            return;
        }
        tap("btn_go");
    }

    void battle() {
        if (tap("btn_end")) {
            ++g_stats.battlesWon;
            say("battle won");
            return;
        }
        if (visibleButton("btn_relive_leave")) {
            e.setJoystickOverride(std::nullopt);
            if (!sawDefeat) {
                sawDefeat = true;
                ++g_stats.battlesLost;
                say("battle lost after " + std::to_string(clock) + " s");
            }
            if (videoReportAt >= 0) return;  // the revival video is playing
            // The panel stays up until the video's end revives the hero; a
            // host that never reports gets a few seconds, then we leave.
            if (reviveAskedAt >= 0 && clock < reviveAskedAt + 5) return;
            if (revivesThisBattle < 2 && tap("btn_relive_video")) {
                ++revivesThisBattle;
                reviveAskedAt = clock;
                return;
            }
            tap("btn_relive_leave");
            return;
        }
        if (reviveAskedAt >= 0) {
            // The panel is gone: the video revived the hero.
            reviveAskedAt = -1;
            sawDefeat = false;
            ++g_stats.revivals;
            say("revived");
        }
        tapFirst({"btn_teach_close", "btn_game_ts_close"});
    }

    // The battle is played as a sensible new player would (app/battle_pilot.h).
    void steer() {
        if (trace && std::fmod(clock, 1.0) < e.time().unscaledDeltaTime)
            if (GameObject* hero = e.scene().findObject("sp_role"))
                say("hero at " + std::to_string(hero->position().x) + "," + std::to_string(hero->position().y) +
                    " hp=" + std::to_string(Logo::role_hp));
        double dt = e.time().unscaledDeltaTime > 0 ? e.time().unscaledDeltaTime : 1.0 / 60;
        e.setJoystickOverride(pilot.steer(e, dt));
    }

    void frame() {
        const std::string& name = e.scene().name();
        if (name != sceneName) onSceneChange(name);
        double dt = e.time().unscaledDeltaTime > 0 ? e.time().unscaledDeltaTime : 1.0 / 60;
        clock += dt;
        gameClock += dt;
        watchVideos();
        if (handleHostCards()) return;
        if (name == "Game") steer();
        if (clock < nextAct) return;
        if (name == "Logo")
            title();
        else if (name == "MyPlay")
            map();
        else if (name == "Game")
            battle();
    }
};

std::unique_ptr<Player> g_player;

}  // namespace

void installAutoplay(eng::Engine& e) {
    g_stats = {};
    g_player = std::make_unique<Player>(e);
    e.addFrameHook([] {
        if (g_player) g_player->frame();
    });
}

const AutoplayStats& autoplayStats() { return g_stats; }

std::string autoplaySummary() {
    std::ostringstream s;
    const auto& v = MyPlay::total_role_value;
    auto at = [&](size_t i) { return i < v.size() ? v[i] : 0; };
    s << "autoplay: moves=" << Logo::cell_count << " battles_won=" << g_stats.battlesWon
      << " battles_lost=" << g_stats.battlesLost << " revivals=" << g_stats.revivals
      << " scene_loads=" << g_stats.sceneLoads << " videos=" << g_stats.videosWatched << " ";
    for (const rules::AttributeDef& d : rules::kAttributes)
        s << (*d.name ? d.name : "rank") << "=" << at(size_t(d.attr)) << " ";
    s << rules::kSilverName << "=" << MyPlay::total_gold << " 修為=" << Logo::total_xiuwei;
    return s.str();
}

}  // namespace app
