// The headless driver: one command per line, run against the live engine.
// Output of every command is flushed before the next line is read, so another
// program can drive the game through a pipe.
#include "engine/driver.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/engine.h"
#include "engine/render.h"

namespace eng {

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string jsonText(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

GameObject* findTapTarget(Scene& s, const std::string& name) {
    GameObject* found = nullptr;
    for (GameObject* root : s.roots()) {
        if (found) break;
        if (!root->alive()) continue;
        root->walk([&](GameObject& o) {
            if (found || o.name != name || !o.activeInHierarchy()) return;
            if (Button* b = o.get<Button>(); b && b->enabled) found = &o;
        });
    }
    return found;
}

int runDriver(Engine& e, std::istream& in, std::ostream& out) {
    std::string line;
    int lineNo = 0;
    auto flush = [&] {
        out.flush();
        std::fflush(stdout);
    };
    auto bad = [&](const std::string& msg) {
        out << "error at line " << lineNo << ": " << msg << "\n";
        flush();
        return 2;
    };
    // Frames of 1/60 s; true when the game asked to quit.
    auto run = [&](long frames) {
        for (long i = 0; i < frames; ++i) {
            e.frame(kFrame);
            if (e.quitRequested()) return true;
        }
        return false;
    };

    while (std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // UTF-8 mark
        Command c;
        std::string err;
        if (!parseCommand(line, c, err)) return bad(err + ": " + trim(line));
        if (c.name.empty()) continue;

        bool quit = false;
        if (c.name == "wait") {
            quit = run(long(std::ceil(c.number / kFrame - 1e-9)));
        } else if (c.name == "frames") {
            quit = run(long(c.number));
        } else if (c.name == "tap") {
            GameObject* o = findTapTarget(e.scene(), c.args[0]);
            if (!o) return bad("tap: no active button named '" + c.args[0] + "'");
            Vec2 centre, size;
            if (!e.canvasRect(*o, centre, size))
                return bad("tap: '" + c.args[0] + "' is not on a canvas");
            e.pointerDown(centre);
            e.pointerUp(centre);
            quit = run(1);
        } else if (c.name == "drag") {
            e.setJoystickOverride(Vec2{c.x, c.y});
        } else if (c.name == "release") {
            e.setJoystickOverride(std::nullopt);
        } else if (c.name == "video-success") {
            e.host().report("videoSuccess");
        } else if (c.name == "date") {
            Date d;
            parseDate(c.args[0], d);
            e.setDate(d);
        } else if (c.name == "size") {
            e.setScreenSize(c.w, c.h);
        } else if (c.name == "shot") {
            if (!writeShot(e, c.args[0])) return bad("shot: could not write '" + c.args[0] + "'");
        } else if (c.name == "dump") {
            out << "dump " << jsonText(e.dump()) << "\n";
        } else if (c.name == "expect") {
            const std::string& key = c.args[0];
            const std::string& want = c.args[2];
            nlohmann::json state = e.dump();
            const nlohmann::json* have = lookupPath(state, key);
            bool ok = false;
            std::string why;
            std::string actual = have ? jsonText(*have) : "missing";
            if (have && !compareValues(*have, c.op, want, ok, why)) actual += "; " + why;
            if (!ok) {
                out << "expect failed at line " << lineNo << ": " << key << " " << c.op << " "
                    << want << " (actual: " << actual << ")\n";
                flush();
                return 1;
            }
        } else if (c.name == "quit") {
            quit = true;
        }
        flush();
        if (quit) return 0;
    }
    flush();
    return 0;
}

}  // namespace eng
