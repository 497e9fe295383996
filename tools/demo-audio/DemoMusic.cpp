// Songs for the demo: a small composer (chord progressions, a melody walking over
// the chords with a repeated motif, an accompaniment style, drums) writing standard MIDI
// files. Songs that repeat carry controller 111 at the point the player loops back to.
#include "DemoAudio.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Ticks per quarter note, also the division in the file header: an eighth is 48 ticks and a 4/4
// bar 384.
constexpr int kDivision = 96;  // ticks per quarter note

// One channel event at an absolute tick; the track turns ticks into deltas only when it is
// written.
struct TNoteEvent {
  int Tick;
  int Order;  // note-offs before note-ons at the same tick, then controllers
  uint8_t Status, Data1, Data2;
};

// Collects events in any order and writes them sorted by tick, so a track can be filled bar by
// bar.
class TTrack {
 public:
  // Velocities are scaled by this percentage: it evens out the loudness of songs whose
  // instruments and textures differ.
  explicit TTrack(int level = 100) : Level_(level) {}
  // Velocity is scaled, then kept at 1 or more, since a note-on with velocity 0 acts as a
  // note-off; 84 at Level 85 gives 71. The note-off lands at least a tick later because it sorts
  // before a note-on at the same tick.
  void Note(int channel, int tick, int length, int key, int velocity) {
    key = std::clamp(key, 0, 127);
    velocity = velocity * Level_ / 100;
    Events_.push_back({tick, 1, static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key),
                       static_cast<uint8_t>(std::clamp(velocity, 1, 127))});
    Events_.push_back(
        {tick + std::max(1, length), 0, static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0});
  }
  // Value is cast to a byte unclamped, so callers keep it within 0..127.
  void Control(int channel, int tick, int controller, int value) {
    Events_.push_back({tick, 2, static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
                       static_cast<uint8_t>(value)});
  }
  // Order -1 puts the program change ahead of every other tick-0 event, so the instrument is set
  // before the first note.
  void Program(int channel, int program) {
    Events_.push_back({0, -1, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program), 0});
  }
  // Sorts a copy so the track stays const; stable_sort keeps insertion order among equal keys.
  // Every event writes its own status byte, with no running status.
  std::string Bytes(const std::string& prefix) const {
    auto events = Events_;
    std::stable_sort(events.begin(), events.end(), [](const TNoteEvent& a, const TNoteEvent& b) {
      return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
    });
    std::string data = prefix;
    int last = 0;
    for (const auto& e : events) {
      PutVarLen(data, e.Tick - last);
      last = e.Tick;
      data.push_back(static_cast<char>(e.Status));
      data.push_back(static_cast<char>(e.Data1));
      if ((e.Status & 0xF0) != 0xC0) data.push_back(static_cast<char>(e.Data2));
    }
    data += std::string("\x00\xFF\x2F\x00", 4);
    return data;
  }
  // MIDI variable-length quantity: seven bits per byte, highest group first, with the top bit set
  // on all but the last byte; 200 gives 0x81 0x48. Five bytes hold any 32-bit value.
  static void PutVarLen(std::string& out, uint32_t value) {
    char buffer[5];
    int n = 0;
    buffer[n++] = static_cast<char>(value & 0x7F);
    while (value >>= 7) buffer[n++] = static_cast<char>((value & 0x7F) | 0x80);
    while (n) out.push_back(buffer[--n]);
  }

 private:
  std::vector<TNoteEvent> Events_;
  int Level_;
};

// stWaltz and stSailing are in 3/4, the other styles in 4/4; each style also has its own
// accompaniment.
enum TStyle { stArpeggio, stMarch, stWaltz, stBattle, stFanfare, stDirge, stCavern, stSailing, stSkyward };

