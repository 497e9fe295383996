#include "state/LGD_Character.h"

#include <algorithm>

namespace CharacterTables {

namespace {
constexpr int32_t kStepAdvance[] = {4, 8, 16, 32, 64, 128};
constexpr int32_t kJumpAdvance[] = {8, 12, 16, 24, 32, 64};
constexpr int32_t kMovingInterval[] = {12, 10, 8, 6, 5, 4};
constexpr int32_t kStandingInterval[] = {16, 12, 10, 8, 7, 6};
constexpr int32_t kSpinInterval[] = {24, 16, 12, 8, 6, 4};
constexpr int32_t kFrequencyWait[] = {256, 128, 64, 32, 16, 8, 4, 0};
constexpr int32_t kPanSpeed[] = {4, 8, 16, 32, 64, 128};

int32_t BySpeed(const int32_t (&table)[6], int32_t speed) {
  return table[ClampSpeed(speed) - MinSpeed];
}
}  // namespace

int32_t ClampSpeed(int32_t speed) {
  return std::clamp(speed, MinSpeed, MaxSpeed);
}
int32_t ClampFrequency(int32_t frequency) {
  return std::clamp(frequency, MinFrequency, MaxFrequency);
}

int32_t StepAdvance(int32_t speed) {
  return BySpeed(kStepAdvance, speed);
}
int32_t JumpAdvance(int32_t speed) {
  return BySpeed(kJumpAdvance, speed);
}
int32_t MovingAnimationInterval(int32_t speed) {
  return BySpeed(kMovingInterval, speed);
}
int32_t StandingAnimationInterval(int32_t speed) {
  return BySpeed(kStandingInterval, speed);
}
int32_t SpinInterval(int32_t speed) {
  return BySpeed(kSpinInterval, speed);
}
int32_t FrequencyWait(int32_t frequency) {
  return kFrequencyWait[ClampFrequency(frequency) - MinFrequency];
}
int32_t PanSpeed(int32_t speed) {
  return BySpeed(kPanSpeed, speed);
}
int32_t ClampPanStep(int32_t step) {
  return std::clamp(step, kPanSpeed[0], kPanSpeed[5]);
}

}  // namespace CharacterTables
