// Random driver scripts against the real program (the build's jianghu; in the
// sanitizer build, the sanitized one). Two kinds of run, alternated:
//
//  scripts  a script written whole, made at random or by mutating a seed
//           (lines dropped, doubled, swapped, spliced from another seed,
//           tokens replaced by extremes, bytes flipped, junk and very long
//           lines): the program must end by itself with 0, 1 or 2, and its
//           one message must name the line the script language refuses
//           first, or an earlier tap, shot or key line it could not carry
//           out, or an expect that failed;
//  player   a random player on --script -: a dump after every step, a tap on
//           one of the buttons it shows, drags, keys, waits, size and date
//           changes; then quit, a bad line or a failing expect, each of
//           which must end the run with its own code and line number.
//
// Every run: no signal, no sanitizer report, within its time, and the peak
// memory under the limit. A failing run's script is kept in WORK/failures
// with the command that repeats it.
//
// Usage: script_fuzz --bin JIANGHU --work DIR [--seeds DIR]... [--runs N]
//                    [--seconds S] [--seed K] [--max-rss-mb M] [--deadline S]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/driver.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxLine = size_t(1) << 20;                       // the driver's line limit
constexpr double kMaxWait = 20, kMaxFrames = 1200, kBudget = 240;  // game seconds: a run stays short

struct Options {
    std::string bin, work;
    std::vector<std::string> seedDirs;
    long runs = 100;
    double seconds = 60;
    uint64_t seed = 1;
    long maxRssMb = 1024;
    double deadline = 60;  // wall seconds for one run
};

std::mt19937_64 rng;
size_t pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; }
bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
template <class T>
const T& any(const std::vector<T>& v) {
    return v[pick(v.size())];
}

