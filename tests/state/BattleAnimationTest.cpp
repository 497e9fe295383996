#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/LD_DataBase.h"
#include "state/LGD_BattleAnimation.h"
#include "state/LGD_Monster.h"

namespace {

// Animation 1: four frames, a sound on frame 2, a target flash and shake on frame 1 and
// a screen flash with a screen shake on frame 3.
void AddAnimation(TLcfDataBase& data) {
  TLcfAnimationItem& a = *data.Animations.GetOrCreate(1);
  a.Frames.SetCount(4);
  TLcfAnimationTimingItem& t1 = *a.Timings.Add();
  t1.Frame = 1;
  t1.FlashScope = 1;
  t1.FlashStrength = 12;
  t1.Shake = 1;
  TLcfAnimationTimingItem& t2 = *a.Timings.Add();
  t2.Frame = 2;
  t2.Sound.Name = "hit";
  TLcfAnimationTimingItem& t3 = *a.Timings.Add();
  t3.Frame = 3;
  t3.FlashScope = 2;
  t3.Shake = 2;
}

}  // namespace

TEST(BattleAnimation, TwoGameFramesPerFrameWithItsEffects) {
  TLcfDataBase data;
  AddAnimation(data);
  TLcfgBattleAnimation player;
  std::vector<std::string> sounds;
  std::vector<int> soundCounters;
  player.Graphic.PlaySound = [&](const TLcfSound& s) {
    sounds.push_back(s.Name);
    soundCounters.push_back(player.Counter);
  };
  player.Start(data, 1, -1, false);
  EXPECT_TRUE(player.Playing);
  EXPECT_EQ(player.Length(), 8);
  std::vector<int> frames, targetLevels, screenLevels, shakes;
  for (int i = 0; i < 10; ++i) {
    const TLcfgBattleAnimation::TStep step = player.Update();
    if (!step.Active) break;
    frames.push_back(step.Frame);
    targetLevels.push_back(step.TargetFlash.Level);
    screenLevels.push_back(step.ScreenFlash.Level);
    shakes.push_back(step.Shake);
  }
  // Counters 1..7 run, the eighth ends the animation.
  EXPECT_FALSE(player.Playing);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(targetLevels, (std::vector<int>{14, 12, 12, 10, 10, 8, 8}));
  EXPECT_EQ(screenLevels, (std::vector<int>{0, 0, 0, 31, 31, 31, 31}));
  // Every later entry overwrites the shake, the sound's 0 too, then frame 3's screen shake.
  EXPECT_EQ(shakes, (std::vector<int>{1, 0, 0, 2, 2, 2, 2}));
  // The sound of frame 2 (index 1) plays once, on the odd counter of that frame.
  EXPECT_EQ(sounds, (std::vector<std::string>{"hit"}));
  EXPECT_EQ(soundCounters, (std::vector<int>{3}));
  EXPECT_FALSE(player.Update().Active);
}

TEST(BattleAnimation, WithoutAnAnimationTheAttackSoundPlaysForTwentyFrames) {
  TLcfDataBase data;
  AddAnimation(data);
  for (int32_t id : {0, 99}) {
    TLcfgBattleAnimation player;
    player.Start(data, id, 0, false);
    EXPECT_EQ(player.AnimationId, 0);
    std::vector<int> sounds;
    int active = 0;
    while (player.Playing) {
      const TLcfgBattleAnimation::TStep step = player.Update();
      if (step.Active) ++active;
      if (step.SystemSound) sounds.push_back(step.SystemSound);
      EXPECT_EQ(step.TargetFlash.Level, 0);
    }
    EXPECT_EQ(active, 19);  // counters 1..19; the twentieth ends it
    EXPECT_EQ(sounds, std::vector<int>{TLcfgBattleAnimation::SilentSound});
  }
}

TEST(BattleAnimation, TheTroopsPlayerCutsAnAnimationAimedAtTheScreenShort) {
  // Animation 1 has four frames with its last timing on frame 3; animation 2 thirty frames
  // with its last timing on frame 35 (the span is at most 20); animation 3 no timing.
  TLcfDataBase data;
  AddAnimation(data);
  TLcfAnimationItem& longOne = *data.Animations.GetOrCreate(2);
  longOne.Frames.SetCount(30);
  longOne.Timings.Add()->Frame = 35;
  data.Animations.GetOrCreate(3)->Frames.SetCount(6);
  struct TCase {
    int32_t Animation, Target;
    bool Troop;  // the troop's player, else one as the party's
    int Active;  // counters that run before the end
  };
  const TCase cases[] = {
      {1, TLcfgBattleAnimation::WholeScreen, true, 5},   // 3 frames: counters 1..5
      {1, TLcfgBattleAnimation::AllMembers, true, 7},    // not aimed at the screen: 4 frames
      {1, TLcfgBattleAnimation::WholeScreen, false, 7},  // the party's player plays it whole
      {2, TLcfgBattleAnimation::WholeScreen, true, 39},  // 20 frames of 30
      {2, 0, true, 59},
      {3, TLcfgBattleAnimation::WholeScreen, true, 0},  // nothing to show: over at once
  };
  for (const TCase& c : cases) {
    TLcfgMonster troop;
    TLcfgBattleAnimation party;
    TLcfgBattleAnimation& player = c.Troop ? troop.Animation : party;
    player.Start(data, c.Animation, c.Target, false);
    int active = 0;
    for (int i = 0; i < 100 && player.Playing; ++i) active += player.Update().Active;
    EXPECT_FALSE(player.Playing);
    EXPECT_EQ(active, c.Active) << "animation " << c.Animation << " at " << c.Target
                                << (c.Troop ? " (troop)" : "");
  }
}