// MakeMusic lists the fields in this order. Chords gives one bar per entry, and Seed fixes the
// motif and velocity jitter, so a plan always renders to the same bytes.
struct TSongPlan {
  const char* Name;
  int Bpm;
  int Root;  // MIDI key of the tonic
  bool Minor;
  std::vector<int> Chords;  // scale degrees 0..6, one per bar
  TStyle Style;
  int Lead, Harmony, Bass;  // General MIDI programs
  int IntroBars;            // bars played once before the loop point
  bool Loops;
  uint32_t Seed;
  int Level = 100;  // velocity percentage
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

// Maps any scale degree, negative or above 6, to a MIDI key, rounding the octave down: degree -1
// in major gives Root - 1, and degree 9 gives Root + 16.
int ScaleKey(const TSongPlan& song, int degree) {
  int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  int step = degree - octave * 7;
  int semis = (song.Minor ? kMinor : kMajor)[step];
  // Raise the leading note in minor when it sits on the dominant chord's third.
  return song.Root + 12 * octave + semis;
}

// Linear congruential step; the low 8 bits, which repeat with short periods in such generators,
// are dropped.
uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Builds a format 1 file of five tracks: tempo and metre, then lead on channel 0, harmony on 1,
// bass on 2 and drums on 9, the General MIDI percussion channel.
std::string RenderSong(const TSongPlan& song) {
  const int beats = song.Style == stWaltz || song.Style == stSailing ? 3 : 4;
  const int bar = beats * kDivision;
  const int bars = static_cast<int>(song.Chords.size());
  TTrack lead(song.Level), harmony(song.Level), bass(song.Level), drums(song.Level);
  lead.Program(0, song.Lead);
  harmony.Program(1, song.Harmony);
  bass.Program(2, song.Bass);
  // Controller 7 is channel volume, 10 is pan (64 centre) and 91 is reverb depth.
  lead.Control(0, 0, 7, 120), harmony.Control(1, 0, 7, 104), bass.Control(2, 0, 7, 116);
  drums.Control(9, 0, 7, 110);
  lead.Control(0, 0, 10, 64), harmony.Control(1, 0, 10, 40), bass.Control(2, 0, 10, 80);
  lead.Control(0, 0, 91, 40), harmony.Control(1, 0, 91, 50);
  // The player repeats a song from its controller 111, or from its start when there is
  // none; a song that is to play once carries the mark at its very end, where the
  // player stops instead.
  lead.Control(0, song.Loops ? song.IntroBars * bar : bars * bar, 111, 0);

  // All random choices share this one sequence, so adding or moving a Next call changes every
  // song.
  uint32_t rng = song.Seed;
  // The motif: a rhythm (in eighths) and melodic steps for two bars, reused over the song.
  static const std::vector<std::vector<int>> kRhythms3 = {{2, 1, 1, 2}, {3, 1, 2}, {2, 2, 2}, {1, 1, 2, 2}};
  static const std::vector<std::vector<int>> kRhythms4 = {{2, 1, 1, 2, 2},    {3, 1, 2, 2}, {2, 2, 1, 1, 2},
                                                          {1, 1, 2, 1, 1, 2}, {4, 2, 2},    {2, 2, 4}};
  const auto& rhythms = beats == 3 ? kRhythms3 : kRhythms4;
  // Each rhythm adds up to one bar of eighths (6 in 3/4, 8 in 4/4), so the melody fills its bar
  // exactly.
  std::vector<int> motifRhythm[2] = {rhythms[Next(rng) % rhythms.size()],
                                     rhythms[Next(rng) % rhythms.size()]};
  std::vector<int> motifSteps;
  for (int i = 0; i < 16; ++i) motifSteps.push_back(static_cast<int>(Next(rng) % 5) - 2);

  // Degree 7 is the tonic an octave up; the clamp keeps the melody between degrees 5 and 14.
  int degree = 7;  // melody position in scale degrees above the root
  for (int b = 0; b < bars; ++b) {
    int chord = song.Chords[b];
    int start = b * bar;
    bool lastBar = b == bars - 1;
    // --- melody
    bool rest = song.Style == stCavern && b % 2 == 1;
    if (!rest) {
      // Bars take the two rhythms in the pattern A B B A, repeated every four bars.
      const auto& rhythm = motifRhythm[(b / 2) % 2 == 0 ? b % 2 : (b + 1) % 2];
      int tick = start, step = 0;
      // Bars 4 to 7 of every eight read the motif steps three places later, varying the pitch but
      // not the rhythm.
      bool variation = (b / 4) % 2 == 1;
      for (size_t n = 0; n < rhythm.size(); ++n) {
        int length = rhythm[n] * kDivision / 2;
        if (n == 0) {
          // Strong beat: the chord tone nearest the current position.
          int best = degree, bestDistance = 99;
          for (int t = 0; t < 3; ++t)
            for (int o = 0; o < 3; ++o) {
              int candidate = chord + 2 * t + 7 * o;
              if (std::abs(candidate - degree) < bestDistance)
                bestDistance = std::abs(candidate - degree), best = candidate;
            }
          degree = best;
        } else {
          // step restarts each bar, so every bar walks the same part of the motif.
          degree += motifSteps[(step + (variation ? 3 : 0)) % motifSteps.size()];
        }
        degree = std::clamp(degree, 5, 14);
        ++step;
        if (lastBar && n == rhythm.size() - 1 && !song.Loops) degree = 7;
        // Ranges from 77 to 98: the first note of a bar gains 14 and every note loses up to 7.
        int velocity = 84 + (n == 0 ? 14 : 0) - static_cast<int>(Next(rng) % 8);
        int note = ScaleKey(song, degree) + 12;
        // Shortened by 4 ticks (8 in battle) so repeated keys sound apart.
        lead.Note(0, tick, length - (song.Style == stBattle ? 8 : 4), note, velocity);
        tick += length;
        if (tick >= start + bar) break;
      }
    }
    // --- harmony and bass
    int root = ScaleKey(song, chord) - 12;
    int third = ScaleKey(song, chord + 2), fifth = ScaleKey(song, chord + 4);
    int triad[3] = {ScaleKey(song, chord), third, fifth};
    switch (song.Style) {
      case stArpeggio:
      case stSkyward:
        // Six eighths in 3/4 and eight in 4/4, walking the triad in the order listed; stSkyward
        // plays an octave up.
        for (int e = 0; e < beats * 2; ++e) {
          static const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
          harmony.Note(1, start + e * kDivision / 2, kDivision / 2,
                       triad[order[e % 8]] + (song.Style == stSkyward ? 12 : 0), 64);
        }
        bass.Note(2, start, bar - 8, root, 90);
        break;
      case stMarch:
        for (int q = 0; q < beats; ++q) {
          // The bass alternates the root and the fifth above it on each beat; the triad sounds on
          // beats 2 and 4.
          bass.Note(2, start + q * kDivision, kDivision - 10, q % 2 ? root + 7 : root, 92);
          if (q % 2)
            for (int t : triad) harmony.Note(1, start + q * kDivision, kDivision / 2, t, 70);
        }
        // General MIDI drum keys: 36 bass drum, 38 snare, 42 closed hi-hat.
        drums.Note(9, start, 20, 36, 90), drums.Note(9, start + 2 * kDivision, 20, 38, 80);
        for (int e = 0; e < 8; ++e) drums.Note(9, start + e * kDivision / 2, 10, 42, 50);
        break;
      case stWaltz:
      case stSailing:
        bass.Note(2, start, kDivision - 8, root, 90);
        for (int q = 1; q < 3; ++q)
          for (int t : triad) harmony.Note(1, start + q * kDivision, kDivision - 16, t, 62);
        break;
      case stBattle:
        for (int e = 0; e < 8; ++e)
          bass.Note(2, start + e * kDivision / 2, kDivision / 2 - 6, e == 6 ? root + 7 : root, 100);
        harmony.Note(1, start, kDivision * 3 / 2, triad[0], 84),
            harmony.Note(1, start, kDivision * 3 / 2, fifth, 80);
        harmony.Note(1, start + kDivision * 2, kDivision * 2, triad[0] + 12, 80),
            harmony.Note(1, start + kDivision * 2, kDivision * 2, third + 12, 76);
        for (int q = 0; q < 4; ++q)
          drums.Note(9, start + q * kDivision, 20, q % 2 ? 38 : 36, q % 2 ? 96 : 110);
        for (int e = 0; e < 8; ++e) drums.Note(9, start + e * kDivision / 2, 10, 42, 64);
        // Crash cymbal (49) on the last off-beat of every fourth bar.
        if (b % 4 == 3) drums.Note(9, start + 3 * kDivision + kDivision / 2, 20, 49, 90);
        break;
      case stFanfare:
        for (int t : triad) harmony.Note(1, start, lastBar ? bar : bar / 2 + kDivision, t + 12, 92);
        bass.Note(2, start, bar / 2, root, 100), bass.Note(2, start + bar / 2, bar / 2 - 8, root + 7, 90);
        drums.Note(9, start, 20, 49, 90);
        for (int q = 1; q < 4; ++q) drums.Note(9, start + q * kDivision, 20, 38, 70);
        break;
      case stDirge:
        for (int t : triad) harmony.Note(1, start, bar - 8, t, 60);
        bass.Note(2, start, bar - 8, root, 80);
        break;
      case stCavern:
        for (int t : {triad[0], fifth}) harmony.Note(1, start, bar - 4, t - 12, 56);
        bass.Note(2, start, bar / 2, root - 12, 84),
            bass.Note(2, start + bar * 3 / 4, bar / 4, root - 12, 70);
        drums.Note(9, start + bar / 2, 40, 45, 50);
        break;
    }
  }
  // The conductor track ends here, so the song lasts exactly its bars.
  int end = bars * bar;
  // Tempo and metre in the first track.
  std::string conductor;
  {
    // Microseconds per quarter: 84 Bpm gives 714285.
    int mpq = 60000000 / song.Bpm;
    // Time signature: beats per bar, a quarter-note beat (2 as a power of two), 24 clocks per
    // click and 8 thirty-seconds per quarter.
    conductor += std::string("\x00\xFF\x58\x04", 4);
    conductor.push_back(static_cast<char>(beats));
    conductor += std::string("\x02\x18\x08", 3);
    conductor += std::string("\x00\xFF\x51\x03", 4);
    conductor.push_back(static_cast<char>((mpq >> 16) & 255));
    conductor.push_back(static_cast<char>((mpq >> 8) & 255));
    conductor.push_back(static_cast<char>(mpq & 255));
    // Track name; its length is one byte, so names must stay under 128 bytes.
    conductor += std::string("\x00\xFF\x03", 3);
    conductor.push_back(static_cast<char>(std::string(song.Name).size()));
    conductor += song.Name;
    TTrack::PutVarLen(conductor, end);
    conductor += std::string("\xFF\x2F\x00", 3);
  }
  std::vector<std::string> tracks = {conductor, lead.Bytes(""), harmony.Bytes(""), bass.Bytes(""),
                                     drums.Bytes("")};
  std::string file = "MThd";
  auto u32 = [](std::string& s, uint32_t v) {
    for (int k = 24; k >= 0; k -= 8) s.push_back(static_cast<char>((v >> k) & 255));
  };
  auto u16 = [](std::string& s, int v) {
    s.push_back(static_cast<char>((v >> 8) & 255));
    s.push_back(static_cast<char>(v & 255));
  };
  // Header: length 6, format 1, track count, ticks per quarter; every chunk length is big-endian.
  u32(file, 6);
  u16(file, 1);
  u16(file, static_cast<int>(tracks.size()));
  u16(file, kDivision);
  for (const auto& t : tracks) {
    file += "MTrk";
    u32(file, static_cast<uint32_t>(t.size()));
    file += t;
  }
  return file;
}

}  // namespace

