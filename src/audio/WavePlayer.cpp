/*
 * Decodes sound files into 16-bit samples and plays them through fixed-point resampling voices
 * summed into a float stereo mix. Bytes are read whole and checked by an Ogg signature or a RIFF
 * chunk walk. They are then decoded either by the MP3 decoder or by libsndfile, which reads from
 * memory through virtual I/O callbacks. Volume, balance and tempo are mapped to hundredths of a
 * decibel, a pan and a frequency, and fades scale the volume over time. The player owns one
 * looping music buffer and sound channels whose voices play round-robin; OnMillisecond advances
 * fades, and SetOutputRate keeps every voice's step matched to the mixer rate.
 */
#include "audio/WavePlayer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "audio/MP3Player.h"
#include "audio/SoundMemory.h"

EInvalidWaveFile::EInvalidWaveFile() : EGameError("Invalid wave file") {}

namespace {

// Longest sound we decode: about 12 minutes at 44.1 kHz.
constexpr size_t MaxWaveFrames = size_t(1) << 25;
// Files above 256 MiB are refused before being read.
constexpr size_t MaxWaveFileSize = size_t(256) << 20;

// These little-endian reads work byte by byte, so they depend neither on host byte order nor on
// alignment.
uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// These callbacks let libsndfile read a TSoundMemory as if it were a file; writes are refused by
// reporting 0 bytes written.
sf_count_t MemLength(void* user) {
  return static_cast<TSoundMemory*>(user)->Size;
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<TSoundMemory*>(user);
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = file->Pos;
  if (whence == SEEK_END) base = file->Size;
  const sf_count_t pos = base + offset;
  // A seek before the start or past the end fails with -1 and leaves Pos unchanged.
  if (pos < 0 || pos > file->Size) return -1;
  file->Pos = pos;
  return pos;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* file = static_cast<TSoundMemory*>(user);
  // Reads at most the bytes left: with Size 100, Pos 90 and count 20, n is 10. At or past the end,
  // n is 0.
  const sf_count_t n = std::clamp<sf_count_t>(file->Size - file->Pos, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(out, file->Data + file->Pos, static_cast<size_t>(n));
  file->Pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t MemTell(void* user) {
  return static_cast<TSoundMemory*>(user)->Pos;
}

std::shared_ptr<const TWaveData> DecodeWithSndFile(const uint8_t* data, size_t size) {
  TSoundMemory file;
  file.Data = data;
  file.Size = static_cast<sf_count_t>(size);
  SF_INFO info{};
  SNDFILE* sound = OpenSoundMemory(file, info);
  if (!sound) throw EInvalidWaveFile();
  // Closes the handle on every exit from here on, including each throw below.
  struct TCloser {
    SNDFILE* Sound;
    ~TCloser() { sf_close(Sound); }
  } closer{sound};
  // Headers whose channel count or sample rate falls outside these ranges are refused.
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.samplerate > 1000000)
    throw EInvalidWaveFile();
  auto wave = std::make_shared<TWaveData>();
  wave->SampleRate = info.samplerate;
  // Only the first two channels are kept; with more, the rest of each frame is skipped.
  wave->Channels = std::min(info.channels, 2);
  // The header's frame count is only a hint; no format decodes to more than a few
  // frames per byte.
  const size_t declared = info.frames > 0 ? static_cast<size_t>(info.frames) : 0;
  // For example, a header claiming 10^9 frames in a 1000-byte file reserves only 4000 frames.
  const size_t hint = std::min({declared, MaxWaveFrames, size * 4});
  wave->Samples.reserve(hint * wave->Channels);
  constexpr int Block = 4096;
  // Read as floats: every encoding, floating-point ones included, comes out at full scale.
  std::vector<float> block(static_cast<size_t>(Block) * info.channels);
  size_t frames = 0;
  // Decoding stops at MaxWaveFrames even if the stream has more.
  while (frames < MaxWaveFrames) {
    const sf_count_t want = std::min<sf_count_t>(Block, static_cast<sf_count_t>(MaxWaveFrames - frames));
    const sf_count_t got = sf_readf_float(sound, block.data(), want);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i)
      for (int c = 0; c < wave->Channels; ++c) {
        // Full-scale 1.0 becomes 32768 and is clamped to 32767; NaN or infinite values become 0.
        const float v = std::nearbyint(block[i * info.channels + c] * 32768.0f);
        wave->Samples.push_back(
            static_cast<int16_t>(std::isfinite(v) ? std::clamp(v, -32768.0f, 32767.0f) : 0.0f));
      }
    frames += static_cast<size_t>(got);
  }
  // A stream that yields no frame at all is refused.
  if (frames == 0) throw EInvalidWaveFile();
  return wave;
}

}  // namespace

