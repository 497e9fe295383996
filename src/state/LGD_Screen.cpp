/*
 * Runs and draws the effects laid over the field. Update, once a frame, lets the tint glide toward
 * its target, fades or repeats the flash, swings the shake, steps a map animation's flashes and
 * sounds, and moves the weather particles. DrawWeather and DrawAnimation then paint from that
 * state, so Update must come before them. The weather and whole-screen animation tile a 320 x 160
 * field around WeatherOffsetX/Y, which the Scroll methods keep wrapped. Context supplies the
 * random generator, the database animations and the target characters; without it animations find
 * no record and the fixed fallback generator is used.
 */
#include "state/LGD_Screen.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "base/GameRandom.h"
#include "database/LD_Animation.h"
#include "database/LD_DataBase.h"
#include "state/Glide.h"
#include "state/LGD_Map.h"
#include "state/LGD_Party.h"
#include "state/LGD_Ship.h"
#include "state/LGD_System.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// sin and cos of an angle in 1/256 turns.
double Sin256(double a) {
  // An angle of a/256 turns is a*pi/128 radians: a = 64 gives sin 1, a = 128 gives sin 0.
  return std::sin(a * kPi / 128.0);
}
double Cos256(double a) {
  return std::cos(a * kPi / 128.0);
}
// A remainder that is never negative, so a wrapped offset stays within 0..n-1: Mod(-22, 2560) is
// 2538. The 64-bit argument lets callers subtract without overflowing.
int32_t Mod(int64_t v, int64_t n) {
  const int64_t r = v % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

// The fallback generator for a screen without a context: fixed, so that it repeats.
TGameRandom& OwnRandom() {
  // A single static generator is shared by every screen without a context, so its sequence goes on
  // across calls.
  static TGameRandom random(7);
  return random;
}

// A flash of an animation's timing list at frame index j: the later entries overwrite
// the earlier ones on the six frames each one covers. scope 1 target, 2 screen.
struct TFlash {
  int32_t Red = 0, Green = 0, Blue = 0, Level = 0;
};
// A timing entry at (1-based) Frame f lights the six frame indices j = f-1 .. f+4, with strength
// scaled by (f-j+6)/6 and capped at 31. For example, with f = 5 and strength 31, j = 4 gives
// 31*7/6 = 36, capped to 31, and j = 9 gives 62/6 = 10 by integer division.
TFlash AnimationFlash(const TLcfAnimationItem& record, int j, uint8_t scope) {
  TFlash flash;
  for (size_t i = 0; i < record.Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& t = *record.Timings.ItemAt(i);
    const int64_t f = t.Frame;
    // Entries of the other scope, or whose window misses j, leave the result of earlier entries in
    // place.
    if (t.FlashScope != scope || j < f - 1 || j > f + 4) continue;
    flash = {t.FlashRed, t.FlashGreen, t.FlashBlue,
             static_cast<int32_t>(std::min<int64_t>(31, t.FlashStrength * (f - j + 6) / 6))};
  }
  return flash;
}
}  // namespace

// Rows 0..23 draw one pixel per row at x = 5 - row/4, so the streak runs from x 5 down to x 0 and
// slants to the lower left, as rain moves (-1, +4) a frame. Rows 24..25, columns 0..1, are the 2 x
// 2 snowflake that DrawWeather cuts with Bounds(0, 24, 2, 2).
TLcfgScreen::TLcfgScreen() {
  RainSheet.SetSize(6, 26);
  RainSheet.Transparent = true;
  RainSheet.SetPaletteEntry(1, 255, 255, 255);
  for (int row = 0; row < 24; ++row) RainSheet.Pixels[static_cast<size_t>(row * 6 + 5 - row / 4)] = 1;
  for (int y = 24; y < 26; ++y)
    for (int x = 0; x < 2; ++x) RainSheet.Pixels[static_cast<size_t>(y * 6 + x)] = 1;
  RainSheet.UpdateColorTable();

  // The 16 x 16 noise takes colour entries from Int(3) + 1, from a generator with its own fixed
  // seed, so the pattern is the same on every run. Rows 16..17, columns 0..3, hold entries 4..7,
  // the sand grains that DrawWeather cuts as 1 x 2 pieces by i % 4.
  NoiseSheet.SetSize(16, 18);
  TGameRandom noise(12345);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      NoiseSheet.Pixels[static_cast<size_t>(y * 16 + x)] = static_cast<uint8_t>(noise.Int(3) + 1);
  for (int y = 16; y < 18; ++y)
    for (int x = 0; x < 4; ++x)
      NoiseSheet.Pixels[static_cast<size_t>(y * 16 + x)] = static_cast<uint8_t>(4 + x);
  NoiseSheet.UpdateColorTable();
  // Reset comes last, so the particles get their random start before first use.
  Reset();
}

