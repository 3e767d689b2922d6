// The main thread's cost of one saved change (a move writes cell_count):
// the store writing on the main thread (temporary file, fsync, rename, fsync
// the folder) against handing the text to its writer thread. A store of the
// game's size (about 40 keys), in a scratch folder under the current one
// (run it from a folder on a real disk: on tmpfs a flush costs nothing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/prefs.h"

namespace {

std::string scratch(const char* name) {
    std::string d =
        (std::filesystem::current_path() / ("jh_prefs_bench_" + std::to_string(::getpid()) + "_" + name)).string();
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

void run(benchmark::State& state, bool background) {
    const std::string dir = scratch(background ? "bg" : "main");
    {
        eng::Prefs p;
        p.open(dir + "/prefs.txt", "jianghu");
        for (int i = 0; i < 40; ++i) p.setInt("key_" + std::to_string(i), i * 1000);
        p.writeInBackground(background);
        int move = 0;
        for (auto _ : state) p.setInt("cell_count", ++move);
        p.save();  // after the timed loop: the writes land before the store goes
    }
    std::filesystem::remove_all(dir);
}

void BM_SaveOneChange_MainThread(benchmark::State& s) { run(s, false); }
void BM_SaveOneChange_Background(benchmark::State& s) { run(s, true); }

}  // namespace

BENCHMARK(BM_SaveOneChange_MainThread)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaveOneChange_Background)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
