#pragma once
// The effects laid over the whole field: a colour tint gliding to a target, a flash
// that fades out (once or again and again), a horizontal shake, the weather with its
// particles, and one battle animation shown on the map. Every drawing of the field reads
// the current tint, flash and shake from here (Look).

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "graphics/GlintSheet.h"
#include "records/Catalog.h"
#include "state/GameContext.h"
#include "state/LGD_Character.h"

class TLcfAnimationItem;

// Draws the frames of a battle animation on the map; the battle animation graphic
// answers it. Without one a map animation still runs its time, flashes and sounds.
class TMapAnimationPainter {
 public:
  virtual ~TMapAnimationPainter() = default;
  // A new animation starts (record may be null: nothing to draw).
  virtual void Setup(const TLcfAnimationItem* record, bool mirrored) = 0;
  // The frame's cells with their anchor at (x, y).
  virtual void DrawPattern(TGlintBoard& board, int x, int y, int frame, bool large) = 0;
};

class TLcfgScreen : public TCatalogBaseItem {
 public:
  enum TWeather { wNone = 0, wRain, wSnow, wFog, wSandstorm };
  enum TFlashMode { fmOnce = 0, fmRepeat = 1, fmStopped = 2 };
  static constexpr int ParticleCount = 255;
  static constexpr int MaxStrength = 2;
  // A shake that goes on until it is stopped runs this many frames.
  static constexpr int32_t ContinuingShake = 65535;

  // Saved fields.
  int32_t TintTargetRed = 100, TintTargetGreen = 100, TintTargetBlue = 100, TintTargetSaturation = 100;
  double TintRed = 100, TintGreen = 100, TintBlue = 100, TintSaturation = 100;
  int32_t TintFrames = 0;
  int32_t FlashMode = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeMode = 0, ShakePower = 0, ShakeSpeed = 0, ShakeX = 0, ShakeY = 0, ShakeFrames = 0;
  int32_t WeatherOffsetX = 0, WeatherOffsetY = 0;  // 1/16 pixel, within 5120 x 2560
  int32_t AnimationId = 0, AnimationTarget = 0, AnimationCount = 0;
  uint8_t AnimationRunning = 0, AnimationWholeScreen = 0;
  int32_t Weather = 0, WeatherStrength = 0;

  // Not saved.
  double FlashRepeatLevel = 0;
  int32_t FlashRepeatFrames = 0;
  struct TParticle {
    int32_t Life = 0, PX = 0, PY = 0, Alpha = 0;
    double FX = 0, FY = 0, DX = 0, DY = 0;
  };
  std::array<TParticle, ParticleCount + 1> Particles{};  // 1 .. 255; 0 unused
  int32_t FogPhase1 = 0, FogPhase2 = 0;
  int32_t FogOpacity1 = 0, FogOpacity2 = 0;
  TGlintSheet RainSheet;   // the slanted streak and the snowflake
  TGlintSheet NoiseSheet;  // fog and sand: 16 x 16 of noise, then the grains' colours

  // The random generator and the map events (animation targets) come from the context.
  TGameContext* Context = nullptr;
  TMapAnimationPainter* AnimationPainter = nullptr;

  TLcfgScreen();
  void Reset() override;
  const TCatalogFields* Fields() const override;

  void StartTint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  void StartFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames, int32_t mode);
  void StopFlash();
  void StartShake(int32_t power, int32_t speed, int32_t frames, int32_t mode);
  void StopShake() { ShakeFrames = 0; }
  // Strength is kept within 0..2 (it sizes the particle counts).
  void SetWeather(int32_t kind, int32_t strength);
  void ShowAnimation(int32_t animation, bool mirrored, bool wholeScreen, int32_t target);
  void StopAnimation() { AnimationRunning = 0; }
  // After a game is loaded: a running animation takes up its graphic and target again,
  // or is dropped when its target is no longer on the map.
  void ResumeAnimation();
  // The frames a map animation runs (two per animation frame).
  int32_t AnimationFrames(int32_t animation) const;

  // The current tint rounded (ties to even), the flash colour and its level rounded, as
  // the colour tables take them (a save may hold any number: kept within their ranges).
  int TintR() const { return Percent(TintRed); }
  int TintG() const { return Percent(TintGreen); }
  int TintB() const { return Percent(TintBlue); }
  int TintS() const { return Percent(TintSaturation); }
  int FlashR() const { return std::clamp(FlashRed, 0, 31); }
  int FlashG() const { return std::clamp(FlashGreen, 0, 31); }
  int FlashB() const { return std::clamp(FlashBlue, 0, 31); }
  int FlashL() const { return RoundEven(std::clamp(FlashLevel, 0.0, 31.0)); }
  // Tint, flash and shake as the field's drawing takes them.
  TFieldLook Look(uint32_t counter) const;
  // Gives a sheet the current tint and flash (rebuilding its colours).
  void ApplyTo(TGlintSheet& sheet) const;

  // One frame.
  void Update();
  void DrawWeather(TGlintBoard& board);
  void DrawAnimation(TGlintBoard& board);

  // The map scrolled by d (1/16 pixel); the weather field follows.
  void ScrollDown(int32_t d);
  void ScrollUp(int32_t d);
  void ScrollRight(int32_t d);
  void ScrollLeft(int32_t d);

 protected:
  void AfterLoad() override;

 private:
  static int Percent(double value) { return RoundEven(std::clamp(value, 0.0, 200.0)); }
  TGameRandom& Random();
  TLcfgCharacter* AnimationTargetCharacter() const;
  const TLcfAnimationItem* AnimationRecord(int32_t id) const;
  void ApplyWeatherColours();
  void UpdateAnimation();
  void UpdateParticles();
};
