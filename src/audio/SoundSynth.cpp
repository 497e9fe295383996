#include "audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace Synth {

std::vector<int16_t> TSound::Render() const {
  double total = 0;
  for (const auto& v : Voices_) total = std::max(total, v.Start + v.Length);
  std::vector<double> mix(static_cast<size_t>(total * SynthRate) + 1, 0.0);
  uint32_t noise = 0x12345678u;
  for (const auto& v : Voices_) {
    double phase = 0, low = 0;
    size_t first = static_cast<size_t>(v.Start * SynthRate),
           count = static_cast<size_t>(v.Length * SynthRate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
      double t = static_cast<double>(i) / SynthRate, u = t / v.Length;
      double freq = v.From * std::pow(v.To / v.From, u) + v.Vibrato * std::sin(2 * M_PI * 12 * t);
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
          double white = static_cast<double>(noise >> 8) / (1 << 23) - 1.0;
          double k = std::min(1.0, 2 * M_PI * freq / SynthRate);
          low += k * (white - low);
          s = low * 1.8;
          break;
        }
      }
      double env = std::min(1.0, t / std::max(v.Attack, 1e-4));
      double left = v.Length - t;
      if (left < v.Release) env *= left / v.Release;
      mix[first + i] += s * env * v.Volume;
    }
  }
  // Voices that add up past the ceiling bring the whole sound down rather than being
  // cut off: clipping would crackle, and the loud sounds keep some headroom in the mix.
  constexpr double kCeiling = 0.7;  // about -3 dB of full scale
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::fabs(s));
  const double gain = peak > kCeiling ? kCeiling / peak : 1.0;
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<int16_t>(std::lround(mix[i] * gain * 32767));
  return out;
}

TVoice V(double start, double length, TWave wave, double from, double to, double volume, double release) {
  TVoice v;
  v.Start = start, v.Length = length, v.Wave = wave, v.From = from, v.To = to, v.Volume = volume,
  v.Release = release;
  return v;
}

std::shared_ptr<const TWaveData> TSound::Wave() const {
  auto wave = std::make_shared<TWaveData>();
  wave->SampleRate = SynthRate;
  wave->Channels = 1;
  wave->Samples = Render();
  return wave;
}

}  // namespace Synth
