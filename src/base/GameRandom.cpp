#include "base/GameRandom.h"

#include <random>

namespace {
std::mt19937 Generator{1};
uint32_t Seed = 1;
}  // namespace

void SeedRandom(uint32_t seed) {
  Seed = seed;
  Generator.seed(seed);
}

uint32_t RandomSeed() {
  return Seed;
}

int RandomInt(int n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the result the same on every standard library.
  return static_cast<int>((static_cast<uint64_t>(Generator()) * static_cast<uint64_t>(n)) >> 32);
}

double RandomReal() {
  return Generator() / 4294967296.0;
}