std::vector<std::string> splitLines(const std::string& s) {
    // As the driver reads: on LF only; a last line without one counts.
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) {
            out.push_back(s.substr(at));
            break;
        }
        out.push_back(s.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// What the script language makes of a line, as the driver sees it.
bool parses(const std::string& raw, size_t lineNo, eng::Command& c) {
    if (raw.size() > kMaxLine) return false;
    std::string line = raw;
    if (lineNo == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    std::string err;
    const bool ok = eng::parseCommand(line, c, err);
    if (!ok && err.empty()) {
        std::cerr << "script_fuzz: a refusal without a reason for: " << line.substr(0, 200) << "\n";
        std::exit(1);
    }
    return ok;
}

// The words the seeds use: button names, dump paths, key names.
struct Vocabulary {
    std::vector<std::string> taps{"btn_agree", "btn_start", "btn_go", "btn_nothing"};
    std::vector<std::string> paths{"scene", "logo.cell_count", "ui.btn_go.visible", "prefs", "nothing.at.all"};
    std::vector<std::string> keys{"Left", "Right", "Up", "Down", "Return", "Escape", "P", "Space", "NoSuchKey"};
};

const std::vector<std::string> kExtremes = {"0",    "-0",      "1e308", "-1",  "nan",      "inf",          "0x10",
                                            "1e-9", "86400",   "86401", "9.5", "10000000", "10000001",     "",
                                            "\"",   "\"a b\"", "#",     "\t",  "\v",       "\xE6\xB1\x9F", "\xFF\xFE"};

std::string randomLine(const Vocabulary& v) {
    switch (pick(16)) {
        case 0: return "wait " + std::to_string(pick(40) / 10.0);
        case 1: return "frames " + std::to_string(pick(120));
        case 2:
        case 3:
        case 4: return "tap " + any(v.taps);
        case 5: return "drag " + std::to_string(pick(21) / 10.0 - 1) + " " + std::to_string(pick(21) / 10.0 - 1);
        case 6: return "release";
        case 7: return "key " + any(v.keys) + (chance(0.5) ? " down" : " up");
        case 8: return "dump";
        case 9:
            return "expect " + any(v.paths) + " " + std::vector<std::string>{"==", "!=", "<", ">=", "=~"}[pick(5)] +
                   " " + (chance(0.5) ? std::to_string(pick(10)) : any(kExtremes));
        case 10:
            return "date " + std::to_string(1970 + pick(9000)) + "-" + std::to_string(pick(14)) + "-" +
                   std::to_string(pick(33));
        case 11: return "size " + std::to_string(16 + pick(1200)) + "x" + std::to_string(16 + pick(1200));
        case 12: return "shot x.png";
        case 13: return "report " + std::vector<std::string>{"video_success", "video_fail", "x", "a-b"}[pick(4)];
        case 14: return any(kExtremes) + " " + any(kExtremes);
        default: return chance(0.5) ? "# a comment" : "";
    }
}

std::string mutateLine(std::string l, const Vocabulary& v) {
    switch (pick(9)) {
        case 0: {  // a token replaced by an extreme
            std::vector<std::string> w;
            std::istringstream is(l);
            for (std::string t; is >> t;) w.push_back(t);
            if (w.empty()) return any(kExtremes);
            w[pick(w.size())] = any(kExtremes);
            std::string out;
            for (const std::string& t : w) out += (out.empty() ? "" : " ") + t;
            return out;
        }
        case 1:
            if (!l.empty()) l[pick(l.size())] ^= char(1 << pick(8));
            return l;
        case 2: return l.substr(0, pick(l.size() + 1));
        case 3: l.insert(pick(l.size() + 1), std::string(1, "\0\r\t\v\f\"#\\"[pick(8)])); return l;
        case 4: return l + " " + any(kExtremes);
        case 5: return "\xEF\xBB\xBF" + l;
        case 6: return l + std::string(pick(300000), 'x');  // long, under the limit
        case 7: return chance(0.02) ? std::string(kMaxLine + 1 + pick(10), 'z') : randomLine(v);  // past it, rarely
        default: return l + "\r";
    }
}

std::vector<std::string> makeScript(const std::vector<std::vector<std::string>>& seeds, const Vocabulary& v) {
    std::vector<std::string> s;
    if (seeds.empty() || chance(0.25)) {
        for (size_t i = 0, n = 3 + pick(60); i < n; ++i) s.push_back(randomLine(v));
        // Most runs start through the agreement and the title, or they end at once.
        if (chance(0.7)) s.insert(s.begin(), {"frames 2", "tap btn_agree", "tap btn_start", "frames 3"});
        return s;
    }
    s = any(seeds);
    for (size_t m = 0, n = 1 + pick(6); m < n && !s.empty(); ++m) {
        const size_t at = pick(s.size());
        switch (pick(7)) {
            case 0: s.erase(s.begin() + long(at)); break;
            case 1: s.insert(s.begin() + long(at), s[at]); break;
            case 2: std::swap(s[at], s[pick(s.size())]); break;
            case 3: s.insert(s.begin() + long(at), randomLine(v)); break;
            case 4: {  // the rest from another seed
                const auto& o = any(seeds);
                s.resize(at);
                s.insert(s.end(), o.begin() + long(pick(o.size())), o.end());
                break;
            }
            default: s[at] = mutateLine(s[at], v); break;
        }
    }
    return s;
}

// Keeps a script short and its files inside the run's folder: waits and
// frames bounded (in all, kBudget game seconds), sizes at most 2048, every
// shot written in the run's folder (or a missing one, to be refused).
void tame(std::vector<std::string>& s) {
    double game = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        eng::Command c;
        if (!parses(s[i], i + 1, c)) continue;
        if (c.name == "wait" || c.name == "frames") {
            double secs = c.name == "wait" ? c.number : c.number / 60;
            secs = std::min({secs, c.name == "wait" ? kMaxWait : kMaxFrames / 60, std::max(0.0, kBudget - game)});
            game += secs;
            std::ostringstream o;
            if (c.name == "wait")
                o << "wait " << secs;
            else
                o << "frames " << long(secs * 60);
            s[i] = o.str();
        } else if (c.name == "tap") {
            game += 1.0 / 60;
        } else if (c.name == "size" && (c.w > 2048 || c.h > 2048)) {
            s[i] = "size " + std::to_string(std::min(c.w, 2048)) + "x" + std::to_string(std::min(c.h, 2048));
        } else if (c.name == "shot") {
            s[i] = chance(0.8) ? "shot shot" + std::to_string(i) + ".png" : "shot missing/folder/x.png";
        }
    }
}

struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;  // its stdin (ours to write), its stdout
};

