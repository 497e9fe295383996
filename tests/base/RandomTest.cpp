/*
 * Checks that reseeding with 42 replays the same Int(7) values, each within [0, 7), and that a
 * bound of zero or below yields 0.
 */
#include <gtest/gtest.h>

#include "base/GameRandom.h"

TEST(GameRandom, SameSeedSameSequenceAndRange) {
  TGameRandom random(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(random.Int(7));
  random.Seed(42);
  for (int i = 0; i < 100; ++i) {
    int value = random.Int(7);
    EXPECT_EQ(value, first[i]);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
  }
  EXPECT_EQ(random.Int(0), 0);
  EXPECT_EQ(random.Int(-3), 0);
}
