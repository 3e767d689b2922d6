#include "app/cli.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/autoplay.h"
#include "app/hosts.h"
#include "engine/assets_dir.h"
#include "engine/driver.h"
#include "engine/files.h"
#include "engine/engine.h"
#include "engine/message_card.h"
#include "engine/render.h"
#include "rules/TableChecker.h"

namespace app {

namespace {

bool parseU64(const std::string& s, uint64_t& out) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno == ERANGE || *end) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    uint64_t a = 0, b = 0;
    if (x == std::string::npos || !parseU64(s.substr(0, x), a) || !parseU64(s.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

// Headless runs count frames, 60 a second, in a long: past about 1.5e17
// seconds the count no longer fits (and wrapped to zero frames).
constexpr double kMaxSeconds = 1e17;

// Headless, SIGINT, SIGTERM and SIGHUP end the run the way closing the window does:
// the frame under way finishes (and with it any write of the saves), then the
// run stops, prints its summary and exits 0. The window gets the same from
// SDL, which turns both signals into a quit event.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void onStopSignal(int sig) { g_stopSignal = sig; }

// SIGHUP (the terminal closed) too, in a window as well: SDL turns only INT
// and TERM into its quit event.
void catchStopSignals(bool headless) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (!headless && sig != SIGHUP) continue;
        struct sigaction old {};
        // An inherited "ignore" (a background job of a shell) stays, as SDL leaves it.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sigemptyset(&sa.sa_mask);
        // No SA_RESTART: a driver blocked reading its script from a pipe sees
        // the end of its input and stops. A second signal ends the program at
        // once, for a run that does not stop by itself.
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

const char* const kNeedsDisplay =
    "jianghu: the game needs a display to open its window (DISPLAY is not set).\n"
    "Run it without one: jianghu --headless --script FILE, or "
    "jianghu --headless --autoplay --seconds 60\n";

// A reason the game cannot start: on standard error, and for a window also on
// screen, in the game's own card where a font is found (a system message box
// may show boxes for the text), else in the system's message box.
void tellCannotStart(const CliOptions& opts, const std::string& log, const std::string& text, const std::string& assets,
                     const Content& content, bool assetsThere) {
    std::cerr << "jianghu: " << log << "\n";
    if (opts.headless) return;
    if (assetsThere && content.loadWords) content.loadWords(assets);
    eng::EngineOptions id;
    if (content.identify) content.identify(id);
    if (eng::showMessageCard({id.title, text, "確定"}, assets, id.appId)) return;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, id.title.c_str(), text.c_str(), nullptr) != 0)
        std::cerr << "jianghu: (no message box: " << SDL_GetError() << ")\n";
}

#ifndef __EMSCRIPTEN__
// What the player reads when the assets folder will not do, and the log's line.
void assetsMessage(const eng::AssetsProblem& p, const std::string& dir, std::string& log, std::string& text) {
    const bool fromEnv = std::getenv("JH_ASSETS_DIR") && *std::getenv("JH_ASSETS_DIR");
    const std::string where = fromEnv ? " (named by JH_ASSETS_DIR)" : "";
    std::string missing, missingZh;
    for (const std::string& m : p.missing) {
        missing += (missing.empty() ? "" : ", ") + m + "/";
        missingZh += (missingZh.empty() ? "" : "、") + std::string(m == "pictures" ? "圖片" : "表格");
    }
    switch (p.kind) {
        case eng::AssetsProblem::Missing:
            log = "the game's files are not there: no folder " + dir + where;
            text = "找不到遊戲的資料夾。遊戲找過：\n" + dir;
            break;
        case eng::AssetsProblem::NotAFolder:
            log = "the game's files are not there: " + dir + where + " is not a folder";
            text = "遊戲的資料夾不見了，那裡是一個檔案：\n" + dir;
            break;
        case eng::AssetsProblem::Unreadable:
            log = "the game's files cannot be read: " + dir + where + ": " + p.why;
            text = "遊戲的資料夾無法讀取：\n" + dir;
            break;
        default:
            log = "the game's files are incomplete: " + dir + where + " has no " + missing;
            text = "遊戲的資料夾裡缺少" + missingZh + "：\n" + dir;
            break;
    }
    log += "; reinstall the game" + std::string(fromEnv ? ", or set JH_ASSETS_DIR to the folder that holds them" : "");
    text += "\n請重新安裝遊戲。";
}
#endif

}  // namespace