// Only the fields listed here are saved. The repeat values of the flash, the particles and the fog
// phases and opacities are not, and AfterLoad rebuilds the opacities through SetWeather.
const TCatalogFields* TLcfgScreen::Fields() const {
  using Self = TLcfgScreen;
  static const TCatalogFields fields{
      LCF_INT(1, TintTargetRed, 100),
      LCF_INT(2, TintTargetGreen, 100),
      LCF_INT(3, TintTargetBlue, 100),
      LCF_INT(4, TintTargetSaturation, 100),
      LCF_REAL(11, TintRed, 100),
      LCF_REAL(12, TintGreen, 100),
      LCF_REAL(13, TintBlue, 100),
      LCF_REAL(14, TintSaturation, 100),
      LCF_INT(15, TintFrames, 0),
      LCF_INT(20, FlashMode, 0),
      LCF_INT(21, FlashRed, 0),
      LCF_INT(22, FlashGreen, 0),
      LCF_INT(23, FlashBlue, 0),
      LCF_REAL(24, FlashLevel, 0),
      LCF_INT(25, FlashFrames, 0),
      LCF_INT(30, ShakeMode, 0),
      LCF_INT(31, ShakePower, 0),
      LCF_INT(32, ShakeSpeed, 0),
      LCF_INT(33, ShakeX, 0),
      LCF_INT(34, ShakeY, 0),
      LCF_INT(35, ShakeFrames, 0),
      LCF_INT(41, WeatherOffsetX, 0),
      LCF_INT(42, WeatherOffsetY, 0),
      LCF_INT(43, AnimationId, 0),
      LCF_INT(44, AnimationTarget, 0),
      LCF_INT(45, AnimationCount, 0),
      LCF_BYTE(46, AnimationRunning, 0),
      LCF_BYTE(47, AnimationWholeScreen, 0),
      LCF_INT(48, Weather, 0),
      LCF_INT(49, WeatherStrength, 0),
  };
  return &fields;
}

// With a context, the weather draws from the game's generator; otherwise it uses the fixed
// fallback.
TGameRandom& TLcfgScreen::Random() {
  return Context && Context->Random ? *Context->Random : OwnRandom();
}

// The particles get a random life of Int(40) and a position in the 320 x 160 field, so they do not
// all appear and expire on the same frame. A rain particle with a life above 12 stays hidden until
// it counts down into range.
void TLcfgScreen::Reset() {
  TCatalogBaseItem::Reset();
  FlashRepeatLevel = 0;
  FlashRepeatFrames = 0;
  FogPhase1 = FogPhase2 = 0;
  FogOpacity1 = FogOpacity2 = 0;
  TGameRandom& random = Random();
  for (TParticle& p : Particles) {
    p = TParticle();
    p.Life = random.Int(40);
    p.PX = random.Int(320);
    p.PY = random.Int(160);
  }
}

void TLcfgScreen::AfterLoad() {
  // Saves are outside input: the strength sizes particle loops over a fixed table, and
  // the offsets index the weather field.
  SetWeather(Weather, WeatherStrength);
  // For example, an offset of -16 from a save becomes 5104.
  WeatherOffsetX = Mod(WeatherOffsetX, 5120);
  WeatherOffsetY = Mod(WeatherOffsetY, 2560);
}

void TLcfgScreen::ResumeAnimation() {
  if (!AnimationRunning) return;
  // The target may be gone (a changed map or event list): the animation is dropped then.
  if (!AnimationRecord(AnimationId) || !AnimationTargetCharacter()) {
    AnimationRunning = 0;
  } else if (AnimationPainter) {
    // The mirroring is not among the saved fields, so a resumed animation is set up unmirrored.
    AnimationPainter->Setup(AnimationRecord(AnimationId), false);
  }
}

