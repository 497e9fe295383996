/*
 * Sums every source into stereo 16-bit output and advances a millisecond clock measured in
 * rendered frames; Render stops each chunk at the next millisecond boundary and then ticks every
 * source, so timers fire on exact frames.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

// Example: 7 x 1 / 2 gives (7 + 1) / 2 = 4, and -7 x 1 / 2 gives -4.
int MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  product = product < 0 ? -product : product;
  const int64_t divisor = c < 0 ? -c : c;
  const int64_t result = (product + divisor / 2) / divisor;
  return static_cast<int>(negative ? -result : result);
}

TAudioMixer::TAudioMixer(int sampleRate) : SampleRate_(std::clamp(sampleRate, 8000, 192000)) {}

void TAudioMixer::SetSampleRate(int sampleRate) {
  SampleRate_ = std::clamp(sampleRate, 8000, 192000);
  // Rebasing here keeps the milliseconds already counted, and later boundaries use the new rate.
  BaseFrames_ = Frames_;
  BaseMs_ = Now_;
  for (TAudioSource* source : Sources_) source->SetOutputRate(SampleRate_);
}

void TAudioMixer::AddSource(TAudioSource* source) {
  if (!source || std::find(Sources_.begin(), Sources_.end(), source) != Sources_.end()) return;
  source->SetOutputRate(SampleRate_);
  Sources_.push_back(source);
}

void TAudioMixer::RemoveSource(TAudioSource* source) {
  Sources_.erase(std::remove(Sources_.begin(), Sources_.end(), source), Sources_.end());
}

void TAudioMixer::SetUserVolumes(int music, int sounds) {
  MusicGain_ = static_cast<float>(std::clamp(music, 0, 100)) / 100.0f;
  SoundGain_ = static_cast<float>(std::clamp(sounds, 0, 100)) / 100.0f;
}

void TAudioMixer::Render(int16_t* frames, int count) {
  std::lock_guard lock(Mutex_);
  while (count > 0) {
    // At 44100 Hz from base 0, millisecond 1 ends at frame 44 and millisecond 2 at 88, so each
    // millisecond gets 44 or 45 frames.
    const uint64_t next = BaseFrames_ + (Now_ + 1 - BaseMs_) * SampleRate_ / 1000;
    const int n = static_cast<int>(std::min<uint64_t>(count, next - Frames_));
    if (n > 0) {
      Mix_.assign(2 * static_cast<size_t>(n), 0.0f);
      Sounds_.assign(2 * static_cast<size_t>(n), 0.0f);
      for (TAudioSource* source : Sources_) source->MixParts(Mix_.data(), Sounds_.data(), n);
      const float music = Muted_ ? 0.0f : MusicGain_, sounds = Muted_ ? 0.0f : SoundGain_;
      for (int i = 0; i < 2 * n; ++i) {
        const float v = std::nearbyint((Mix_[i] * music + Sounds_[i] * sounds) * 32768.0f);
        // Full scale 1.0 gives 32768 and clips to 32767; NaN, where v != v, becomes 0.
        frames[i] = v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : v == v ? static_cast<int16_t>(v) : 0;
      }
      frames += 2 * n;
      count -= n;
      Frames_ += n;
    }
    if (Frames_ == next) {
      ++Now_;
      for (TAudioSource* source : Sources_) source->OnMillisecond(Now_);
    }
  }
}
