#pragma once
// Movies (AVI, MPEG, WMV, MP4, Ogg video: whatever FFmpeg reads) decoded on the game's
// clock: the picture due at a moment, scaled into a rectangle of a board, and the sound
// up to a little ahead of it, as 16-bit stereo for the audio front end to play in order.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/GlintSheet.h"

// Where a movie's sound goes while it plays.
class IMovieSound {
 public:
  virtual ~IMovieSound() = default;
  // Starts taking sound; answers the sample rate it wants, 0 for no sound.
  virtual int Open() = 0;
  // The next stretch of the movie's sound (interleaved stereo), played after the last.
  virtual void Push(const int16_t* stereo, size_t frames) = 0;
  // Stops the sound and forgets what was not played.
  virtual void Close() = 0;
};

class TGlintMovie {
 public:
  // Opens a movie file (or movie bytes held in memory); sound is converted to
  // `sampleRate` (0: none). Raises EGameError with FFmpeg's reason when the file cannot
  // be read or holds no picture.
  TGlintMovie(const std::string& fileName, int sampleRate);
  TGlintMovie(std::vector<uint8_t> bytes, int sampleRate);
  ~TGlintMovie();
  TGlintMovie(const TGlintMovie&) = delete;
  TGlintMovie& operator=(const TGlintMovie&) = delete;

  int Width() const;
  int Height() const;
  bool HasSound() const;

  // Decodes what is due `milliseconds` after the start: the picture shown then, and
  // the sound to a quarter of a second beyond it.
  void Advance(int64_t milliseconds);
  // The sound decoded since the last call (interleaved stereo).
  std::vector<int16_t> TakeSound();
  // Whether a picture is there to show, and drawing it scaled into a rectangle of the
  // board (clipped to the board).
  bool HasPicture() const;
  void Draw(TGlintBoard& board, const TRect& rect);
  // Every picture has had its time and all the sound has been played by then.
  bool Finished(int64_t milliseconds) const;

 private:
  struct TState;
  std::unique_ptr<TState> S;
  void Open(const std::string& fileName, int sampleRate);
};