// ---------------------------------------------------------------- starting effects

void TLcfgScreen::StartTint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TintTargetRed = red;
  TintTargetGreen = green;
  TintTargetBlue = blue;
  TintTargetSaturation = saturation;
  TintFrames = frames;
  // With zero frames the tint jumps at once; otherwise Update glides the current values toward the
  // targets.
  if (frames == 0) {
    TintRed = red;
    TintGreen = green;
    TintBlue = blue;
    TintSaturation = saturation;
  }
}

void TLcfgScreen::StartFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames,
                             int32_t mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  // The level and frames are remembered so that fmRepeat can restart the same flash each time it
  // runs out.
  FlashLevel = FlashRepeatLevel = level;
  FlashFrames = FlashRepeatFrames = frames;
  FlashMode = mode;
}

void TLcfgScreen::StopFlash() {
  // FlashLevel is left as it is: with FlashFrames at 0, the next Update subtracts FlashLevel/1 and
  // the flash is gone. fmStopped keeps it from restarting.
  FlashMode = fmStopped;
  FlashFrames = 0;
}

void TLcfgScreen::StartShake(int32_t power, int32_t speed, int32_t frames, int32_t mode) {
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = frames;
  ShakeMode = mode;
}

void TLcfgScreen::SetWeather(int32_t kind, int32_t strength) {
  Weather = kind;
  // The strength is clamped because it indexes the three-entry opacity tables below and sizes the
  // particle loops.
  WeatherStrength = std::clamp(strength, 0, MaxStrength);
  ApplyWeatherColours();
}

void TLcfgScreen::ApplyWeatherColours() {
  // Fog uses colour entries 1..3. A sandstorm also sets the grain entries 4..7. Any other weather
  // returns early, leaving the palette and fog opacities as they were.
  if (Weather == wFog) {
    NoiseSheet.SetPaletteEntry(1, 255, 255, 255);
    NoiseSheet.SetPaletteEntry(2, 240, 240, 240);
    NoiseSheet.SetPaletteEntry(3, 230, 230, 230);
  } else if (Weather == wSandstorm) {
    NoiseSheet.SetPaletteEntry(1, 240, 180, 240);
    NoiseSheet.SetPaletteEntry(2, 230, 170, 230);
    NoiseSheet.SetPaletteEntry(3, 220, 160, 220);
    NoiseSheet.SetPaletteEntry(4, 255, 240, 255);
    NoiseSheet.SetPaletteEntry(5, 255, 32, 255);
    NoiseSheet.SetPaletteEntry(6, 255, 32, 180);
    NoiseSheet.SetPaletteEntry(7, 255, 32, 32);
  } else {
    return;
  }
  static constexpr int32_t opacity1[] = {32, 64, 96}, opacity2[] = {64, 80, 160};
  FogOpacity1 = opacity1[WeatherStrength];
  FogOpacity2 = opacity2[WeatherStrength];
  NoiseSheet.UpdateColorTable();
}

const TLcfAnimationItem* TLcfgScreen::AnimationRecord(int32_t id) const {
  if (!Context || !Context->DataBase) return nullptr;
  return Context->DataBase->Animations.Find(id);
}

TLcfgCharacter* TLcfgScreen::AnimationTargetCharacter() const {
  if (!Context) return nullptr;
  // Targets 10001..10004 name the party and, for 10002..10004, vehicle 1..3; any other value is an
  // event ID on the current map.
  if (AnimationTarget == 10001) return Context->Party;
  if (AnimationTarget >= 10002 && AnimationTarget <= 10004) return Context->Vehicle(AnimationTarget - 10001);
  return Context->Map ? Context->Map->Events.Find(AnimationTarget) : nullptr;
}

int32_t TLcfgScreen::AnimationFrames(int32_t animation) const {
  const TLcfAnimationItem* record = AnimationRecord(animation);
  // Each animation frame lasts two screen updates; a missing record runs zero frames.
  return record ? 2 * static_cast<int32_t>(record->Frames.Count()) : 0;
}

