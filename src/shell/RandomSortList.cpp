/*
 * Supplies shuffle seeds: from the running engine, else two system draws joined into 64 bits.
 */
#include "shell/RandomSortList.h"

#include "engine/engine.h"

uint64_t randomSortSeed() {
    return eng::Engine::exists() ? eng::E().rng().freshSeed()
                                 : (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
}
