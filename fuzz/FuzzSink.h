#pragma once
// Keeps a fuzz target's queries from being optimised away. Answers computed from
// loaded data may be anything, so they are summed in unsigned arithmetic, which wraps
// where a signed sum would overflow.
#include <cstdint>

inline volatile uint32_t FuzzSink = 0;

inline void FuzzUse(int64_t answer) {
  FuzzSink = FuzzSink + static_cast<uint32_t>(answer);
}