void TLcfgScreen::ShowAnimation(int32_t animation, bool mirrored, bool wholeScreen, int32_t target) {
  AnimationId = animation;
  AnimationTarget = target;
  AnimationCount = 0;
  const TLcfAnimationItem* record = AnimationRecord(animation);
  // The painter is set up even for a missing record, which it treats as nothing to draw.
  if (AnimationPainter) AnimationPainter->Setup(record, mirrored);
  // An event that is not on the map raises the table error, as any character operand.
  if (Context && (target < 10001 || target > 10004)) Context->CurrentMap().Events.Get(target);
  AnimationRunning = 1;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
}

// ---------------------------------------------------------------- reading

TFieldLook TLcfgScreen::Look(uint32_t counter) const {
  TFieldLook look;
  look.ShakeX = ShakeX;
  look.ShakeY = ShakeY;
  look.Red = TintR();
  look.Green = TintG();
  look.Blue = TintB();
  look.Gray = TintS();
  look.FlashRed = FlashR();
  look.FlashGreen = FlashG();
  look.FlashBlue = FlashB();
  look.FlashLevel = FlashL();
  look.Counter = counter;
  return look;
}

void TLcfgScreen::ApplyTo(TGlintSheet& sheet) const {
  sheet.ColorControl1->SetAll(TintR(), TintG(), TintB(), TintS(), FlashR(), FlashG(), FlashB(), FlashL(),
                              true);
}

// ---------------------------------------------------------------- one frame

void TLcfgScreen::Update() {
  if (TintFrames > 0) --TintFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // n counts the frames still left, including this one, after the decrement.
  const double n = TintFrames + 1.0;
  const auto glide = [n](double& value, double target) { GlideToward(value, target, n); };
  glide(TintRed, TintTargetRed);
  glide(TintGreen, TintTargetGreen);
  glide(TintBlue, TintTargetBlue);
  glide(TintSaturation, TintTargetSaturation);

  // The fall spreads the level over the remaining frames, so it reaches zero as they run out. For
  // example, level 31 over 3 frames becomes 20.67 (frames 2), then 10.33 (frames 1), then 0
  // (frames 0).
  FlashLevel -= FlashLevel / (FlashFrames + 1.0);
  if (FlashFrames <= 0 && FlashMode == fmRepeat) {
    FlashLevel = FlashRepeatLevel;
    FlashFrames = FlashRepeatFrames;
  }

  if (ShakeFrames > 0) {
    // a is an angle in 1/256 turns and e is the swing it asks for; g caps the movement per frame,
    // so ShakeX moves toward e by at most g. For example, power 5, speed 5 and 10 frames give a =
    // 7*10*4 % 256 = 24, e = trunc(0.556*11) = 6 and g = 25/4+1 = 7, so ShakeX goes from 0 to 6.
    // The 64-bit products and the clamp keep saved values from overflowing.
    const int64_t a = (int64_t{ShakeSpeed} + 2) * ShakeFrames * 4 % 256;
    const int32_t e =
        static_cast<int32_t>(std::trunc(Sin256(static_cast<double>(a)) * (2.0 * ShakePower + 1)));
    const int32_t g = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{ShakePower} * ShakeSpeed / 4 + 1, -1000000, 1000000));
    ShakeX = static_cast<int32_t>(
        std::max<int64_t>(int64_t{ShakeX} - g, std::min<int64_t>(int64_t{ShakeX} + g, e)));
    // The shake is horizontal only.
    ShakeY = 0;
  } else {
    ShakeX = ShakeY = 0;
  }

  UpdateAnimation();
  UpdateParticles();
}

void TLcfgScreen::UpdateAnimation() {
  if (!AnimationRunning) return;
  // The count rises before the test, so an animation of 10 frames draws counts 1..19 and ends at
  // 20. A missing record counts as 0 frames and ends at once, so record is non-null below.
  ++AnimationCount;
  const TLcfAnimationItem* record = AnimationRecord(AnimationId);
  const int32_t frames = record ? static_cast<int32_t>(record->Frames.Count()) : 0;
  if (AnimationCount >= 2 * frames) {
    AnimationRunning = 0;
    return;
  }
  const int f = AnimationCount / 2;
  const TFlash screen = AnimationFlash(*record, f, 2);
  // The screen flash is set again on every update with zero frames, so it covers any other flash
  // while the animation runs. The next Update's fall clears it after one drawing.
  StartFlash(screen.Red, screen.Green, screen.Blue, screen.Level, 0, fmOnce);
  if (TLcfgCharacter* target = AnimationTargetCharacter()) {
    const TFlash flash = AnimationFlash(*record, f, 1);
    target->SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
  }
  // Only the odd count of each frame pair plays sounds, so each timing's sound plays once; Frame
  // is 1-based, hence f + 1.
  if (AnimationCount % 2 == 1 && Context && Context->System) {
    for (size_t i = 0; i < record->Timings.Count(); ++i) {
      const TLcfAnimationTimingItem& t = *record->Timings.ItemAt(i);
      if (t.Frame == f + 1 && t.Sound.Name != kMusicOff) Context->System->PlaySound(t.Sound);
    }
  }
}