Child spawn(const Options& o, const std::vector<std::string>& args, const std::string& dir, bool pipeIn) {
    int inPipe[2] = {-1, -1}, outPipe[2];
    if (pipeIn && pipe(inPipe) != 0) std::exit(1);
    if (pipe(outPipe) != 0) std::exit(1);
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (pipeIn)
            dup2(inPipe[0], 0);
        else {
            int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
        }
        dup2(outPipe[1], 1);
        int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        for (int fd = 3; fd < 256; ++fd) close(fd);
        std::vector<char*> argv{const_cast<char*>(o.bin.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(o.bin.c_str(), argv.data());
        _exit(127);
    }
    if (pipeIn) {
        close(inPipe[0]);
        c.in = inPipe[1];
        fcntl(c.in, F_SETFD, FD_CLOEXEC);
    }
    close(outPipe[1]);
    c.out = outPipe[0];
    fcntl(c.out, F_SETFD, FD_CLOEXEC);
    return c;
}

struct Ended {
    int code = -1, signal = 0;
    long maxRssKb = 0;
    bool timedOut = false;
};

// Reads the child's output into `out`: until it closes (no `prefix`), or
// until a whole line starting with `prefix` stands at or after `from`. False
// at the deadline, or when the output closes before the line came.
bool readOut(Child& c, std::string& out, std::chrono::steady_clock::time_point deadline, const std::string& prefix = "",
             size_t from = 0) {
    char buf[65536];
    for (;;) {
        if (!prefix.empty())
            for (size_t p = out.find(prefix, from); p != std::string::npos; p = out.find(prefix, p + 1))
                if ((p == 0 || out[p - 1] == '\n') && out.find('\n', p) != std::string::npos) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{c.out, POLLIN, 0};
        if (poll(&p, 1, int(std::min<long>(left.count(), 1000))) <= 0) continue;
        ssize_t n = read(c.out, buf, sizeof buf);
        if (n <= 0) return prefix.empty();
        out.append(buf, size_t(n));
        if (out.size() > (size_t(256) << 20)) return false;  // output without end is growth too
    }
}

Ended finish(Child& c, std::chrono::steady_clock::time_point deadline) {
    Ended e;
    if (c.in >= 0) close(c.in);
    c.in = -1;
    int status = 0;
    rusage ru{};
    for (;;) {
        pid_t r = wait4(c.pid, &status, WNOHANG, &ru);
        if (r == c.pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            e.timedOut = true;
            kill(c.pid, SIGKILL);
            wait4(c.pid, &status, 0, &ru);
            break;
        }
        usleep(2000);
    }
    close(c.out);
    e.maxRssKb = ru.ru_maxrss;
    if (WIFEXITED(status)) e.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) e.signal = WTERMSIG(status);
    return e;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Lines of the output that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& out, const std::string& prefix) {
    std::vector<std::string> r;
    for (const std::string& l : splitLines(out))
        if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
}

long lineNumberOf(const std::string& msg, const std::string& prefix) {
    return std::strtol(msg.c_str() + prefix.size(), nullptr, 10);
}

struct Stats {
    long runs = 0, scriptRuns = 0, playerRuns = 0, lines = 0, taps = 0, exits[3] = {0, 0, 0};
    long maxRssKb = 0;
    double slowest = 0;
    std::set<std::string> scenes;  // what the players reached
};