// Writes each plan to Music/<Name>.mid under root. Loop points: "Triumph" (IntroBars 2, 4/4) marks
// tick 768, while "Ashes" does not loop, so its mark is at its end, 5 × 384 = 1920. A failed open
// or write throws.
void MakeMusic(const std::string& root) {
  // GM programs: 0 piano, 4 e-piano, 11 vibraphone, 19 organ, 24 nylon guitar, 32 acoustic bass,
  // 33 finger bass, 38 synth bass, 46 harp, 48 strings, 52 choir, 56 trumpet, 61 brass, 68 oboe,
  // 71 clarinet, 73 flute, 75 pan flute, 80 square lead, 88 pad, 89 warm pad, 95 sweep pad.
  const std::vector<TSongPlan> songs = {
      {"Lantern",
       84,
       62,
       false,
       {0, 5, 3, 4, 0, 5, 1, 4, 3, 4, 2, 5, 1, 4, 0, 0},
       stArpeggio,
       73,
       46,
       32,
       0,
       true,
       11,
       110},
      {"Willowmere",
       112,
       65,
       false,
       {0, 3, 4, 0, 5, 1, 4, 0, 3, 4, 0, 5, 1, 4, 0, 0},
       stArpeggio,
       68,
       24,
       32,
       0,
       true,
       12,
       118},
      {"OpenRoad",
       126,
       60,
       false,
       {0, 0, 3, 4, 5, 3, 1, 4, 0, 0, 3, 4, 5, 1, 4, 0},
       stMarch,
       56,
       48,
       33,
       1,
       true,
       13,
       115},
      {"Glimmer", 70, 57, true, {0, 5, 0, 4, 0, 5, 3, 4}, stCavern, 11, 89, 38, 0, true, 14, 140},
      {"Clash",
       160,
       64,
       true,
       {0, 0, 5, 6, 0, 0, 3, 4, 5, 6, 0, 0, 3, 3, 4, 4},
       stBattle,
       80,
       61,
       38,
       1,
       true,
       15,
       85},
      {"Triumph", 132, 60, false, {0, 4, 0, 4, 0, 3, 4, 0}, stFanfare, 56, 61, 32, 2, true, 16, 105},
      {"Hearth", 92, 67, false, {0, 3, 4, 0, 5, 3, 4, 0}, stWaltz, 71, 24, 32, 0, true, 17, 110},
      {"Ashes", 60, 57, true, {0, 5, 3, 4, 0}, stDirge, 52, 48, 32, 0, false, 18, 125},
      {"Seaward", 104, 62, false, {0, 4, 5, 3, 0, 4, 3, 0}, stSailing, 75, 46, 32, 0, true, 19, 115},
      {"Skyward", 118, 67, false, {0, 5, 3, 4, 0, 5, 1, 4}, stSkyward, 73, 88, 33, 0, true, 20, 95},
  };
  std::filesystem::create_directories(std::filesystem::path(root) / "Music");
  for (const auto& song : songs) {
    std::string bytes = RenderSong(song);
    std::ofstream file(std::filesystem::path(root) / "Music" / (std::string(song.Name) + ".mid"),
                       std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error(std::string("cannot write the song ") + song.Name);
  }
}
