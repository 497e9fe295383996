#pragma once
// Sound handed over in stretches as it is decoded elsewhere (a movie's), played in
// order at the mixer's output rate. Silence when it runs dry.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/AudioMixer.h"

class TQueuedSound : public TAudioSource {
 public:
  // Both expect the mixer's lock to be held, as Mix has it.
  void Push(const int16_t* stereo, size_t frames);
  void Clear();
  size_t QueuedFrames() const { return (Samples_.size() - Read_) / 2; }

  void Mix(float* mix, int frames) override;

 private:
  std::vector<int16_t> Samples_;
  size_t Read_ = 0;  // samples already played
};
