// Movie files as the display plays them: opened from memory by FFmpeg, decoded on a
// clock with their sound, and every picture scaled into a rectangle of a board.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Errors.h"
#include "graphics/GlintMovie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  try {
    TGlintMovie movie(std::vector<uint8_t>(data, data + size), 22050);
    TGlintBoard board(320, 240);
    // Two seconds of the movie at most, 60 steps a second, drawn into a rectangle that
    // sticks out of the board.
    for (int64_t ms = 0; ms <= 2000 && !movie.Finished(ms); ms += 17) {
      movie.Advance(ms);
      const std::vector<int16_t> sound = movie.TakeSound();
      if (sound.size() % 2 != 0) __builtin_trap();
      if (movie.HasPicture()) movie.Draw(board, Bounds(-13, 200, int(size % 400) + 1, 97));
    }
  } catch (const EGameError&) {
  }
  return 0;
}
