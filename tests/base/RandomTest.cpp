#include <gtest/gtest.h>

#include "base/GameRandom.h"

TEST(GameRandom, SameSeedSameSequenceAndRange) {
  SeedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(RandomInt(7));
  SeedRandom(42);
  for (int i = 0; i < 100; ++i) {
    int value = RandomInt(7);
    EXPECT_EQ(value, first[i]);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 7);
  }
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-3), 0);
}
