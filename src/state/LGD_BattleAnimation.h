#pragma once
// A battle animation played over one side of the battle (the party or the troop): which
// animation, over whom, and how far it has run. One animation frame lasts two game
// frames; the player says each frame which flashes and shakes its timings ask for, and
// the battle applies them to its battlers and its screen.

#include <cstdint>

#include "resources/GR_Animation.h"

class TLcfDataBase;
class TLcfAnimationItem;

class TLcfgBattleAnimation {
 public:
  // Targets besides a position on the side.
  enum { AllMembers = -1, WholeScreen = -2 };
  // Without an animation (ID 0 or one the database lacks) the attack sound of the
  // system plays and the effect lasts this long.
  static constexpr int SilentLength = 20;
  static constexpr int SilentSound = 6;

  TLcfAnimationGraphic Graphic;
  int32_t AnimationId = 0, Target = 0, Counter = 0;
  bool Playing = false;
  // The troop's player ends an animation aimed at the whole screen (which draws nothing
  // there) once its timings have run: after its timing span (TLcfAnimationGraphic), when
  // that is shorter than the animation.
  bool CutsScreenShort = false;

  TLcfgBattleAnimation() = default;
  explicit TLcfgBattleAnimation(bool cutsScreenShort) : CutsScreenShort(cutsScreenShort) {}

  // What one game frame of the animation asks for.
  struct TStep {
    bool Active = false;
    int Frame = 0;
    TAnimationFlash TargetFlash, ScreenFlash;
    int Shake = 0;        // 0 none, 1 the targets, 2 the screen
    int SystemSound = 0;  // a system sound to play now (0 none)
  };

  void Start(const TLcfDataBase& data, int32_t animationId, int32_t target, bool mirrored);
  void Stop();
  // One game frame on; sounds of the frame are played through the graphic.
  TStep Update();
  // The frame to draw now, and the animation's record (nullptr for a silent one).
  int Frame() const { return Counter / 2; }
  const TLcfAnimationItem* Record() const { return Graphic.Record(); }
  // Game frames from the start to the end (for an animation cut short, two per frame of
  // its timing span).
  int Length() const;
};
