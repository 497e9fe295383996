#pragma once
// The mixer: renders every sound source into one stereo stream of signed 16-bit
// frames. It is driven only by the audio callback (or by a test rendering straight
// into a buffer); its millisecond clock counts rendered audio, so timers that run on
// it (the sequencer's tick, the fade timers) are placed to the sample and never drift.

#include <cstdint>
#include <mutex>
#include <vector>

// a x b / c rounded to the nearest integer (halves away from zero); -1 when c = 0.
int MulDiv(int64_t a, int64_t b, int64_t c);

// Something that adds sound to the mix. Called with the mixer's lock held.
class TAudioSource {
 public:
  virtual ~TAudioSource() = default;
  // Adds `frames` interleaved stereo frames (full scale -1..1) into `mix`.
  virtual void Mix(float* mix, int frames) = 0;
  // The same, with music and sound effects apart, for the player's two volumes. A
  // source is music unless it says otherwise.
  virtual void MixParts(float* music, float* sounds, int frames) {
    (void)sounds;
    Mix(music, frames);
  }
  // Called at every millisecond boundary of the rendered audio, with the new time.
  virtual void OnMillisecond(uint64_t now) { (void)now; }
  // The output sample rate (given when the source is added and whenever it changes).
  virtual void SetOutputRate(int sampleRate) { (void)sampleRate; }
};

class TAudioMixer {
 public:
  explicit TAudioMixer(int sampleRate = 44100);

  // Everything below except Render expects this lock to be held by the caller.
  std::mutex& Mutex() { return Mutex_; }

  int SampleRate() const { return SampleRate_; }
  void SetSampleRate(int sampleRate);
  // Milliseconds of audio rendered so far.
  uint64_t Now() const { return Now_; }
  uint64_t FramesRendered() const { return Frames_; }
  void AddSource(TAudioSource* source);
  void RemoveSource(TAudioSource* source);

  // The player's volumes on top of the game's own (0..100: a linear factor), and the
  // silence while the window is in the background. They change the output only, never
  // the timing of what plays.
  void SetUserVolumes(int music, int sounds);
  void SetMuted(bool muted) { Muted_ = muted; }
  bool Muted() const { return Muted_; }

  // Renders `count` interleaved stereo frames; takes the lock itself. This is the
  // audio callback.
  void Render(int16_t* frames, int count);

 private:
  std::mutex Mutex_;
  std::vector<TAudioSource*> Sources_;
  std::vector<float> Mix_;
  std::vector<float> Sounds_;
  float MusicGain_ = 1.0f;
  float SoundGain_ = 1.0f;
  bool Muted_ = false;
  int SampleRate_;
  uint64_t Now_ = 0;
  uint64_t Frames_ = 0;
  // The clock's millisecond k falls on frame BaseFrames_ + (k - BaseMs_) x rate / 1000.
  uint64_t BaseFrames_ = 0;
  uint64_t BaseMs_ = 0;
};
