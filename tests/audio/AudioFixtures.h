/*
 * Builds the inputs of the audio tests and measures their output. MIDI data is built event by
 * event in TTrack objects, in tick order, and then wrapped into a file by MidiFile. TRecordingOut
 * stamps each message a synth sends with the current value of a clock variable that the test
 * advances. Temporary folders and byte readers and writers hold the files, tones are written
 * through libsndfile, constant-level WAVs are built by hand, and RMS and audible-span helpers read
 * interleaved 16-bit stereo.
 */
#pragma once
// Small builders for the sound files the audio tests play: standard MIDI files,
// wave files in several encodings and MP3s, all made by the tests themselves.

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "audio/MidiSynth.h"

namespace AudioTest {

// ---------------------------------------------------------------- MIDI files

inline void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  // Five 7-bit groups cover 32 bits. The low group goes first with no continuation bit, higher
  // groups get 0x80, and the bytes are output in reverse: 200 becomes 0x81 0x48.
  uint8_t bytes[5];
  int n = 0;
  bytes[n++] = value & 0x7F;
  while (value >>= 7) bytes[n++] = 0x80 | (value & 0x7F);
  while (n > 0) out.push_back(bytes[--n]);
}

inline void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Most significant byte first: value 6 in 4 bytes gives 00 00 00 06.
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One track: events are given at absolute ticks (in order) and written with deltas.
class TTrack {
 public:
  TTrack& Raw(uint32_t tick, std::vector<uint8_t> bytes) {
    // The delta is the unsigned difference from the previous event, so a tick earlier than the
    // last one wraps into a huge delta. Each event carries its full status byte.
    PutVarLen(Data_, tick - Last_);
    Last_ = tick;
    Data_.insert(Data_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  TTrack& NoteOn(uint32_t tick, int channel, int key, int velocity = 100) {
    // The channel is ORed into the low nibble, so it must be 0 to 15.
    return Raw(tick, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
  }
  TTrack& NoteOff(uint32_t tick, int channel, int key) {
    return Raw(tick, {uint8_t(0x80 | channel), uint8_t(key), 0});
  }
  TTrack& Control(uint32_t tick, int channel, int controller, int value) {
    return Raw(tick, {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)});
  }
  TTrack& Program(uint32_t tick, int channel, int program) {
    return Raw(tick, {uint8_t(0xC0 | channel), uint8_t(program)});
  }
  TTrack& Tempo(uint32_t tick, uint32_t microseconds) {
    // Meta event FF 51 03 with a 24-bit big-endian value: 500000 gives 07 A1 20.
    return Raw(tick, {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8),
                      uint8_t(microseconds)});
  }
  TTrack& SysEx(uint32_t tick, std::vector<uint8_t> body) {
    // The length counts the body as given, so any closing 0xF7 must be part of the body.
    std::vector<uint8_t> bytes{0xF0};
    PutVarLen(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return Raw(tick, bytes);
  }
  TTrack& End(uint32_t tick) { return Raw(tick, {0xFF, 0x2F, 0x00}); }
  const std::vector<uint8_t>& Data() const { return Data_; }

 private:
  std::vector<uint8_t> Data_;
  uint32_t Last_ = 0;
};

// The header chunk holds length 6, the format, the track count and the ticks per quarter note. A
// track is not ended automatically, so the caller adds End.
inline std::vector<uint8_t> MidiFile(const std::vector<TTrack>& tracks, int division = 480, int format = 1) {
  std::vector<uint8_t> out{'M', 'T', 'h', 'd'};
  PutBig(out, 6, 4);
  PutBig(out, format, 2);
  PutBig(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBig(out, static_cast<uint16_t>(division), 2);
  for (const TTrack& track : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig(out, static_cast<uint32_t>(track.Data().size()), 4);
    out.insert(out.end(), track.Data().begin(), track.Data().end());
  }
  return out;
}

// A MIDI output that records what it is sent and when.
class TRecordingOut : public TMidiOut {
 public:
  struct TMessage {
    uint64_t Time;
    // The status is in the low byte, then data 1 and data 2. A long message has Short 0 and its
    // bytes in Long.
    uint32_t Short;
    std::vector<uint8_t> Long;
    int Status() const { return Short & 0xFF; }
    int Data1() const { return (Short >> 8) & 0xFF; }
    int Data2() const { return (Short >> 16) & 0xFF; }
    bool IsControl(int controller) const {
      // True for a control change on any channel with this controller number.
      return Long.empty() && (Short & 0xF0) == 0xB0 && Data1() == controller;
    }
  };
  // The clock is held by reference, so each message gets the value at the moment it is sent. The
  // variable must outlive this object.
  explicit TRecordingOut(const uint64_t& clock) : Clock_(clock) {}
  void ShortMsg(uint32_t message) override { Messages.push_back({Clock_, message, {}}); }
  void LongMsg(const uint8_t* data, size_t size) override {
    Messages.push_back({Clock_, 0, std::vector<uint8_t>(data, data + size)});
  }
  std::vector<TMessage> Messages;

 private:
  const uint64_t& Clock_;
};

// ---------------------------------------------------------------- files

// A fresh folder for one test's files.
inline std::filesystem::path TempFolder(const std::string& name) {
  // The process id keeps parallel test runs apart, and remove_all clears what an earlier run left.
  auto folder =
      std::filesystem::temp_directory_path() / ("tassel-audio-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

inline std::string WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The path is returned as a string, ready to pass to the player.
  return path.string();
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives an empty vector.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sine tone written with libsndfile in the given format (e.g. SF_FORMAT_WAV |
// SF_FORMAT_PCM_16, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III).
inline bool WriteTone(const std::string& path, int format, int sampleRate, int channels, double seconds,
                      double frequency = 440.0, double amplitude = 0.5) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // The frame count is truncated: 0.5 s at 22050 Hz gives 11025 frames. Every channel gets the
  // same sample.
  const auto frames = static_cast<sf_count_t>(seconds * sampleRate);
  std::vector<float> samples(static_cast<size_t>(frames) * channels);
  for (sf_count_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * channels + c] =
          static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * i / sampleRate));
  const sf_count_t written = sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  // False also when fewer frames were written than asked for.
  return written == frames;
}

// A constant-level PCM wave (easy to measure): `level` in -32768..32767 on every sample.
inline std::vector<uint8_t> ConstantWave(int sampleRate, int channels, int frames, int16_t level) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
  // A 44-byte little-endian header: 2 channels and 100 frames give 400 data bytes and a RIFF size
  // of 436.
  put32(36 + dataSize);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  // Format 1 is plain PCM. The byte rate and block alignment are computed for 16-bit samples.
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(sampleRate));
  put32(static_cast<uint32_t>(sampleRate * channels * 2));
  put16(static_cast<uint16_t>(channels * 2));
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(dataSize);
  for (int i = 0; i < frames * channels; ++i) put16(static_cast<uint16_t>(level));
  return out;
}

// ---------------------------------------------------------------- measuring rendered audio

struct TLevels {
  double Left = 0;
  double Right = 0;
};

// Root-mean-square level of each side over frames [from, to) of interleaved stereo.
inline TLevels Rms(const std::vector<int16_t>& stereo, size_t from, size_t to) {
  double l = 0, r = 0;
  // The end is clamped to the number of frames, and an empty range gives zero levels. A constant
  // 1000 on the left gives a Left of 1000.
  to = std::min(to, stereo.size() / 2);
  if (to <= from) return {};
  for (size_t i = from; i < to; ++i) {
    l += double(stereo[2 * i]) * stereo[2 * i];
    r += double(stereo[2 * i + 1]) * stereo[2 * i + 1];
  }
  return {std::sqrt(l / (to - from)), std::sqrt(r / (to - from))};
}

// First and one-past-last frame in which either side is not silent; {0, 0} if all is.
inline std::pair<size_t, size_t> AudibleSpan(const std::vector<int16_t>& stereo) {
  size_t first = SIZE_MAX, last = 0;
  // A sample of 0 on both sides counts as silent: frames 3 and 7 audible in 10 give {3, 8}.
  for (size_t i = 0; i < stereo.size() / 2; ++i)
    if (stereo[2 * i] != 0 || stereo[2 * i + 1] != 0) {
      first = std::min(first, i);
      last = i + 1;
    }
  return first == SIZE_MAX ? std::pair<size_t, size_t>{0, 0} : std::pair<size_t, size_t>{first, last};
}

}  // namespace AudioTest
