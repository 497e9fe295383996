/*
 * Carries a movie's stereo frames into the audio front end's mixer through a queue source that
 * exists from Open to Close. Each mixer call holds the mixer's mutex. Detach must come before the
 * front end is destroyed, because Close still reaches its mixer.
 */
#include "shell/MovieSound.h"

#include <mutex>

#include "audio/AudioHarmony.h"
#include "audio/QueuedSound.h"

TMovieSoundHarmony::TMovieSoundHarmony(TAudioHarmony* audio) : FAudio(audio) {}

TMovieSoundHarmony::~TMovieSoundHarmony() {
  Close();
}

void TMovieSoundHarmony::Detach() {
  Close();
  FAudio = nullptr;
}

int TMovieSoundHarmony::Open() {
  Close();
  TAudioHarmony* audio = FAudio;
  // With no front end or no device, Open answers 0 and keeps no queue, so Push then drops every
  // frame.
  if (!audio || !audio->HasDevice()) return 0;
  FQueue = std::make_unique<TQueuedSound>();
  std::lock_guard lock(audio->Mixer().Mutex());
  audio->Mixer().AddSource(FQueue.get());
  return audio->Mixer().SampleRate();
}

void TMovieSoundHarmony::Push(const int16_t* stereo, size_t frames) {
  TAudioHarmony* audio = FAudio;
  if (!audio || !FQueue) return;
  std::lock_guard lock(audio->Mixer().Mutex());
  FQueue->Push(stereo, frames);
}

void TMovieSoundHarmony::Close() {
  if (!FQueue) return;
  if (TAudioHarmony* audio = FAudio) {
    std::lock_guard lock(audio->Mixer().Mutex());
    audio->Mixer().RemoveSource(FQueue.get());
  }
  FQueue.reset();
}
