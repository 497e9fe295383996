// Sound effects for the demo: short sounds mixed from a few synthesised voices (the
// synthesiser of the audio layer) and written as 16-bit mono PCM WAVE files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoAudio.h"
#include "audio/SoundSynth.h"

namespace {

using namespace Synth;

// The WAVE header's sample rate comes from the synthesiser, so files play at the rate they were
// rendered at.
constexpr int kRate = SynthRate;

// Builds the 44-byte RIFF header plus data in memory, all little-endian. The RIFF size counts
// everything after its own field (36 header bytes plus the samples); the byte rate is rate × 2 and
// the block align 2 for one 16-bit channel.
void WriteWave(const std::filesystem::path& path, const std::vector<int16_t>& samples) {
  auto u32 = [](std::string& s, uint32_t v) {
    for (int k = 0; k < 32; k += 8) s.push_back(static_cast<char>((v >> k) & 255));
  };
  auto u16 = [](std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 255));
    s.push_back(static_cast<char>((v >> 8) & 255));
  };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string file = "RIFF";
  u32(file, 36 + dataBytes);
  file += "WAVEfmt ";
  u32(file, 16);
  u16(file, 1);  // PCM
  u16(file, 1);  // mono
  u32(file, kRate);
  u32(file, kRate * 2);
  u16(file, 2);
  u16(file, 16);
  file += "data";
  u32(file, dataBytes);
  // Each sample's two's-complement bits, low byte first.
  for (int16_t s : samples) u16(file, static_cast<uint16_t>(s));
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Writes every synthesiser family under its own name into Sound, then three further sounds
// assembled from voices; any write failure throws.
void MakeSounds(const std::string& root) {
  struct TEntry {
    const char* Name;
    std::vector<TVoice> Voices;
  };
  // The system and battle sounds are the synthesiser's families of the same names.
  const std::pair<const char*, TFamily> families[] = {
      {"Cursor", TFamily::Cursor},
      {"Decision", TFamily::Decision},
      {"Cancel", TFamily::Cancel},
      {"Buzzer", TFamily::Buzzer},
      {"BattleStart", TFamily::BattleStart},
      {"Escape", TFamily::Escape},
      {"EnemyAttack", TFamily::EnemyAttack},
      {"EnemyDamaged", TFamily::EnemyDamaged},
      {"ActorDamaged", TFamily::ActorDamaged},
      {"Evade", TFamily::Evade},
      {"EnemyDefeated", TFamily::EnemyDefeated},
      {"ItemUsed", TFamily::ItemUsed},
      {"Slash", TFamily::Slash},
      {"Fire", TFamily::Fire},
      {"Ice", TFamily::Ice},
      {"Heal", TFamily::Heal},
  };
  std::filesystem::path folder = std::filesystem::path(root) / "Sound";
  std::filesystem::create_directories(folder);
  // Both groups are written as <name>.wav in the Sound folder, replacing any file already there.
  for (const auto& [name, family] : families)
    WriteWave(folder / (std::string(name) + ".wav"), FamilySound(family).Render());
  std::vector<TEntry> sounds = {
      {"Chest",
       {V(0, 0.15, wSaw, 180, 260, 0.2), V(0.15, 0.1, wSine, 1568, 1568, 0.4),
        V(0.22, 0.3, wSine, 2093, 2093, 0.35, 0.2)}},
      {"Door",
       {[] {
          // The lambda lets a voice with a changed Vibrato stand inside the initializer list.
          TVoice v = V(0, 0.35, wSaw, 140, 90, 0.25, 0.1);
          v.Vibrato = 20;
          return v;
        }(),
        V(0.33, 0.08, wNoise, 600, 200, 0.6)}},
      {"Save",
       {V(0, 0.6, wSine, 784, 784, 0.3, 0.4), V(0.1, 0.6, wSine, 988, 988, 0.3, 0.4),
        V(0.2, 0.6, wSine, 1175, 1175, 0.3, 0.4)}},
  };
  // The voices of one entry are mixed into a single TSound before rendering.
  for (const auto& entry : sounds) {
    TSound sound;
    for (const auto& v : entry.Voices) sound.Add(v);
    WriteWave(folder / (std::string(entry.Name) + ".wav"), sound.Render());
  }
}
