#pragma once
// A movie's sound through the program's audio front end: a queue in its mixer for the
// time the movie plays.

#include <memory>

#include "graphics/GlintMovie.h"

class TAudioHarmony;
class TQueuedSound;

class TMovieSoundHarmony : public IMovieSound {
 public:
  // `audio` may be null (no sound device): movies then play silently.
  explicit TMovieSoundHarmony(TAudioHarmony* audio);
  ~TMovieSoundHarmony() override;
  // Stops any movie sound and forgets the front end, before the front end goes.
  void Detach();
  int Open() override;
  void Push(const int16_t* stereo, size_t frames) override;
  void Close() override;

 private:
  TAudioHarmony* FAudio;
  std::unique_ptr<TQueuedSound> FQueue;
};
