/*
 * Renders short sounds from voices into mono 16-bit samples at SynthRate. Each voice's oscillator,
 * or its low-pass-filtered noise, is shaped by a linear attack and release and added into one
 * double buffer. That buffer is scaled down as a whole if its peak passes a ceiling. FamilySound
 * maps each sound family to a fixed set of voices built with V, and Wave wraps Render's output for
 * the wave player. The noise state starts from the same seed on each Render, so the same voice
 * list always yields the same samples.
 */
#include "audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace Synth {

std::vector<int16_t> TSound::Render() const {
  double total = 0;
  // The buffer lasts until the latest voice ends; the +1 covers truncation. For example, a lone
  // 0.12 s voice gives 2646 samples plus 1.
  for (const auto& v : Voices_) total = std::max(total, v.Start + v.Length);
  std::vector<double> mix(static_cast<size_t>(total * SynthRate) + 1, 0.0);
  // One noise state is shared by all voices in list order, so reordering noise voices changes the
  // samples.
  uint32_t noise = 0x12345678u;
  for (const auto& v : Voices_) {
    double phase = 0, low = 0;
    size_t first = static_cast<size_t>(v.Start * SynthRate),
           count = static_cast<size_t>(v.Length * SynthRate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      double t = static_cast<double>(i) / SynthRate, u = t / v.Length;
      // The pitch glides exponentially from From to To over the voice: going from 740 to 440 Hz,
      // halfway gives 740·√(440/740) ≈ 571 Hz. Vibrato adds a 12 Hz sine of Vibrato Hz depth on
      // top.
      double freq = v.From * std::pow(v.To / v.From, u) + v.Vibrato * std::sin(2 * M_PI * 12 * t);
      // Phase is kept in cycles and wrapped to [0, 1), so a changing frequency never makes the
      // waveform jump.
      phase += freq / SynthRate;
      phase -= std::floor(phase);
      double s = 0;
      switch (v.Wave) {
        case wSine:
          s = std::sin(2 * M_PI * phase);
          break;
        case wSquare:
          s = phase < 0.5 ? 0.6 : -0.6;
          break;
        case wTriangle:
          s = 4 * std::fabs(phase - 0.5) - 1;
          break;
        case wSaw:
          s = 2 * phase - 1;
          break;
        case wNoise: {
          noise = noise * 1664525u + 1013904223u;
          // The top 24 bits of the linear congruential state, divided by 2^23 and shifted down by
          // 1, give white noise in [-1, 1).
          double white = static_cast<double>(noise >> 8) / (1 << 23) - 1.0;
          // This is a one-pole low-pass with the voice frequency as cut-off. At 400 Hz, k ≈
          // 2π·400/22050 ≈ 0.114; from about 3510 Hz up, k reaches 1 and the noise passes
          // unfiltered.
          double k = std::min(1.0, 2 * M_PI * freq / SynthRate);
          low += k * (white - low);
          s = low * 1.8;
          break;
        }
      }
      // The attack rises linearly from 0 to 1 over Attack seconds, and the 1e-4 floor avoids
      // dividing by zero. The default 0.005 s is about 110 samples.
      double env = std::min(1.0, t / std::max(v.Attack, 1e-4));
      double left = v.Length - t;
      // During the last Release seconds, the envelope falls linearly to 0 at the voice's end.
      if (left < v.Release) env *= left / v.Release;
      mix[first + i] += s * env * v.Volume;
    }
  }
  // Voices that add up past the ceiling bring the whole sound down rather than being
  // cut off: clipping would crackle, and the loud sounds keep some headroom in the mix.
  constexpr double kCeiling = 0.7;  // about -3 dB of full scale
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  // For example, a peak of 1.4 gives a gain of 0.5, so the loudest sample ends at 0.7 of full
  // scale. Sounds already under the ceiling are left as they are, so samples stay well inside the
  // int16 range.
  const double gain = peak > kCeiling ? kCeiling / peak : 1.0;
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767));
  return out;
}

// Attack and Vibrato keep TVoice's defaults. Where needed, callers set Vibrato afterwards, as the
// Buzzer, Thunder and Evil cases do.
TVoice V(double start, double length, TWave wave, double from, double to, double volume, double release) {
  TVoice v;
  v.Start = start, v.Length = length, v.Wave = wave, v.From = from, v.To = to, v.Volume = volume,
  v.Release = release;
  return v;
}

// Mono at SynthRate; Render runs again on every call, so nothing is cached.
std::shared_ptr<const TWaveData> TSound::Wave() const {
  auto wave = std::make_shared<TWaveData>();
  wave->SampleRate = SynthRate;
  wave->Channels = 1;
  wave->Samples = Render();
  return wave;
}

