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
constexpr size_t kMaxScriptLine = 1 << 20;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::string jsonText(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Part of a long line in a message: enough to find it, never the whole.
std::string clip(const std::string& s, size_t n = 160) {
    if (s.size() <= n) return s;
    size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return s.substr(0, cut) + "... (" + std::to_string(s.size()) + " bytes)";
}

enum class Read { Line, End, TooLong };

// One line, at most kMaxScriptLine bytes: an endless line (a script from
// /dev/zero) ends the run instead of the memory.
Read readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* sb = in.rdbuf();
    if (!sb) return Read::End;
    bool any = false;
    for (;;) {
        int ch = sb->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return any ? Read::Line : Read::End;
        }
        any = true;
        if (ch == '\n') return Read::Line;
        if (line.size() >= kMaxScriptLine) return Read::TooLong;
        line += char(ch);
    }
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
        // What a command saved is on disk before its output is seen, so a
        // harness may read or kill at once.
        e.prefs().waitForWrites();
        out.flush();
        std::fflush(stdout);
    };
    auto bad = [&](const std::string& msg) {
        out << "error at line " << lineNo << ": " << clip(msg, 400) << "\n";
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

    // Keys go through the player's map as in the window; confirm and pause
    // have nothing to act on here (no focus, no pause card).
    HeldKeys held;
    StickInput keyStick;
    bool keysDrive = false;
    auto pressKey = [&](int k, bool down) {
        if (e.capturing() && down) {
            e.deliverCapture(k == keyFromName("Escape") ? Captured{Captured::Cancelled} : Captured{Captured::Key, k});
            return;
        }
        const std::optional<Action> act = held.key(e.inputMap, k, down);
        if (down && act == Action::Back) {
            if (e.host().blocksInput())
                e.host().dismiss();
            else if (e.onBack)
                e.onBack();
        }
        held.directions(e.inputMap, keyStick);
        auto axis = keyStick.axis();
        if (axis || keysDrive) e.setJoystickOverride(axis);
        keysDrive = bool(axis);
    };

    for (;;) {
        const Read r = readLine(in, line);
        if (r == Read::End) break;
        ++lineNo;
        if (r == Read::TooLong)
            return bad("the line is longer than " + std::to_string(kMaxScriptLine) + " bytes: " + clip(line));
        if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // UTF-8 mark
        Command c;
        std::string err;
        if (!parseCommand(line, c, err)) {
            // The message may hold the line already; never twice.
            const std::string t = trim(line);
            return bad(err.find(t) != std::string::npos ? err : err + ": " + clip(t));
        }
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
            if (!e.canvasRect(*o, centre, size)) return bad("tap: '" + c.args[0] + "' is not on a canvas");
            e.pointerDown(centre);
            e.pointerUp(centre);
            quit = run(1);
        } else if (c.name == "drag") {
            e.setJoystickOverride(Vec2{c.x, c.y});
        } else if (c.name == "key") {
            const int k = keyFromName(c.args[0]);
            if (!k) return bad("key: no key named '" + c.args[0] + "' (names as SDL gives them: A, Left, Return)");
            pressKey(k, c.args[1] == "down");
        } else if (c.name == "release") {
            e.setJoystickOverride(std::nullopt);
        } else if (c.name == "report") {
            e.host().report(c.args[0]);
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
                out << "expect failed at line " << lineNo << ": " << key << " " << c.op << " " << want
                    << " (actual: " << actual << ")\n";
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
    if (in.bad()) {
        // Not the script's end: the rest was never run, so no pass.
        out << "error after line " << lineNo << ": the script could not be read to its end\n";
        flush();
        return 2;
    }
    return 0;
}

}  // namespace eng