SNDFILE* OpenSoundMemory(TSoundMemory& memory, SF_INFO& info) {
  // One static callback table serves every handle; the per-handle state lives in the TSoundMemory
  // passed as user data.
  static SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  // Bytes is used only when Data is null, so Data and Size given by the caller take precedence.
  if (!memory.Data) {
    memory.Data = memory.Bytes.data();
    memory.Size = static_cast<sf_count_t>(memory.Bytes.size());
  }
  memory.Pos = 0;
  info = SF_INFO{};
  return sf_open_virtual(&io, SFM_READ, &info, &memory);
}

TRiffWaveInfo ParseRiffWave(const uint8_t* data, size_t size) {
  // The 12-byte RIFF header with the WAVE form type is required; the chunk walk starts right after
  // it.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  TRiffWaveInfo info;
  bool haveFormat = false;
  bool haveData = false;
  size_t pos = 12;
  // Each chunk is an 8-byte id and length followed by its body. The walk goes on until both fmt
  // and data are found or fewer than 8 bytes remain.
  while (size - pos >= 8 && !(haveFormat && haveData)) {
    const uint32_t length = Le32(data + pos + 4);
    const size_t body = pos + 8;
    const size_t available = size - body;
    if (std::memcmp(data + pos, "fmt ", 4) == 0) {
      // The fmt body must hold at least the 14 bytes read up to block align and must fit in the
      // file. BitsPerSample is read only when the chunk has 16 bytes.
      if (length < 14 || length > available) throw EInvalidWaveFile();
      info.FormatTag = Le16(data + body);
      info.Channels = Le16(data + body + 2);
      info.SampleRate = Le32(data + body + 4);
      info.BlockAlign = Le16(data + body + 12);
      info.BitsPerSample = length >= 16 ? Le16(data + body + 14) : 0;
      haveFormat = true;
    } else if (std::memcmp(data + pos, "data", 4) == 0) {
      // Files cut short still play what they hold.
      info.DataOffset = body;
      info.DataSize = std::min<size_t>(length, available);
      haveData = true;
    }
    // A chunk reaching or passing the end of the file ends the walk, which also keeps pos from
    // running past size.
    if (length >= available) break;
    // A body of odd length is followed by one pad byte: a 13-byte chunk at 12 puts the next chunk
    // at 12 + 8 + 13 + 1 = 34.
    pos = body + length + (length & 1);
  }
  if (!haveFormat || !haveData) throw EInvalidWaveFile();
  if (info.Channels == 0 || info.SampleRate == 0) throw EInvalidWaveFile();
  return info;
}

std::shared_ptr<const TWaveData> DecodeWave(const uint8_t* data, size_t size) {
  // The parse runs for every wave file, so a file without a well-formed fmt and data chunk is
  // refused before libsndfile sees it.
  const TRiffWaveInfo info = ParseRiffWave(data, size);
  // MPEG audio in a wave file: decoded by the MP3 decoder.
  if (info.FormatTag == 0x0050 || info.FormatTag == 0x0055) {
    // Only the data chunk goes to the MP3 decoder, capped at MaxWaveFrames.
    auto wave = DecodeMpegAudio(data + info.DataOffset, info.DataSize, MaxWaveFrames);
    if (!wave) throw EInvalidWaveFile();
    return wave;
  }
  // libsndfile gets the whole file and reads the header itself.
  return DecodeWithSndFile(data, size);
}

