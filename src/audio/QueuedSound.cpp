/*
 * Buffers pushed interleaved 16-bit stereo and plays it once, in order, into the float mix,
 * advancing a read index instead of erasing on every mix.
 */
#include "audio/QueuedSound.h"

#include <algorithm>

void TQueuedSound::Push(const int16_t* stereo, size_t frames) {
  // Played samples are dropped once they are most of the buffer.
  if (Read_ > 0 && Read_ >= Samples_.size() / 2) {
    Samples_.erase(Samples_.begin(), Samples_.begin() + static_cast<std::ptrdiff_t>(Read_));
    Read_ = 0;
  }
  Samples_.insert(Samples_.end(), stereo, stereo + 2 * frames);
}

void TQueuedSound::Clear() {
  Samples_.clear();
  Read_ = 0;
}

void TQueuedSound::Mix(float* mix, int frames) {
  constexpr float Scale = 1.0f / 32768.0f;
  // take counts samples; when less is queued than asked for, the rest of mix stays untouched.
  const size_t take = std::min(size_t(std::max(frames, 0)) * 2, Samples_.size() - Read_);
  for (size_t i = 0; i < take; ++i) mix[i] += Samples_[Read_ + i] * Scale;
  Read_ += take;
}
