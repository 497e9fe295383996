#pragma once
// The one program-wide random generator. Seeded from the clock at start unless a
// seed is given on the command line; with a seed a headless run repeats exactly.

#include <cstdint>

void SeedRandom(uint32_t seed);
uint32_t RandomSeed();
// Uniform random integer in [0, n); 0 when n <= 0.
int RandomInt(int n);
// Uniform real in [0, 1).
double RandomReal();
