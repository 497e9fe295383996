/*
 * Drives FluidSynth as a software MIDI output. The constructor builds the settings and a
 * synthesiser and loads one soundfont. ShortMsg and LongMsg turn packed channel messages and
 * system-exclusive messages into FluidSynth calls, and Render pulls interleaved stereo floats from
 * it. Logging is switched off once per process before any synthesiser is made. FindSoundFont picks
 * the soundfont to load: first the configured path, then a fixed list of locations, each checked
 * for being a readable regular file.
 */
#include "audio/MidiSynth.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

// The base output makes no sound: it zeroes 2 × frames floats and treats a negative count as zero.
void TMidiOut::Render(float* stereo, int frames) {
  std::fill(stereo, stereo + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
}

namespace {

// Output level of the synthesiser. FluidSynth's default (0.2) leaves General MIDI
// songs far quieter than typical sound effects at full volume.
constexpr double SynthGain = 0.4;

// The error_code overload makes a missing or inaccessible path return false instead of throwing;
// the file is then opened to confirm it can actually be read.
bool IsReadableFile(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace

// call_once makes the switch-off happen at most once, even when synthesisers are created on
// several threads at the same time.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Clearing the log function for each level below LAST_LOG_LEVEL drops FluidSynth's messages at
    // those levels.
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    // FluidSynth's loader of other instrument formats reports a damaged file through
    // GLib's default log domain. GLib comes with FluidSynth; we only reach for it
    // when it is there.
    using TLogFunc = void (*)(const char*, unsigned, const char*, void*);
    using TSetHandler = unsigned (*)(const char*, unsigned, TLogFunc, void*);
    // dlsym with RTLD_DEFAULT finds the GLib function only if it is already loaded in the process;
    // otherwise nothing is installed. The empty handler is set for the default (null) log domain.
    if (auto set = reinterpret_cast<TSetHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler"))) {
      constexpr unsigned Critical = 1 << 3, Warning = 1 << 4, Message = 1 << 5, Info = 1 << 6, Debug = 1 << 7;
      set(
          nullptr, Critical | Warning | Message | Info | Debug,
          [](const char*, unsigned, const char*, void*) {}, nullptr);
    }
  });
}

TFluidSynthOut::TFluidSynthOut(const std::string& soundFont, int sampleRate) {
  SilenceFluidSynth();
  Settings_ = new_fluid_settings();
  if (!Settings_) throw EMidiError("Unable to create the synthesiser");
  fluid_settings_setnum(Settings_, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(Settings_, "synth.gain", SynthGain);
  fluid_settings_setint(Settings_, "synth.lock-memory", 0);
  fluid_settings_setint(Settings_, "synth.cpu-cores", 1);
  fluid_settings_setint(Settings_, "synth.verbose", 0);
  // The mixer holds its own lock around every call.
  fluid_settings_setint(Settings_, "synth.threadsafe-api", 0);
  Synth_ = new_fluid_synth(Settings_);
  // A constructor that throws never runs the destructor, so both objects are freed here before
  // raising. The last argument of fluid_synth_sfload asks FluidSynth to reset presets after
  // loading.
  if (!Synth_ || fluid_synth_sfload(Synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
    if (Synth_) delete_fluid_synth(Synth_);
    delete_fluid_settings(Settings_);
    throw EMidiError("Unable to load the soundfont " + soundFont);
  }
}

TFluidSynthOut::~TFluidSynthOut() {
  delete_fluid_synth(Synth_);
  delete_fluid_settings(Settings_);
}

void TFluidSynthOut::ShortMsg(uint32_t message) {
  // Example: 0x403C91 gives status 0x91, channel 1, data1 60 and data2 64, which is a note-on of
  // key 60 at velocity 64. Data bytes are masked to 7 bits.
  const int status = message & 0xFF;
  const int channel = status & 0x0F;
  const int data1 = (message >> 8) & 0x7F;
  const int data2 = (message >> 16) & 0x7F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(Synth_, channel, data1);
      break;
    case 0x90:
      // A note-on with velocity 0 is played as a note-off.
      if (data2 == 0)
        fluid_synth_noteoff(Synth_, channel, data1);
      else
        fluid_synth_noteon(Synth_, channel, data1, data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(Synth_, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(Synth_, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(Synth_, channel, data1);
      break;
    case 0xD0:
      // Channel pressure has a single data byte, so its value is data1.
      fluid_synth_channel_pressure(Synth_, channel, data1);
      break;
    case 0xE0:
      // Pitch bend joins the two 7-bit bytes into 14 bits: data1 0 with data2 0x40 gives 8192, the
      // centre.
      fluid_synth_pitch_bend(Synth_, channel, data1 | data2 << 7);
      break;
    default:
      break;  // not a channel message
  }
}

void TFluidSynthOut::LongMsg(const uint8_t* data, size_t size) {
  // FluidSynth takes the message without its F0 ... F7 frame.
  if (size < 2 || data[0] != 0xF0) return;
  // Example: F0 43 10 F7 (size 4) gives length 2, passing 43 10. A message without a closing F7
  // passes everything after F0.
  size_t length = size - 1;
  if (data[size - 1] == 0xF7) --length;
  // Messages with no body, or longer than 65536 bytes, are dropped; the bound also keeps the int
  // cast in range.
  if (length == 0 || length > 65536) return;
  fluid_synth_sysex(Synth_, reinterpret_cast<const char*>(data + 1), static_cast<int>(length), nullptr,
                    nullptr, nullptr, 0);
}

void TFluidSynthOut::Render(float* stereo, int frames) {
  if (frames <= 0) return;
  // Left samples start at offset 0 and right samples at offset 1, each with stride 2. FluidSynth
  // therefore writes interleaved frames straight into the caller's buffer, replacing its contents.
  fluid_synth_write_float(Synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

std::vector<std::string> SoundFontCandidates() {
  std::vector<std::string> result;
  for (const char* folder : {"/usr/share/sounds/sf2/", "/usr/share/soundfonts/"})
    for (const char* name : {"FluidR3_GM.sf2", "TimGM6mb.sf2"}) result.push_back(std::string(folder) + name);
  // Order: fluid-soundfont-gm in either folder, then timgm6mb-soundfont.
  std::stable_sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
    // The loops produce four paths, folder by folder. The stable sort keys on whether a path lacks
    // FluidR3 (false sorts first), giving sf2/FluidR3, soundfonts/FluidR3, sf2/TimGM6mb,
    // soundfonts/TimGM6mb.
    return (a.find("FluidR3") == std::string::npos) < (b.find("FluidR3") == std::string::npos);
  });
  return result;
}

std::string FindSoundFont(const std::string& configured) {
  // An empty or unreadable configured path falls through to the candidates; the empty string
  // returned at the end means none was found.
  if (IsReadableFile(configured)) return configured;
  for (const std::string& candidate : SoundFontCandidates())
    if (IsReadableFile(candidate)) return candidate;
  return {};
}