bool IsOggData(const uint8_t* data, size_t size) {
  return size >= 4 && std::memcmp(data, "OggS", 4) == 0;
}

std::shared_ptr<const TWaveData> DecodeSound(const uint8_t* data, size_t size) {
  // Ogg streams are recognised by their OggS signature; anything else must be a RIFF wave.
  if (IsOggData(data, size)) return DecodeWithSndFile(data, size);
  return DecodeWave(data, size);
}

std::vector<uint8_t> ReadSoundFileBytes(const std::string& fileName, size_t maxSize) {
  // Opening at the end lets tellg give the file size without reading anything.
  std::ifstream in(fileName, std::ios::binary | std::ios::ate);
  if (!in) throw EGameError("Cannot open " + fileName);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > maxSize) throw EGameError("File too large: " + fileName);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  // An empty file skips the read and gives an empty vector.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw EGameError("Cannot read " + fileName);
  return bytes;
}

std::shared_ptr<const TWaveData> LoadWaveFile(const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadSoundFileBytes(fileName, MaxWaveFileSize);
  return DecodeSound(bytes.data(), bytes.size());
}

bool WriteWaveFile(const std::string& fileName, const int16_t* frames, size_t frameCount, int sampleRate) {
  const uint64_t dataSize = uint64_t(frameCount) * 4;
  // The RIFF size field holds 36 + data size in 32 bits, so longer sound is refused. For example,
  // 1000 frames give 4000 data bytes and a RIFF size of 4036.
  if (dataSize > 0xFFFFFFFFull - 36) return false;
  uint8_t header[44];
  auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](int at, uint16_t v) {
    header[at] = static_cast<uint8_t>(v);
    header[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(header, "RIFF", 4);
  put32(4, static_cast<uint32_t>(36 + dataSize));
  std::memcpy(header + 8, "WAVEfmt ", 8);
  // The fmt chunk is 16 bytes: PCM, 2 channels, the rate, a byte rate of rate × 4, block align 4
  // and 16 bits per sample.
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, static_cast<uint32_t>(sampleRate));
  put32(28, static_cast<uint32_t>(sampleRate) * 4);
  put16(32, 4);
  put16(34, 16);
  std::memcpy(header + 36, "data", 4);
  put32(40, static_cast<uint32_t>(dataSize));
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  std::vector<uint8_t> bytes(static_cast<size_t>(dataSize));
  // frames holds frameCount × 2 interleaved samples, each written low byte first whatever the host
  // order.
  for (size_t i = 0; i < frameCount * 2; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(frames[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(frames[i]) >> 8);
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// ---------------------------------------------------------------- mappings

int WaveAttenuation(int volume, int level) {
  // Volume and fade level multiply into a 0..100 product, mapped linearly to hundredths of a dB
  // from -3465 to 0. Volume 80 at level 50 gives 40, and so -2100; a product of 0 gives -10000,
  // silence.
  const int product = std::clamp(volume, 0, 100) * std::clamp(level, 0, 100) / 100;
  return product == 0 ? -10000 : product * 35 - 3500;
}

int WavePan(int balance) {
  // Balance 0..100 maps to -3000..3000 in steps of 60, with 50 centred at 0.
  return std::clamp(balance, 0, 100) * 60 - 3000;
}

int WaveFrequency(int sampleRate, int tempo) {
  // Tempo is a percentage of the file's rate: 22050 Hz at tempo 150 gives 33075, bounded to
  // 100..100000.
  return static_cast<int>(
      std::clamp<int64_t>(int64_t(sampleRate) * std::clamp(tempo, 1, 10000) / 100, 100, 100000));
}

void WaveGains(int attenuation, int pan, float& left, float& right) {
  // A negative pan attenuates the right side, a positive one the left side.
  auto gain = [](int hundredths) {
    // Converts hundredths of a dB to amplitude: -2100 gives 10^(-1.05) ≈ 0.089.
    return hundredths <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, hundredths / 2000.0));
  };
  if (attenuation <= -10000) {
    left = right = 0.0f;
    return;
  }
  // Only the side away from the pan loses level: attenuation 0 with pan 3000 gives left ≈ 0.032
  // and right 1.
  left = gain(std::max(attenuation - std::max(pan, 0), -10000));
  right = gain(std::max(attenuation - std::max(-pan, 0), -10000));
}

// ---------------------------------------------------------------- fades

void TFade::In(int milliseconds, uint64_t now) {
  // A fade-in always starts from silence and rises to 100; a zero duration jumps straight to 100.
  FadingIn = true;
  FadingOut = false;
  Duration = std::max(milliseconds, 0);
  Level = StartLevel = 0;
  Start = now;
  if (Duration == 0) {
    FadingIn = false;
    Level = 100;
  }
}

void TFade::Out(int milliseconds, uint64_t now) {
  FadingOut = true;
  FadingIn = false;
  Duration = std::max(milliseconds, 0);
  // A fade-out starts from the current level, so one begun halfway through a fade-in goes down
  // from there.
  StartLevel = Level;
  Start = now;
  if (Duration == 0) {
    FadingOut = false;
    Level = 0;
  }
}

void TFade::Cancel() {
  FadingIn = FadingOut = false;
  Level = 100;
}

void TFade::Update(uint64_t now) {
  if (Duration <= 0) return;
  // Steps are measured from the fade's start. A fade-out from 100 over 1000 ms with 250 ms elapsed
  // gives step 25 and level 75. Reaching either end clamps the level and clears the flag.
  const int step = MulDiv(static_cast<int64_t>(now - Start), 100, Duration);
  if (FadingIn) {
    Level = StartLevel + step;
    if (Level >= 100) {
      Level = 100;
      FadingIn = false;
    }
  } else if (FadingOut) {
    Level = StartLevel - step;
    if (Level <= 0) {
      Level = 0;
      FadingOut = false;
    }
  }
}

// ---------------------------------------------------------------- levels

void TWaveLevels::SetVolume(int volume) {
  // Each change of volume or balance recomputes both gains. Tempo only affects the step, which the
  // voice recomputes.
  Volume = std::clamp(volume, 0, 100);
  UpdateGains();
}

void TWaveLevels::SetBalance(int balance) {
  Balance = std::clamp(balance, 0, 100);
  UpdateGains();
}

void TWaveLevels::SetTempo(int tempo) {
  Tempo = std::clamp(tempo, 1, 10000);
}

void TWaveLevels::UpdateGains() {
  // The fade level enters through WaveAttenuation, so the gains must be refreshed whenever the
  // fade moves.
  WaveGains(WaveAttenuation(Volume, Fade.Level), WavePan(Balance), GainLeft, GainRight);
}

void TWaveLevels::Reset() {
  Fade.Cancel();
  Volume = 100;
  Balance = 50;
  Tempo = 100;
  UpdateGains();
}

uint64_t TWaveLevels::Step(int sampleRate, int outputRate) const {
  // The step is source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 gives
  // 2^31, half a frame. The floor of 1 keeps the division defined.
  return (uint64_t(WaveFrequency(sampleRate, Tempo)) << 32) / uint64_t(std::max(outputRate, 1));
}

// ---------------------------------------------------------------- voices

void TWaveVoice::Play(std::shared_ptr<const TWaveData> data, bool loop) {
  Data_ = std::move(data);
  Loop_ = loop;
  Pos_ = 0;
  // A null or empty sound leaves the voice stopped; Pos_ restarts at the first frame.
  Playing_ = Data_ && Data_->Frames() > 0;
  UpdateStep();
  UpdateGains();
}

void TWaveVoice::SetVolume(int volume) {
  Levels_.SetVolume(volume);
}

void TWaveVoice::SetBalance(int balance) {
  Levels_.SetBalance(balance);
}

void TWaveVoice::SetTempo(int tempo) {
  Levels_.SetTempo(tempo);
  UpdateStep();
}

void TWaveVoice::SetOutputRate(int sampleRate) {
  OutputRate_ = std::max(sampleRate, 1);
  UpdateStep();
}

void TWaveVoice::UpdateStep() {
  // Without data there is no source rate; Play computes the step again once data is given.
  if (!Data_) return;
  Step_ = Levels_.Step(Data_->SampleRate, OutputRate_);
}

int TWaveVoice::Seconds() const {
  if (!Data_ || Data_->SampleRate <= 0) return 0;
  // Divides the whole-frame part of Pos_ by the rate, giving whole seconds, counted from the last
  // wrap when looping.
  return static_cast<int>((Pos_ >> 32) / uint64_t(Data_->SampleRate));
}

void TWaveVoice::Mix(float* mix, int frames) {
  if (!Playing_) return;
  const TWaveData& data = *Data_;
  const uint64_t length = data.Frames();
  const int16_t* samples = data.Samples.data();
  const bool stereo = data.Channels == 2;
  constexpr float Scale = 1.0f / 32768.0f;
  constexpr float FracScale = 1.0f / 4294967296.0f;
  // The 1/32768 scale is folded into the gains, so the loop does one multiply per side.
  const float left = Levels_.GainLeft * Scale;
  const float right = Levels_.GainRight * Scale;
  for (int i = 0; i < frames; ++i) {
    uint64_t index = Pos_ >> 32;
    if (index >= length) {
      if (!Loop_) {
        Playing_ = false;
        return;
      }
      // Looping subtracts the length in fixed point and keeps the fraction, so the pitch stays
      // exact across the wrap.
      Pos_ -= length << 32;
      index = Pos_ >> 32;
      if (index >= length) {  // a step longer than the whole sound
        Pos_ = 0;
        index = 0;
      }
    }
    // The last frame blends towards frame 0 when looping, or towards itself when not.
    const uint64_t nextIndex = index + 1 < length ? index + 1 : (Loop_ ? 0 : index);
    // The low 32 bits of Pos_ are the position between two frames, used as the linear blend
    // weight.
    const float frac = static_cast<float>(Pos_ & 0xFFFFFFFFu) * FracScale;
    if (stereo) {
      const float l0 = samples[2 * index], l1 = samples[2 * nextIndex];
      const float r0 = samples[2 * index + 1], r1 = samples[2 * nextIndex + 1];
      mix[2 * i] += (l0 + (l1 - l0) * frac) * left;
      mix[2 * i + 1] += (r0 + (r1 - r0) * frac) * right;
    } else {
      const float s0 = samples[index], s1 = samples[nextIndex];
      const float v = s0 + (s1 - s0) * frac;
      // Mono sound goes to both sides, each with its own gain.
      mix[2 * i] += v * left;
      mix[2 * i + 1] += v * right;
    }
    Pos_ += Step_;
  }
}

bool TWaveBuffer::IsPlaying() const {
  return std::any_of(Voices.begin(), Voices.end(), [](const TWaveVoice& v) { return v.IsPlaying(); });
}

void TWaveBuffer::StopAll() {
  for (TWaveVoice& voice : Voices) voice.Stop();
}

// ---------------------------------------------------------------- player

TWavePlayer::TWavePlayer() = default;

void TWavePlayer::PlayMusic(std::shared_ptr<const TWaveData> data, const std::string& fileName) {
  // Stopping first cuts any earlier music before Data is replaced.
  Music_.StopAll();
  Music_.FileName = fileName;
  Music_.Data = std::move(data);
  TWaveVoice& voice = Music_.Voices[0];
  // The order matters. The output rate is set before Play computes the step, and the fade is
  // cancelled before SetVolume so the gains use level 100. SetTempo after Play resets the tempo
  // and recomputes the step for the new data.
  voice.SetOutputRate(OutputRate_);
  voice.Fade().Cancel();
  voice.SetVolume(100);
  voice.SetBalance(50);
  voice.Play(Music_.Data, true);
  voice.SetTempo(100);
}

void TWavePlayer::StopMusic() {
  Music_.StopAll();
}

void TWavePlayer::FadeInMusic(int milliseconds) {
  // Now_ is the time of the last OnMillisecond call. The gains are refreshed at once, so a fade-in
  // is silent immediately.
  Music_.Voices[0].Fade().In(milliseconds, Now_);
  Music_.Voices[0].UpdateGains();
}

void TWavePlayer::FadeOutMusic(int milliseconds) {
  Music_.Voices[0].Fade().Out(milliseconds, Now_);
  Music_.Voices[0].UpdateGains();
}

void TWavePlayer::SetMusicVolume(int volume) {
  Music_.Voices[0].SetVolume(volume);
}
void TWavePlayer::SetMusicTempo(int tempo) {
  Music_.Voices[0].SetTempo(tempo);
}
void TWavePlayer::SetMusicBalance(int balance) {
  Music_.Voices[0].SetBalance(balance);
}
bool TWavePlayer::IsMusicPlaying() const {
  return Music_.IsPlaying();
}
int TWavePlayer::MusicSeconds() const {
  return Music_.Voices[0].Seconds();
}

void TWavePlayer::LoadChannel(int channel, std::shared_ptr<const TWaveData> data,
                              const std::string& fileName) {
  // Clearing first stops any voices still playing the old sound and restarts the round-robin at
  // voice 0.
  ClearChannel(channel);
  TWaveBuffer& buffer = Channels_[channel];
  buffer.Data = std::move(data);
  buffer.FileName = fileName;
}

void TWavePlayer::ClearChannel(int channel) {
  TWaveBuffer& buffer = Channels_[channel];
  buffer.StopAll();
  buffer.Data.reset();
  buffer.FileName.clear();
  buffer.NextVoice = 0;
}

void TWavePlayer::PlayChannel(int channel, int volume, int balance, int tempo) {
  TWaveBuffer& buffer = Channels_[channel];
  if (!buffer.Data) return;
  // Voices are used round-robin, so up to VoiceCount plays of one channel overlap, and a new play
  // takes over the voice used longest ago.
  TWaveVoice& voice = buffer.Voices[buffer.NextVoice];
  buffer.NextVoice = (buffer.NextVoice + 1) % TWaveBuffer::VoiceCount;
  voice.SetOutputRate(OutputRate_);
  // Same call order as PlayMusic, except that the sound plays once.
  voice.Fade().Cancel();
  voice.SetVolume(volume);
  voice.SetBalance(balance);
  voice.Play(buffer.Data, false);
  voice.SetTempo(tempo);
}

void TWavePlayer::StopAllSounds() {
  for (TWaveBuffer& buffer : Channels_) buffer.StopAll();
}

void TWavePlayer::Mix(float* mix, int frames) {
  for (TWaveVoice& voice : Music_.Voices) voice.Mix(mix, frames);
  for (TWaveBuffer& buffer : Channels_)
    for (TWaveVoice& voice : buffer.Voices) voice.Mix(mix, frames);
}

// Music and sounds are added into two separate buffers, on top of what each already holds, so
// either part can be handled on its own.
void TWavePlayer::MixParts(float* music, float* sounds, int frames) {
  for (TWaveVoice& voice : Music_.Voices) voice.Mix(music, frames);
  for (TWaveBuffer& buffer : Channels_)
    for (TWaveVoice& voice : buffer.Voices) voice.Mix(sounds, frames);
}

void TWavePlayer::OnMillisecond(uint64_t now) {
  Now_ = now;
  // Now_ is recorded on every call, but fades advance only when now is a multiple of FadeTimerMs.
  if (now % FadeTimerMs != 0) return;
  auto update = [now](TWaveVoice& voice) {
    // Voices without a running fade keep their gains untouched.
    if (!voice.Fade().Running()) return;
    voice.Fade().Update(now);
    voice.UpdateGains();
  };
  for (TWaveVoice& voice : Music_.Voices) update(voice);
  for (TWaveBuffer& buffer : Channels_)
    for (TWaveVoice& voice : buffer.Voices) update(voice);
}

void TWavePlayer::SetOutputRate(int sampleRate) {
  // The rate is kept for voices played later and is applied now to every existing voice's step.
  OutputRate_ = sampleRate;
  for (TWaveVoice& voice : Music_.Voices) voice.SetOutputRate(sampleRate);
  for (TWaveBuffer& buffer : Channels_)
    for (TWaveVoice& voice : buffer.Voices) voice.SetOutputRate(sampleRate);
}
