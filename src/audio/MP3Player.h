#pragma once
// Compressed music, decoded from memory while it plays (a few thousand frames at a
// time, on the audio thread) to 16-bit stereo, looping at its end: MP3 through
// libmpg123, Ogg Vorbis and Opus through libsndfile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/WavePlayer.h"

struct mpg123_handle_struct;

// A compressed stream held in memory, decoded to interleaved 16-bit stereo.
class TMusicStream {
 public:
  virtual ~TMusicStream() = default;
  // Decodes up to `maxFrames` frames; 0 at the end of the stream (or on damage).
  virtual int Read(int16_t* stereo, int maxFrames) = 0;
  // Back to the first frame.
  virtual bool Rewind() = 0;
  virtual int SampleRate() const = 0;
};

class TMpegStream : public TMusicStream {
 public:
  TMpegStream();
  ~TMpegStream() override;
  TMpegStream(const TMpegStream&) = delete;
  TMpegStream& operator=(const TMpegStream&) = delete;

  // False when the bytes hold no decodable audio.
  bool Open(std::vector<uint8_t> bytes);
  int Read(int16_t* stereo, int maxFrames) override;
  bool Rewind() override;
  int SampleRate() const override { return SampleRate_; }

 private:
  bool Restart();

  mpg123_handle_struct* Handle_ = nullptr;
  std::vector<uint8_t> Bytes_;
  int SampleRate_ = 0;
};

// Decodes a whole MPEG audio stream (as found inside some wave files); null when there
// is no audio. Stops after `maxFrames` frames.
std::shared_ptr<const TWaveData> DecodeMpegAudio(const uint8_t* data, size_t size, size_t maxFrames);

// An Ogg Vorbis or Opus stream (or anything else libsndfile reads) held in memory.
class TSndFileStream : public TMusicStream {
 public:
  TSndFileStream();
  ~TSndFileStream() override;
  TSndFileStream(const TSndFileStream&) = delete;
  TSndFileStream& operator=(const TSndFileStream&) = delete;

  // False when the bytes hold no audio libsndfile can decode.
  bool Open(std::vector<uint8_t> bytes);
  int Read(int16_t* stereo, int maxFrames) override;
  bool Rewind() override;
  int SampleRate() const override { return SampleRate_; }

 private:
  struct TState;
  std::unique_ptr<TState> State_;
  std::vector<float> Block_;
  int SampleRate_ = 0;
};

class TMP3Player : public TAudioSource {
 public:
  // Reads the file and checks that it decodes, outside the mixer's lock: an Ogg file
  // (by its first bytes) through libsndfile, anything else as MPEG audio. Raises
  // EGameError when it cannot be read or holds no audio.
  static std::unique_ptr<TMusicStream> OpenFile(const std::string& fileName);

  // Starts a prepared stream from its beginning, looping.
  void Play(std::unique_ptr<TMusicStream> stream);
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetVolume(int volume);
  void SetTempo(int tempo);
  void SetBalance(int balance);
  bool IsPlaying() const { return Playing_; }
  bool EndReached() const { return EndReached_; }
  int Seconds() const;

  void Mix(float* mix, int frames) override;
  void OnMillisecond(uint64_t now) override;
  void SetOutputRate(int sampleRate) override;

 private:
  bool Refill();
  void UpdateStep();

  std::unique_ptr<TMusicStream> Stream_;
  std::vector<int16_t> Buffer_;  // decoded stereo frames; Pos_ counts from its start
  uint64_t Pos_ = 0;             // 32.32 fixed point
  uint64_t Step_ = 0;
  uint64_t FramesDecoded_ = 0;  // in this pass through the file
  int OutputRate_ = 44100;
  TWaveLevels Levels_;
  bool Playing_ = false;
  bool EndReached_ = false;
  uint64_t Now_ = 0;
};
