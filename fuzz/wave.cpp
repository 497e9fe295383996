// The wave file reader: RIFF chunks, then decoding of whatever encoding they name.
#include <cstddef>
#include <cstdint>

#include "audio/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  try {
    ParseRiffWave(data, size);
    auto wave = DecodeWave(data, size);
    // Play the start of it once.
    TWaveVoice voice;
    voice.SetOutputRate(44100);
    voice.Play(wave, false);
    voice.SetTempo(static_cast<int>(size % 300) + 1);
    float mix[2 * 256] = {};
    voice.Mix(mix, 256);
  } catch (const EGameError&) {
  }
  return 0;
}