std::string usage() {
    return "usage: jianghu [--version] [--headless] [--script FILE|-] [--save-dir DIR] [--seed N]\n"
           "               [--date YYYY-MM-DD] [--size WxH] [--host " +
           hostKindNames() +
           "]\n"
           "               [--autoplay] [--seconds N] [--exit-after-first-frame]\n"
           "               [--check-tables [DIR]]\n"
           "  --version         print the version and exit\n"
           "  --headless        no window, no audio device (needs no display)\n"
           "  --script FILE     drive the game with a script; - reads standard input\n"
           "  --save-dir DIR    keep the preferences file in DIR\n"
           "  --seed N          seed every random draw\n"
           "  --date YYYY-MM-DD the local date the game sees\n"
           "  --size WxH        screen size in pixels (default 540x960)\n"
           "  --host KIND       " +
           hostKindList(true) +
           "\n"
           "  --autoplay        the game plays itself\n"
           "  --seconds N       stop after N seconds (headless: of game frames)\n"
           "  --exit-after-first-frame  quit once the first frame is shown (start-up timing)\n"
           "  --check-tables    validate the event tables (in DIR, default the packaged ones)\n";
}

bool parseCli(const std::vector<std::string>& args, CliOptions& o, std::string& error) {
    o = CliOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        if (opt.rfind("--", 0) == 0) {
            size_t eq = opt.find('=');
            if (eq != std::string::npos) {
                inlineValue = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
            }
        }
        auto value = [&](std::string& v) {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        auto flag = [&] {
            if (!inlineValue) return true;
            error = opt + " takes no value";
            return false;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            if (!flag()) return false;
            o.help = true;
        } else if (opt == "--version") {
            if (!flag()) return false;
            o.version = true;
        } else if (opt == "--headless") {
            if (!flag()) return false;
            o.headless = true;
        } else if (opt == "--autoplay") {
            if (!flag()) return false;
            o.autoplay = true;
        } else if (opt == "--exit-after-first-frame") {
            if (!flag()) return false;
            o.exitAfterFirstFrame = true;
        } else if (opt == "--script") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--script needs a file name, or - for standard input";
                return false;
            }
            o.script = v;
        } else if (opt == "--save-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--save-dir needs a folder";
                return false;
            }
            o.saveDir = v;
        } else if (opt == "--seed") {
            if (!value(v)) return false;
            uint64_t s;
            if (!parseU64(v, s)) {
                error = "--seed needs a whole number from 0 to 18446744073709551615, got '" + v + "'";
                return false;
            }
            o.seed = s;
        } else if (opt == "--date") {
            if (!value(v)) return false;
            eng::Date d;
            if (!eng::parseDate(v, d)) {
                error = "--date needs YYYY-MM-DD, got '" + v + "'";
                return false;
            }
            o.date = d;
        } else if (opt == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, o.width, o.height)) {
                error = "--size needs WxH in pixels (16 to 16384 each), got '" + v + "'";
                return false;
            }
        } else if (opt == "--host") {
            if (!value(v)) return false;
            if (!findHostKind(v)) {
                error = "--host is " + hostKindList(false) + ", not '" + v + "'";
                return false;
            }
            o.host = v;
        } else if (opt == "--seconds") {
            if (!value(v)) return false;
            // Plain decimal only: no blanks, no 0x10, no 1e3.
            const size_t dot = v.find('.');
            const bool plain = !v.empty() && v.find_first_not_of("0123456789.") == std::string::npos && dot != 0 &&
                               dot != v.size() - 1 && v.find('.', dot + 1) == std::string::npos;
            char* end = nullptr;
            errno = 0;
            double s = plain ? std::strtod(v.c_str(), &end) : -1;
            if (!plain || *end || errno == ERANGE || !std::isfinite(s) || s < 0 || s > kMaxSeconds) {
                error = "--seconds needs a number of seconds from 0 to " + std::to_string(long(kMaxSeconds)) +
                        ", got '" + v + "'";
                return false;
            }
            o.seconds = s;
        } else if (opt == "--check-tables") {
            o.checkTables = true;
            bool given = false;
            if (inlineValue) {
                o.tablesDir = *inlineValue;
                given = true;
            } else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
                o.tablesDir = args[++i];
                given = true;
            }
            // Named but empty is not "the packaged ones".
            if (given && o.tablesDir.empty()) {
                error = "--check-tables needs a folder (or nothing, for the packaged tables)";
                return false;
            }
        } else {
            error = "unknown option '" + args[i] + "'";
            return false;
        }
    }
    if (o.script && !o.headless) {
        error = "--script needs --headless";
        return false;
    }
    if (o.script && o.seconds) {
        error = "--seconds does not go with --script (the script decides how long)";
        return false;
    }
    return true;
}

