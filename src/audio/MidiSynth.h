#pragma once
// Where the sequencer's messages go: an abstract MIDI output, and the software
// synthesiser (FluidSynth with a General MIDI soundfont) that plays them into the mix.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Errors.h"

// A synthesiser that cannot be created (no soundfont, FluidSynth failing).
class EMidiError : public EGameError {
 public:
  using EGameError::EGameError;
};

// A MIDI output device. Short messages are status | data1 << 8 | data2 << 16; long
// messages are whole system-exclusive messages (F0 ... F7).
class TMidiOut {
 public:
  virtual ~TMidiOut() = default;
  virtual void ShortMsg(uint32_t message) = 0;
  virtual void LongMsg(const uint8_t* data, size_t size) = 0;
  // Writes `frames` interleaved stereo frames (-1..1) of the device's output into
  // `stereo`, replacing what was there. Devices that make no sound write silence.
  virtual void Render(float* stereo, int frames);
};

struct _fluid_hashtable_t;
struct _fluid_synth_t;

// FluidSynth rendering a soundfont. Only the synthesiser is used: no audio driver
// and no file player are ever created, and FluidSynth's logging is switched off.
class TFluidSynthOut : public TMidiOut {
 public:
  // Raises EMidiError when the soundfont cannot be loaded.
  TFluidSynthOut(const std::string& soundFont, int sampleRate);
  ~TFluidSynthOut() override;
  TFluidSynthOut(const TFluidSynthOut&) = delete;
  TFluidSynthOut& operator=(const TFluidSynthOut&) = delete;

  void ShortMsg(uint32_t message) override;
  void LongMsg(const uint8_t* data, size_t size) override;
  void Render(float* stereo, int frames) override;

 private:
  _fluid_hashtable_t* Settings_ = nullptr;
  _fluid_synth_t* Synth_ = nullptr;
};

// Switches FluidSynth's logging off (done by TFluidSynthOut; call it before creating
// synthesisers on several threads).
void SilenceFluidSynth();

// The General MIDI soundfont to use: `configured` when it names a readable file,
// else the first of Debian's fluid-soundfont-gm and timgm6mb-soundfont that is
// installed. Empty when there is none.
std::string FindSoundFont(const std::string& configured = "");
// The folders and names searched, in order (for messages and tests).
std::vector<std::string> SoundFontCandidates();
