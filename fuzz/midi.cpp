// The MIDI loader and the sequencer's walk over whatever it accepted.
#include <cstddef>
#include <cstdint>

#include "audio/MidiPlay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<TMidiSong> song;
  try {
    song = ParseMidiFile(data, size);
  } catch (const EInvalidMidiFile&) {
    return 0;
  }
  // Play a few seconds of it, fast, into no output: loops and tempo changes must neither
  // hang nor overflow.
  TMidiPlayer player;
  player.Load(std::move(song), "fuzz.mid");
  player.Play();
  player.SetTempo(size % 2 ? 10000 : 100);
  for (uint64_t now = 1; now <= 3000; ++now) player.Tick(now);
  player.Stop();
  return 0;
}
