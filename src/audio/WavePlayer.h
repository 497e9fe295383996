#pragma once
// The wave player: one buffer for wave music and sixteen sound-effect channels, each
// holding one decoded wave file in four voices so that a sound can overlap itself.
// Volume, pan and rate follow the old sound-buffer model: attenuation in hundredths
// of a decibel, a pan that attenuates one side, and a playback frequency.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "base/Errors.h"

// Not a RIFF WAVE file with a format and a data chunk, or one we cannot decode.
class EInvalidWaveFile : public EGameError {
 public:
  EInvalidWaveFile();
};

// Decoded sound: signed 16-bit samples, mono or interleaved stereo.
struct TWaveData {
  int SampleRate = 0;
  int Channels = 0;
  std::vector<int16_t> Samples;
  size_t Frames() const { return Channels > 0 ? Samples.size() / Channels : 0; }
};

// What the RIFF chunks of a wave file say.
struct TRiffWaveInfo {
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  size_t DataOffset = 0;
  size_t DataSize = 0;  // clipped to the bytes present
};

// Walks the RIFF chunks. Raises EInvalidWaveFile.
TRiffWaveInfo ParseRiffWave(const uint8_t* data, size_t size);
// Decodes a whole wave file (PCM, float, A-law, mu-law, the ADPCM kinds, GSM, and
// MPEG audio inside a wave file). Raises EInvalidWaveFile.
std::shared_ptr<const TWaveData> DecodeWave(const uint8_t* data, size_t size);
// "OggS": the first bytes of an Ogg file (Vorbis or Opus).
bool IsOggData(const uint8_t* data, size_t size);
// A whole sound file: a wave file as above, or an Ogg Vorbis or Opus file (by their
// first bytes). Raises EInvalidWaveFile.
std::shared_ptr<const TWaveData> DecodeSound(const uint8_t* data, size_t size);
std::shared_ptr<const TWaveData> LoadWaveFile(const std::string& fileName);
// Reads a file that is to be decoded whole, refusing one over `maxSize` bytes.
// Raises EGameError.
std::vector<uint8_t> ReadSoundFileBytes(const std::string& fileName, size_t maxSize);

// Writes interleaved stereo 16-bit frames as a PCM wave file. False on failure.
bool WriteWaveFile(const std::string& fileName, const int16_t* frames, size_t frameCount, int sampleRate);

// Mappings of the game's volume (0..100), fade level (0..100), balance (0..100) and
// tempo (percent) onto the sound-buffer model.
int WaveAttenuation(int volume, int level);    // hundredths of a decibel, -10000..0
int WavePan(int balance);                      // -3000 (left) .. 3000 (right)
int WaveFrequency(int sampleRate, int tempo);  // Hz, 100..100000
// Linear gains of the two sides for an attenuation and a pan.
void WaveGains(int attenuation, int pan, float& left, float& right);

// A fade level moving linearly in time: in from 0 to 100, out from where it is to 0.
struct TFade {
  int Level = 100;
  bool FadingIn = false;
  bool FadingOut = false;
  int StartLevel = 0;
  int Duration = 0;
  uint64_t Start = 0;

  void In(int milliseconds, uint64_t now);
  void Out(int milliseconds, uint64_t now);
  void Cancel();
  bool Running() const { return FadingIn || FadingOut; }
  void Update(uint64_t now);
};

// Volume, balance, tempo and fade of one playing sound, and the side gains they give.
struct TWaveLevels {
  int Volume = 100;  // 0..100
  int Balance = 50;  // 0..100
  int Tempo = 100;   // percent, 1..10000
  TFade Fade;
  float GainLeft = 1.0f;
  float GainRight = 1.0f;

  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempo);
  void UpdateGains();
  // Full volume, centred, normal tempo, no fade.
  void Reset();
  // The 32.32 fixed-point step through a file of `sampleRate` for one output frame.
  uint64_t Step(int sampleRate, int outputRate) const;
};

// One playing instance of a sound, resampled to the output rate.
class TWaveVoice {
 public:
  void Play(std::shared_ptr<const TWaveData> data, bool loop);
  void Stop() { Playing_ = false; }
  bool IsPlaying() const { return Playing_; }
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempo);
  void SetOutputRate(int sampleRate);
  TFade& Fade() { return Levels_.Fade; }
  void UpdateGains() { Levels_.UpdateGains(); }
  // Seconds of the file played, truncated (position within the file).
  int Seconds() const;
  uint64_t PositionFrames() const { return Pos_ >> 32; }
  void Mix(float* mix, int frames);

 private:
  void UpdateStep();

  std::shared_ptr<const TWaveData> Data_;
  bool Playing_ = false;
  bool Loop_ = false;
  uint64_t Pos_ = 0;  // frames, 32.32 fixed point
  uint64_t Step_ = 0;
  int OutputRate_ = 44100;
  TWaveLevels Levels_;
};

// One loaded wave file in four voices.
struct TWaveBuffer {
  static constexpr int VoiceCount = 4;
  std::string FileName;
  std::shared_ptr<const TWaveData> Data;
  std::array<TWaveVoice, VoiceCount> Voices;
  int NextVoice = 0;

  bool IsPlaying() const;
  void StopAll();
};

class TWavePlayer : public TAudioSource {
 public:
  static constexpr int ChannelCount = 16;
  static constexpr int FadeTimerMs = 50;

  TWavePlayer();

  // Music: one voice of the music buffer, looping.
  void PlayMusic(std::shared_ptr<const TWaveData> data, const std::string& fileName);
  void StopMusic();
  void FadeInMusic(int milliseconds);
  void FadeOutMusic(int milliseconds);
  void SetMusicVolume(int volume);
  void SetMusicTempo(int tempo);
  void SetMusicBalance(int balance);
  bool IsMusicPlaying() const;
  int MusicSeconds() const;

  // Sound channels. Loading drops what the channel held first.
  const TWaveBuffer& Channel(int channel) const { return Channels_[channel]; }
  void LoadChannel(int channel, std::shared_ptr<const TWaveData> data, const std::string& fileName);
  void ClearChannel(int channel);
  // Plays the channel's sound once on its next voice; the voice's fade is cancelled.
  void PlayChannel(int channel, int volume, int balance, int tempo);
  bool IsChannelPlaying(int channel) const { return Channels_[channel].IsPlaying(); }
  void StopAllSounds();

  void Mix(float* mix, int frames) override;
  void MixParts(float* music, float* sounds, int frames) override;
  void OnMillisecond(uint64_t now) override;
  void SetOutputRate(int sampleRate) override;

 private:
  TWaveBuffer Music_;
  std::array<TWaveBuffer, ChannelCount> Channels_;
  int OutputRate_ = 44100;
  uint64_t Now_ = 0;
};
