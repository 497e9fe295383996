#pragma once
// The program's random generator. The running game owns one, seeded from the clock at
// start unless a seed is given on the command line (with a seed a headless run repeats
// exactly), and hands it to whatever draws random numbers.

#include <cstdint>
#include <random>

class TGameRandom {
 public:
  explicit TGameRandom(uint32_t seed = 1) { Seed(seed); }

  void Seed(uint32_t seed) {
    FSeed = seed;
    FGenerator.seed(seed);
  }
  uint32_t CurrentSeed() const { return FSeed; }
  // Uniform random integer in [0, n); 0 when n <= 0 (an empty range never divides by zero).
  int Int(int n);
  // Uniform real in [0, 1).
  double Real();

 private:
  std::mt19937 FGenerator;
  uint32_t FSeed = 1;
};