int run(const CliOptions& opts, const Content& content) {
    if (opts.help) {
        std::cout << usage();
        return 0;
    }
    if (opts.version) {
        std::cout << "jianghu " << JH_VERSION << "\n";
        return 0;
    }
    const std::string assets = eng::findAssetsDir();
    if (opts.checkTables) return checkTablesMain(opts.tablesDir.empty() ? assets + "/tables" : opts.tablesDir);

    std::ifstream scriptFile;
    if (opts.script && *opts.script != "-") {
        // A folder opens as a stream that reads nothing: the run would end at
        // once with exit 0 having done nothing.
        std::error_code ec;
        if (std::filesystem::is_directory(*opts.script, ec)) {
            std::cerr << "jianghu: the script '" << *opts.script << "' is a folder, not a file\n";
            return 2;
        }
        scriptFile.open(*opts.script);
        if (!scriptFile) {
            std::cerr << "jianghu: cannot read script '" << *opts.script << "'\n";
            return 2;
        }
    }

    if (!opts.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        // Without these SDL falls back to an invisible off-screen window.
        std::cerr << kNeedsDisplay;
        return 1;
    }

#ifndef __EMSCRIPTEN__  // the site packs its assets with the program
    // Without its pictures and tables the window would open grey and wordless.
    if (const eng::AssetsProblem p = eng::checkAssetsDir(assets); p.kind != eng::AssetsProblem::None) {
        std::string log, text;
        assetsMessage(p, assets, log, text);
        tellCannotStart(opts, log, text, assets, content, false);
        return 1;
    }
#endif
    if (!opts.saveDir.empty()) {
        // A folder given that cannot be made would be played without a save:
        // the player's progress would be lost at the end without a word.
        std::string why;
        if (!eng::makeFolder(opts.saveDir, why)) {
            tellCannotStart(opts,
                            "cannot make the save folder " + opts.saveDir + ": " + why +
                                "; nothing could be saved, so the game does not start (give --save-dir a folder "
                                "that can be made)",
                            "無法建立存檔的資料夾：\n" + opts.saveDir + "\n進度無法保存，遊戲不開始。", assets, content,
                            true);
            return 1;
        }
    }

    eng::EngineOptions eo;
    if (content.identify) content.identify(eo);
    eo.headless = opts.headless;
    eo.assetsDir = assets;
    eo.saveDir = opts.saveDir;
    eo.seed = opts.seed;
    eo.date = opts.date;
    eo.width = opts.width;
    eo.height = opts.height;
    eo.host = opts.host.empty() ? defaultHostKind(opts.headless) : opts.host;
    eo.makeHost = makeHost;
    eo.windowLater = true;
    eo.backgroundSaves = true;

    catchStopSignals(opts.headless);  // before the title's first writes
    eng::Engine e(eo);
    if (!e.saveDirProblem().empty()) {
        // A save in a folder a later start would not look in is progress lost.
        std::cerr << "jianghu: " << e.saveDirProblem()
                  << "; set XDG_DATA_HOME or HOME to a folder that can be written, or use --save-dir DIR\n";
        if (!opts.headless && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, eo.title.c_str(),
                                                       "找不到可以存檔的資料夾，遊戲無法開始。", nullptr) != 0)
            std::cerr << "jianghu: (no message box: " << SDL_GetError() << ")\n";
        return 1;
    }
    if (e.prefs().lockedByOther()) {
        // Two copies on one save would overwrite each other's progress.
        const std::string msg = "jianghu: the game is already running with the save folder " + e.options().saveDir +
                                "; close it first (or use another --save-dir)\n";
        std::cerr << msg;
        // Drawn by the game itself: a system message box may lack a font
        // for the text.
        if (!opts.headless && content.loadWords) content.loadWords(assets);
        if (!opts.headless &&
            !eng::showMessageCard({eo.title, "《江湖路》已在執行中，且使用同一份存檔；請先關閉另一個視窗。", "確定"},
                                  assets, eo.appId))
            std::cerr << "jianghu: (no window for the message: " << SDL_GetError() << ")\n";
        return 3;
    }
    if (content.registerAll) content.registerAll(e);
    if (opts.autoplay) installAutoplay(e);
    // The quit is asked for during the first frame; the window still draws and
    // presents that frame before its loop ends.
    if (opts.exitAfterFirstFrame) e.addFrameHook([&e] { e.quit(); });
    if (e.scenes().has(content.firstScene))
        e.loadSceneNow(content.firstScene);
    else
        eng::log("start: no scene named '" + content.firstScene + "' is registered");

    e.addFrameHook([&e] {
        if (g_stopSignal) e.quit();
    });
    if (opts.headless) {
        if (opts.script) {
            std::istream& in = *opts.script == "-" ? std::cin : scriptFile;
            return eng::runDriver(e, in, std::cout);
        }
        double seconds = opts.seconds.value_or(0);
        long frames = long(std::ceil(seconds * 60 - 1e-9));
        if (opts.exitAfterFirstFrame) frames = std::max(frames, 1L);
        for (long i = 0; i < frames && !e.quitRequested() && !g_stopSignal; ++i) e.frame(1.0 / 60);
        if (opts.autoplay) std::cout << autoplaySummary() << std::endl;
        std::fflush(stdout);
        return 0;
    }

    if (!opts.headless) {
        // The title's pictures decode, and its texts are laid out and
        // rasterised, on worker threads while the window and its renderer
        // are made, which is most of the start.
        eng::prefetchScenePictures(e);
        eng::prepareSceneTexts(e);
        e.openWindow();
    }
    if (!e.window()) {
        std::cerr << kNeedsDisplay;
        return 1;
    }
    if (opts.seconds) {
        // Real seconds, also while the game is paused: a quit event from a timer.
        double ms = std::min(*opts.seconds * 1000.0, 4.0e9);
        if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
            SDL_AddTimer(
                Uint32(std::max(1.0, ms)),
                [](Uint32, void*) -> Uint32 {
                    SDL_Event ev{};
                    ev.type = SDL_QUIT;
                    SDL_PushEvent(&ev);
                    return 0;
                },
                nullptr);
    }
    int rc = e.window()->run(e);
    if (opts.autoplay) std::cout << autoplaySummary() << std::endl;
    return rc;
}

int main(int argc, char** argv, const Content& content) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    CliOptions opts;
    std::string error;
    if (!parseCli(args, opts, error)) {
        std::cerr << "jianghu: " << error << "\n" << usage();
        return 2;
    }
    try {
        return run(opts, content);
    } catch (const std::exception& ex) {
        std::cerr << "jianghu: stopped by an error: " << ex.what() << "\n";
        return 1;
    }
}

}  // namespace app
