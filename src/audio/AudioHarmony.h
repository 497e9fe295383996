#pragma once
// The audio front end: every sound of the game goes through one TAudioHarmony, which
// the running game owns (TGameMain) and hands to what plays sounds. It owns the MIDI
// sequencer, the wave player (music buffer and sixteen sound channels) and the MP3
// player, all rendered by one mixer. Music is one channel: a request stops whatever
// plays and starts the file on the player its content asks for. Every operation catches its players' errors
// and answers false: a missing file, a damaged file or a missing device is silence, never a message.

#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"

namespace Platform {
class TPlatform;
}

struct TAudioSettings {
  std::string SoundFont;  // a soundfont named by the user; empty for Debian's General MIDI ones
  int SampleRate = 44100;
  // The sequencer runs (songs play, loop and end on time) but no synthesiser renders
  // them: for headless runs that keep no sound, which then need no soundfont either.
  bool SilentMidi = false;
};

class TAudioHarmony {
 public:
  static constexpr int ChannelCount = TWavePlayer::ChannelCount;

  // With a platform, opens its audio stream; when that fails there is no device and
  // no player can be opened (the game runs silently). Without a platform nothing is
  // opened and the owner renders the mixer itself.
  explicit TAudioHarmony(Platform::TPlatform* platform, TAudioSettings settings = {});
  ~TAudioHarmony();
  TAudioHarmony(const TAudioHarmony&) = delete;
  TAudioHarmony& operator=(const TAudioHarmony&) = delete;

  bool OpenMidi();
  bool CloseMidi();
  bool OpenWave();
  bool CloseWave();
  bool PlayMusicFile(const std::string& fileName);
  bool StopMusic();
  bool FadeInMusic(int milliseconds);
  bool FadeOutMusic(int milliseconds);
  bool SetMusicVolume(int volume);
  bool SetMusicTempo(int tempo);
  bool SetMusicBalance(int balance);
  bool IsMusicPlaying();
  bool HasMusicEnded();
  int GetMusicPosition();
  bool PlaySound(const std::string& fileName, int volume, int balance, int tempo);
  bool LoadSound(const std::string& fileName);
  // A sound made in memory (a stand-in), held in a channel under `key` as a file is
  // under its name; UnloadSound (key) releases it.
  bool PlaySound(const std::string& key, std::shared_ptr<const TWaveData> data, int volume, int balance,
                 int tempo);
  bool LoadSound(const std::string& key, std::shared_ptr<const TWaveData> data);
  bool UnloadSound(const std::string& fileName);
  bool StopAllSounds();

  // The player's music and sound-effect volumes (0..100) over everything the game
  // plays, and the silence while the window is in the background.
  void SetUserVolumes(int music, int sounds);
  void SetMuted(bool muted);

  bool HasDevice() const { return Device_; }
  TAudioMixer& Mixer() { return *Mixer_; }
  // Renders straight from the mixer (tests, and runs without a platform).
  void Render(int16_t* frames, int count) { Mixer_->Render(frames, count); }

  // Inspection for tests. The players are touched only under the mixer's lock.
  TMidiPlayer* MidiPlayer() { return Midi_.get(); }
  TWavePlayer* WavePlayer() { return Wave_.get(); }
  TMP3Player* MP3Player() { return Mp3_.get(); }
  bool IsReserved(int channel) const { return channel >= 0 && channel < ChannelCount && Reserved_[channel]; }
  // The channel holding a file (by its expanded full name), or -1.
  int ChannelOf(const std::string& fileName);

 private:
  class TMidiSource;

  void EnsureSynth();
  int FindChannel(const std::string& fullName) const;
  int ChooseChannel();
  // The channel holding the file (or, given, the data) under that name; -1 for none.
  int LoadIntoChannel(const std::string& fullName, std::shared_ptr<const TWaveData> data = nullptr);
  // Puts a file (fileName) or data made in memory (key, data) into a channel, then plays
  // it there or, reserve, keeps the channel for it.
  bool PlayInChannel(const std::string* fileName, const std::string& key,
                     std::shared_ptr<const TWaveData> data, int volume, int balance, int tempo, bool reserve);

  Platform::TPlatform* Platform_;
  TAudioSettings Settings_;
  bool Device_ = false;
  std::string SoundFont_;
  // The synthesiser, loading in the background from OpenMidi on.
  std::future<std::unique_ptr<TMidiOut>> PendingSynth_;
  std::unique_ptr<TAudioMixer> Mixer_;
  std::unique_ptr<TMidiPlayer> Midi_;
  std::unique_ptr<TMidiSource> MidiSource_;
  std::unique_ptr<TWavePlayer> Wave_;
  std::unique_ptr<TMP3Player> Mp3_;
  std::array<bool, ChannelCount> Reserved_{};
  int LastChannel_ = ChannelCount - 1;
};