void TLcfgScreen::UpdateParticles() {
  TGameRandom& random = Random();
  switch (Weather) {
    case wRain:
      // Rain and snow use particles 1..100. A dead particle comes back only when the generator
      // gives 0 (Int(10) for rain, Int(20) for snow), so drops reappear scattered over time.
      for (int i = 1; i <= 100; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          p.PX -= 1;
          p.PY += 4;
        } else if (random.Int(10) == 0) {
          p.Life = 12;
          p.PX = random.Int(320);
          p.PY = random.Int(160);
        }
      }
      break;
    case wSnow:
      for (int i = 1; i <= 100; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          p.PX -= random.Int(2);
          p.PY += random.Int(2) + 2;
        } else if (random.Int(20) == 0) {
          p.Life = 30;
          p.PX = random.Int(320);
          p.PY = random.Int(160);
        }
      }
      break;
    case wSandstorm:
      // Sand uses particles 3..255. A grain starts 16..95 pixels from (160, 0) in direction a,
      // with x doubled. The angle runs 1..127, so its sine, and so DY, is never negative and
      // grains move downward. FX and FY add DX and DY each frame and PX and PY add FX and FY, so
      // grains speed up while Alpha rises by 2.
      for (int i = 3; i <= ParticleCount; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          p.FX += p.DX;
          p.FY += p.DY;
          p.PX += static_cast<int32_t>(std::trunc(p.FX));
          p.PY += static_cast<int32_t>(std::trunc(p.FY));
          p.Alpha += 2;
        } else if (random.Int(10) == 0) {
          const int a = random.Int(127) + 1;
          const int r = random.Int(80);
          const int e = r + 16;
          p.Life = 80;
          p.PX = static_cast<int32_t>(std::trunc(e * Cos256(a) * 2)) + 160;
          p.PY = static_cast<int32_t>(std::trunc(e * Sin256(a)));
          p.Alpha = 180;
          p.FX = p.FY = 0;
          p.DX = Cos256(a) * 2;
          p.DY = Sin256(a) * 2;
        }
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- drawing

