#pragma once
// Our own MIDI sequencer: a standard MIDI file is read whole into one time-ordered
// event list, and a 1 ms tick routine, driven by the audio rendering, walks it and
// sends the due events to a MIDI output. On top of the file it adds what the game
// needs: the controller-111 loop point, master volume with timed fades, a balance
// that shifts every channel's pan, a tempo percentage and a fixed start-up sequence.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/MidiSynth.h"
#include "base/Errors.h"

// A file that is not a usable standard MIDI file ("Arch. MIDI no válido").
class EInvalidMidiFile : public EGameError {
 public:
  EInvalidMidiFile();
};

struct TMidiEvent {
  enum class TKind : uint8_t { Short, Tempo, Meta, SysEx, SysExF7 };
  int64_t Tick = 0;
  TKind Kind = TKind::Short;
  uint32_t ShortMsg = 0;    // status | data1 << 8 | data2 << 16; 0 for meta and system-exclusive events
  int32_t Tempo = 0;        // microseconds per quarter, for tempo events
  int32_t SysExIndex = -1;  // index into TMidiSong::SysEx for F0 events
};

// A parsed song: the merged event list and its prepared system-exclusive messages
// (entry 0 is always the General MIDI reset).
struct TMidiSong {
  static constexpr size_t MaxEvents = 100000;
  int Division = 0;  // ticks per quarter note, > 0
  std::vector<TMidiEvent> Events;
  std::vector<std::vector<uint8_t>> SysEx;
  int64_t EndTick = 0;
  int64_t LoopTick = 0;
  size_t LoopIndex = 0;
};

// Reads a standard MIDI file (format 0 or 1) from memory. Raises EInvalidMidiFile.
std::unique_ptr<TMidiSong> ParseMidiFile(const uint8_t* data, size_t size);
// Reads a whole file, refusing files too large to be songs. Raises EInvalidMidiFile.
std::vector<uint8_t> ReadMidiFileBytes(const std::string& fileName);

// The sequencer. Not thread-safe by itself: the mixer calls `Tick` from the audio
// rendering and the front end calls everything else, both under the mixer's lock.
class TMidiPlayer {
 public:
  // Timer period of the tick routine, in milliseconds.
  static constexpr int PeriodMs = 1;

  explicit TMidiPlayer(std::unique_ptr<TMidiOut> output = nullptr);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // The output may be attached later (the synthesiser is created on first use).
  void SetOutput(std::unique_ptr<TMidiOut> output);
  TMidiOut* Output() const { return Output_.get(); }

  // Reads and installs a song; stops any playing song first. On a bad file the player
  // is left empty and EInvalidMidiFile propagates.
  void Load(const std::string& fileName);
  // Installs an already parsed song (parsing may run outside the mixer's lock); null
  // leaves the player empty.
  void Load(std::unique_ptr<TMidiSong> song, const std::string& fileName);
  void Play();
  void Stop();
  void FadeIn(int milliseconds);
  void FadeOut(int milliseconds);
  void SetBalance(int balance);
  void SetVolume(int volume);
  void SetTempo(int percent);
  bool IsPlaying() const { return Playing_; }
  bool EndReached() const { return EndReached_; }
  int64_t Position() const { return Position_; }
  const std::string& FileName() const { return FileName_; }
  const TMidiSong* Song() const { return Song_.get(); }

  // The tick routine: called once per period with the audio clock in milliseconds.
  void Tick(uint64_t now);

  // Exposed for tests: the effective quarter length T and the level of the fade.
  int64_t QuarterLength() const { return Quarter_; }
  int Level() const { return Level_; }
  int Volume() const { return Volume_; }
  int Balance() const { return Balance_; }
  int TempoPercent() const { return TempoPercent_; }

 private:
  void Send(uint32_t message);
  void SendSysEx(size_t index);
  void SendToAllChannels(int controller, int value);
  void ComputeQuarter();
  void AdvanceTime();
  void SendDueEvents();
  void ApplyVolume();
  void ApplyPan();

  std::unique_ptr<TMidiOut> Output_;
  std::unique_ptr<TMidiSong> Song_;
  std::string FileName_;

  int64_t TicksScale_ = 0;  // division x period in microseconds
  int64_t Tempo_ = 500000;
  int64_t Quarter_ = 500000;
  size_t EventIndex_ = 0;
  int64_t Position_ = 0;
  int64_t Remainder_ = 0;
  int ChannelVolume_[16] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  int ChannelPan_[16] = {64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64};
  int Balance_ = 50;
  int Volume_ = 100;
  int TempoPercent_ = 100;

  bool FadingIn_ = false;
  bool FadingOut_ = false;
  int FadeDuration_ = 0;
  int Level_ = 100;
  int FadeStartLevel_ = 0;
  uint64_t FadeStart_ = 0;
  uint64_t LastVolumeUpdate_ = 0;

  bool ResetRequested_ = false;
  bool ResetDone_ = false;
  bool BendRangeSent_ = false;
  bool VolumeApplied_ = false;
  bool PanApplied_ = false;
  int64_t StartTime_ = 0;

  bool Playing_ = false;
  bool EndReached_ = false;
  uint64_t Now_ = 0;  // the audio clock as last seen by the tick routine
};
