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

constexpr int kRate = SynthRate;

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
  for (int16_t s : samples) u16(file, static_cast<uint16_t>(s));
  std::ofstream out(path, std::ios::binary);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void MakeSounds(const std::string& root) {
  struct TEntry {
    const char* Name;
    std::vector<TVoice> Voices;
  };
  std::vector<TEntry> sounds = {
      {"Cursor", {V(0, 0.035, wSquare, 1320, 1320, 0.25, 0.015)}},
      {"Decision", {V(0, 0.07, wTriangle, 880, 880, 0.5), V(0.06, 0.12, wTriangle, 1320, 1320, 0.5, 0.08)}},
      {"Cancel", {V(0, 0.12, wTriangle, 740, 440, 0.5, 0.06)}},
      {"Buzzer", {[] {
         TVoice v = V(0, 0.22, wSquare, 110, 100, 0.35, 0.05);
         v.Vibrato = 8;
         return v;
       }()}},
      {"BattleStart",
       {V(0, 0.7, wNoise, 400, 6000, 0.5, 0.3), V(0, 0.5, wSaw, 220, 880, 0.2, 0.2),
        V(0.4, 0.3, wTriangle, 880, 880, 0.3, 0.2)}},
      {"Escape",
       {V(0, 0.12, wNoise, 3000, 800, 0.5), V(0.14, 0.12, wNoise, 3000, 800, 0.4),
        V(0.28, 0.15, wNoise, 3000, 600, 0.3)}},
      {"EnemyAttack", {V(0, 0.25, wNoise, 600, 3000, 0.5, 0.1), V(0, 0.15, wSaw, 160, 90, 0.25)}},
      {"EnemyDamaged", {V(0, 0.16, wNoise, 5000, 1500, 0.7, 0.08), V(0, 0.12, wSquare, 220, 110, 0.3)}},
      {"ActorDamaged", {V(0, 0.22, wNoise, 1500, 400, 0.8, 0.1), V(0, 0.18, wSine, 120, 60, 0.6)}},
      {"Evade", {V(0, 0.18, wNoise, 800, 6000, 0.45, 0.08)}},
      {"EnemyDefeated", {V(0, 0.6, wNoise, 4000, 200, 0.6, 0.3), V(0, 0.45, wSquare, 660, 110, 0.2, 0.2)}},
      {"ItemUsed",
       {V(0, 0.08, wSine, 1047, 1047, 0.4), V(0.07, 0.08, wSine, 1319, 1319, 0.4),
        V(0.14, 0.08, wSine, 1568, 1568, 0.4), V(0.21, 0.2, wSine, 2093, 2093, 0.35, 0.15)}},
      {"Slash", {V(0, 0.16, wNoise, 9000, 2500, 0.6, 0.08), V(0.02, 0.1, wSaw, 1800, 600, 0.12)}},
      {"Fire", {V(0, 0.5, wNoise, 900, 300, 0.8, 0.25), V(0.05, 0.35, wNoise, 2500, 1200, 0.3, 0.2)}},
      {"Ice",
       {V(0, 0.3, wTriangle, 2637, 2637, 0.3, 0.25), V(0.05, 0.3, wTriangle, 3136, 3136, 0.25, 0.25),
        V(0, 0.15, wNoise, 8000, 8000, 0.3, 0.1)}},
      {"Heal",
       {V(0, 0.5, wSine, 523, 1046, 0.35, 0.2), V(0.1, 0.45, wSine, 659, 1318, 0.3, 0.2),
        V(0.2, 0.4, wSine, 784, 1568, 0.25, 0.2)}},
      {"Chest",
       {V(0, 0.15, wSaw, 180, 260, 0.2), V(0.15, 0.1, wSine, 1568, 1568, 0.4),
        V(0.22, 0.3, wSine, 2093, 2093, 0.35, 0.2)}},
      {"Door",
       {[] {
          TVoice v = V(0, 0.35, wSaw, 140, 90, 0.25, 0.1);
          v.Vibrato = 20;
          return v;
        }(),
        V(0.33, 0.08, wNoise, 600, 200, 0.6)}},
      {"Save",
       {V(0, 0.6, wSine, 784, 784, 0.3, 0.4), V(0.1, 0.6, wSine, 988, 988, 0.3, 0.4),
        V(0.2, 0.6, wSine, 1175, 1175, 0.3, 0.4)}},
  };
  std::filesystem::path folder = std::filesystem::path(root) / "Sound";
  std::filesystem::create_directories(folder);
  for (const auto& entry : sounds) {
    TSound sound;
    for (const auto& v : entry.Voices) sound.Add(v);
    WriteWave(folder / (std::string(entry.Name) + ".wav"), sound.Render());
  }
}