void TLcfgScreen::DrawWeather(TGlintBoard& board) {
  // The offsets are kept in 1/16 pixel, so dividing by 16 gives whole pixels.
  const int ox = WeatherOffsetX / 16, oy = WeatherOffsetY / 16;
  const int sx = ShakeX, sy = ShakeY;
  const int strength = std::clamp(WeatherStrength, 0, MaxStrength);
  auto drops = [&](int maxLife, int opacityStep, const TRect& piece) {
    ApplyTo(RainSheet);
    // Strength 0, 1 or 2 shows 20, 60 or 100 particles, within the 100 that UpdateParticles moves.
    const int n = strength * 40 + 20;
    for (int i = 1; i <= n; ++i) {
      const TParticle& p = Particles[static_cast<size_t>(i)];
      if (p.Life < 1 || p.Life > maxLife) continue;
      // The opacity grows with the remaining life. For example, rain at strength 2 with life 12
      // draws at 12*7 = 84.
      RainSheet.Opacity = p.Life * (strength + opacityStep);
      // The particle field is drawn as 3 x 4 copies of 320 x 160 around the offset, so it covers
      // the screen at any wrapped offset.
      for (int j = -1; j <= 2; ++j)
        for (int k = -1; k <= 1; ++k)
          board.Draw(ox + k * 320 + p.PX + sx, oy + j * 160 + p.PY + sy, RainSheet, piece);
    }
  };
  if (Weather == wRain) {
    drops(12, 5, Rect(0, 0, 6, 24));
  } else if (Weather == wSnow) {
    drops(30, 7, Bounds(0, 24, 2, 2));
  } else if (Weather > wSnow) {
    ApplyTo(NoiseSheet);
    // The phases advance on each drawing, not in Update.
    ++FogPhase1;
    ++FogPhase2;
    // w swings between -8 and 8 pixels with FogPhase1/32, bobbing the second layer up and down.
    const int w = static_cast<int>(std::trunc(Sin256((FogPhase1 / 32) % 256) * 8));
    const TRect noise = Bounds(0, 0, 16, 16);
    NoiseSheet.Opacity = FogOpacity1;
    // The first layer is 15 rows deep and drifts right by FogPhase1/4 pixels, modulo 16. The
    // second layer drifts left by FogPhase2/8, modulo 16, and is offset vertically by w - 4.
    for (int i = 0; i <= 14; ++i)
      for (int j = -16; j <= 19; ++j)
        board.Draw(j * 16 + sx + (FogPhase1 / 4) % 16, i * 16 + sy, NoiseSheet, noise);
    NoiseSheet.Opacity = FogOpacity2;
    for (int i = -16; i <= 15; ++i)
      for (int j = 0; j <= 20; ++j)
        board.Draw(j * 16 + sx - (FogPhase2 / 8) % 16, i * 16 + sy + w - 4, NoiseSheet, noise);
    if (Weather == wSandstorm) {
      ApplyTo(NoiseSheet);
      // Strength 0, 1 or 2 draws grains 3..127, 3..191 or 3..255, within ParticleCount.
      const int last = 3 + 64 * strength + 124;
      for (int i = 3; i <= last; ++i) {
        const TParticle& p = Particles[static_cast<size_t>(i)];
        NoiseSheet.Opacity = std::min(255, p.Alpha);
        board.Draw(p.PX + sx, p.PY + sy, NoiseSheet, Bounds(i % 4, 16, 1, 2));
      }
    }
    // The opacity is set back so that later users of the sheet draw it fully opaque.
    NoiseSheet.Opacity = 255;
  }
}

void TLcfgScreen::DrawAnimation(TGlintBoard& board) {
  if (!AnimationRunning || !AnimationPainter) return;
  const TLcfAnimationItem* record = AnimationRecord(AnimationId);
  if (!record) return;
  const int f = AnimationCount / 2;
  const bool large = record->Large != 0;
  const int sx = ShakeX, sy = ShakeY;
  // A whole-screen animation is tiled like the weather, following the same offsets.
  if (AnimationWholeScreen) {
    const int ox = WeatherOffsetX / 16, oy = WeatherOffsetY / 16;
    for (int i = -1; i <= 2; ++i)
      for (int j = -1; j <= 1; ++j)
        AnimationPainter->DrawPattern(board, ox + j * 320 + sx, oy + i * 160 + sy, f, large);
  } else if (record->Scope == 1) {
    // Scope 1 anchors at 160, 120.
    AnimationPainter->DrawPattern(board, 160 + sx, 120 + sy, f, large);
  } else if (const TLcfgCharacter* target = AnimationTargetCharacter()) {
    // The anchor is raised 24 pixels for VerticalPosition 0, 12 for 1, and 0 otherwise.
    const int h = record->VerticalPosition == 0 ? 24 : record->VerticalPosition == 1 ? 12 : 0;
    AnimationPainter->DrawPattern(board, target->ScreenX() + sx, target->ScreenY() + sy - h, f, large);
  }
}

// ---------------------------------------------------------------- map scrolling

void TLcfgScreen::ScrollDown(int32_t d) {
  // Moving the map down moves the weather field's offset up, wrapping within 2560 (160 pixels in
  // 1/16). For example, offset 10 with d = 32 gives 2538.
  WeatherOffsetY = Mod(int64_t{WeatherOffsetY} - d, 2560);
}
void TLcfgScreen::ScrollUp(int32_t d) {
  WeatherOffsetY = Mod(int64_t{WeatherOffsetY} + d, 2560);
}
void TLcfgScreen::ScrollRight(int32_t d) {
  // 5120 is 320 pixels in 1/16, the width of the particle field.
  WeatherOffsetX = Mod(int64_t{WeatherOffsetX} - d, 5120);
}
void TLcfgScreen::ScrollLeft(int32_t d) {
  WeatherOffsetX = Mod(int64_t{WeatherOffsetX} + d, 5120);
}
