// Ogg Vorbis and Opus as sounds and music take them: decoded whole for a sound
// effect, and streamed (read, rewound, read again) for music.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/MP3Player.h"
#include "audio/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  try {
    auto wave = DecodeSound(data, size);
    if (wave->Channels < 1 || wave->Channels > 2 || wave->SampleRate <= 0) __builtin_trap();
  } catch (const EGameError&) {
  }
  TSndFileStream stream;
  if (!stream.Open(std::vector<uint8_t>(data, data + size))) return 0;
  if (stream.SampleRate() <= 0) __builtin_trap();
  std::vector<int16_t> block(2 * 1024);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 8 && stream.Read(block.data(), 1024) > 0; ++i) {
    }
    stream.Rewind();
  }
  return 0;
}
