/*
 * Plays one battle animation count by count. Start picks the database record, or none for an
 * unknown ID, and resets the counter; each Update advances the counter once and reports the frame,
 * flashes and shake until Length is reached.
 */
#include "state/LGD_BattleAnimation.h"

#include <algorithm>

#include "database/LD_DataBase.h"

void TLcfgBattleAnimation::Start(const TLcfDataBase& data, int32_t animationId, int32_t target,
                                 bool mirrored) {
  // An ID of 0 or below, or one with no record, plays as a silent animation with AnimationId 0.
  const TLcfAnimationItem* record = animationId > 0 ? data.Animations.Find(animationId) : nullptr;
  AnimationId = record ? animationId : 0;
  Target = target;
  Counter = 0;
  Playing = true;
  if (record)
    Graphic.Setup(record, mirrored, false);
  else
    Graphic.Setup(nullptr, false, true);
}

void TLcfgBattleAnimation::Stop() {
  Playing = false;
  Counter = 0;
}

int TLcfgBattleAnimation::Length() const {
  if (!Record()) return SilentLength;
  const int frames = Graphic.FrameCount();
  // Each graphic frame lasts two counts; a whole-screen target may be cut at the timing span: 10
  // frames with a span of 6 give 12.
  if (CutsScreenShort && Target == WholeScreen) return 2 * std::min(frames, Graphic.TimingSpan());
  return 2 * frames;
}

TLcfgBattleAnimation::TStep TLcfgBattleAnimation::Update() {
  TStep step;
  if (!Playing) return step;
  ++Counter;
  // The counter rises before the check, so a length of 12 gives 11 active steps and the twelfth
  // call stops.
  if (Counter >= Length()) {
    Stop();
    return step;
  }
  step.Active = true;
  step.Frame = Frame();
  if (!Record()) {
    // Without a record the system sound is given only on the first step.
    if (Counter == 1) step.SystemSound = SilentSound;
    return step;
  }
  step.TargetFlash = Graphic.TargetFlash(step.Frame);
  step.ScreenFlash = Graphic.ScreenFlash(step.Frame);
  step.Shake = Graphic.Shake(step.Frame);
  // Frame sounds play on odd counts only.
  if (Counter % 2 == 1) Graphic.PlayFrameSounds(step.Frame);
  return step;
}
