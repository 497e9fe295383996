#include "base/GameRandom.h"

int TGameRandom::Int(int n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the result the same on every standard library.
  return static_cast<int>((static_cast<uint64_t>(FGenerator()) * static_cast<uint64_t>(n)) >> 32);
}

double TGameRandom::Real() {
  return FGenerator() / 4294967296.0;
}
