// Shuffle by random insertion into a new list; the input is left as it is.
// Each call has its own generator, seeded from the engine's source, so a run
// under --seed replays exactly and an unseeded run is unpredictable.
#pragma once

#include <random>
#include <vector>

#include "engine/engine.h"

template <class T>
std::vector<T> RandomSortList(const std::vector<T>& ListT) {
    uint64_t seed = eng::Engine::exists() ? eng::E().rng().freshSeed()
                                          : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    std::mt19937_64 gen(seed);
    std::vector<T> result;
    result.reserve(ListT.size());
    for (const T& item : ListT) {
        std::uniform_int_distribution<size_t> pick(0, result.size());
        result.insert(result.begin() + std::ptrdiff_t(pick(gen)), item);
    }
    return result;
}
