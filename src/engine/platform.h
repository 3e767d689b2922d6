// Small platform services: the log, random numbers, calendar dates and this
// process's resident memory. No engine state; safe to use before an Engine.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace eng {

void log(const std::string& line);
// Lines logged so far (kept for tests and the driver), and a sink switch.
std::vector<std::string>& logHistory();
void setLogEcho(bool toStdout);
// This process's resident memory in kB, -1 where /proc cannot tell.
long residentKb();

class Rng {
public:
    Rng();  // fresh entropy
    void seed(uint64_t s);
    bool seeded() const { return seeded_; }
    int range(int lo, int hiExclusive);  // lo when hi <= lo
    float rangeF(float lo, float hiInclusive);
    uint64_t nextU64();
    // Seed for a fresh generator: derived from this source when seeded,
    // fresh entropy otherwise.
    uint64_t freshSeed();

private:
    std::mt19937_64 gen_;
    bool seeded_ = false;
};

struct Date {
    int year = 2000, month = 1, day = 1;
};
bool parseDate(const std::string& s, Date& out);  // YYYY-MM-DD

}  // namespace eng
