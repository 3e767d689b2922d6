// Log, random numbers, dates, resident memory.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "engine/platform.h"

namespace eng {

// ---------------------------------------------------------------------------
// Log

namespace {
struct LogState {
    std::vector<std::string> history;
    bool echo = true;
};
// Built on the first call, so even a line logged while other globals are being constructed finds
// it ready.
LogState& logState() {
    static LogState s;
    return s;
}
constexpr size_t kHistoryCap = 2048;  // a few hundred moves: flat memory in a long run
}  // namespace

void log(const std::string& line) {
    LogState& s = logState();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // Long runs keep the newest lines only.
    if (s.history.size() >= kHistoryCap) s.history.erase(s.history.begin(), s.history.begin() + kHistoryCap / 2);
    // When 2048 lines are held, the oldest 1024 go first and this push makes 1025. Dropping half
    // at once means the remaining lines are seldom shifted.
    s.history.push_back(line);
}

std::vector<std::string>& logHistory() { return logState().history; }

void setLogEcho(bool toStdout) { logState().echo = toStdout; }

// ---------------------------------------------------------------------------
// Rng

Rng::Rng() {
    std::random_device rd;
    gen_.seed((uint64_t(rd()) << 32) ^ rd());
}

void Rng::seed(uint64_t s) {
    gen_.seed(s);
    seeded_ = true;
}

int Rng::range(int lo, int hiExclusive) {
    // An empty range returns before any draw, so the generator's sequence does not advance.
    if (hiExclusive <= lo) return lo;
    // Unbiased, and the same on every standard library (no distribution objects).
    uint64_t span = uint64_t(int64_t(hiExclusive) - int64_t(lo));
    // The largest multiple of span that fits. For span 10 the top six values are redrawn, so each
    // remainder is equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t v;
    do v = gen_();
    while (v >= limit);
    return int(int64_t(lo) + int64_t(v % span));
}

float Rng::rangeF(float lo, float hiInclusive) {
    if (hiInclusive <= lo) return lo;
    // 53 bits fit a double exactly, and dividing by 2^53 - 1 lets u reach 1.
    double u = double(gen_() >> 11) / double((uint64_t(1) << 53) - 1);  // 0..1 inclusive
    float v = float(lo + (double(hiInclusive) - lo) * u);
    // Rounding to float can land just outside the bounds.
    return std::min(std::max(v, lo), hiInclusive);
}

uint64_t Rng::nextU64() { return gen_(); }

uint64_t Rng::freshSeed() {
    // This draw advances the sequence, so it shifts the numbers that follow.
    if (seeded_) return gen_();
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd();
}

// ---------------------------------------------------------------------------
// Date

bool parseDate(const std::string& s, Date& out) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    // With digits alone left in these places, stoi below cannot throw or accept a sign.
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    int y = std::stoi(s.substr(0, 4)), m = std::stoi(s.substr(5, 2)), d = std::stoi(s.substr(8, 2));
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 and 2024 are leap years, 1900 is not.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int maxDay = days[m - 1] + (m == 2 && leap ? 1 : 0);
    if (d > maxDay) return false;
    // Written only on success: a rejected string leaves the caller's date as it was.
    out = {y, m, d};
    return true;
}

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // strtol skips the blanks after the six-character label and stops at the unit. An unopened
    // file yields no lines, hence -1.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

}  // namespace eng

namespace eng {

// Does not return: abort ends the process without running destructors.
void assertFailed(const char* cond, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: JH_ASSERT(%s) failed: %s\n", file, line, cond, why);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
