// Two copies of the game on one save folder. The first runs headless autoplay
// and keeps writing; while it does, further copies on the same folder must
// refuse to run (exit 3, saying why) and a reader polling prefs.txt must find
// a whole file every time. Once the first is killed the folder is free again:
// the next copy runs, reads the file and leaves no temporary file behind.
//
//   two_copies JIANGHU SAVE_DIR [READS] [COPIES]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "common/test_dirs.h"
#include "engine/prefs.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using testdirs::readFile;

pid_t spawn(const std::string& bin, const fs::path& dir, const char* seconds, const fs::path& out,
            const fs::path& err) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen(out.c_str(), "wb", stdout) || !std::freopen(err.c_str(), "wb", stderr)) _exit(127);
        execl(bin.c_str(), bin.c_str(), "--headless", "--autoplay", "--seconds", seconds, "--save-dir", dir.c_str(),
              "--seed", "3", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Exit code of pid, or -1 if it is still running after `limit`.
int waitFor(pid_t pid, std::chrono::seconds limit) {
    auto t0 = Clock::now();
    while (Clock::now() - t0 < limit) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: two_copies JIANGHU SAVE_DIR [READS] [COPIES]\n";
        return 2;
    }
    const std::string bin = argv[1];
    const fs::path dir = argv[2];
    const long reads = argc > 3 ? std::atol(argv[3]) : 20000;
    const int copies = argc > 4 ? std::atoi(argv[4]) : 5;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.txt";
    int failures = 0;
    auto t0 = Clock::now();

    pid_t first = spawn(bin, dir, "100000", dir / "first_out.txt", dir / "first_err.txt");
    while (!fs::exists(prefs, ec) && Clock::now() - t0 < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!fs::exists(prefs, ec)) {
        std::cerr << "the first copy wrote no prefs.txt in 30 s\n";
        kill(first, SIGKILL);
        return 1;
    }

    // Later copies start while a reader polls the file.
    long refused = 0, badReads = 0, done = 0;
    pid_t other = 0;
    int started = 0;
    fs::path otherErr;
    for (; done < reads || other || started < copies; ++done) {
        if (!other && started < copies) {
            otherErr = dir / ("copy" + std::to_string(started) + "_err.txt");
            other = spawn(bin, dir, "600", dir / ("copy" + std::to_string(started) + "_out.txt"), otherErr);
            ++started;
        }
        std::map<std::string, int32_t> v;
        std::string text = readFile(prefs);
        if (!eng::Prefs::parse(text, v, "jianghu")) {
            if (++badReads <= 3)
                std::cerr << "read " << done << " found a file that does not parse: '" << text << "'\n";
        }
        if (other) {
            int st = 0;
            if (waitpid(other, &st, WNOHANG) == other) {
                int rc = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                std::string err = readFile(otherErr);
                if (rc == 3 && err.find("already running") != std::string::npos) {
                    ++refused;
                } else {
                    std::cerr << "a second copy ended with " << rc << " and said: " << err << "\n";
                    ++failures;
                }
                other = 0;
            } else if (Clock::now() - t0 > std::chrono::seconds(120)) {
                std::cerr << "a second copy is still running: it was not refused\n";
                kill(other, SIGKILL);
                waitpid(other, nullptr, 0);
                ++failures;
                other = 0;
            }
        }
    }
    int st = 0;
    if (waitpid(first, &st, WNOHANG) == first) {
        std::cerr << "the first copy ended early\n";
        ++failures;
    }
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    failures += badReads > 0;

    // The kill released the lock: the next copy runs and finds the save whole.
    int rc = waitFor(spawn(bin, dir, "30", dir / "after_out.txt", dir / "after_err.txt"), std::chrono::seconds(120));
    if (rc != 0) {
        std::cerr << "after the first copy was killed the next one ended with " << rc << ": "
                  << readFile(dir / "after_err.txt") << "\n";
        ++failures;
    }
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos || name.find(".bad-") != std::string::npos) {
            std::cerr << "left behind: " << name << "\n";
            ++failures;
        }
    }
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::cout << "two_copies: reads=" << done << " bad_reads=" << badReads << " copies_started=" << started
              << " copies_refused=" << refused << " next_after_kill_exit=" << rc << " failures=" << failures
              << " seconds=" << secs << "\n";
    return failures == 0 && refused == copies ? 0 : 1;
}