// What must hold of every run, whatever its kind; empty when it did.
std::string commonFaults(const Options& o, const Ended& e, const std::string& dir) {
    const std::string err = slurp(dir + "/stderr");
    for (const char* s : {"runtime error:", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer"})
        if (err.find(s) != std::string::npos) return std::string("a sanitizer report (") + s + ")";
    if (e.timedOut) return "no end within " + std::to_string(int(o.deadline)) + " s (a hang)";
    if (e.signal) return "ended by signal " + std::to_string(e.signal) + " (" + strsignal(e.signal) + ")";
    if (e.code < 0 || e.code > 2) return "exit code " + std::to_string(e.code);
    if (e.maxRssKb > o.maxRssMb * 1024) return "peak memory " + std::to_string(e.maxRssKb / 1024) + " MiB";
    return {};
}

std::string aDate() {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", int(2020 + pick(10)), int(1 + pick(12)), int(1 + pick(28)));
    return b;
}

std::vector<std::string> runArgs(const std::string& script) {
    std::vector<std::string> a{
        "--headless", "--script", script, "--save-dir", "save", "--seed", std::to_string(pick(1000))};
    if (chance(0.3)) a.insert(a.end(), {"--date", aDate()});
    return a;
}

std::string scriptRun(const Options& o, const std::vector<std::vector<std::string>>& seeds, const Vocabulary& v,
                      const std::string& dir, Stats& st, std::string& scriptText, std::vector<std::string>& args) {
    std::vector<std::string> s = makeScript(seeds, v);
    tame(s);
    scriptText = joinLines(s);
    if (chance(0.1) && !scriptText.empty()) scriptText.pop_back();  // no last line break
    std::ofstream(dir + "/run.script", std::ios::binary) << scriptText;
    const bool viaStdin = chance(0.3);
    args = runArgs(viaStdin ? "-" : "run.script");
    Child c = spawn(o, args, dir, viaStdin);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(o.deadline * 1000));
    std::string out;
    if (viaStdin) {
        // Written from here as the game reads it, its output read meanwhile
        // (a full pipe each way would stop both).
        size_t at = 0;
        char buf[65536];
        while (at < scriptText.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p[2] = {{c.in, POLLOUT, 0}, {c.out, POLLIN, 0}};
            if (poll(p, 2, 200) <= 0) continue;
            if (p[1].revents & (POLLIN | POLLHUP)) {
                ssize_t n = read(c.out, buf, sizeof buf);
                if (n > 0) out.append(buf, size_t(n));
            }
            if (p[0].revents & (POLLERR | POLLHUP)) break;  // it stopped reading: it ended
            if (p[0].revents & POLLOUT) {
                ssize_t n = write(c.in, scriptText.data() + at, std::min<size_t>(4096, scriptText.size() - at));
                if (n <= 0) break;
                at += size_t(n);
            }
        }
        close(c.in);
        c.in = -1;
    }
    readOut(c, out, deadline);
    const Ended e = finish(c, deadline);
    st.maxRssKb = std::max(st.maxRssKb, e.maxRssKb);
    const std::vector<std::string> lines = splitLines(scriptText);
    st.lines += long(lines.size());
    if (std::string f = commonFaults(o, e, dir); !f.empty()) return f;
    ++st.exits[e.code];

    // The first line the script language refuses, and what may stop a run
    // before it.
    size_t firstBad = 0;
    std::vector<std::string> kind(lines.size() + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::Command c2;
        if (!parses(lines[i], i + 1, c2)) {
            firstBad = i + 1;
            break;
        }
        kind[i + 1] = c2.name;
        st.taps += c2.name == "tap";
    }
    const auto errors = linesStarting(out, "error at line ");
    const auto failed = linesStarting(out, "expect failed at line ");
    if (errors.size() + failed.size() != (e.code == 0 ? 0u : 1u))
        return "exit " + std::to_string(e.code) + " with " + std::to_string(errors.size()) + " error and " +
               std::to_string(failed.size()) + " expect messages (one message for the one reason)";
    for (const auto& m : errors)
        if (m.size() > 1000) return "an error message of " + std::to_string(m.size()) + " bytes";
    if (e.code == 2) {
        const long n = lineNumberOf(errors[0], "error at line ");
        if (firstBad && size_t(n) == firstBad) return {};
        if ((!firstBad || size_t(n) < firstBad) && n >= 1 && size_t(n) < kind.size() &&
            (kind[n] == "tap" || kind[n] == "shot" || kind[n] == "key"))
            return {};
        return "refused line " + std::to_string(n) + ", but the first bad line is " + std::to_string(firstBad) + ": " +
               errors[0].substr(0, 200);
    }
    if (e.code == 1) {
        const long n = lineNumberOf(failed[0], "expect failed at line ");
        if (n >= 1 && size_t(n) < kind.size() && kind[n] == "expect" && (!firstBad || size_t(n) < firstBad)) return {};
        return "an expect failure at line " + std::to_string(n) + " that is not an expect before line " +
               std::to_string(firstBad);
    }
    if (firstBad) {  // exit 0 with a bad line: only if the run was quit before it
        for (size_t i = 1; i < firstBad; ++i)
            if (kind[i] == "quit" || kind[i] == "tap" || kind[i] == "key") return {};
        return "exit 0, yet line " + std::to_string(firstBad) + " is bad and nothing before it quits";
    }
    return {};
}

std::string playerRun(const Options& o, const Vocabulary& v, const std::string& dir, Stats& st, std::string& scriptText,
                      std::vector<std::string>& args) {
    args = runArgs("-");
    Child c = spawn(o, args, dir, true);
    signal(SIGPIPE, SIG_IGN);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(o.deadline * 1000));
    std::string out;
    long sent = 0;
    double game = 0;
    std::vector<std::string> sentLines;
    auto send = [&](const std::string& l) {
        scriptText += l + "\n";
        sentLines.push_back(l);
        ++sent;
        const std::string w = l + "\n";
        return write(c.in, w.data(), w.size()) == ssize_t(w.size());
    };
    std::string fault;
    const long steps = 20 + long(pick(400));
    for (long step = 0; step < steps && game < kBudget; ++step) {
        const size_t from = out.size();
        if (!send("dump") || !readOut(c, out, deadline, "dump ", from)) {
            fault = "no dump after line " + std::to_string(sent);
            break;
        }
        size_t at = out.find("dump ", from);
        while (at != 0 && out[at - 1] != '\n') at = out.find("dump ", at + 1);
        const size_t nl = out.find('\n', at);
        const auto j = nlohmann::json::parse(out.substr(at + 5, nl - at - 5), nullptr, false);
        if (j.is_discarded()) {
            fault = "a dump that is not JSON at line " + std::to_string(sent);
            break;
        }
        out.erase(0, nl + 1);  // a long run's dumps are not kept
        if (j.contains("scene") && j["scene"].is_string()) st.scenes.insert(j["scene"].get<std::string>());
        std::vector<std::string> buttons;
        if (j.contains("ui") && j["ui"].is_object())
            for (const auto& [name, u] : j["ui"].items())
                if (u.is_object() && u.value("visible", false)) {
                    // "PARENT/NAME" where a name repeats: the tap names the object.
                    const std::string n = name.substr(name.rfind('/') + 1);
                    if (n.rfind("btn_", 0) == 0) buttons.push_back(n);
                }
        std::string l;
        if (!buttons.empty() && chance(0.55)) {
            l = "tap " + any(buttons);
            // Leaving the game ends the run early; most players stay.
            if (l == "tap btn_refuse" && chance(0.8)) l = "wait 0.5";
            ++st.taps;
            game += 1.0 / 60;
        } else {
            switch (pick(8)) {
                case 0:
                    l = "drag " + std::to_string(pick(21) / 10.0 - 1) + " " + std::to_string(pick(21) / 10.0 - 1);
                    break;
                case 1: l = "release"; break;
                case 2:
                    l = "key " +
                        std::vector<std::string>{"Left", "Right", "Up", "Down", "Return", "Escape", "P"}[pick(7)] +
                        (chance(0.5) ? " down" : " up");
                    break;
                case 3:
                    l = chance(0.5)
                            ? "size " + std::to_string(200 + pick(1000)) + "x" + std::to_string(300 + pick(1500))
                            : "report video_success";
                    break;
                case 4: l = "date " + aDate(); break;
                case 5: l = "expect scene != NoSuchScene"; break;
                default: {
                    const double w = pick(30) / 10.0;
                    l = "wait " + std::to_string(w);
                    game += w;
                }
            }
        }
        if (!send(l)) break;  // it ended (a quit button): told below
    }
    // The end: quit, a bad line or a failing expect, each with its own code.
    const int ending = int(pick(3));
    const long endLine = sent + 1;
    if (fault.empty()) {
        if (ending == 0) send("quit");
        if (ending == 1) send(std::string("bogus ") + any(kExtremes));
        if (ending == 2) send("expect scene == NoSuchScene");
    }
    readOut(c, out, deadline);
    const Ended e = finish(c, deadline);
    st.maxRssKb = std::max(st.maxRssKb, e.maxRssKb);
    st.lines += sent;
    if (std::string f = commonFaults(o, e, dir); !f.empty()) return f;
    ++st.exits[e.code];
    const auto errors = linesStarting(out, "error at line ");
    const auto failed = linesStarting(out, "expect failed at line ");
    if (!fault.empty()) {
        // It may stop answering when the game quit by itself (a quit button),
        // or on a tap of a button shown but not taking presses, told once
        // with that tap's line.
        if (e.code == 0 && errors.empty() && failed.empty()) return {};
        if (e.code == 2 && errors.size() == 1 && failed.empty()) {
            const long n = lineNumberOf(errors[0], "error at line ");
            if (n >= 1 && size_t(n) <= sentLines.size() && sentLines[size_t(n) - 1].rfind("tap ", 0) == 0 &&
                errors[0].find(": tap: ") != std::string::npos)
                return {};
        }
        return fault + "; exit " + std::to_string(e.code) + ", output: " + out.substr(0, 300);
    }
    if (e.code == 0 && errors.empty() && failed.empty()) return {};  // quit, by us or by the game
    const std::string want = ending == 1 ? "error at line " : "expect failed at line ";
    const auto& got = ending == 1 ? errors : failed;
    if (got.size() == 1 && lineNumberOf(got[0], want) == endLine && e.code == (ending == 1 ? 2 : 1) &&
        errors.size() + failed.size() == 1)
        return {};
    return "the last line " + std::to_string(endLine) + " should end the run with " + want + std::to_string(endLine) +
           "; exit " + std::to_string(e.code) + ", output: " + out.substr(0, 300);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i], val = argv[i + 1];
        if (k == "--bin")
            o.bin = val;
        else if (k == "--work")
            o.work = val;
        else if (k == "--seeds")
            o.seedDirs.push_back(val);
        else if (k == "--runs")
            o.runs = std::stol(val);
        else if (k == "--seconds")
            o.seconds = std::stod(val);
        else if (k == "--seed")
            o.seed = std::stoull(val);
        else if (k == "--max-rss-mb")
            o.maxRssMb = std::stol(val);
        else if (k == "--deadline")
            o.deadline = std::stod(val);
        else {
            std::cerr << "script_fuzz: unknown option " << k << "\n";
            return 2;
        }
    }
    if (o.bin.empty() || o.work.empty()) {
        std::cerr << "usage: script_fuzz --bin JIANGHU --work DIR [--seeds DIR]... [--runs N] [--seconds S] [--seed K]"
                     " [--max-rss-mb M] [--deadline S]\n";
        return 2;
    }
    o.bin = fs::absolute(o.bin).string();
    rng.seed(o.seed);
    signal(SIGPIPE, SIG_IGN);

    std::vector<std::vector<std::string>> seeds;
    Vocabulary v;
    for (const std::string& d : o.seedDirs)
        for (const auto& f : fs::directory_iterator(d)) {
            if (!f.is_regular_file() || f.path().extension() == ".py" || f.path().extension() == ".cmake" ||
                f.path().extension() == ".sh" || f.path().extension() == ".cpp" || f.path().extension() == ".txt")
                continue;
            seeds.push_back(splitLines(slurp(f.path().string())));
            for (const std::string& l : seeds.back()) {
                eng::Command c;
                std::string err;
                if (!eng::parseCommand(l, c, err)) continue;
                if (c.name == "tap") v.taps.push_back(c.args[0]);
                if (c.name == "expect") v.paths.push_back(c.args[0]);
                if (c.name == "key") v.keys.push_back(c.args[0]);
            }
        }
    fs::remove_all(o.work);
    fs::create_directories(o.work + "/failures");

    Stats st;
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    std::string prevDir;
    for (long run = 0; run < o.runs; ++run) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > o.seconds) break;
        const std::string dir = o.work + "/run" + std::to_string(run % 4);
        // A fresh save most times; else the last run's, to reach later states.
        const bool keepSave = !prevDir.empty() && chance(0.4);
        if (keepSave && prevDir != dir) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            std::error_code ec;
            fs::copy(prevDir + "/save", dir + "/save", fs::copy_options::recursive, ec);
        } else if (!keepSave) {
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
        fs::remove(dir + "/save/prefs.txt.lock");
        const bool player = run % 2 == 1;
        if (!keepSave && chance(0.5)) {
            // A save a move or two before a sect gate, so that players reach the fight.
            fs::create_directories(dir + "/save");
            std::ofstream(dir + "/save/prefs.txt") << "# jianghu prefs 1\nhas_agree=1\nteach_index0=1\ncell_count="
                                                   << std::vector<int>{13, 14, 29, 44, 74}[pick(5)] << "\n";
        }
        std::string script;
        std::vector<std::string> args;
        const auto t0 = std::chrono::steady_clock::now();
        const std::string fault =
            player ? playerRun(o, v, dir, st, script, args) : scriptRun(o, seeds, v, dir, st, script, args);
        st.slowest = std::max(st.slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        ++st.runs;
        ++(player ? st.playerRuns : st.scriptRuns);
        prevDir = dir;
        if (!fault.empty()) {
            ++failures;
            const std::string keep = o.work + "/failures/run" + std::to_string(run) + ".script";
            std::ofstream(keep, std::ios::binary) << script;
            std::string cmd;
            for (std::string a : args) cmd += " " + (a == "run.script" ? keep : a);
            std::cout << "script_fuzz: FAILED run " << run << " (" << (player ? "player" : "script") << "): " << fault
                      << "\n  repeat: cd " << dir << " && " << o.bin << cmd << (args[2] == "-" ? " < " + keep : "")
                      << "\n  stderr: " << slurp(dir + "/stderr").substr(0, 2000) << "\n";
            if (failures >= 3) break;
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string scenes;
    for (const std::string& n : st.scenes) scenes += (scenes.empty() ? "" : ",") + n;
    std::printf(
        "script_fuzz: runs=%ld (scripts %ld, player %ld) lines=%ld taps=%ld exit0=%ld exit1=%ld exit2=%ld "
        "scenes=%s max_rss_mb=%ld slowest_run_s=%.1f seconds=%.1f failures=%d\n",
        st.runs, st.scriptRuns, st.playerRuns, st.lines, st.taps, st.exits[0], st.exits[1], st.exits[2], scenes.c_str(),
        st.maxRssKb / 1024, st.slowest, secs, failures);
    return failures ? 1 : 0;
}