TSound FamilySound(TFamily family) {
  std::vector<TVoice> voices;
  // Each family has its own fixed voice list. Where only six values are given, V's default release
  // of 0.04 s applies.
  switch (family) {
    case TFamily::Cursor:
      voices = {V(0, 0.035, wSquare, 1320, 1320, 0.25, 0.015)};
      break;
    case TFamily::Decision:
      voices = {V(0, 0.07, wTriangle, 880, 880, 0.5), V(0.06, 0.12, wTriangle, 1320, 1320, 0.5, 0.08)};
      break;
    case TFamily::Cancel:
      voices = {V(0, 0.12, wTriangle, 740, 440, 0.5, 0.06)};
      break;
    case TFamily::Buzzer: {
      TVoice v = V(0, 0.22, wSquare, 110, 100, 0.35, 0.05);
      v.Vibrato = 8;
      voices = {v};
      break;
    }
    case TFamily::BattleStart:
      voices = {V(0, 0.7, wNoise, 400, 6000, 0.5, 0.3), V(0, 0.5, wSaw, 220, 880, 0.2, 0.2),
                V(0.4, 0.3, wTriangle, 880, 880, 0.3, 0.2)};
      break;
    case TFamily::Escape:
      voices = {V(0, 0.12, wNoise, 3000, 800, 0.5), V(0.14, 0.12, wNoise, 3000, 800, 0.4),
                V(0.28, 0.15, wNoise, 3000, 600, 0.3)};
      break;
    case TFamily::EnemyAttack:
      voices = {V(0, 0.25, wNoise, 600, 3000, 0.5, 0.1), V(0, 0.15, wSaw, 160, 90, 0.25)};
      break;
    case TFamily::EnemyDamaged:
      voices = {V(0, 0.16, wNoise, 5000, 1500, 0.7, 0.08), V(0, 0.12, wSquare, 220, 110, 0.3)};
      break;
    case TFamily::ActorDamaged:
      voices = {V(0, 0.22, wNoise, 1500, 400, 0.8, 0.1), V(0, 0.18, wSine, 120, 60, 0.6)};
      break;
    case TFamily::Evade:
      voices = {V(0, 0.18, wNoise, 800, 6000, 0.45, 0.08)};
      break;
    case TFamily::EnemyDefeated:
      voices = {V(0, 0.6, wNoise, 4000, 200, 0.6, 0.3), V(0, 0.45, wSquare, 660, 110, 0.2, 0.2)};
      break;
    case TFamily::ItemUsed:
      voices = {V(0, 0.08, wSine, 1047, 1047, 0.4), V(0.07, 0.08, wSine, 1319, 1319, 0.4),
                V(0.14, 0.08, wSine, 1568, 1568, 0.4), V(0.21, 0.2, wSine, 2093, 2093, 0.35, 0.15)};
      break;
    case TFamily::Blow:
      voices = {V(0, 0.14, wNoise, 1200, 300, 0.8, 0.08), V(0, 0.1, wSine, 150, 60, 0.6, 0.06)};
      break;
    case TFamily::Slash:
      voices = {V(0, 0.16, wNoise, 9000, 2500, 0.6, 0.08), V(0.02, 0.1, wSaw, 1800, 600, 0.12)};
      break;
    case TFamily::Magic:
      voices = {V(0, 0.4, wTriangle, 660, 1760, 0.3, 0.2), V(0.05, 0.4, wSine, 990, 2640, 0.25, 0.2),
                V(0.1, 0.3, wNoise, 6000, 6000, 0.15, 0.15)};
      break;
    case TFamily::Fire:
      voices = {V(0, 0.5, wNoise, 900, 300, 0.8, 0.25), V(0.05, 0.35, wNoise, 2500, 1200, 0.3, 0.2)};
      break;
    case TFamily::Ice:
      voices = {V(0, 0.3, wTriangle, 2637, 2637, 0.3, 0.25), V(0.05, 0.3, wTriangle, 3136, 3136, 0.25, 0.25),
                V(0, 0.15, wNoise, 8000, 8000, 0.3, 0.1)};
      break;
    case TFamily::Thunder: {
      TVoice crack = V(0, 0.12, wNoise, 9000, 3000, 0.8, 0.05);
      TVoice rumble = V(0.05, 0.6, wNoise, 400, 120, 0.8, 0.35);
      TVoice buzz = V(0, 0.2, wSaw, 90, 70, 0.2, 0.1);
      buzz.Vibrato = 30;
      voices = {crack, rumble, buzz};
      break;
    }
    case TFamily::Water:
      voices = {V(0, 0.12, wSine, 400, 1200, 0.4, 0.05), V(0.1, 0.12, wSine, 500, 1500, 0.35, 0.05),
                V(0, 0.4, wNoise, 1500, 700, 0.35, 0.2)};
      break;
    case TFamily::Wind:
      voices = {V(0, 0.6, wNoise, 600, 3500, 0.6, 0.3)};
      break;
    case TFamily::Earth:
      voices = {V(0, 0.5, wNoise, 300, 90, 0.9, 0.3), V(0, 0.3, wSine, 70, 40, 0.6, 0.2)};
      break;
    case TFamily::Heal:
      voices = {V(0, 0.5, wSine, 523, 1046, 0.35, 0.2), V(0.1, 0.45, wSine, 659, 1318, 0.3, 0.2),
                V(0.2, 0.4, wSine, 784, 1568, 0.25, 0.2)};
      break;
    case TFamily::Evil: {
      TVoice low = V(0, 0.6, wSaw, 110, 55, 0.35, 0.3);
      low.Vibrato = 6;
      voices = {low, V(0, 0.6, wSaw, 116, 58, 0.3, 0.3), V(0, 0.5, wNoise, 500, 200, 0.3, 0.3)};
      break;
    }
    case TFamily::Neutral:
      voices = {V(0, 0.1, wTriangle, 660, 520, 0.4, 0.06)};
      break;
  }
  TSound sound;
  // Voices are added in list order, which also fixes the order in which Render consumes the shared
  // noise state.
  for (const TVoice& v : voices) sound.Add(v);
  return sound;
}

}  // namespace Synth
