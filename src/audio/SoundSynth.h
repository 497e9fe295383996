#pragma once
// A small synthesiser for short sounds: voices (tones that glide between two pitches,
// filtered noise) with an attack and a release, mixed and brought under a ceiling. The
// demo game's sound effects and the stand-ins of missing sounds are made with it; the
// same voices give the same samples.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/WavePlayer.h"

namespace Synth {

constexpr int SynthRate = 22050;

enum TWave { wSine, wSquare, wTriangle, wSaw, wNoise };

struct TVoice {
  double Start = 0, Length = 0.1;  // seconds
  TWave Wave = wSine;
  double From = 440, To = 440;  // Hz (for noise: the low-pass cut-off)
  double Volume = 0.5;
  double Attack = 0.005, Release = 0.05;
  double Vibrato = 0;  // depth in Hz at 12 Hz
};

// A voice from `start` lasting `length` seconds, gliding from `from` to `to`.
TVoice V(double start, double length, TWave wave, double from, double to, double volume,
         double release = 0.04);

class TSound {
 public:
  void Add(const TVoice& v) { Voices_.push_back(v); }
  // Mono 16-bit samples at SynthRate.
  std::vector<int16_t> Render() const;
  // The samples as decoded sound for the wave player.
  std::shared_ptr<const TWaveData> Wave() const;

 private:
  std::vector<TVoice> Voices_;
};

// The families of short sounds a game plays: its system sounds and the common kinds of
// battle sounds, with a neutral one for anything else.
enum class TFamily {
  Cursor,
  Decision,
  Cancel,
  Buzzer,
  BattleStart,
  Escape,
  EnemyAttack,
  EnemyDamaged,
  ActorDamaged,
  Evade,
  EnemyDefeated,
  ItemUsed,
  Blow,
  Slash,
  Magic,
  Fire,
  Ice,
  Thunder,
  Water,
  Wind,
  Earth,
  Heal,
  Evil,
  Neutral
};
TSound FamilySound(TFamily family);

}  // namespace Synth
