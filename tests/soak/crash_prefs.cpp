// Kills the game with SIGKILL at random moments while headless autoplay keeps
// writing progress, then checks the preferences file after every kill: it must
// read cleanly, and each key must hold the value last announced for it or the
// one before (the write in flight may or may not have landed). Nothing older.
//
//   crash_prefs JIANGHU SAVE_DIR [KILLS] [SEED]
//
// The child runs with JH_PREFS_TRACE=1, so it prints "prefs-write key=value"
// before each write starts; its stdout goes to a file, which keeps every line
// written before the kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/test_dirs.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using testdirs::readFile;

// Last two announced values of each key, in the order written.
struct Trace {
    std::map<std::string, std::vector<int32_t>> writes;
    long lines = 0;
};

Trace readTrace(const fs::path& p) {
    Trace t;
    std::ifstream in(p, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The writer's thread announces; the main thread's own output may be
        // cut around the announcement, so it can start anywhere in a line.
        const size_t at = line.find("prefs-write ");
        if (at == std::string::npos) continue;
        // A line cut by the kill has no end: getline still yields it, but the
        // write it announces had not started yet, so skip it if it lacks '\n'.
        if (in.eof()) break;
        std::string kv = line.substr(at + 12);
        size_t eq = kv.rfind('=');
        if (eq == std::string::npos) continue;
        t.writes[kv.substr(0, eq)].push_back(std::stoi(kv.substr(eq + 1)));
        ++t.lines;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: crash_prefs JIANGHU SAVE_DIR [KILLS] [SEED]\n";
        return 2;
    }
    const std::string bin = argv[1];
    const fs::path dir = argv[2];
    const int kills = argc > 3 ? std::atoi(argv[3]) : 200;
    const unsigned seed = argc > 4 ? unsigned(std::atoi(argv[4])) : 1;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.txt";
    const fs::path out = dir / "child_stdout.txt";

    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayMs(5, 50);
    std::map<std::string, int32_t> before;  // the file as the previous run left it
    long totalWrites = 0, midWrite = 0, landed = 0, killedBeforeAnyWrite = 0;
    int failures = 0;
    auto t0 = Clock::now();

    int done = 0;
    for (int k = 0; k < kills && failures < 5; ++k, ++done) {
        fs::remove(out, ec);  // so the wait below sees this run's lines only
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            FILE* f = std::freopen(out.c_str(), "wb", stdout);
            if (!f) _exit(127);
            std::freopen("/dev/null", "wb", stderr);
            setenv("JH_PREFS_TRACE", "1", 1);
            std::string s = std::to_string(seed * 1000 + unsigned(k));
            execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--seconds", "100000", "--save-dir",
                  dir.c_str(), "--seed", s.c_str(), (char*)nullptr);
            _exit(127);
        }
        // Let the child start and reach its first write, then strike at a
        // random moment after it.
        auto started = Clock::now();
        while (Clock::now() - started < std::chrono::seconds(10)) {
            std::error_code e2;
            if (fs::exists(out, e2) && fs::file_size(out, e2) > 0 &&
                readFile(out).find("prefs-write ") != std::string::npos)
                break;
            int st;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                std::cerr << "kill " << k << ": the child ended by itself before being killed\n";
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        Trace t = readTrace(out);
        totalWrites += t.lines;
        if (t.lines == 0) ++killedBeforeAnyWrite;
        std::map<std::string, int32_t> now;
        std::string text = readFile(prefs);
        if (!fs::exists(prefs) && before.empty()) {
            // Nothing written yet on the very first run.
        } else if (!eng::Prefs::parse(text, now, "jianghu")) {
            std::cerr << "kill " << k << ": prefs.txt does not read cleanly:\n" << text << "\n";
            ++failures;
            continue;
        }
        for (auto& [key, list] : t.writes) {
            int32_t last = list.back();
            bool hasPrev = list.size() >= 2 || before.count(key);
            int32_t prev = list.size() >= 2 ? list[list.size() - 2] : (before.count(key) ? before[key] : 0);
            auto it = now.find(key);
            if (it != now.end() && it->second == last) {
                ++landed;
                continue;
            }
            if (hasPrev && it != now.end() && it->second == prev) {
                ++midWrite;
                continue;
            }
            if (!hasPrev && it == now.end()) {
                ++midWrite;  // the first write of a new key had not landed
                continue;
            }
            std::cerr << "kill " << k << ": key " << key << " holds "
                      << (it == now.end() ? std::string("nothing") : std::to_string(it->second)) << ", announced last "
                      << last << (hasPrev ? ", before that " + std::to_string(prev) : "") << "\n";
            ++failures;
        }
        // Keys nobody touched in this run keep what the previous run left.
        for (auto& [key, v] : before) {
            if (t.writes.count(key)) continue;
            auto it = now.find(key);
            if (it == now.end() || it->second != v) {
                std::cerr << "kill " << k << ": untouched key " << key << " changed from " << v << "\n";
                ++failures;
            }
        }
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".bad-") != std::string::npos) {
                std::cerr << "kill " << k << ": a run found prefs.txt unreadable and kept it aside as " << e.path()
                          << "\n";
                ++failures;
                fs::remove(e.path());
            }
        before = now;
    }
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::cout << "crash_prefs: kills=" << done << " writes_announced=" << totalWrites
              << " keys_at_last_value=" << landed << " keys_at_value_before=" << midWrite
              << " killed_before_first_write=" << killedBeforeAnyWrite << " failures=" << failures
              << " seconds=" << secs << "\n";
    return failures == 0 ? 0 : 1;
}
