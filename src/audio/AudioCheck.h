#pragma once
// Whether a music or sound file can be played, for reports on a game's assets: each
// file is read as playing it would read it.

#include <string>

// "" when the music file plays (a standard MIDI file, a wave file, Ogg Vorbis or Opus
// by their first bytes, MP3 by the name); else why not.
std::string MusicFileProblem(const std::string& fileName);
// "" when the sound file plays (a wave file, Ogg Vorbis or Opus); else why not.
std::string SoundFileProblem(const std::string& fileName);
