#include <gtest/gtest.h>

#include <climits>

#include "state/LGD_Character.h"

using namespace CharacterTables;

TEST(CharacterTables, TheTablesOfSpeedAndFrequency) {
  struct Row {
    int32_t Speed, Step, Jump, Moving, Standing, Spin, Pan;
  };
  const Row rows[] = {{1, 4, 8, 12, 16, 24, 4}, {2, 8, 12, 10, 12, 16, 8}, {3, 16, 16, 8, 10, 12, 16},
                      {4, 32, 24, 6, 8, 8, 32}, {5, 64, 32, 5, 7, 6, 64},  {6, 128, 64, 4, 6, 4, 128}};
  for (const Row& r : rows) {
    EXPECT_EQ(StepAdvance(r.Speed), r.Step) << r.Speed;
    EXPECT_EQ(JumpAdvance(r.Speed), r.Jump) << r.Speed;
    EXPECT_EQ(MovingAnimationInterval(r.Speed), r.Moving) << r.Speed;
    EXPECT_EQ(StandingAnimationInterval(r.Speed), r.Standing) << r.Speed;
    EXPECT_EQ(SpinInterval(r.Speed), r.Spin) << r.Speed;
    EXPECT_EQ(PanSpeed(r.Speed), r.Pan) << r.Speed;
  }
  // A speed-4 step takes 8 frames, a speed-1 step 64.
  EXPECT_EQ(256 / StepAdvance(4), 8);
  EXPECT_EQ(256 / StepAdvance(1), 64);
  const int32_t waits[] = {256, 128, 64, 32, 16, 8, 4, 0};
  for (int32_t f = 1; f <= 8; ++f) EXPECT_EQ(FrequencyWait(f), waits[f - 1]) << f;
}

// Speeds, frequencies and pan speeds come from data, scripts and saves: values
// outside the tables behave as the nearest end of the table.
TEST(CharacterTables, ValuesOutsideTheTablesAreClamped) {
  struct Case {
    int32_t Value, Speed, Frequency;
  };
  const Case cases[] = {{0, 1, 1}, {-1, 1, 1}, {7, 6, 7}, {9, 6, 8}, {INT_MAX, 6, 8}, {INT_MIN, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClampSpeed(c.Value), c.Speed) << c.Value;
    EXPECT_EQ(ClampFrequency(c.Value), c.Frequency) << c.Value;
    EXPECT_EQ(StepAdvance(c.Value), StepAdvance(c.Speed)) << c.Value;
    EXPECT_EQ(JumpAdvance(c.Value), JumpAdvance(c.Speed)) << c.Value;
    EXPECT_EQ(MovingAnimationInterval(c.Value), MovingAnimationInterval(c.Speed)) << c.Value;
    EXPECT_EQ(StandingAnimationInterval(c.Value), StandingAnimationInterval(c.Speed)) << c.Value;
    EXPECT_EQ(SpinInterval(c.Value), SpinInterval(c.Speed)) << c.Value;
    EXPECT_EQ(PanSpeed(c.Value), PanSpeed(c.Speed)) << c.Value;
    EXPECT_EQ(FrequencyWait(c.Value), FrequencyWait(c.Frequency)) << c.Value;
  }
  // A saved pan step stays within the table's range, so a pan always advances.
  EXPECT_EQ(ClampPanStep(0), 4);
  EXPECT_EQ(ClampPanStep(-1), 4);
  EXPECT_EQ(ClampPanStep(20), 20);
  EXPECT_EQ(ClampPanStep(INT_MAX), 128);
}
