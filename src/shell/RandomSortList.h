// Shuffle by random insertion into a new list; the input is left as it is.
// Each call has its own generator, seeded from the engine's source, so a run
// under --seed replays exactly and an unseeded run is unpredictable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// A fresh seed from the engine's source, or from the system with no engine
// (RandomSortList.cpp, so this header need not include the engine).
uint64_t randomSortSeed();

template <class T>
std::vector<T> RandomSortList(const std::vector<T>& ListT) {
    std::mt19937_64 gen(randomSortSeed());
    std::vector<T> result;
    result.reserve(ListT.size());
    for (const T& item : ListT) {
        std::uniform_int_distribution<size_t> pick(0, result.size());
        result.insert(result.begin() + std::ptrdiff_t(pick(gen)), item);
    }
    return result;
}
